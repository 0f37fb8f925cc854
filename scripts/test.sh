#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test: the Windows program's tests under
# Wine on a virtual display, and the portable parsers natively under ASan/UBSan.
# Usage: scripts/test.sh [ctest arguments...]   e.g. scripts/test.sh -R PhraseStore
# BUILD_DIR=other-folder scripts/test.sh builds and tests in another folder (own Wine prefix and display).
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR="${BUILD_DIR:-$(pwd)/build}"
./scripts/setup.sh "$BUILD_DIR"

echo "[test] building the Windows program and its tests"
cmake -S . -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"

echo "[test] building the portable parsers natively with sanitizers"
CC=clang CXX=clang++ cmake -S native -B "$BUILD_DIR/native" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$BUILD_DIR/native" -j"$(nproc)"

. scripts/wine-env.sh
wine_env_start yes
status=0
echo "[test] portable parsers (native, sanitizers)"
ctest --test-dir "$BUILD_DIR/native" --output-on-failure "$@" || status=1
echo "[test] Windows program (Wine, display $DISPLAY)"
ctest --test-dir "$BUILD_DIR" --output-on-failure "$@" || status=1
exit $status
