// The organisation's brand colour, kept in browser storage by the
// administration page and applied as the CSS variable "--vk-primary" and as
// the theme's primary colour.

import { isBrandColour, setBrandColour } from '@/platform/frame';

export const ORG_THEME_KEY = 'vk-org-theme';

export interface OrgTheme {
  primaryColor?: string;
  darkMode?: boolean;
}

export function loadOrgTheme(): OrgTheme {
  try {
    const raw = window.localStorage.getItem(ORG_THEME_KEY);
    if (raw === null) return {};
    const parsed: unknown = JSON.parse(raw);
    return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? (parsed as OrgTheme) : {};
  } catch {
    return {};
  }
}

export function applyOrgTheme(theme: OrgTheme): void {
  if (isBrandColour(theme.primaryColor)) {
    document.documentElement.style.setProperty('--vk-primary', theme.primaryColor);
    setBrandColour(theme.primaryColor);
  }
}

export function saveOrgTheme(theme: OrgTheme): void {
  window.localStorage.setItem(ORG_THEME_KEY, JSON.stringify(theme));
  applyOrgTheme(theme);
}
