// The receipt of one register transaction, in the organisation's design.
import { useEffect, useState } from 'react';
import Box from '@mui/material/Box';
import CircularProgress from '@mui/material/CircularProgress';
import Dialog from '@mui/material/Dialog';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import IconButton from '@mui/material/IconButton';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import CloseRounded from '@mui/icons-material/CloseRounded';
import { ReceiptView, type PosReceipt } from '@/components/receipt';
import * as school from '@/platform/services/school';
import { adjustTermFigures, buildCashierReceipt, needsFeeInfo } from './cashierRules';
import { recordOf, type Rec } from '@/platform/bridge/replies';

const FEE_KEYS = ['schoolTermId', 'schoolTermLabel', 'termFeesTotal', 'termFeesPaid', 'termFeesRemaining', 'termFeesCredit'] as const;

export function ReceiptDialog({ tx, onClose }: { tx: Rec | null; onClose: () => void }) {
  const [receipt, setReceipt] = useState<PosReceipt | null>(null);
  useEffect(() => {
    setReceipt(null);
    if (!tx) return;
    let live = true;
    const finish = (t: Rec) => live && setReceipt(buildCashierReceipt(adjustTermFigures(t)));
    if (!needsFeeInfo(tx)) {
      finish(tx);
    } else {
      school
        .getSchoolReceiptFeeInfo(String(tx.studentId))
        .then((reply) => {
          const info = recordOf(reply);
          if (!info) return finish(tx);
          const merged: Rec = { ...tx };
          for (const k of FEE_KEYS) merged[k] = info[k];
          finish(merged);
        })
        .catch(() => finish(tx));
    }
    return () => {
      live = false;
    };
  }, [tx]);

  return (
    <Dialog open={tx !== null} onClose={onClose} fullWidth maxWidth="xs" data-testid="cashier-receipt">
      <DialogTitle>
        <Stack direction="row" alignItems="center">
          <Box sx={{ flex: 1 }}>
            Transaction receipt
            <Typography variant="body2" color="text.secondary">
              Print or close when finished
            </Typography>
          </Box>
          <IconButton aria-label="Close receipt" onClick={onClose}>
            <CloseRounded />
          </IconButton>
        </Stack>
      </DialogTitle>
      <DialogContent>
        {receipt ? (
          <ReceiptView receipt={receipt} onClose={onClose} />
        ) : (
          <Stack alignItems="center" sx={{ py: 4 }}>
            <CircularProgress size={24} />
          </Stack>
        )}
      </DialogContent>
    </Dialog>
  );
}
