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
sleep 1
xdotool windowsize "\$window" 640 360; sleep 1
xdotool key F11; sleep 1
xdotool key F11; sleep 1.5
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
