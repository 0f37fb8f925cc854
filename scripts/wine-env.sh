# Sourced by run.sh and test.sh: a throwaway Wine prefix under the build folder, a virtual X display when
# none is given, one persistent wineserver, and the Chinese locale. Stops only what it started.
BUILD_DIR=${BUILD_DIR:-$(pwd)/build}
# TAVOLIN_DPI=144 (opt-in) runs in a prefix of its own whose screen is at that DPI; the default prefix stays
# at 96.
TAVOLIN_DPI=${TAVOLIN_DPI:-}
if [ -n "$TAVOLIN_DPI" ]; then
  export WINEPREFIX="$BUILD_DIR/wineprefix-$TAVOLIN_DPI"
else
  export WINEPREFIX="$BUILD_DIR/wineprefix"
fi
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
_started_xvfb=""
_started_wineserver=""

wine_env_start() {
  local want_virtual=${1:-auto}
  if [ "$want_virtual" = yes ] || [ -z "${DISPLAY:-}" ]; then
    # Xvfb picks a free display itself and says which: two runs starting together never share one (a shared
    # X server would also share the clipboard between their Wine prefixes).
    local chosen
    chosen=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$chosen" >/dev/null 2>&1 &
    _started_xvfb=$!
    for _ in $(seq 1 100); do [ -s "$chosen" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n 1 "$chosen")"
    rm -f "$chosen"
    for _ in $(seq 1 100); do xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break; sleep 0.1; done
    echo "[wine] virtual display $DISPLAY (1920x1080x24)"
  fi
  if [ ! -f "$WINEPREFIX/.tavolin-ready" ]; then
    echo "[wine] preparing the prefix $WINEPREFIX"
    rm -rf "$WINEPREFIX"; mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    # One shared virtual desktop: X coordinates are screen coordinates and a click activates a window
    # as it does on Windows.
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1920x1080 /f >/dev/null 2>&1
    # Read when the wineserver starts again, which the readiness mark below waits for.
    if [ -n "$TAVOLIN_DPI" ]; then
      wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$TAVOLIN_DPI" /f >/dev/null 2>&1
    fi
    wineserver -w
    touch "$WINEPREFIX/.tavolin-ready"
  fi
  wineserver -p >/dev/null 2>&1 &
  _started_wineserver=yes
  # Start the desktop and Wine's services now, with no pipe of ours: otherwise the first test program
  # starts them, they inherit its output pipe, and whoever reads that pipe waits for them forever.
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
  trap wine_env_stop EXIT
}

wine_env_stop() {
  if [ -n "$_started_wineserver" ]; then wineserver -k >/dev/null 2>&1 || true; _started_wineserver=""; fi
  if [ -n "$_started_xvfb" ]; then kill "$_started_xvfb" 2>/dev/null || true; wait "$_started_xvfb" 2>/dev/null || true; _started_xvfb=""; fi
}
