#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the back end's
# GoogleTest suites under CTest, the front end's Vitest suites and the
# end-to-end tests of the real binary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)")
if [ -f frontend/package.json ] && grep -q '"test"' frontend/package.json; then
  (cd frontend && npm test --silent)
fi
# End-to-end: WebKitWebDriver drives the real binary; without a display the
# tests run under a virtual one.
if [ -f e2e/package.json ] && grep -q '"test"' e2e/package.json; then
  if [ ! -x build/src/shell/varkona ]; then
    echo "end-to-end tests: build/src/shell/varkona was not built" >&2
    exit 1
  fi
  if [ -z "${DISPLAY:-}" ]; then
    (cd e2e && xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" npm test --silent)
  else
    (cd e2e && npm test --silent)
  fi
fi
