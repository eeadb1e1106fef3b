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
  qt6-base-dev qt6-svg-dev qt6-webengine-dev libsimpleini-dev fonts-liberation libxlsxwriter-dev libfontconfig-dev
  python3-xlrd python3-openpyxl
)
# With --windows, only what the Windows cross-build (scripts/build-windows.sh)
# needs: the MinGW-w64 compiler, Wine to run its programs, and the Debian
# sources and headers of GoogleTest, CLI11 and nlohmann-json.
case "${1:-}" in
  --tests) packages+=(libreoffice-calc-nogui poppler-utils) ;;
  --windows) packages=(cmake ninja-build g++-mingw-w64-x86-64-posix wine wine64 googletest libcli11-dev nlohmann-json3-dev) ;;
esac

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
# Recommendations stay out: Wine's (fonts, 32-bit Wine, GStreamer, ...) are of
# no use to console programs and would double the download.
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
