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
if [ -f e2e/package.json ] && grep -q '"test"' e2e/package.json; then
  (cd e2e && npm test --silent)
fi
