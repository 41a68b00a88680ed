// The frame a tools page shares: its spinner, heading with actions, figure tiles and bottom note.
import type { ReactNode } from "react";
import { Alert, Box, CircularProgress, Paper, Snackbar, Stack, Typography } from "@mui/material";

export type PageNote = { ok: boolean; text: string };

export function PageLoading() {
  return (
    <Box sx={{ textAlign: "center", py: 8 }}>
      <CircularProgress />
    </Box>
  );
}

/** The overline, title and line under it, anything after them, and the page's buttons. */
export function PageHeading({ overline, title, lead, children, actions }: { overline: string; title: string; lead: string; children?: ReactNode; actions: ReactNode }) {
  return (
    <Stack direction={{ xs: "column", md: "row" }} spacing={1} alignItems={{ md: "center" }}>
      <Box sx={{ flex: 1 }}>
        <Typography variant="overline">{overline}</Typography>
        <Typography variant="h4" component="h1">
          {title}
        </Typography>
        <Typography color="text.secondary">{lead}</Typography>
        {children}
      </Box>
      {actions}
    </Stack>
  );
}

/** Figure tiles as [title, value, line under]; children take the grid's last cells. */
export function FigureTiles({ tiles, children }: { tiles: [string, string, string][]; children?: ReactNode }) {
  return (
    <Box sx={{ display: "grid", gap: 1.5, gridTemplateColumns: { xs: "1fr 1fr", md: "repeat(5, 1fr)" } }}>
      {tiles.map(([t, v, sub]) => (
        <Paper key={t} variant="outlined" sx={{ p: 1.5 }}>
          <Typography variant="body2" color="text.secondary">
            {t}
          </Typography>
          <Typography variant="h6">{v}</Typography>
          {sub && <Typography variant="caption">{sub}</Typography>}
        </Paper>
      ))}
      {children}
    </Box>
  );
}

export function BottomNote({ note, onClose }: { note: PageNote | null; onClose: () => void }) {
  return (
    <Snackbar open={!!note} autoHideDuration={4000} anchorOrigin={{ vertical: "bottom", horizontal: "center" }} onClose={(_e, r) => r !== "clickaway" && onClose()}>
      <Alert severity={note?.ok ? "success" : "error"} data-testid="page-note">
        {note?.text}
      </Alert>
    </Snackbar>
  );
}
