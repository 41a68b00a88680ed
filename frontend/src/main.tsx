import { StrictMode, useEffect } from "react";
import { createRoot } from "react-dom/client";
import App from "./app/App";
import { CriticalErrorBoundary } from "./platform/frame";

/** Takes away the static splash of index.html once the app has rendered. */
function SplashRemover() {
  useEffect(() => document.getElementById("vk-splash")?.remove(), []);
  return null;
}

const root = document.getElementById("root");
if (!root) throw new Error("missing #root element");

createRoot(root).render(
  <StrictMode>
    <SplashRemover />
    <CriticalErrorBoundary>
      <App />
    </CriticalErrorBoundary>
  </StrictMode>,
);
