# Sourced by the scripts that run Windows programs: a Wine prefix inside the
# build folder, a virtual display, and a persistent wineserver for speed.
# Call wine_env_start <build dir>; an EXIT trap stops what it started.

wine_env_start() {
  local build_dir=$1
  export WINEPREFIX="$build_dir/wineprefix"
  export WINEDEBUG=-all
  export WINEARCH=win32
  # No Mono or Gecko installers: the tests need neither.
  export WINEDLLOVERRIDES="mscoree,mshtml="

  # Whatever happens from here on, what was started is stopped on exit.
  trap wine_env_stop EXIT
  if [ -z "${DISPLAY:-}" ] || [ "${OSTREL_OWN_DISPLAY:-1}" = 1 ]; then
    wine_env_start_xvfb
  fi

  if [ ! -f "$WINEPREFIX/.ostrel-ready" ]; then
    echo "wine: preparing the Wine prefix in $WINEPREFIX (first time only, about 10 s)"
    rm -rf "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    # Unmanaged X11 windows: no window manager wait when a window closes.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    # No crash dialog waiting for a person.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d '' /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.ostrel-ready"
  fi
  # Keep one wineserver for all the test programs: each start is then cheap,
  # and parallel first starts cannot race.
  # A server still running for this prefix is kept; it serves as well.
  wineserver -p || true
  wine_env_hold_desktop
  # Start Wine's background services and its desktop now, detached from any
  # output pipe: a service that inherited CTest's pipe would keep CTest
  # waiting.
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

# Windows draws the caption buttons (the close box) with its Marlett font;
# without one Wine draws a letter in their place ("r"). Wine's own Marlett
# comes with Debian's fonts-wine, whose other fonts would change how every
# dialog's text measures: the one font is taken from the package into the
# prefix, for the pictures of the dialogs. Nothing fails without it.
wine_env_caption_font() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  [ -f "$fonts/marlett.ttf" ] && return 0
  local unpacked="$WINEPREFIX/../fonts-wine"
  local font="$unpacked/usr/share/wine/fonts/marlett.ttf"
  if [ ! -f "$font" ]; then
    rm -rf "$unpacked"
    mkdir -p "$unpacked"
    if ! (cd "$unpacked" && apt-get download -q fonts-wine >/dev/null 2>&1 &&
          dpkg-deb -x fonts-wine_*.deb .); then
      echo "wine: no Marlett font (fonts-wine could not be fetched): caption buttons show letters" >&2
      return 0
    fi
  fi
  mkdir -p "$fonts"
  cp "$font" "$fonts/marlett.ttf"
}

# Wine's desktop process (explorer.exe /desktop) ends a second after the last
# program on the desktop has, and the next program that opens a window starts
# it again, handing it its own stderr. CTest waits for the end of a test's
# output, not only of its program: a test whose program started the desktop
# is held until the desktop ends, which it does not while other tests keep it
# busy, so a test that passed in a second is reported as timed out (seen under
# heavy load, where a second without any test program on the desktop comes
# about). A command prompt reading commands from a pipe of this shell stays on
# the desktop until wine_env_stop, so the desktop started here lasts.
wine_env_hold_desktop() {
  local ready="$WINEPREFIX/.ostrel-desktop-held"
  rm -f "$ready"
  exec {OSTREL_DESKTOP_HOLD}> >(exec wine cmd /q >/dev/null 2>&1)
  # The prompt runs once it carries out a command; Wine shows / as drive Z:.
  # Written from a subshell: a prompt that failed to start leaves no reader,
  # and the write's SIGPIPE must not end this shell.
  (echo "echo held> \"Z:${ready//\//\\}\"" >&"$OSTREL_DESKTOP_HOLD") 2>/dev/null || true
  for _ in $(seq 1 400); do
    [ -e "$ready" ] && break
    sleep 0.05
  done
  [ -e "$ready" ] || echo "wine: the desktop holder did not start" >&2
  rm -f "$ready"
}

wine_env_start_xvfb() {
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  OSTREL_XVFB_PID=$!
  for _ in $(seq 1 100); do
    [ -s "$display_file" ] && break
    sleep 0.05
  done
  export DISPLAY=":$(cat "$display_file")"
  rm -f "$display_file"
}

wine_env_stop() {
  # The desktop holder ends when its commands do.
  if [ -n "${OSTREL_DESKTOP_HOLD:-}" ]; then
    exec {OSTREL_DESKTOP_HOLD}>&-
    OSTREL_DESKTOP_HOLD=
  fi
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  if [ -n "${OSTREL_XVFB_PID:-}" ]; then
    kill "$OSTREL_XVFB_PID" >/dev/null 2>&1 || true
    wait "$OSTREL_XVFB_PID" 2>/dev/null || true
  fi
}
