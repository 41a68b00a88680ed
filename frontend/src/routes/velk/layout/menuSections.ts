// The side menu's sections and entries, in the order they show.

export interface SideMenuItem {
  title: string;
  path: string;
}

export interface SideMenuSection {
  id: string;
  title: string;
  items: SideMenuItem[];
}

export const SIDE_MENU_SECTIONS: SideMenuSection[] = [
  { id: 'home', title: 'Home', items: [{ title: 'Dashboard', path: '/dashboard' }] },
  {
    id: 'sales',
    title: 'Sales & checkout',
    items: [
      { title: 'Point of sale', path: '/pos' },
      { title: 'Cashier', path: '/cashier' },
    ],
  },
  {
    id: 'finance',
    title: 'Finance',
    items: [
      { title: 'Finance & accounting', path: '/finance' },
      { title: 'Multi-currency', path: '/currency' },
      { title: 'Audit & compliance', path: '/audit' },
    ],
  },
  {
    id: 'supply',
    title: 'Supply chain',
    items: [
      { title: 'Inventory', path: '/inventory' },
      { title: 'Procurement', path: '/procurement' },
    ],
  },
  {
    id: 'people',
    title: 'People',
    items: [
      { title: 'HR & payroll', path: '/hr' },
      { title: 'School', path: '/school' },
    ],
  },
  {
    id: 'work',
    title: 'Work & clients',
    items: [
      { title: 'Projects & tasks', path: '/tasks' },
      { title: 'CRM & clients', path: '/crm' },
    ],
  },
  {
    id: 'support',
    title: 'IT & support',
    items: [
      { title: 'IT & systems', path: '/it' },
      { title: 'Helpdesk', path: '/helpdesk' },
    ],
  },
  {
    id: 'system',
    title: 'Admin & insights',
    items: [
      { title: 'Administration', path: '/admin' },
      { title: 'Reports & analytics', path: '/reports' },
    ],
  },
];

export const DEFAULT_OPEN_SECTIONS: ReadonlySet<string> = new Set(['home', 'sales', 'finance', 'supply']);
