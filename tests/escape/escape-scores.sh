#!/usr/bin/env bash
# Plays an escape from start to end through scripted input and checks that
# the next `--scores` lists exactly that one escape time; then plays it again
# helped by a test key and checks that that run keeps no time, and at
# Practice (no enemy), which keeps none either.
#
# In a room where the player starts at the lock (tests/escape/room.json,
# scene 2, seed 7, at Normal with a difficulty file that leaves the enemy
# out), a gamepad's stick walks to the
# five cabinets that hold candies and A holds USE at each; A at the lock
# sets the candies into its places, the D-pad and A swap its pairs into the
# clocks' order, and the lock opens. The swaps are worked out from the
# places the game logs when the lock's close-up opens, so a change of the
# deal's order does not break the check; a change of where the candies lie
# or of the room's layout does.
#
#   tests/escape/escape-scores.sh [PROGRAM]   # default build/maze-escape
set -euo pipefail
cd "$(dirname "$0")/../.."
program=${1:-build/maze-escape}
work=$(mktemp -d /tmp/maze-escape-check-XXXXXX)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} MESA_GL_VERSION_OVERRIDE=3.3 MESA_GLSL_VERSION_OVERRIDE=330
# The built-in levels with a difficulty file that has no enemy anywhere: no
# catch cuts the walk short, and Normal (unlike Practice) keeps its times.
mkdir "$work/levels"
cp levels/generated.json levels/cellar.json "$work/levels/"
echo '{"practice": {"enemy": false}, "easy": {"enemy": false}, "normal": {"enemy": false}, "hard": {"enemy": false}}' \
  >"$work/levels/difficulty.json"
export MAZE_LEVELS_DIR=$work/levels
run() {  # run FRAMES INPUT DATA-DIR [FLAG...]
  local frames=$1 input=$2 data=$3
  shift 3
  "$program" --headless --difficulty normal --scene 2 --level tests/escape/room.json --seed 7 \
    --frames "$frames" --input "$input" --data-dir "$data" --log-level debug "$@" 2>&1
}

cat >"$work/to-lock.txt" <<'PAD'
10 pad axis lefty 1
90 pad axis lefty 0
95 pad axis leftx 1
105 pad axis leftx 0
110 pad button down a
320 pad button up a
330 pad axis leftx -1
362 pad axis leftx 0
368 pad axis lefty 1
376 pad axis lefty 0
380 pad button down a
590 pad button up a
600 pad axis leftx -1
660 pad axis leftx 0
668 pad button down a
878 pad button up a
890 pad axis lefty -1
965 pad axis lefty 0
970 pad axis leftx -1
978 pad axis leftx 0
983 pad button down a
1193 pad button up a
1300 pad axis leftx 1
1385 pad axis leftx 0
1390 pad axis lefty -1
1398 pad axis lefty 0
1405 pad button down a
1410 pad button up a
PAD
# The candies in the lock's places, left to right, by number.
order=$(run 1430 "$work/to-lock.txt" "$work/first" | sed -n 's/^.*candy lock: its places hold //p' | tail -1)
[[ $(wc -w <<<"$order") == 5 ]] || { echo "the lock's places were not logged (got '$order')" >&2; exit 1; }

python3 - "$order" >"$work/swaps.txt" <<'PY'
import sys
places = [int(c) for c in sys.argv[1].split()]
frame, chosen = 1440, 0
def line(what):
    print(f"{frame} pad button {what}")
for end in range(len(places) - 1, 0, -1):  # a bubble sort, one tap a swap
    for p in range(end):
        if places[p] > places[p + 1]:
            places[p], places[p + 1] = places[p + 1], places[p]
            while chosen != p:  # the D-pad walks the chosen pair
                step = "dpright" if chosen < p else "dpleft"
                line(f"down {step}"); frame += 2; line(f"up {step}"); frame += 4
                chosen += 1 if step == "dpright" else -1
            line("down a"); frame += 3; line("up a")
            frame += 60  # a pair's half turn refuses taps until it is done
print(f"# end {frame + 60}")
PY
cat "$work/to-lock.txt" "$work/swaps.txt" >"$work/escape.txt"
frames=$(sed -n 's/^# end //p' "$work/escape.txt")

log=$(run "$frames" "$work/escape.txt" "$work/data")
unusual=$(grep -E '^\[(warning|error)\]' <<<"$log" | grep -v 'no sound device' || true)
scores=$("$program" --headless --scores --data-dir "$work/data")
echo "$scores"
if [[ -n $unusual ]]; then
  echo "the escape printed: $unusual" >&2
  exit 1
fi
if [[ $(grep -c '^ *[0-9]*\. ' <<<"$scores") != 1 ]] || ! grep -q 'games service: reported' <<<"$log"; then
  echo "expected one escape time after one escape" >&2
  exit 1
fi

# The same escape with a test key pressed on the way (D, the camera's kick).
printf '700 key down D\n701 key up D\n' | sort -n -m - "$work/escape.txt" >"$work/helped.txt"
log=$(run "$frames" "$work/helped.txt" "$work/helped" --test-keys)
scores=$("$program" --headless --scores --data-dir "$work/helped")
if ! grep -q 'test key D used' <<<"$log" || ! grep -q 'timer: Escape time .* not reported' <<<"$log"; then
  echo "the helped run did not escape with the test key D pressed" >&2
  exit 1
fi
if [[ $(grep -c 'reports no score' <<<"$log") != 1 ]]; then
  echo "expected the log to say once that the helped run reports no score" >&2
  exit 1
fi
if [[ $(grep -c '^ *[0-9]*\. ' <<<"$scores") != 0 ]] || grep -q 'games service: reported' <<<"$log"; then
  echo "expected no escape time after an escape helped by a test key" >&2
  exit 1
fi
# The same escape at Practice: the lock opens, no time is kept.
log=$(run "$frames" "$work/escape.txt" "$work/practice" --difficulty practice)
scores=$("$program" --headless --scores --data-dir "$work/practice" --difficulty normal)
if ! grep -q 'practice: the escape time is not kept' <<<"$log" || grep -q 'games service: reported' <<<"$log" ||
   [[ $(grep -c '^ *[0-9]*\. ' <<<"$scores") != 0 ]]; then
  echo "expected no escape time after an escape at Practice" >&2
  exit 1
fi
echo "passed"
