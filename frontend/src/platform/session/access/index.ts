export * from './rules';
export { ModuleAccessProvider, useCurrentModuleAccess, currentModuleAccess, type CurrentModuleAccess } from './ModuleAccessProvider';
export { commandRefusal, moduleNotEnabled, OWNER_ONLY } from './commandRefusal';
