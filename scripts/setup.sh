#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine (root, apt only).
# Idempotent: a second run finds everything in place and returns in seconds.
set -euo pipefail
say() { echo "[setup] $*"; }
SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"

pkgs=(cmake make g++ g++-mingw-w64-i686-posix mingw-w64-i686-dev libz-mingw-w64-dev zlib1g-dev
      wine wine32:i386 wine64 xvfb xdotool xclip imagemagick fonts-wqy-microhei googletest locales
      clang libclang-rt-14-dev dpkg-dev python3 unzip x11-utils golang-github-mozillazg-go-pinyin-dev)
missing=()
for p in "${pkgs[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing: ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then $SUDO dpkg --add-architecture i386; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  say "packages already installed"
fi

if ! locale -a 2>/dev/null | grep -qi '^zh_CN.utf8$'; then
  say "generating the zh_CN.UTF-8 locale"
  $SUDO localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi

# libpng has no mingw package: cross-build it from Debian's source package into the build folder.
build=${1:-build}
prefix="$build/deps/libpng"
if [ ! -f "$prefix/lib/libpng16.a" ] && [ ! -f "$prefix/lib/libpng.a" ]; then
  src="$build/deps/src"
  mkdir -p "$src"
  tarball=$(ls "$src"/libpng1.6_*.orig.tar.* 2>/dev/null | head -n1 || true)
  if [ -z "$tarball" ]; then
    say "fetching the libpng1.6 source package"
    list=/etc/apt/sources.list.d/tavolin-src.sources
    if [ ! -f "$list" ]; then
      printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' | $SUDO tee "$list" >/dev/null
      $SUDO apt-get update -qq
    fi
    (cd "$src" && apt-get source --download-only -qq libpng1.6 >/dev/null)
    tarball=$(ls "$src"/libpng1.6_*.orig.tar.* | head -n1)
  fi
  say "building libpng for mingw from $(basename "$tarball")"
  rm -rf "$src/libpng" && mkdir -p "$src/libpng"
  tar -xf "$tarball" -C "$src/libpng" --strip-components=1
  cmake -S "$src/libpng" -B "$src/libpng-build" -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/mingw-i686.cmake" \
        -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_STATIC=ON -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$(realpath -m "$prefix")" -DZLIB_ROOT=/usr/i686-w64-mingw32 -Wno-dev >/dev/null
  cmake --build "$src/libpng-build" -j"$(nproc)" >/dev/null
  cmake --install "$src/libpng-build" >/dev/null
fi
say "ready"
