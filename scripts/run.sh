#!/usr/bin/env bash
# Builds Tavolin.exe and runs it under Wine: on the current display when there is one, otherwise on a
# virtual display, where it takes a screenshot (build-release/screenshot.png) after a few seconds and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR="${BUILD_DIR:-$(pwd)/build-release}"
./scripts/setup.sh "$BUILD_DIR"
# The program people run: optimised and stripped (the tests keep their own build with debug information).
cmake -S . -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" --target Tavolin -j"$(nproc)"
echo "[run] $BUILD_DIR/Tavolin.exe: $(stat -c %s "$BUILD_DIR/Tavolin.exe") bytes"
. scripts/wine-env.sh
if [ -n "${DISPLAY:-}" ]; then
  wine_env_start no
  wine "$BUILD_DIR/Tavolin.exe"
else
  wine_env_start yes
  wine "$BUILD_DIR/Tavolin.exe" &
  sleep 5
  import -window root -display "$DISPLAY" "$BUILD_DIR/screenshot.png"
  echo "[run] screenshot saved to $BUILD_DIR/screenshot.png"
  wineserver -k >/dev/null 2>&1 || true
fi
