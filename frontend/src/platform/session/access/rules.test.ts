import { describe, expect, it } from 'vitest';
import {
  accessValuesFromUser,
  buildModuleAccess,
  canAccessPath,
  effectiveModulesFor,
  isOrgOwner,
  mergeAccessValues,
  moduleDisplayName,
  moduleKeyForPath,
  MODULE_DISPLAY_NAMES,
} from './rules';

describe('module access rules', () => {
  it('knows 19 modules in their order', () => {
    expect(MODULE_DISPLAY_NAMES).toHaveLength(19);
    expect(MODULE_DISPLAY_NAMES[7]).toEqual(['school', 'School']);
    expect(moduleDisplayName('pos')).toBe('POS');
    expect(moduleDisplayName('nowhere')).toBe('nowhere');
  });

  it.each([
    ['owner', undefined, undefined, true],
    ['user', 'u1', 'u1', true],
    ['user', '', '', false],
    [undefined, undefined, undefined, false],
    ['pending', 'u1', 'u2', false],
  ])('isOrgOwner(%s, %s, %s) = %s', (role, userId, ownerId, expected) => {
    expect(isOrgOwner(role, userId, ownerId)).toBe(expected);
  });

  it.each([
    ['/pos?tab=2', 'pos'],
    ['/pos/', 'pos'],
    ['/tasks/view', 'tasks'],
    ['', 'dashboard'],
    ['/', 'dashboard'],
    ['/dashboard', 'dashboard'],
    ['//x', null],
    ['/settings/x', 'settings'],
    ['/nowhere', 'nowhere'],
  ])('moduleKeyForPath(%s) = %s', (path, key) => {
    expect(moduleKeyForPath(path)).toBe(key);
  });

  it.each([
    [['finance', 'finance'], ['finance', 'dashboard']],
    [['dashboard', 'pos'], ['dashboard', 'pos']],
    [[], ['dashboard']],
    [undefined, ['dashboard']],
    ['pos', ['dashboard']],
  ])('effective modules of a member with %j are %j', (allowed, effective) => {
    expect(effectiveModulesFor('user', allowed, 'u1', 'owner1')).toEqual(effective);
  });

  it('gives the owner every path', () => {
    for (const path of ['/admin', '/admin/dev', '/nowhere', '/pos']) {
      expect(canAccessPath('owner', [], path)).toBe(true);
      expect(canAccessPath('user', [], path, 'o1', 'o1')).toBe(true);
    }
    const owner = buildModuleAccess({ role: 'owner' });
    expect(owner.effectiveModules).toBeNull();
    expect(owner.hasAssignedModules).toBe(true);
  });

  it.each([
    ['/finance', true],
    ['/finance/anything', true],
    ['/', true],
    ['/dashboard', true],
    ['/settings', true],
    ['/profile', true],
    ['/docs', true],
    ['/pos', false],
    ['/admin', false],
    ['/nowhere', false],
  ])('a finance member on %s: %s', (path, allowed) => {
    expect(canAccessPath('user', ['finance', 'finance'], path, 'u1', 'o1')).toBe(allowed);
  });

  it('never opens admin to a member, nor counts pending as special', () => {
    expect(canAccessPath('user', ['admin'], '/admin', 'u1', 'o1')).toBe(false);
    expect(canAccessPath('pending', ['pos'], '/pos', 'u1', 'o1')).toBe(true);
  });

  it('builds canAccessModule from the module route', () => {
    const member = buildModuleAccess({ role: 'user', allowedModules: ['pos'], userId: 'u1' });
    expect(member.canAccessModule('settings')).toBe(true);
    expect(member.canAccessModule('school')).toBe(false);
    expect(member.hasAssignedModules).toBe(true);
    expect(buildModuleAccess({ role: 'user', allowedModules: 'pos' }).hasAssignedModules).toBe(false);
  });

  it('without any values opens only the dashboard and the open pages', () => {
    const nobody = buildModuleAccess(mergeAccessValues(null, {}));
    expect(['/', '/dashboard', '/settings', '/profile/x', '/docs'].every(nobody.canAccess)).toBe(true);
    expect(nobody.canAccess('/pos')).toBe(false);
  });

  it('reads access values from the session user and falls back to the seed', () => {
    const values = accessValuesFromUser({
      id: 'u1',
      publicMetadata: { role: 'user', allowedModules: ['pos'], companyOwnerId: 'o1', companyId: 'c1' },
    });
    expect(values).toEqual({ userId: 'u1', role: 'user', allowedModules: ['pos'], orgOwnerId: 'o1', companyId: 'c1' });
    expect(accessValuesFromUser({ publicMetadata: {} })).toBeNull();
    expect(mergeAccessValues({ role: null, userId: 'u1' }, { role: 'owner', companyId: 'c9' })).toEqual({
      role: 'owner',
      userId: 'u1',
      companyId: 'c9',
    });
  });
});

describe('the back end refusals a page offers no control for', () => {
  const fiscalOwnerOnly = 'Only the organisation owner can change fiscal settings';
  const owner = buildModuleAccess({ role: 'owner', userId: 'u1' });
  const till = buildModuleAccess({ role: 'user', allowedModules: ['pos'], userId: 'u2', orgOwnerId: 'u1' });
  const none = buildModuleAccess({ role: 'user', allowedModules: [], userId: 'u3', orgOwnerId: 'u1' });
  const unknown = buildModuleAccess({});
  it.each([
    [till, 'pos_create_order_cmd', null],
    [till, 'pos_get_menu_categories_cmd', null],
    [till, 'finance_get_financial_summary_cmd', 'The finance module is not enabled for your account'],
    [till, 'payroll_get_records_for_current_org_cmd', 'The payroll module is not enabled for your account'],
    [till, 'school_update_settings_cmd', 'Only the organisation owner can perform this action'],
    [till, 'currencies_create_currency_cmd', 'Only the organisation owner can perform this action'],
    [till, 'fiscal_sync_config_cmd', fiscalOwnerOnly],
    [till, 'currencies_get_all_currencies_cmd', null],
    [none, 'analytics_get_overview_analytics_cmd', null],
    [none, 'inventory_get_all_items_cmd', 'The inventory module is not enabled for your account'],
    [owner, 'fiscal_sync_config_cmd', null],
    [owner, 'payroll_create_record_cmd', null],
    [unknown, 'school_update_settings_cmd', null],
  ])('%#: %s', (access, command, refusal) => {
    expect(access.refusalOf(command)).toBe(refusal);
    expect(access.mayRun(command)).toBe(refusal === null);
  });
});
