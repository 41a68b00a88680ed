#!/usr/bin/env bash
# Installs what this machine lacks to build and test Varkona ERP
# (Debian 12, as root, or with sudo), then the front end's npm packages.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ make pkg-config git ca-certificates openssl python3
  libboost-json1.81-dev libssl-dev libsodium-dev libcurl4-openssl-dev libbrotli-dev libglib2.0-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  libwebkit2gtk-4.1-dev webkit2gtk-driver xvfb xauth
  poppler-utils zbar-tools  # the journeys read the PDFs the app saves
  dbus-daemon  # the journeys' own session bus, for launches on one data root
  appstream  # appstreamcli validates the installed metainfo
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

for dir in frontend e2e; do
  if [ -f "$dir/package.json" ]; then
    if [ -f "$dir/package-lock.json" ]; then
      (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    else
      (cd "$dir" && npm install --no-audit --no-fund --loglevel=error)
    fi
  fi
done
