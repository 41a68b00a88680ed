import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import Button from '@mui/material/Button';
import { ThemeProvider } from '@mui/material/styles';
import { getContrastRatio } from '@mui/material/styles';
import { createAppTheme } from '@/platform/frame/theme';
import { readableOn } from '@/platform/frame/contrast';
import Chip from '@mui/material/Chip';
import Tab from '@mui/material/Tab';
import Typography from '@mui/material/Typography';
import { attention, barSeries, bringSelectedTabIntoView, keepSelectedTabInView, ChartCard, ErrorNote, FigureCard, IconAction, printOnlyCss, softBreaks, TabStrip, valueFontSize, moneyLine, NoticeSnackbar, NumberField, plainError, toneColours, withFormatter } from '.';

describe('chart series', () => {
  it('gives a bar series a value formatter only when there is one: the library calls any it finds', () => {
    const plain = barSeries({ values: [1, 2], label: 'Tasks' })[0];
    expect('valueFormatter' in plain).toBe(false);
    const money = barSeries({ values: [1], label: 'Net pay', format: (v) => `$${v}` })[0] as { valueFormatter: (v: number | null) => string };
    expect(money.valueFormatter(5)).toBe('$5');
    expect(withFormatter(undefined)).toEqual({});
  });

  it('marks the point of a line with a single day of data', () => {
    expect(moneyLine([120], { color: '#000' }).showMark).toBe(true);
    expect(moneyLine([1, 2, 3], { color: '#000' }).showMark).toBe(false);
    expect(moneyLine([1, 2, 3], { color: '#000' }).valueFormatter(1500)).toBe('$1,500.00');
  });
});

describe('chart card', () => {
  it('takes its share of a row of cards unless told otherwise', () => {
    render(
      <div style={{ display: 'flex' }}>
        <ChartCard title="Shared">x</ChartCard>
        <ChartCard title="Wider" flex={2}>y</ChartCard>
      </div>,
    );
    const [shared, wider] = screen.getAllByTestId('chart-card').map((c) => getComputedStyle(c));
    expect(shared.flexGrow).toBe('1');
    expect(wider.flexGrow).toBe('2');
  });
});

describe('figure card', () => {
  it('wraps a long label and value instead of cutting them', () => {
    render(<FigureCard label="Employer contributions pending" value="$3,300,000.00" sub="Gross pay" />);
    for (const id of ['figure-label', 'figure-value']) {
      const style = getComputedStyle(screen.getByTestId(id));
      expect(style.whiteSpace).not.toBe('nowrap');
      expect(style.textOverflow).not.toBe('ellipsis');
      expect(style.overflow).not.toBe('hidden');
    }
  });

  it('keeps a number whole: the value breaks between words only', () => {
    render(<FigureCard label="Gross pay" value="$3,300.00 / $4,000.00" />);
    const style = getComputedStyle(screen.getByTestId('figure-value'));
    expect(style.getPropertyValue('word-break')).toBe('keep-all');
    expect(style.getPropertyValue('overflow-wrap')).toBe('normal');
  });

  it('steps the font down with the card width so the longest number fits on a line', () => {
    const cqi = (v: Parameters<typeof valueFontSize>[0]) => Number(/([\d.]+)cqi/.exec(valueFontSize(v))?.[1]);
    // At most 0.62 em a glyph: the longest word never needs more than the card's width.
    for (const v of ['$1,234,567.89', '$3,300.00 / $4,000.00', 'ZWL 98,765,432.10']) {
      const longest = Math.max(...v.split(' ').map((w) => w.length));
      expect(cqi(v) * longest * 0.62).toBeLessThanOrEqual(100);
    }
    expect(cqi('$1,234,567.89')).toBeLessThan(cqi('$3,300.00'));
    expect(cqi(<span>$1,234,567.89</span>)).toBe(cqi('$1,234,567.89'));
    expect(valueFontSize(12)).toMatch(/1\.25rem\)$/);
  });

  it('draws a headline value large: never below body size, and its longest number still fits', () => {
    const floor = (v: string) => /^clamp\(([\d.]+)rem/.exec(valueFontSize(v, true))?.[1];
    expect(Number(floor('$92,425.47'))).toBeGreaterThan(1);
    expect(Number(/,\s*([\d.]+)rem\)$/.exec(valueFontSize('7', true))?.[1])).toBeGreaterThan(1.25);
    expect(valueFontSize('$92,425.47', true)).toContain(/([\d.]+cqi)/.exec(valueFontSize('$92,425.47'))?.[1]);
  });
});

describe('long names', () => {
  it('breaks an e-mail address or user name only after @, /, - or _ and before a dot', () => {
    const { container } = render(<p>{softBreaks('tendai.moyo@harare-steel.example')}</p>);
    expect(container.textContent).toBe('tendai.moyo@harare-steel.example');
    const pieces = [...container.querySelector('p')!.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.textContent);
    expect(pieces).toEqual(['tendai', '.moyo@', 'harare-', 'steel', '.example']);
    expect(container.querySelectorAll('wbr')).toHaveLength(4);
    expect(softBreaks('Nyasha')).toBe('Nyasha');
  });
});

describe('row of tabs', () => {
  const rect = (left: number, right: number) => ({ left, right, top: 0, bottom: 48, width: right - left, height: 48, x: left, y: 0, toJSON: () => ({}) }) as DOMRect;
  const row = (tabLeft: number, tabRight: number) => {
    const scroller = document.createElement('div');
    scroller.getBoundingClientRect = () => rect(0, 300);
    const tab = document.createElement('button');
    tab.setAttribute('role', 'tab');
    tab.setAttribute('aria-selected', 'true');
    tab.getBoundingClientRect = () => rect(tabLeft, tabRight);
    scroller.appendChild(tab);
    scroller.scrollLeft = 0;
    return scroller;
  };

  it.each([
    ['past the right edge', 280, 380, 80],
    ['past the left edge', -50, 40, -50],
    ['wider than the row', 100, 500, 100],
    ['in view', 10, 290, 0],
  ])('scrolls a selected tab %s into view', (_what, left, right, by) => {
    const scroller = row(left, right);
    let moved = 0;
    Object.defineProperty(scroller, 'scrollLeft', { get: () => moved, set: (v: number) => { moved = v; } });
    expect(bringSelectedTabIntoView(scroller)).toBe(by !== 0);
    expect(moved).toBe(by);
  });

  it.each([
    ['brought back when the row changes size', 'resize', 180],
    ['brought back after a scroll no person began (the library easing late)', 'scroll', 180],
    ['left alone after a person scrolls the row away from it', 'person', 0],
  ])('a selected tab pushed out of view is %s', (_what, how, by) => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame'] });
    const sizeChanged: Array<() => void> = [];
    vi.stubGlobal('ResizeObserver', class { constructor(cb: () => void) { sizeChanged.push(cb); } observe() {} disconnect() {} });
    try {
      // The selected tab stands at 20..120 of the row's content, the row 300 wide.
      let left = 0;
      const scroller = document.createElement('div');
      scroller.getBoundingClientRect = () => rect(0, 300);
      const tab = document.createElement('button');
      tab.setAttribute('role', 'tab');
      tab.setAttribute('aria-selected', 'true');
      tab.getBoundingClientRect = () => rect(20 - left, 120 - left);
      scroller.appendChild(tab);
      Object.defineProperty(scroller, 'scrollLeft', { get: () => left, set: (v: number) => { left = v; scroller.dispatchEvent(new Event('scroll')); } });
      const stop = keepSelectedTabInView(scroller);
      vi.advanceTimersByTime(20);
      expect(left).toBe(0);
      // Soon after the row shows, a person swipes it on toward a later tab, or the scroll buttons take
      // room and push the tab out.
      if (how === 'person') scroller.dispatchEvent(new Event('wheel'));
      if (how === 'resize') left = 200;
      else scroller.scrollLeft = 200;
      if (how !== 'scroll') sizeChanged.forEach((cb) => cb());
      vi.advanceTimersByTime(500);
      expect(200 - left).toBe(by);
      stop();
    } finally {
      vi.unstubAllGlobals();
      vi.useRealTimers();
    }
  });

  it('never grows past its container, so it scrolls instead of running off the page', () => {
    render(
      <TabStrip value="a" onChange={() => {}}>
        <Tab value="a" label="Company" />
        <Tab value="b" label="Members" />
      </TabStrip>,
    );
    const tabs = screen.getByRole('tablist').closest('.MuiTabs-root') as HTMLElement;
    expect(getComputedStyle(tabs).minWidth).toBe('0');
    expect(getComputedStyle(tabs).maxWidth).toBe('100%');
  });
});

describe('icon-only buttons', () => {
  it('are named by their tooltip, enabled or not', () => {
    render(
      <>
        <IconAction title="Refresh data" onClick={() => {}}>↻</IconAction>
        <IconAction title="Export CSV" disabled onClick={() => {}}>⇩</IconAction>
      </>,
    );
    expect(screen.getByRole('button', { name: 'Refresh data' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Export CSV' })).toHaveProperty('disabled', true);
  });
});

describe('print area', () => {
  it('leaves everything but the area off the paper, the area flowing from the top', () => {
    const css = printOnlyCss('vk-print-area');
    expect(css).toMatch(/^@media print/);
    expect(css).toContain('body *:not(:has(.vk-print-area)):not(.vk-print-area):not(.vk-print-area *) { display: none !important; }');
    expect(css).toMatch(/body \*:has\(\.vk-print-area\) \{ display: block !important; position: static !important;/);
  });
});

describe('number field', () => {
  function Holder({ seen }: { seen: (n: number) => void }) {
    const [n, setN] = useState(0);
    return <NumberField label="Qty" value={n} onChange={(v) => { setN(v); seen(v); }} slotProps={{ htmlInput: { 'data-testid': 'qty' } }} />;
  }

  it('keeps a cleared field empty, so typing 24 gives 24 and not 024', () => {
    const seen = vi.fn();
    render(<Holder seen={seen} />);
    const input = screen.getByTestId('qty') as HTMLInputElement;
    expect(input.value).toBe('0');
    fireEvent.change(input, { target: { value: '' } });
    expect(input.value).toBe('');
    expect(seen).toHaveBeenLastCalledWith(0);
    fireEvent.change(input, { target: { value: '2' } });
    fireEvent.change(input, { target: { value: '24' } });
    expect(input.value).toBe('24');
    expect(seen).toHaveBeenLastCalledWith(24);
  });

  it('takes a value set from outside', () => {
    const { rerender } = render(<NumberField label="Price" value={5} onChange={() => {}} slotProps={{ htmlInput: { 'data-testid': 'price' } }} />);
    rerender(<NumberField label="Price" value={12.5} onChange={() => {}} slotProps={{ htmlInput: { 'data-testid': 'price' } }} />);
    expect((screen.getByTestId('price') as HTMLInputElement).value).toBe('12.5');
  });
});

describe('errors in plain words', () => {
  it.each([
    ['error sending request for url (https://fdms.example/api/RegisterDevice)', "The tax authority's service could not be reached. Check the connection and try again."],
    ['Data root is busy', 'Another window or tool is using the data. Try again in a moment.'],
    ['w.valueFormatter is not a function', 'Something went wrong in the app. Try again; if it happens again, restart the app.'],
    ['Command finance_x not found', 'Something went wrong in the app. Try again; if it happens again, restart the app.'],
    ['ZIMRA device certificate not configured', 'The fiscal device is not registered yet. Register it in the ZIMRA panel of the till, then try again.'],
  ])('says %s in plain words and keeps the original', (text, said) => {
    expect(plainError(text, "The tax authority's service")).toEqual({ said, original: text });
  });

  it('shows a text written for people as it is', () => {
    expect(plainError('Insufficient stock for Widget')).toEqual({ said: 'Insufficient stock for Widget', original: null });
  });

  it('puts the original text under Details, with Retry for a failed load', () => {
    const retry = vi.fn();
    render(<ErrorNote error="Data root is busy" context="Could not load the classes:" onRetry={retry} />);
    const note = screen.getByTestId('page-load-error');
    expect(note.textContent).toContain('Could not load the classes: Another window or tool is using the data.');
    expect(screen.getByTestId('error-details').textContent).toBe('DetailsData root is busy');
    fireEvent.click(screen.getByText('Retry'));
    expect(retry).toHaveBeenCalled();
  });
});

describe('page notice', () => {
  it.each([
    ['error sending request for url (https://fdms.example/api/RegisterDevice)', "The tax authority's service could not be reached. Check the connection and try again."],
    ['Data root is busy', 'Another window or tool is using the data. Try again in a moment.'],
  ])('says the error %s in plain words with the original under Details', (text, said) => {
    render(<NoticeSnackbar message={{ severity: 'error', text }} onClose={() => {}} service="The tax authority's service" />);
    expect(screen.getByTestId('page-message').textContent).toContain(said);
    expect(screen.getByTestId('error-details').textContent).toBe(`Details${text}`);
  });

  it('shows a success and a text written for people as they are, without Details', () => {
    const { rerender } = render(<NoticeSnackbar message={{ severity: 'success', text: 'Data root is busy' }} onClose={() => {}} />);
    expect(screen.getByTestId('page-message').textContent).toBe('Data root is busy');
    rerender(<NoticeSnackbar message={{ severity: 'error', text: 'Insufficient stock for Widget' }} onClose={() => {}} />);
    expect(screen.getByTestId('page-message').textContent).toBe('Insufficient stock for Widget');
    expect(screen.queryByTestId('error-details')).toBeNull();
  });

  it('gives a message that takes an open one\'s place its own time, not what was left of the other\'s', () => {
    vi.useFakeTimers();
    try {
      const onClose = vi.fn();
      const { rerender } = render(<NoticeSnackbar message={{ severity: 'success', text: 'Contact created' }} onClose={onClose} duration={4000} />);
      act(() => { vi.advanceTimersByTime(3500); });
      rerender(<NoticeSnackbar message={{ severity: 'success', text: 'Deal added' }} onClose={onClose} duration={4000} />);
      act(() => { vi.advanceTimersByTime(3500); });
      expect(onClose).not.toHaveBeenCalled();
      expect(screen.getByTestId('page-message').textContent).toBe('Deal added');
      act(() => { vi.advanceTimersByTime(600); });
      expect(onClose).toHaveBeenCalledTimes(1);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('contrast of the theme', () => {
  const theme = createAppTheme();
  const tones = ['info', 'warning', 'error', 'success', 'primary', 'grey', 'default'];

  it.each(tones)('a %s chip reads at 4.5:1 on its tint', (tone) => {
    const c = toneColours(theme, tone);
    expect(getContrastRatio(c.text, c.bg)).toBeGreaterThanOrEqual(4.5);
  });

  it.each(['info', 'warning', 'error', 'success', 'primary'] as const)('a %s text button or link reads at 4.5:1 on white', (tone) => {
    expect(getContrastRatio(readableOn(theme.palette[tone].main), '#ffffff')).toBeGreaterThanOrEqual(4.5);
  });

  it.each(['info', 'warning', 'error'] as const)('a filled %s chip or button writes readable text', (tone) => {
    expect(getContrastRatio(theme.palette[tone].contrastText, theme.palette[tone].main)).toBeGreaterThanOrEqual(4.5);
  });

  it.each([
    ['primary', theme],
    ['success', theme],
    ['info', theme],
    ['warning', theme],
    ['error', theme],
    ['primary', createAppTheme('#0AA775')],
  ] as const)('a filled %s button writes its text at 4.5:1 on its fill', (tone, t) => {
    render(
      <ThemeProvider theme={t}>
        <Button variant="contained" color={tone}>Save</Button>
      </ThemeProvider>,
    );
    const style = getComputedStyle(screen.getByRole('button', { name: 'Save' }));
    // The library writes the colours as its own variables: read them through.
    const used = (value: string) => value.replace(/^var\((--[\w-]+)\)$/, (_m, name: string) => style.getPropertyValue(name).trim());
    expect(getContrastRatio(used(style.color), used(style.backgroundColor))).toBeGreaterThanOrEqual(4.5);
  });

  it.each([
    ['the brand green', undefined],
    ['an organisation colour', '#33d6a0'],
  ])('writes text in %s at 4.5:1 on white, and keeps the colour itself for fills', (_what, colour) => {
    const t = createAppTheme(colour);
    render(
      <ThemeProvider theme={t}>
        <Typography color="primary">Sign in</Typography>
        <Chip color="primary" label="Recent" />
        <Chip color="primary" variant="outlined" label="Owner" />
        <TabStrip value="a" onChange={() => {}}>
          <Tab value="a" label="Members" />
        </TabStrip>
      </ThemeProvider>,
    );
    const style = (el: Element) => getComputedStyle(el);
    const used = (el: Element, value: string) => value.replace(/^var\((--[\w-]+)\)$/, (_m, name: string) => style(el).getPropertyValue(name).trim());
    const text = (el: Element) => used(el, style(el).color);
    expect(getContrastRatio(text(screen.getByText('Sign in')), '#ffffff')).toBeGreaterThanOrEqual(4.5);
    expect(getContrastRatio(text(screen.getByRole('tab')), '#ffffff')).toBeGreaterThanOrEqual(4.5);
    const filled = screen.getByText('Recent').closest('.MuiChip-root')!;
    expect(getContrastRatio(text(filled), used(filled, style(filled).backgroundColor))).toBeGreaterThanOrEqual(4.5);
    expect(getContrastRatio(text(screen.getByText('Owner').closest('.MuiChip-root')!), '#ffffff')).toBeGreaterThanOrEqual(4.5);
    expect(t.palette.primary.main).toBe(colour ?? '#0AA775');
  });

  it('keeps the brand colour itself for the primary tone', () => {
    expect(theme.palette.primary.main).toBe('#0AA775');
  });

  it('darkens the pale warning text of a button on the page', () => {
    render(
      <ThemeProvider theme={theme}>
        <button type="button" style={{ color: readableOn(theme.palette.warning.main) }}>Reject</button>
      </ThemeProvider>,
    );
    expect(getContrastRatio(getComputedStyle(screen.getByText('Reject')).color, '#ffffff')).toBeGreaterThanOrEqual(4.5);
  });
});

describe('motion', () => {
  it('repeats an attention animation a few times, never without end', () => {
    expect(attention('pulse')).toBe('pulse 2s ease-in-out 2');
  });

  it('no page runs an animation without end', () => {
    const sources = import.meta.glob('/src/**/*.{ts,tsx}', { query: '?raw', import: 'default', eager: true }) as Record<string, string>;
    const endless = Object.entries(sources)
      .filter(([path]) => !path.endsWith('.test.tsx') && !path.endsWith('.test.ts'))
      .filter(([, text]) => /animation[^\n]*infinite/.test(text))
      .map(([path]) => path);
    expect(endless).toEqual([]);
  });
});
