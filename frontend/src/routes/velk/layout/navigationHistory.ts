// Back and forward over the pages visited inside the frame (pathnames only).

export interface NavigationHistory {
  stack: string[];
  index: number;
}

export function startHistory(pathname: string): NavigationHistory {
  return { stack: [pathname], index: 0 };
}

export function visit(history: NavigationHistory, pathname: string): NavigationHistory {
  const { stack, index } = history;
  if (stack[index] === pathname) return history;
  const last = stack.lastIndexOf(pathname);
  if (last >= 0) return last === index ? history : { stack, index: last };
  return { stack: [...stack.slice(0, index + 1), pathname], index: index + 1 };
}

export const canGoBack = (h: NavigationHistory) => h.index > 0;
export const canGoForward = (h: NavigationHistory) => h.index < h.stack.length - 1;
