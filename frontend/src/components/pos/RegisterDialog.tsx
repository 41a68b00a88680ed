// "POS Register": who sold and who completed each order, over every order,
// the table a page at a time from the back end.
import { useCallback, useState } from "react";
import {
  Button,
  Chip,
  CircularProgress,
  Dialog,
  DialogActions,
  DialogContent,
  DialogTitle,
  Stack,
  Table,
  TableBody,
  TableCell,
  TableHead,
  TableRow,
  TextField,
  Typography,
} from "@mui/material";
import { formatMoney } from "@/platform/formats";
import { getPOSRegisterPage } from "@/platform/services/pos";
import { LoadError, TableFrame, useServerPaging } from "@/kit";
import { orderKey, type PosOrderDoc } from "./orders";
import { localeText } from "@/platform/formats";

const nameOf = (v: unknown) => (typeof v === "string" && v ? v : "—");

export function RegisterDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  return (
    <Dialog open={open} onClose={onClose} maxWidth="md" fullWidth>
      {open && <Register onClose={onClose} />}
    </Dialog>
  );
}

/** The dialog's content: each opening reads the orders afresh, a page at a time. */
function Register({ onClose }: { onClose: () => void }) {
  const [search, setSearch] = useState("");
  const load = useCallback((page: number, size: number) => getPOSRegisterPage(search, page, size), [search]);
  const paging = useServerPaging(load, { perPage: 25, sizes: [25, 50, 100], resetKey: search, testId: "register-pager" });
  const data = paging.data;
  const orders = (data?.rows ?? []) as PosOrderDoc[];
  return (
    <>
      <DialogTitle>
        POS Register
        <Typography variant="body2" color="text.secondary">
          Who went in and who got what
        </Typography>
      </DialogTitle>
      <DialogContent>
        <LoadError context="Could not load the register:" error={paging.error} onRetry={() => void paging.reload()} testId="register-error" />
        {paging.loading ? (
          <Stack alignItems="center" spacing={1} sx={{ py: 3 }} data-testid="register-loading">
            <CircularProgress />
            <Typography color="text.secondary">Loading…</Typography>
          </Stack>
        ) : (
          <>
            <Typography variant="subtitle2">Who went in</Typography>
            <Stack direction="row" flexWrap="wrap" gap={1} sx={{ my: 1 }} data-testid="register-people">
              {!data || data.people.length === 0 ? (
                <Typography variant="body2">No activity yet</Typography>
              ) : (
                data.people.map((p) => <Chip key={p.name} label={`${p.name}: ${p.completed} completed`} />)
              )}
            </Stack>
            <Stack direction={{ xs: "column", sm: "row" }} spacing={1} justifyContent="space-between" alignItems={{ sm: "center" }} sx={{ mb: 1 }}>
              <Typography variant="subtitle2">Who got what</Typography>
              <TextField size="small" placeholder="Search by order or name..." value={search} onChange={(e) => setSearch(e.target.value)}
                slotProps={{ htmlInput: { "data-testid": "register-search" } }} />
            </Stack>
            <TableFrame>
              <Table size="small">
                <TableHead>
                  <TableRow>
                    <TableCell>Order</TableCell>
                    <TableCell>Date</TableCell>
                    <TableCell>Sold by</TableCell>
                    <TableCell>Completed by</TableCell>
                    <TableCell align="right">Total</TableCell>
                  </TableRow>
                </TableHead>
                <TableBody data-testid="register-rows">
                  {orders.length === 0 ? (
                    <TableRow>
                      <TableCell colSpan={5}>{search.trim() && data && data.people.length > 0 ? "No orders match your search." : "No orders"}</TableCell>
                    </TableRow>
                  ) : (
                    orders.map((o, i) => (
                      <TableRow key={`${orderKey(o)}-${i}`}>
                        <TableCell>{orderKey(o)}</TableCell>
                        <TableCell>
                          {typeof o.createdAt === "string" ? localeText(new Date(o.createdAt)) : "—"}
                        </TableCell>
                        <TableCell>{nameOf(o.createdByName)}</TableCell>
                        <TableCell>{nameOf(o.completedByName)}</TableCell>
                        <TableCell align="right">{formatMoney(Number(o.total) || 0)}</TableCell>
                      </TableRow>
                    ))
                  )}
                </TableBody>
              </Table>
            </TableFrame>
            {paging.pager}
          </>
        )}
      </DialogContent>
      <DialogActions>
        <Button onClick={onClose}>Close</Button>
      </DialogActions>
    </>
  );
}
