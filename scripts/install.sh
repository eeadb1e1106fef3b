#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and nothing when
# everything is already there, so it is cheap to run before every build.
# With --tests it also installs what only the tests use: LibreOffice Calc,
# which opens and saves a table as a user's spreadsheet would, and
# pdftotext (poppler-utils), which reads a printed PDF back as text
# (scripts/test.sh asks for it).
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev
  qt6-base-dev qt6-svg-dev qt6-webengine-dev libsimpleini-dev fonts-liberation libxlsxwriter-dev
  python3-xlrd python3-openpyxl
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(libreoffice-calc-nogui poppler-utils)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
