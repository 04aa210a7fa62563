#!/bin/sh
# Runs a command on the virtual display that xvfb-run made, under a small window manager
# (openbox) when one is installed: full screen and minimising are the window manager's to grant.
set -eu
wm=
if command -v openbox >/dev/null 2>&1; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  # Tests of what only a window manager grants (full screen) run only where one is.
  export TW_WINDOW_MANAGER=openbox
  # Until it has taken the screen, windows would open unmanaged.
  i=0
  while [ $i -lt 50 ] && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    sleep 0.1
    i=$((i + 1))
  done
fi
status=0
"$@" || status=$?
if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; fi
exit $status
