export * from './money';
export * from './counts';
export * from './dates';
export * from './messages';
export * from './search';
