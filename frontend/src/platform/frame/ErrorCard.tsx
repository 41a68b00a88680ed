// The card shared by the route error screen and the critical error screen.
import type { ReactNode } from "react";
import Box from "@mui/material/Box";
import Container from "@mui/material/Container";
import Paper from "@mui/material/Paper";
import Stack from "@mui/material/Stack";
import Typography from "@mui/material/Typography";
import ErrorOutlineIcon from "@mui/icons-material/ErrorOutline";

export interface ErrorCardProps {
  title: string;
  lead: string;
  message?: string;
  digest?: string;
  actions: ReactNode;
  caption: string;
}

/** The message of an error value, if it has one. */
export function errorMessage(error: unknown): string | undefined {
  if (typeof error === "string") return error || undefined;
  if (error && typeof error === "object" && "message" in error) {
    const m = (error as { message?: unknown }).message;
    if (typeof m === "string" && m !== "") return m;
  }
  return undefined;
}

export function ErrorCard({ title, lead, message, digest, actions, caption }: ErrorCardProps) {
  return (
    <Box sx={{ minHeight: "100vh", display: "flex", alignItems: "center", bgcolor: "background.default" }}>
      <Container maxWidth="sm">
        <Paper role="alert" sx={{ overflow: "hidden", position: "relative" }}>
          <Box sx={{ height: 4, bgcolor: "error.main" }} />
          <Stack spacing={2} sx={{ p: 4, alignItems: "center", textAlign: "center" }}>
            <Box
              sx={{
                width: 96,
                height: 96,
                display: "flex",
                alignItems: "center",
                justifyContent: "center",
                color: "error.main",
              }}
            >
              <ErrorOutlineIcon sx={{ fontSize: 64 }} />
            </Box>
            <Typography variant="h4">{title}</Typography>
            <Typography color="text.secondary">{lead}</Typography>
            {message !== undefined && (
              <Box sx={{ width: "100%", textAlign: "left", p: 2, borderRadius: 2, bgcolor: "grey.100" }}>
                <Typography variant="subtitle2">Error details</Typography>
                <Typography component="pre" sx={{ fontFamily: "monospace", whiteSpace: "pre-wrap", m: 0, fontSize: 13 }}>
                  {message}
                </Typography>
                {digest !== undefined && (
                  <Typography variant="caption" sx={{ fontFamily: "monospace" }}>
                    {"Error ID: " + digest}
                  </Typography>
                )}
              </Box>
            )}
            <Stack direction="row" spacing={1} sx={{ flexWrap: "wrap", justifyContent: "center" }}>
              {actions}
            </Stack>
            <Typography variant="caption" color="text.secondary">
              {caption}
            </Typography>
          </Stack>
        </Paper>
      </Container>
    </Box>
  );
}
