import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import App from "./app/App";
import { CriticalErrorBoundary } from "./platform/frame";

const root = document.getElementById("root");
if (!root) throw new Error("missing #root element");

createRoot(root).render(
  <StrictMode>
    <CriticalErrorBoundary>
      <App />
    </CriticalErrorBoundary>
  </StrictMode>,
);
