// Pure rules of the frame: which entries show, which is active, the title.

import { canAccessPath, isOrgOwner, type AccessValues } from '@/platform/session/access/rules';
import { DEFAULT_OPEN_SECTIONS, SIDE_MENU_SECTIONS, type SideMenuSection } from './menuSections';

export function filterMenuSections(values: AccessValues, sections: SideMenuSection[] = SIDE_MENU_SECTIONS): SideMenuSection[] {
  const { role, allowedModules, userId, orgOwnerId } = values;
  const owner = isOrgOwner(role, userId, orgOwnerId);
  return sections
    .map((section) => ({
      ...section,
      items: section.items.filter(
        (item) =>
          canAccessPath(role, allowedModules, item.path, userId, orgOwnerId) && (owner || !item.path.startsWith('/admin')),
      ),
    }))
    .filter((section) => section.items.length > 0);
}

export function isMenuPathActive(itemPath: string, pathname: string, search: string = ''): boolean {
  const cut = itemPath.indexOf('?');
  const path = cut < 0 ? itemPath : itemPath.slice(0, cut);
  const within = pathname === path || pathname.startsWith(`${path}/`);
  if (cut >= 0) {
    if (!within) return false;
    const wanted = new URLSearchParams(itemPath.slice(cut + 1));
    const current = new URLSearchParams(search);
    for (const [key, value] of wanted) if (current.get(key) !== value) return false;
    return true;
  }
  if (path === '/' || path === '/dashboard') return pathname === '/' || pathname === '/dashboard';
  return within;
}

export function sectionStartsOpen(section: SideMenuSection, pathname: string, search = ''): boolean {
  return DEFAULT_OPEN_SECTIONS.has(section.id) || section.items.some((i) => isMenuPathActive(i.path, pathname, search));
}

/** The header's title of each page inside the frame, by its address. */
export const PAGE_TITLES: Readonly<Record<string, string>> = {
  '/dashboard': 'Dashboard',
  '/pos': 'Point of sale',
  '/cashier': 'Cashier',
  '/finance': 'Finance & accounting',
  '/currency': 'Multi-currency',
  '/audit': 'Audit & compliance',
  '/inventory': 'Inventory',
  '/procurement': 'Procurement',
  '/hr': 'HR & payroll',
  '/payroll': 'Payroll',
  '/school': 'School',
  '/tasks': 'Projects & tasks',
  '/tasks/view': 'Task',
  '/crm': 'CRM',
  '/it': 'IT',
  '/helpdesk': 'Helpdesk',
  '/reports': 'Reports & analytics',
  '/admin': 'Administration',
  '/admin/dev': 'Developer',
  '/profile': 'My profile',
  '/settings': 'Settings',
  '/logs': 'Logs',
  '/notifications': 'Notifications',
};

export function titleFromPath(pathname: string): string {
  if (pathname === '' || pathname === '/' || pathname === '/dashboard') return 'Dashboard';
  const path = pathname.length > 1 ? pathname.replace(/\/+$/, '') : pathname;
  const known = PAGE_TITLES[path];
  if (known) return known;
  const parts = path.replace(/^\//, '').split('/').filter((p) => p !== '');
  const last = parts[parts.length - 1] ?? '';
  return last
    .replace(/-/g, ' ')
    .split(' ')
    .map((word) => (word ? word.charAt(0).toUpperCase() + word.slice(1) : word))
    .join(' ');
}

/** Avatar initials of the account menu. */
export function accountInitials(fullName: string | null | undefined, email: string | null | undefined): string {
  const name = (fullName ?? '').trim();
  if (name) {
    const words = name.split(/\s+/);
    if (words.length >= 2) return (words[0].charAt(0) + words[1].charAt(0)).toUpperCase();
    return name.slice(0, 2).toUpperCase();
  }
  return email ? email.charAt(0).toUpperCase() : 'U';
}
