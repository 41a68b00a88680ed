// A yes/no question in a dialog: `ask(text)` resolves with the answer.

import { useCallback, useRef, useState } from 'react';
import Button from '@mui/material/Button';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import Typography from '@mui/material/Typography';

export function useConfirm() {
  const [question, setQuestion] = useState<string | null>(null);
  const resolver = useRef<(yes: boolean) => void>(() => {});
  const ask = useCallback((text: string) => {
    setQuestion(text);
    return new Promise<boolean>((resolve) => {
      resolver.current = resolve;
    });
  }, []);
  const answer = (yes: boolean) => {
    setQuestion(null);
    resolver.current(yes);
  };
  const dialog = (
    <Dialog open={question !== null} onClose={() => answer(false)}>
      <DialogContent>
        <Typography>{question}</Typography>
      </DialogContent>
      <DialogActions>
        <Button onClick={() => answer(false)}>No</Button>
        <Button color="error" variant="contained" onClick={() => answer(true)}>
          Yes
        </Button>
      </DialogActions>
    </Dialog>
  );
  return { ask, dialog };
}
