// Placeholder root: the pages replace this with the real route tree.
import { Suspense } from "react";
import { BrowserRouter, Route, Routes } from "react-router";
import Box from "@mui/material/Box";
import Typography from "@mui/material/Typography";
import { AppFrame, LoadingScreen, RouteErrorBoundary } from "../platform/frame";

function Home() {
  return (
    <Box sx={{ p: 4 }}>
      <Typography variant="h4" component="h1" data-testid="app-title">
        Varkona ERP
      </Typography>
    </Box>
  );
}

export default function App() {
  return (
    <AppFrame>
      <BrowserRouter>
        <RouteErrorBoundary>
          <Suspense fallback={<LoadingScreen />}>
            <Routes>
              <Route path="*" element={<Home />} />
            </Routes>
          </Suspense>
        </RouteErrorBoundary>
      </BrowserRouter>
    </AppFrame>
  );
}
