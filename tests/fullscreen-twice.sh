#!/usr/bin/env bash
# F11 twice in a real window on a display with no window manager: the
# window is back at its own size and the game draws at that size, not at
# the fullscreen one (which showed a corner of a bigger picture).
#
#   tests/fullscreen-twice.sh [PROGRAM]   # PROGRAM defaults to build/maze-escape
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/maze-escape}")
for tool in xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "fullscreen-twice: $tool is not installed; skipped"
    exit 77
  fi
done
work=$(mktemp -d /tmp/maze-f11-XXXXXX)
trap 'rm -rf "$work"' EXIT

cat >"$work/run.sh" <<SCRIPT
#!/usr/bin/env bash
unset SDL_VIDEODRIVER
"$program" --scene 2 --ads off --data-dir "$work/data" --log-level debug 2>"$work/log" &
game=\$!
for _ in \$(seq 100); do
  window=\$(xdotool search --name "Maze Escape" 2>/dev/null | head -1)
  [ -n "\$window" ] && break
  sleep 0.1
done
# Each step waits for the game to say it draws at the new size, not for a
# fixed time, so a loaded machine only makes the test slower.
lines() { grep -c 'Platform: drawing at' "$work/log" 2>/dev/null || true; }
wait_for() {
  local before=\$1 want=\$2
  for _ in \$(seq 300); do
    if [ "\$(lines)" -gt "\$before" ] && grep -o 'Platform: drawing at [0-9x]*' "$work/log" | tail -1 | grep -q "at \$want\$"; then
      return 0
    fi
    sleep 0.1
  done
  echo "waited in vain for \$want" >&2
  return 0
}
for _ in \$(seq 300); do grep -q 'Platform: window' "$work/log" && break; sleep 0.1; done
sleep 0.5
n=\$(lines); xdotool windowsize "\$window" 640 360; wait_for \$n 640x360
n=\$(lines); xdotool key --window "\$window" F11; wait_for \$n 1280x720
n=\$(lines); xdotool key --window "\$window" F11; wait_for \$n 640x360
sleep 0.5
kill \$game
wait \$game || true
SCRIPT
chmod +x "$work/run.sh"
xvfb-run -a -s '-screen 0 1280x720x24' "$work/run.sh"

last=$(grep -o 'Platform: drawing at [0-9x]*' "$work/log" | tail -1 || true)
if [ "$last" != "Platform: drawing at 640x360" ]; then
  echo "fullscreen-twice: after F11 twice the game drew at '${last#Platform: drawing at }', not the window's 640x360"
  grep 'Platform:' "$work/log" || true
  exit 1
fi
echo "fullscreen-twice: ok (${last})"
