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
# tests run under a virtual one. Files with a failing journey are run once
# more on their own (on a loaded machine a journey now and then loses a race
# with the page it drives); a journey that fails twice fails the run.
run_e2e() {
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$@"
  else
    "$@"
  fi
}
if [ -f e2e/package.json ] && grep -q '"test"' e2e/package.json; then
  if [ ! -x build/src/shell/varkona ]; then
    echo "end-to-end tests: build/src/shell/varkona was not built" >&2
    exit 1
  fi
  log=build/e2e-first-run.log
  set +e
  (cd e2e && run_e2e node --test --test-reporter=tap --test-concurrency=1 --test-timeout=300000) 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  set -e
  if [ "$rc" -ne 0 ]; then
    mapfile -t failed < <(grep -A8 '^not ok' "$log" | sed -n "s/^  location: '\(.*\.mjs\):[0-9]*:[0-9]*'$/\1/p" | sort -u)
    if [ ${#failed[@]} -eq 0 ]; then
      exit "$rc"
    fi
    echo "end-to-end: running once more what failed: ${failed[*]}"
    (cd e2e && run_e2e node --test --test-reporter=tap --test-concurrency=1 --test-timeout=300000 "${failed[@]}")
  fi
fi
