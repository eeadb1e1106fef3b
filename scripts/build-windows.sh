#!/usr/bin/env bash
# Cross-builds the Windows qvl.exe and the tests of the data core and of qvl
# (qvldata_tests.exe, qvlcli_tests.exe, util_tests.exe) into
# build-windows/bin/ with MinGW-w64, and prepares Wine to run them:
#   - installs what is missing: the MinGW-w64 compiler, Wine, and the
#     Debian sources and headers of GoogleTest, CLI11 and nlohmann-json;
#   - builds GoogleTest for Windows and lays it out with the two header
#     libraries in build-windows/deps/, once;
#   - writes build-windows/wine-run, which runs a Windows program in the
#     Wine prefix build-windows/wine/ (created quietly on first use), and
#     which ctest uses as the emulator;
#   - configures build-windows/ with cmake/mingw-w64-x86_64.cmake and builds.
# The programs are linked statically: they need no DLLs beside them. The
# editor is not built (Debian has no Qt for Windows), nor the .xlsx export
# (Debian has no libxlsxwriter for Windows): qvl.exe says so and exits 2.
# Arguments are passed to cmake.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${QVL_JOBS:-$(nproc)}"
build="$root/build-windows"
deps="$build/deps"

install_start=$SECONDS
"$root/scripts/install.sh" --windows
echo "== Installed in $((SECONDS - install_start)) s"

mkdir -p "$build"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

# GoogleTest from Debian's sources, built for Windows once (the stamp names
# the source version, so an upgrade rebuilds it).
gtest_version="$(dpkg-query -W -f='${Version}' googletest)"
if [ "$(cat "$deps/.gtest" 2>/dev/null)" != "$gtest_version" ]; then
  rm -rf "$build/gtest-build" "$deps"
  cmake -S /usr/src/googletest -B "$build/gtest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_INSTALL_MESSAGE=NEVER -DBUILD_GMOCK=OFF \
    -DINSTALL_GTEST=ON -DCMAKE_CROSSCOMPILING_EMULATOR=
  cmake --build "$build/gtest-build" --parallel "$jobs" --target install
  # The header libraries need no build: their headers and package files,
  # beside GoogleTest, so that nothing from Debian's /usr/include is seen.
  mkdir -p "$deps/include" "$deps/share/cmake"
  cp -r /usr/include/CLI /usr/include/nlohmann "$deps/include/"
  cp -r /usr/share/cmake/CLI11 /usr/share/cmake/nlohmann_json "$deps/share/cmake/"
  echo "$gtest_version" >"$deps/.gtest"
fi

# Runs a Windows program under Wine in a prefix of this build folder, quiet
# and without dialogs; the prefix is created on first use.
cat >"$build/wine-run" <<EOF
#!/usr/bin/env bash
export WINEPREFIX="$build/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine turns the command line and file names into UTF-16 by the locale.
export LC_ALL=C.UTF-8
if [ ! -f "\$WINEPREFIX/system.reg" ]; then
  timeout 300 wine wineboot -i >/dev/null 2>&1 || { echo "Wine could not create \$WINEPREFIX" >&2; exit 1; }
fi
exec wine "\$@"
EOF
chmod +x "$build/wine-run"

# -O1 without debug information: the programs are built to be tested, and
# linking them statically with debug information takes most of the time.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQVL_WINDOWS_DEPS="$deps" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$build/wine-run" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1 \
  -DQVL_BUILD_GUI=OFF -DQVL_BUILD_BENCH=OFF -DQVL_XLSX=OFF "$@"
cmake --build "$build" --parallel "$jobs" --target qvl qvldata_tests qvlcli_tests util_tests
