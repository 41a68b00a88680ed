/// <reference types="vitest/config" />
import { fileURLToPath, URL } from "node:url";
import { defineConfig } from "vite";

// The build output (dist/) is compiled into the desktop binary by the shell's
// build; nothing here is served by a web server in production.
export default defineConfig({
  base: "/",
  resolve: {
    alias: { "@": fileURLToPath(new URL("./src", import.meta.url)) },
  },
  esbuild: { jsx: "automatic" },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsDir: "assets",
    chunkSizeWarningLimit: 4096,
    sourcemap: false,
    rollupOptions: {
      onwarn(warning, warn) {
        // The UI kit's "use client" markers mean nothing to a client-only build.
        if (warning.code === "MODULE_LEVEL_DIRECTIVE") return;
        warn(warning);
      },
    },
  },
  server: { port: 3000, strictPort: true },
  test: {
    environment: "jsdom",
    globals: true,
    include: ["src/**/*.test.{ts,tsx}"],
    setupFiles: ["./vitest.setup.ts"],
    // Page tests render whole pages (editor, charts) in jsdom; on a busy
    // machine the default 5 s is too short for the slowest of them.
    testTimeout: 20_000,
  },
});
