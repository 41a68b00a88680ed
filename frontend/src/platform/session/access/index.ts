export * from './rules';
export { ModuleAccessProvider, useCurrentModuleAccess, currentModuleAccess, type CurrentModuleAccess } from './ModuleAccessProvider';
