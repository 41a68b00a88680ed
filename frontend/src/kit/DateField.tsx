// A date field over the MUI X date picker, holding its value as YYYY-MM-DD text.
import dayjs from 'dayjs';
import Box from '@mui/material/Box';
import { AdapterDayjs } from '@mui/x-date-pickers/AdapterDayjs';
import { DatePicker } from '@mui/x-date-pickers/DatePicker';
import { LocalizationProvider } from '@mui/x-date-pickers/LocalizationProvider';

export function DateField(props: { label: string; value: string; onChange: (v: string) => void; min?: string; testId?: string; required?: boolean }) {
  const value = props.value ? dayjs(props.value) : null;
  return (
    <LocalizationProvider dateAdapter={AdapterDayjs}>
      <Box data-testid={props.testId} sx={{ minWidth: 160, flex: 1 }}>
      <DatePicker
        label={props.label}
        value={value && value.isValid() ? value : null}
        minDate={props.min ? dayjs(props.min) : undefined}
        format="YYYY-MM-DD"
        onChange={(v) => props.onChange(v && v.isValid() ? v.format('YYYY-MM-DD') : '')}
        slotProps={{ textField: { size: 'small', fullWidth: true, required: props.required } }}
      />
      </Box>
    </LocalizationProvider>
  );
}
