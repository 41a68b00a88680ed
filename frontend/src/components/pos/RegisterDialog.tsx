// "POS Register": who sold and who completed each order.
import { useEffect, useState } from "react";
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
  Typography,
} from "@mui/material";
import { money } from "@/components/receipt";
import { getPOSRegisterActivity } from "@/platform/services/pos";
import { TableFrame } from "@/kit";
import { orderKey, type PosOrderDoc } from "./orders";
import { localeText } from "@/platform/formats";

const nameOf = (v: unknown) => (typeof v === "string" && v ? v : "—");

export function registerPeople(orders: PosOrderDoc[]): Array<[string, number]> {
  const people = new Map<string, number>();
  for (const o of orders) {
    for (const k of ["createdByName", "completedByName"]) if (!people.has(nameOf(o[k]))) people.set(nameOf(o[k]), 0);
  }
  for (const o of orders) {
    if ((o.status ?? "completed") === "completed" && o.completedByName !== undefined) {
      const n = nameOf(o.completedByName);
      people.set(n, (people.get(n) ?? 0) + 1);
    }
  }
  return [...people];
}

export function RegisterDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const [orders, setOrders] = useState<PosOrderDoc[] | null>(null);
  useEffect(() => {
    if (!open) return;
    setOrders(null);
    getPOSRegisterActivity(100)
      .then((r) => setOrders(r?.success && Array.isArray(r.data) ? r.data : []))
      .catch(() => setOrders([]));
  }, [open]);
  return (
    <Dialog open={open} onClose={onClose} maxWidth="md" fullWidth>
      <DialogTitle>
        POS Register
        <Typography variant="body2" color="text.secondary">
          Who went in and who got what
        </Typography>
      </DialogTitle>
      <DialogContent>
        {!orders ? (
          <CircularProgress />
        ) : (
          <>
            <Typography variant="subtitle2">Who went in</Typography>
            <Stack direction="row" flexWrap="wrap" gap={1} sx={{ my: 1 }}>
              {orders.length === 0 ? (
                <Typography variant="body2">No activity yet</Typography>
              ) : (
                registerPeople(orders).map(([n, c]) => <Chip key={n} label={`${n}: ${c} completed`} />)
              )}
            </Stack>
            <Typography variant="subtitle2">Who got what</Typography>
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
                <TableBody>
                  {orders.length === 0 ? (
                    <TableRow>
                      <TableCell colSpan={5}>No orders</TableCell>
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
                        <TableCell align="right">{money(Number(o.total) || 0)}</TableCell>
                      </TableRow>
                    ))
                  )}
                </TableBody>
              </Table>
            </TableFrame>
          </>
        )}
      </DialogContent>
      <DialogActions>
        <Button onClick={onClose}>Close</Button>
      </DialogActions>
    </Dialog>
  );
}
