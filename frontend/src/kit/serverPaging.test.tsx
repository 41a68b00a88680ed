import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import Button from '@mui/material/Button';
import type { ApiResponse } from '@/platform/bridge/envelope';
import { useServerPaging, type PagedReply } from '.';

type Reply = PagedReply<string> & { sum: number };
const ROWS = Array.from({ length: 60 }, (_, i) => `row ${i}`);

/** A paged command over ROWS with the query's word in each row. */
function served(word: string, page: number, size: number): ApiResponse<Reply> {
  const last = Math.max(0, Math.ceil(ROWS.length / size) - 1);
  const p = Math.min(page, last);
  return { success: true, data: { total: ROWS.length, page: p, pageSize: size, rows: ROWS.slice(p * size, p * size + size).map((r) => `${word} ${r}`), sum: 7 } };
}

function Table({ load }: { load: (word: string, page: number, size: number) => Promise<ApiResponse<Reply>> }) {
  const [word, setWord] = useState('a');
  const { data, loading, error, pager, reload } = useServerPaging((p, s) => load(word, p, s), { resetKey: word, testId: 'pager' });
  if (loading) return <p>Loading…</p>;
  return (
    <div>
      <Button onClick={() => setWord('b')}>Filter</Button>
      <Button onClick={() => void reload()}>Reload</Button>
      {error ? <p role="alert">{error}</p> : null}
      <p data-testid="sum">{data?.sum}</p>
      <ul>{data?.rows.map((r) => <li key={r}>{r}</li>)}</ul>
      {pager}
    </div>
  );
}

const shownRows = () => screen.getAllByRole('listitem').map((l) => l.textContent);

describe('useServerPaging', () => {
  it('asks for one page at a time, goes back to the first page for a new query and keeps the rows when a reload fails', async () => {
    const load = vi.fn(async (word: string, page: number, size: number) => served(word, page, size));
    render(<Table load={load} />);
    await waitFor(() => expect(shownRows()).toHaveLength(25));
    expect(load).toHaveBeenLastCalledWith('a', 0, 25);
    expect(screen.getByTestId('sum').textContent).toBe('7');

    fireEvent.click(screen.getByRole('button', { name: 'Go to next page' }));
    await waitFor(() => expect(shownRows()[0]).toBe('a row 25'));
    expect(load).toHaveBeenLastCalledWith('a', 1, 25);

    fireEvent.click(screen.getByRole('button', { name: 'Filter' }));
    await waitFor(() => expect(shownRows()[0]).toBe('b row 0'));
    expect(load).toHaveBeenLastCalledWith('b', 0, 25);

    load.mockImplementationOnce(async () => ({ success: false, error: 'Data root is busy' }));
    fireEvent.click(screen.getByRole('button', { name: 'Reload' }));
    await waitFor(() => expect(screen.getByRole('alert').textContent).toBe('Data root is busy'));
    expect(shownRows()[0]).toBe('b row 0');
  });

  it('drops a reply that a newer one overtook', async () => {
    const pending: Array<(r: ApiResponse<Reply>) => void> = [];
    const load = vi.fn((word: string, page: number, size: number) =>
      page === 1 ? new Promise<ApiResponse<Reply>>((resolve) => pending.push(resolve)) : Promise.resolve(served(word, page, size)),
    );
    render(<Table load={load} />);
    await waitFor(() => expect(shownRows()).toHaveLength(25));
    fireEvent.click(screen.getByRole('button', { name: 'Go to next page' }));
    fireEvent.click(screen.getByRole('button', { name: 'Filter' }));
    await waitFor(() => expect(shownRows()[0]).toBe('b row 0'));
    await act(async () => pending[0]?.(served('a', 1, 25)));
    expect(shownRows()[0]).toBe('b row 0');
  });
});
