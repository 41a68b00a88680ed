// A supplier card's menu (View Details, Edit, Delete) and its details dialog.
import { useState } from "react";
import { Box, Button, Chip, Dialog, DialogActions, DialogContent, DialogTitle, IconButton, Link, Menu, MenuItem, Stack, Typography } from "@mui/material";
import MoreVertRounded from "@mui/icons-material/MoreVertRounded";
import type { Item } from "./stock";

const t = (v: unknown) => (typeof v === "string" ? v.trim() : "");

export function SupplierStatusChip({ supplier }: { supplier: Item }) {
  const active = supplier.status === "active";
  return <Chip size="small" color={active ? "success" : "error"} label={active ? "Active" : "Inactive"} />;
}

export function SupplierMenu({ onView, onEdit, onDelete }: { onView: () => void; onEdit: () => void; onDelete: () => void }) {
  const [anchor, setAnchor] = useState<HTMLElement | null>(null);
  const pick = (act: () => void) => () => {
    setAnchor(null);
    act();
  };
  return (
    <>
      <IconButton size="small" aria-label="Supplier actions" onClick={(e) => setAnchor(e.currentTarget)}>
        <MoreVertRounded fontSize="small" />
      </IconButton>
      <Menu anchorEl={anchor} open={!!anchor} onClose={() => setAnchor(null)}>
        <MenuItem onClick={pick(onView)}>View Details</MenuItem>
        <MenuItem onClick={pick(onEdit)}>Edit</MenuItem>
        <MenuItem onClick={pick(onDelete)} sx={{ color: "error.main" }}>
          Delete
        </MenuItem>
      </Menu>
    </>
  );
}

/** The address block: the street, then city, state and ZIP code, then the country; shown with a street, city or state. */
export function addressLines(s: Item): string[] {
  if (!t(s.address) && !t(s.city) && !t(s.state)) return [];
  return [t(s.address), [t(s.city), t(s.state), t(s.zipCode)].filter(Boolean).join(", "), t(s.country)].filter(Boolean);
}

function Row({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <Box>
      <Typography variant="caption" color="text.secondary">
        {label}
      </Typography>
      <Box sx={{ overflowWrap: "anywhere" }}>{children}</Box>
    </Box>
  );
}

export function SupplierDetailsDialog({ supplier, onClose, onEdit }: { supplier: Item | null; onClose: () => void; onEdit: (s: Item) => void }) {
  const s = supplier;
  const address = s ? addressLines(s) : [];
  const website = s ? t(s.website) : "";
  return (
    <Dialog open={!!s} onClose={onClose} maxWidth="sm" fullWidth>
      {s && (
        <>
          <DialogTitle component="div">
            <Stack direction="row" spacing={1} alignItems="center" flexWrap="wrap" useFlexGap>
              <Typography variant="h6" component="h2" sx={{ overflowWrap: "anywhere" }}>
                {t(s.name)}
              </Typography>
              <SupplierStatusChip supplier={s} />
            </Stack>
          </DialogTitle>
          <DialogContent>
            <Stack spacing={1.5} data-testid="supplier-details">
              {t(s.contactEmail) && <Row label="Email">{t(s.contactEmail)}</Row>}
              {t(s.contactPhone) && <Row label="Phone">{t(s.contactPhone)}</Row>}
              {address.length > 0 && (
                <Row label="Address">
                  {address.map((line) => (
                    <Typography key={line}>{line}</Typography>
                  ))}
                </Row>
              )}
              {website && (
                <Row label="Website">
                  <Link href={/^https?:\/\//i.test(website) ? website : `https://${website}`} target="_blank" rel="noreferrer">
                    {website}
                  </Link>
                </Row>
              )}
              {t(s.contactPerson) && <Row label="Contact Person">{t(s.contactPerson)}</Row>}
              {t(s.notes) && (
                <Row label="Notes">
                  <Typography sx={{ whiteSpace: "pre-wrap" }}>{t(s.notes)}</Typography>
                </Row>
              )}
            </Stack>
          </DialogContent>
          <DialogActions>
            <Button onClick={onClose}>Close</Button>
            <Button variant="contained" onClick={() => onEdit(s)}>
              Edit Supplier
            </Button>
          </DialogActions>
        </>
      )}
    </Dialog>
  );
}
