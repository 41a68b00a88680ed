#!/usr/bin/env bash
# Installs what is missing, builds, and starts the app.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
# Without a display the program says so and shows how to run it under xvfb-run.
exec build/varkona-erp "$@"
