// Shown while a route loads.
import Box from "@mui/material/Box";
import CircularProgress from "@mui/material/CircularProgress";
import Paper from "@mui/material/Paper";
import Typography from "@mui/material/Typography";

export function LoadingScreen() {
  return (
    <Box
      role="status"
      aria-live="polite"
      sx={{
        minHeight: "100vh",
        width: "100%",
        display: "flex",
        alignItems: "center",
        justifyContent: "center",
        bgcolor: "background.default",
      }}
    >
      <Paper sx={{ p: 4, minWidth: 200, display: "flex", flexDirection: "column", alignItems: "center", gap: 1.5 }}>
        <CircularProgress
          size={40}
          thickness={3.2}
          color="primary"
          sx={{ "& .MuiCircularProgress-circle": { strokeLinecap: "round" } }}
        />
        <Typography variant="subtitle2">Loading</Typography>
        <Typography variant="caption" color="text.secondary">
          Preparing your workspace
        </Typography>
      </Paper>
    </Box>
  );
}
