// A number field that keeps what is typed: a cleared field stays empty (its
// value 0) until something is typed, so typing 24 gives "24", never "024".
import { useEffect, useState } from 'react';
import TextField, { type TextFieldProps } from '@mui/material/TextField';

export type NumberFieldProps = Omit<TextFieldProps, 'value' | 'onChange' | 'type'> & {
  value: number;
  onChange: (value: number) => void;
  /** Whole numbers only (quantities). */
  integer?: boolean;
};

export const readNumber = (text: string, integer = false): number => {
  const n = integer ? Number.parseInt(text, 10) : Number.parseFloat(text);
  return Number.isFinite(n) ? n : 0;
};

export function NumberField({ value, onChange, integer = false, ...field }: NumberFieldProps) {
  const [text, setText] = useState(() => String(value));
  // A value set from outside (a reset, a loaded record) replaces the text;
  // the value the text itself gave leaves it as typed.
  useEffect(() => {
    setText((typed) => (readNumber(typed, integer) === value ? typed : String(value)));
  }, [value, integer]);
  return (
    <TextField
      {...field}
      type="number"
      value={text}
      onChange={(e) => {
        setText(e.target.value);
        onChange(readNumber(e.target.value, integer));
      }}
    />
  );
}
