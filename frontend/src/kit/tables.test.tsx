import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import Button from '@mui/material/Button';
import Checkbox from '@mui/material/Checkbox';
import Table from '@mui/material/Table';
import TableBody from '@mui/material/TableBody';
import TableCell from '@mui/material/TableCell';
import TableHead from '@mui/material/TableHead';
import TableRow from '@mui/material/TableRow';
import TableSortLabel from '@mui/material/TableSortLabel';
import { EmptyRow, HeadRow, TableFrame } from '.';

/** A screen of the given width, as the media queries of the layout see it. */
function screenWidth(width: number) {
  vi.stubGlobal('matchMedia', (query: string) => {
    const max = /max-width:\s*([\d.]+)px/.exec(query);
    const min = /min-width:\s*([\d.]+)px/.exec(query);
    const matches = (!max || width <= Number(max[1])) && (!min || width >= Number(min[1]));
    return { matches, media: query, onchange: null, addListener() {}, removeListener() {}, addEventListener() {}, removeEventListener() {}, dispatchEvent: () => false };
  });
}

afterEach(() => vi.unstubAllGlobals());

const PAYMENTS = [
  { id: 'p1', number: 'PAY-0001', date: '16 Dec 2026', amount: '$1,250.00', status: 'Paid' },
  { id: 'p2', number: 'PAY-0002', date: '17 Dec 2026', amount: '$80.00', status: 'Pending' },
  { id: 'p3', number: 'PAY-0003', date: '18 Dec 2026', amount: '$9.99', status: 'Failed' },
];

function Payments({ perPage = 2 }: { perPage?: number }) {
  const [page, setPage] = useState(0);
  const shown = PAYMENTS.slice(page * perPage, page * perPage + perPage);
  return (
    <>
      <TableFrame testId="payments">
        <Table size="small">
          <TableHead>
            <TableRow>
              <TableCell padding="checkbox">
                <Checkbox slotProps={{ input: { 'aria-label': 'Select all' } }} />
              </TableCell>
              <TableCell>
                <TableSortLabel active>Number</TableSortLabel>
              </TableCell>
              <TableCell>Date</TableCell>
              <TableCell colSpan={2} align="right">
                Amount
              </TableCell>
              <TableCell>Status</TableCell>
            </TableRow>
          </TableHead>
          <TableBody>
            {shown.map((p) => (
              <TableRow key={p.id}>
                <TableCell padding="checkbox">
                  <Checkbox />
                </TableCell>
                <TableCell>{p.number}</TableCell>
                <TableCell>{p.date}</TableCell>
                <TableCell align="right">{p.amount}</TableCell>
                <TableCell>USD</TableCell>
                <TableCell>{p.status}</TableCell>
              </TableRow>
            ))}
            {shown.length === 0 ? <EmptyRow span={6}>No payments yet.</EmptyRow> : null}
          </TableBody>
        </Table>
      </TableFrame>
      <Button onClick={() => setPage((n) => n + 1)}>Next page</Button>
    </>
  );
}

const labelsOf = (row: Element) => Array.from(row.querySelectorAll('td')).map((td) => td.getAttribute('data-label'));

describe('table frame', () => {
  it('keeps the table as it is on a wide screen', () => {
    screenWidth(1280);
    render(<Payments />);
    const frame = screen.getByTestId('payments');
    expect(frame.hasAttribute('data-narrow')).toBe(false);
    expect(getComputedStyle(frame.querySelector('table')!).display).not.toBe('block');
  });

  it.each([1280, 420])('keeps a date on one line at %i px, and a text that only mentions one as it is', (width) => {
    screenWidth(width);
    render(
      <TableFrame testId="dated">
        <Table>
          <HeadRow cells={['When', 'Posted', 'Note']} />
          <TableBody>
            <TableRow>
              <TableCell>Dec 16, 2026</TableCell>
              <TableCell>12/16/2026, 4:18:21 PM</TableCell>
              <TableCell>16 Dec 2026 was the day the roof was fitted</TableCell>
            </TableRow>
          </TableBody>
        </Table>
      </TableFrame>,
    );
    const cells = Array.from(screen.getByTestId('dated').querySelectorAll('td'));
    expect(cells.map((td) => td.hasAttribute('data-date'))).toEqual([true, true, false]);
  });

  it('shows each row as a card at 420 px, every value under its column heading', () => {
    screenWidth(420);
    render(<Payments />);
    const frame = screen.getByTestId('payments');
    expect(frame.getAttribute('data-narrow')).toBe('true');
    const table = frame.querySelector('table')!;
    expect(table.hasAttribute('data-stack')).toBe(true);
    expect(getComputedStyle(table).display).toBe('block');
    const rows = frame.querySelectorAll('tbody tr');
    expect(rows).toHaveLength(2);
    // A heading across two columns labels the first; a heading holding a control stays in reach.
    for (const row of rows) expect(labelsOf(row)).toEqual(['', 'Number', 'Date', 'Amount', '', 'Status']);
    const heads = Array.from(frame.querySelectorAll('thead th'));
    expect(heads.map((th) => th.hasAttribute('data-control'))).toEqual([true, true, false, false, false]);
  });

  it('labels the rows of the next page and the empty note as they arrive', async () => {
    screenWidth(420);
    render(<Payments />);
    fireEvent.click(screen.getByText('Next page'));
    await waitFor(() => expect(labelsOf(screen.getByText('PAY-0003').closest('tr')!)).toEqual(['', 'Number', 'Date', 'Amount', '', 'Status']));
    fireEvent.click(screen.getByText('Next page'));
    await waitFor(() => expect(screen.getByText('No payments yet.').getAttribute('data-label')).toBe(''));
  });

  it('leaves a table without a heading row in its own form', () => {
    screenWidth(420);
    render(
      <TableFrame testId="totals">
        <Table>
          <TableBody>
            <TableRow>
              <TableCell>Revenue</TableCell>
              <TableCell>$10.00</TableCell>
            </TableRow>
          </TableBody>
        </Table>
      </TableFrame>,
    );
    const table = screen.getByTestId('totals').querySelector('table')!;
    expect(table.hasAttribute('data-stack')).toBe(false);
    expect(getComputedStyle(table).display).not.toBe('block');
  });

  it('keeps a cell of buttons alone side by side, and a cell with text of its own as a value', () => {
    screenWidth(420);
    render(
      <TableFrame testId="runs">
        <Table>
          <HeadRow cells={['Period', 'Actions']} />
          <TableBody>
            <TableRow>
              <TableCell>2026-12 <Button>Open</Button></TableCell>
              <TableCell>
                <Button>Edit</Button>
                <Button>Delete</Button>
              </TableCell>
            </TableRow>
          </TableBody>
        </Table>
      </TableFrame>,
    );
    const [period, actions] = Array.from(screen.getByTestId('runs').querySelectorAll('td'));
    expect(period.hasAttribute('data-controls')).toBe(false);
    expect(actions.hasAttribute('data-controls')).toBe(true);
  });

  it('labels the columns of the heading row piece', () => {
    screenWidth(420);
    render(
      <TableFrame testId="people">
        <Table>
          <HeadRow cells={['Name', 'Joined']} right={['Joined']} />
          <TableBody>
            <TableRow>
              <TableCell>Tariro Moyo</TableCell>
              <TableCell align="right">3 Mar 2026</TableCell>
            </TableRow>
          </TableBody>
        </Table>
      </TableFrame>,
    );
    expect(screen.getByText('3 Mar 2026').getAttribute('data-label')).toBe('Joined');
  });
});

describe('an empty table with a search typed', () => {
  const table = (search: string) => (
    <Table>
      <TableBody>
        <EmptyRow span={3} search={search} matching="students" hint="Enrol one to start.">
          No students yet.
        </EmptyRow>
      </TableBody>
    </Table>
  );

  it('says that nothing matches the search, never that there is nothing', () => {
    const { rerender } = render(table('  Tariro  Moyo '));
    expect(screen.getByTestId('empty-row').textContent).toBe('No students match “Tariro  Moyo”.');
    rerender(table('   '));
    expect(screen.getByTestId('empty-row').textContent).toBe('No students yet.Enrol one to start.');
  });
});
