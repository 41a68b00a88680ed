export * from './csv';
export * from './csvRead';
export * from './download';
export * from './print';
export * from './textPdf';
