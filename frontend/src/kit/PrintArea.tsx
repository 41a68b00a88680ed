// What a page prints: while a PrintArea is shown, printing the page (its
// "PDF" or "Print" button, the shell's print) puts only the area on paper,
// flowing from the top of the first page over as many pages as it needs; the
// side menu, the header bar and the page's other parts are left out.
import { useEffect, type ReactNode } from 'react';
import Box from '@mui/material/Box';

const AREA = 'vk-print-area';

/** Print rules that leave only the element of class `area` (with what it holds) on paper. */
export function printOnlyCss(area: string): string {
  const a = `.${area}`;
  return `@media print {
  html, body { background: #fff !important; }
  body *:not(:has(${a})):not(${a}):not(${a} *) { display: none !important; }
  body *:has(${a}) { display: block !important; position: static !important; transform: none !important;
    overflow: visible !important; width: auto !important; max-width: none !important; height: auto !important;
    min-height: 0 !important; max-height: none !important; margin: 0 !important; padding: 0 !important;
    border: 0 !important; box-shadow: none !important; background: transparent !important; }
  ${a} { width: 100% !important; margin: 0 !important; }
}`;
}

export function PrintArea({ children, testId }: { children: ReactNode; testId?: string }) {
  useEffect(() => {
    const style = document.createElement('style');
    style.setAttribute('data-print-area', '');
    style.textContent = printOnlyCss(AREA);
    document.head.appendChild(style);
    return () => style.remove();
  }, []);
  return (
    <Box className={AREA} data-testid={testId}>
      {children}
    </Box>
  );
}
