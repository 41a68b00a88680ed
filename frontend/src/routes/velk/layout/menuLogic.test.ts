import { describe, expect, it } from 'vitest';
import { accountInitials, filterMenuSections, isMenuPathActive, sectionStartsOpen, titleFromPath } from './menuLogic';
import { canGoBack, canGoForward, startHistory, visit } from './navigationHistory';
import { SIDE_MENU_SECTIONS } from './menuSections';

describe('side menu', () => {
  it('shows the owner all eight sections with sixteen entries, no logs or notifications among them', () => {
    const sections = filterMenuSections({ role: 'owner' });
    expect(sections).toHaveLength(8);
    const paths = sections.flatMap((s) => s.items.map((i) => i.path));
    expect(paths).toHaveLength(16);
    expect(paths).not.toContain('/logs');
    expect(paths).not.toContain('/notifications');
  });

  it('shows a pos member Home and Sales with one entry', () => {
    const sections = filterMenuSections({ role: 'user', allowedModules: ['pos'], userId: 'u1', orgOwnerId: 'o1' });
    expect(sections.map((s) => [s.id, s.items.map((i) => i.title)])).toEqual([
      ['home', ['Dashboard']],
      ['sales', ['Point of sale']],
    ]);
  });

  it('never shows Administration to a member', () => {
    const sections = filterMenuSections({ role: 'user', allowedModules: ['admin', 'reports'], userId: 'u1' });
    expect(sections.flatMap((s) => s.items.map((i) => i.path))).toEqual(['/dashboard', '/reports']);
  });

  it.each([
    ['/tasks', '/tasks/view', '', true],
    ['/hr', '/hrx', '', false],
    ['/dashboard', '/', '', true],
    ['/', '/dashboard', '', true],
    ['/dashboard', '/dashboard/x', '', false],
    ['/admin?tab=settings', '/admin', '?tab=settings&x=1', true],
    ['/admin?tab=settings', '/admin', '?tab=backup', false],
    ['/admin?tab=settings', '/administration', '?tab=settings', false],
  ])('item %s active on %s%s: %s', (item, pathname, search, active) => {
    expect(isMenuPathActive(item, pathname, search)).toBe(active);
  });

  it('opens the section of an active entry', () => {
    const work = SIDE_MENU_SECTIONS.find((s) => s.id === 'work')!;
    expect(sectionStartsOpen(work, '/tasks/view')).toBe(true);
    expect(sectionStartsOpen(work, '/pos')).toBe(false);
  });

  it.each([
    ['', 'Dashboard'],
    ['/', 'Dashboard'],
    ['/dashboard', 'Dashboard'],
    ['/pos', 'Point of sale'],
    ['/hr', 'HR & payroll'],
    ['/crm', 'CRM'],
    ['/it', 'IT'],
    ['/admin', 'Administration'],
    ['/tasks/view', 'Task'],
    ['/admin/dev', 'Developer'],
    ['/admin/', 'Administration'],
    ['/settings/', 'Settings'],
    ['/user-requests', 'User Requests'],
  ])('title of %s is %s', (path, title) => {
    expect(titleFromPath(path)).toBe(title);
  });

  it.each([
    ['Ada Lovelace', 'a@x', 'AL'],
    ['  ada ', '', 'AD'],
    ['', 'bob@x', 'B'],
    ['', '', 'U'],
  ])('initials of %j / %j are %s', (name, email, initials) => {
    expect(accountInitials(name, email)).toBe(initials);
  });
});

describe('navigation history', () => {
  const walk = (...paths: string[]) => paths.reduce(visit, startHistory(paths.shift()!));

  it('drops the forward entries when a new page follows a step back', () => {
    let h = walk('/pos', '/cashier', '/finance');
    h = visit(h, h.stack[h.index - 1]);
    h = visit(h, '/hr');
    expect(h.stack).toEqual(['/pos', '/cashier', '/hr']);
    expect(canGoForward(h)).toBe(false);
  });

  it('two steps back then a new page', () => {
    let h = walk('/pos', '/cashier', '/finance');
    h = visit(h, '/cashier');
    h = visit(h, '/pos');
    h = visit(h, '/hr');
    expect(h.stack).toEqual(['/pos', '/hr']);
  });

  it('moves to a known page without a new entry', () => {
    const h = walk('/pos', '/cashier', '/pos');
    expect(h).toEqual({ stack: ['/pos', '/cashier'], index: 0 });
    expect(canGoBack(h)).toBe(false);
    expect(h.stack[h.index + 1]).toBe('/cashier');
  });
});
