#!/bin/bash
# The Wine harness of the win64 build.
#   wine-run.sh STATE_DIR --start     make the prefix and the display if needed, keep wineserver warm
#   wine-run.sh STATE_DIR --stop      stop wineserver and the display
#   wine-run.sh STATE_DIR PROGRAM ... run a Windows program (the prefix and display are made on demand)
# One Xvfb and one prefix per build folder; a wineserver never starts without the display, since it
# remembers the display it was first started with.
# Every test program starts through here: when all is made, the path to the program starts no
# process but the program's own, `cat` and `rm` (a process start costs tens of milliseconds of CPU
# on the build machines).
set -u
state=$1; shift
[ -d "$state/home" ] || mkdir -p "$state/home"
case $state in /*) ;; *) state=$PWD/$state ;; esac
export WINEPREFIX="$state/prefix" WINEARCH=win64 WINEDEBUG=-all HOME="$state/home"
export LANG=zh_CN.UTF-8
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
# Debian's Wine has no preloader to hold the fixed addresses Wine needs: with the loader's heap
# start randomised it now and then covers the shared user data at 0x7ffe0000 and the program dies
# before its first line ("failed to map the shared user data", exit status 1). Without address
# randomisation the heap starts right after the loader, far below.
wine=(setarch "$HOSTTYPE" --addr-no-randomize /usr/lib/wine/wine64)
server=/usr/lib/wine/wineserver64
[ -x "$server" ] || server=$(command -v wineserver)

# A state folder whose file "window-manager" names one (openbox) has a screen of 1280 x 1024 that the
# window manager manages, as a user's desktop: Wine's windows there stay managed and undecorated by
# Wine itself.
wm=
[ -f "$state/window-manager" ] && read -r wm < "$state/window-manager"
# A state folder whose file "monitors" says 2 has two monitors of 1280 x 1024 side by side, the
# second right of the primary ("2 above": above it): Xvfb gives no second head Wine sees, so Xorg
# runs its dummy driver.
monitors=1 second=right-of
[ -f "$state/monitors" ] && read -r monitors second < "$state/monitors"
[ "${second:-}" = above ] || second=right-of
# A state folder whose file "panel" says top has the window manager's panel along the top of the
# screen (fluxbox's toolbar, 20 pixels): the work area begins below it.
panel=
[ -f "$state/panel" ] && read -r panel < "$state/panel"

alive() {
  local pid
  [ -f "$state/$1.pid" ] && read -r pid < "$state/$1.pid" && kill -0 "$pid" 2>/dev/null
}
xvfb_alive() { alive xvfb && { [ -z "$wm" ] || alive wm; }; }

start_xorg() {
  cat > "$state/xorg.conf" <<'CONF'
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual VIRTUAL
  EndSubSection
EndSection
CONF
  local virtual="2560 1024"
  [ "$second" = above ] && virtual="1280 2048"
  sed -i "s/VIRTUAL/$virtual/" "$state/xorg.conf"
  Xorg -displayfd 8 -config "$state/xorg.conf" -logfile "$state/xorg.log" -noreset -nolisten tcp \
    8>"$state/display.tmp" </dev/null >/dev/null 2>&1 9>&- &
  echo $! > "$state/xvfb.pid"
}

# Both outputs at 1280 x 1024, the second right of or above the primary. The plain query at the end
# probes the outputs: before it the second stays "disconnected" to Wine, which then lists one monitor.
second_monitor() {
  local d=$1
  DISPLAY=$d xrandr --output DUMMY0 --mode 1280x1024 &&
    DISPLAY=$d xrandr --addmode DUMMY1 1280x1024 &&
    DISPLAY=$d xrandr --output DUMMY1 --mode 1280x1024 --"$second" DUMMY0 &&
    DISPLAY=$d xrandr >/dev/null &&
    DISPLAY=$d xrandr --listmonitors | grep -q '^Monitors: 2'
} </dev/null 2>/dev/null 8>&- 9>&-

# All that ensure_ready makes is there: the display of this state folder (or the user's), the
# prefix with its settings and the locale. The prefix's mark is made last, under the lock: the
# registry file and the locale's folder appear while they are still being made.
ready() {
  [ -f "$WINEPREFIX/.zavflv-ready" ] &&
    { [ -n "${ZAVFLV_HOST_DISPLAY:-}" ] || xvfb_alive; } && [ -f "$state/display" ] || return 1
  local display
  read -r display < "$state/display" || return 1
  export LOCPATH="$state/locale" DISPLAY=":${display//[^0-9]/}"
}

ensure_ready() {
  [ -z "${ZAVFLV_HOST_DISPLAY:-}" ] && ready && return 0
  exec 9>"$state/lock"
  flock 9
  [ -f "$state/home/.asoundrc" ] || echo 'pcm.!default { type null }' > "$state/home/.asoundrc"
  # Wine turns file names into Linux ones through the locale's character set: without an
  # installed zh_CN.UTF-8 no name outside ASCII can be created. A private copy leaves the machine
  # as it is.
  [ -d "$state/locale/zh_CN.UTF-8" ] || { mkdir -p "$state/locale"; localedef -i zh_CN -f UTF-8 "$state/locale/zh_CN.UTF-8" >/dev/null 2>&1; }
  [ -d "$state/locale/zh_CN.UTF-8" ] && export LOCPATH="$state/locale"
  if [ -n "${ZAVFLV_HOST_DISPLAY:-}" ]; then
    # run.sh on a desktop: the user's own display and window manager
    echo "${ZAVFLV_HOST_DISPLAY#:}" > "$state/display"
  elif ! xvfb_alive; then
    "$server" -k 2>/dev/null
    if alive xvfb; then kill "$(cat "$state/xvfb.pid")"; fi
    rm -f "$state/display" "$state/xvfb.pid" "$state/wm.pid"
    screen=1024x768x24
    [ -n "$wm" ] && screen=1280x1024x24
    # Nothing started here may keep the lock or CTest's output pipe open.
    # (xvfb.pid holds the X server's id, Xvfb's or Xorg's)
    if [ "$monitors" = 2 ]; then
      start_xorg
    else
      Xvfb -displayfd 8 -screen 0 $screen -nolisten tcp 8>"$state/display.tmp" </dev/null >/dev/null 2>&1 9>&- &
      echo $! > "$state/xvfb.pid"
    fi
    # (a loaded machine may take seconds; without a display number nothing below can work)
    for _ in $(seq 600); do [ -s "$state/display.tmp" ] && break; sleep 0.05; done
    if [ ! -s "$state/display.tmp" ]; then
      echo "wine-run: the X server gave no display number within 30 s" >&2
      exit 1
    fi
    if [ "$monitors" = 2 ] && ! second_monitor ":$(tr -dc 0-9 < "$state/display.tmp")"; then
      echo "wine-run: the X server did not show a second monitor (see $state/xorg.log)" >&2
      exit 1
    fi
    if [ "$wm" = fluxbox ] && [ "$panel" = top ]; then
      # read from the home folder: a file given by -rc is rewritten to the defaults (toolbar below);
      # across the whole width, as a desktop's top panel, so nothing under it takes a click. The
      # file's version is fluxbox's own: an older one starts fluxbox-update_configs, whose signal
      # to fluxbox at its start left it hung in its handler (no work area set, the start refused).
      mkdir -p "$state/home/.fluxbox"
      printf 'session.screen0.toolbar.placement: TopCenter\nsession.screen0.toolbar.widthPercent: 100\nsession.configVersion: 13\n' \
        > "$state/home/.fluxbox/init"
    fi
    if [ -n "$wm" ]; then
      DISPLAY=":$(tr -dc 0-9 < "$state/display.tmp")" "$wm" </dev/null >"$state/wm.log" 2>&1 8>&- 9>&- &
      echo $! > "$state/wm.pid"
      # managing once it has announced itself on the root window
      for _ in $(seq 600); do
        DISPLAY=":$(tr -dc 0-9 < "$state/display.tmp")" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
      done
    fi
    if [ "$panel" = top ]; then
      for _ in $(seq 600); do
        DISPLAY=":$(tr -dc 0-9 < "$state/display.tmp")" xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= 0, 20, ' && break
        sleep 0.05
      done
      if ! DISPLAY=":$(tr -dc 0-9 < "$state/display.tmp")" xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= 0, 20, '; then
        echo "wine-run: the window manager left no panel along the top (_NET_WORKAREA does not begin at 0,20; see $state/wm.log)" >&2
        exit 1
      fi
    fi
    mv "$state/display.tmp" "$state/display"
  fi
  export DISPLAY=":$(tr -dc 0-9 < "$state/display")"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$server" -p30 </dev/null >/dev/null 2>&1 9>&-
    LC_ALL=zh_CN.UTF-8 "${wine[@]}" wineboot --init </dev/null >/dev/null 2>&1 9>&-
    if [ -z "${ZAVFLV_HOST_DISPLAY:-}" ] && [ -z "$wm" ]; then
      # no window manager on Xvfb: unmanaged windows close at once, and Wine draws the captions
      "${wine[@]}" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1 9>&-
      "${wine[@]}" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f </dev/null >/dev/null 2>&1 9>&-
    fi
    "$server" -w
  fi
  # Wine's own caption buttons are glyphs of Marlett, which this Wine build ships but does not load:
  # without it, code page 936 falls to another font and the buttons read "0 1 r". Registered here
  # (also in prefixes made before) so message boxes and dialogs show their symbols.
  marlett=/usr/share/wine/fonts/marlett.ttf
  if [ -f "$marlett" ] && [ ! -f "$WINEPREFIX/.marlett" ]; then
    "$server" -p30 </dev/null >/dev/null 2>&1 9>&-
    "${wine[@]}" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' /v 'Marlett (TrueType)' /t REG_SZ \
      /d "Z:${marlett//\//\\}" /f </dev/null >/dev/null 2>&1 9>&- && touch "$WINEPREFIX/.marlett"
  fi
  [ -f "$state/home/.asoundrc" ] && [ -f "$WINEPREFIX/system.reg" ] && [ -d "$state/locale/zh_CN.UTF-8" ] &&
    { [ -f "$WINEPREFIX/.marlett" ] || [ ! -f "$marlett" ]; } && touch "$WINEPREFIX/.zavflv-ready"
  flock -u 9
  exec 9>&-
}

case "${1:-}" in
  --start)
    ensure_ready
    # A server left by the listing of the tests (started with -p30 below) would end after 30 s
    # without a program, and could take a starting one with it: the run gets one of its own that
    # stays until --stop.
    "$server" -k 2>/dev/null
    "$server" -w
    # (what the server says of a program it ends, such as a broken request, goes to its own log)
    "$server" -p </dev/null >>"$state/server.log" 2>&1
    touch "$state/server.run"
    exit 0 ;;
  --stop)
    rm -f "$state/server.run"
    "$server" -k 2>/dev/null
    for p in wm xvfb; do
      if alive $p; then kill "$(cat "$state/$p.pid")"; fi
    done
    rm -f "$state/xvfb.pid" "$state/wm.pid" "$state/display"
    exit 0 ;;
  --env)
    ensure_ready
    echo "export WINEPREFIX='$WINEPREFIX' WINEARCH=win64 WINEDEBUG=-all HOME='$HOME' DISPLAY='$DISPLAY' LANG=zh_CN.UTF-8 WINEDLLOVERRIDES='$WINEDLLOVERRIDES'${LOCPATH:+ LOCPATH='$LOCPATH'}" ;;
  *)
    ensure_ready
    # (exits at once with code 2 when this prefix's server is already running; a run's own server,
    # made by --start, lasts until --stop)
    [ -f "$state/server.run" ] || "$server" -p30 </dev/null >>"$state/server.log" 2>&1
    # Wine's service processes inherit the standard handles of the program that started them and
    # outlive it; through a file, not CTest's pipe, so that CTest does not wait for them.
    out=$state/out.$$
    # Wine takes the code page from LC_ALL when no Linux locale of that name is installed (LANG
    # alone gives 1252); set only on the command so bash itself does not warn about the locale.
    # Wine's own errors stay on (its warnings and fixmes do not): a program that cannot start or
    # dies before its first line would otherwise leave no word. ZAVFLV_WINEDEBUG replaces the
    # channels (the benchmarks print their figures alone).
    log_from=1
    [ -s "$state/server.log" ] && log_from=$(($(stat -c %s "$state/server.log") + 1))
    LC_ALL=zh_CN.UTF-8 WINEDEBUG=${ZAVFLV_WINEDEBUG:--all,err+all} "${wine[@]}" "$@" </dev/null >"$out" 2>&1
    rc=$?
    cat "$out"
    # A program that ends before it prints anything leaves no trace of its own: say how it ended,
    # with what the server said meanwhile (it ends a program whose requests break with status 1).
    if [ $rc -ne 0 ]; then
      echo "wine-run: ${1##*/} ended with exit status $rc$([ -s "$out" ] || echo ', printing nothing')" >&2
      tail -c +"$log_from" "$state/server.log" 2>/dev/null | tail -n 20 | sed 's/^/wineserver: /' >&2
    fi
    rm -f "$out"
    exit $rc ;;
esac
