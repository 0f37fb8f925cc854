#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine (root, apt only).
# Idempotent: a second run finds everything in place and returns in seconds.
set -euo pipefail
say() { echo "[setup] $*"; }
SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"

pkgs=(cmake make g++ g++-mingw-w64-i686-posix mingw-w64-i686-dev libz-mingw-w64-dev zlib1g-dev
      wine wine32:i386 wine64 xvfb xdotool xclip imagemagick fonts-wqy-microhei googletest locales
      clang libclang-rt-14-dev dpkg-dev python3 unzip x11-utils tcl xz-utils golang-github-mozillazg-go-pinyin-dev)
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
# SQLite the same way: Debian's source package, its fixes applied, the amalgamation generated with the
# host's tools and compiled by the cross compiler into a static library.
sqlite_prefix="$build/deps/sqlite"
if [ ! -f "$sqlite_prefix/lib/libsqlite3.a" ]; then
  src="$build/deps/src"
  mkdir -p "$src"
  tarball=$(ls "$src"/sqlite3_*.orig.tar.xz 2>/dev/null | head -n1 || true)
  if [ -z "$tarball" ]; then
    say "fetching the sqlite3 source package"
    (cd "$src" && apt-get source --download-only -qq sqlite3 >/dev/null)
    tarball=$(ls "$src"/sqlite3_*.orig.tar.xz | head -n1)
  fi
  say "building SQLite for mingw from $(basename "$tarball")"
  rm -rf "$src/sqlite" "$src/sqlite-debian" && mkdir -p "$src/sqlite" "$src/sqlite-debian"
  tar -xf "$tarball" -C "$src/sqlite" --strip-components=1
  tar -xf "$(ls "$src"/sqlite3_*.debian.tar.xz | head -n1)" -C "$src/sqlite-debian"
  # Only Debian's fixes to the library itself; its packaging patches concern the Debian build.
  for patch in $(grep -E '^(4[1-9]-|0[0-9]{3}-)' "$src/sqlite-debian/debian/patches/series"); do
    patch -s -p1 -d "$src/sqlite" < "$src/sqlite-debian/debian/patches/$patch"
  done
  (cd "$src/sqlite" && ./configure -q --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null 2>&1)
  mkdir -p "$sqlite_prefix/lib" "$sqlite_prefix/include"
  # Optimised for size, without what the program never uses: the whole library is most of the program's size.
  i686-w64-mingw32-gcc -Os -ffunction-sections -fdata-sections -c "$src/sqlite/sqlite3.c" -o "$src/sqlite/sqlite3-mingw.o" \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=1 -DSQLITE_DEFAULT_FOREIGN_KEYS=1 -DSQLITE_DQS=0 \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_DEPRECATED -DSQLITE_WIN32_MALLOC -DSQLITE_OMIT_JSON \
    -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_AUTHORIZATION -DSQLITE_OMIT_COMPLETE \
    -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_UTF16
  i686-w64-mingw32-ar rcs "$sqlite_prefix/lib/libsqlite3.a" "$src/sqlite/sqlite3-mingw.o"
  cp "$src/sqlite/sqlite3.h" "$sqlite_prefix/include/"
fi
say "ready"
