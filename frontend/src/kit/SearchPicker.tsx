// A picker over records the back end searches: while it is open it asks for
// the few records that hold what is typed (with the count of all), so
// opening it never takes a whole collection. The shown choices are the
// reply's; a note says how many more a longer search would narrow down.
import { useDeferredValue, useEffect, useRef, useState, type ReactNode } from 'react';
import Autocomplete from '@mui/material/Autocomplete';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';

export interface Found<T> {
  rows: T[];
  total: number;
}

export interface SearchPickerProps<T> {
  value: T | null;
  onChange: (value: T | null) => void;
  /** Asks for the records holding the trimmed text; a failure reads as none found. */
  search: (text: string) => Promise<Found<T> | null>;
  label: (value: T) => string;
  same: (a: T, b: T) => boolean;
  renderOption?: (value: T) => ReactNode;
  optionKey: (value: T) => string;
  placeholder?: string;
  fieldLabel?: string;
  noOptionsText: string;
  testId?: string;
}

export function SearchPicker<T>(p: SearchPickerProps<T>) {
  const [input, setInput] = useState('');
  const [open, setOpen] = useState(false);
  const [found, setFound] = useState<Found<T> | null>(null);
  const query = useDeferredValue(input);
  const seq = useRef(0);
  const searchRef = useRef(p.search);
  searchRef.current = p.search;
  // The text shown after a choice is the choice's label, not a new search.
  const typed = p.value && query === p.label(p.value) ? '' : query.trim();

  useEffect(() => {
    if (!open) return;
    const mine = ++seq.current;
    searchRef
      .current(typed)
      .then((r) => mine === seq.current && setFound(r ?? { rows: [], total: 0 }))
      .catch(() => mine === seq.current && setFound({ rows: [], total: 0 }));
  }, [open, typed]);

  const more = found ? found.total - found.rows.length : 0;
  return (
    <>
      <Autocomplete<T>
        open={open}
        onOpen={() => setOpen(true)}
        onClose={() => setOpen(false)}
        options={found?.rows ?? []}
        loading={open && found === null}
        loadingText="Loading…"
        value={p.value}
        onChange={(_, v) => p.onChange(v)}
        inputValue={input}
        onInputChange={(_, v) => setInput(v)}
        getOptionLabel={p.label}
        isOptionEqualToValue={p.same}
        filterOptions={(opts) => opts}
        noOptionsText={p.noOptionsText}
        data-testid={p.testId}
        renderOption={(props, v) => (
          <li {...props} key={p.optionKey(v)}>
            {p.renderOption ? p.renderOption(v) : p.label(v)}
          </li>
        )}
        renderInput={(params) => <TextField {...params} label={p.fieldLabel} placeholder={p.placeholder} />}
      />
      {open && more > 0 ? (
        <Typography variant="caption" color="text.secondary" data-testid={p.testId ? `${p.testId}-more` : undefined}>
          {more} more — type more to narrow the list
        </Typography>
      ) : null}
    </>
  );
}
