#!/usr/bin/env bash
# Plays an escape from start to end through scripted input, helped by the
# test key P, and checks that such a run keeps no escape time: in a room
# where the player starts at the lock (tests/escape/room.json, scene 2), P
# puts the five candies into the inventory, a hold of USE sets them into the
# lock, taps on the swap buttons sort them, the lock opens the exit and the
# player walks east into it. The log must say once that the run reports no
# score, and the next `--scores` must list none.
#
# The swaps are worked out from the deal the game logs after P, so a change
# of the deal does not break the check; a change of the screen's layout
# (the USE and swap buttons' places in a 1280 x 720 window) does.
#
#   tests/escape/escape-scores.sh [PROGRAM]   # default build/maze-escape
set -euo pipefail
cd "$(dirname "$0")/../.."
program=${1:-build/maze-escape}
work=$(mktemp -d /tmp/maze-escape-check-XXXXXX)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} MESA_GL_VERSION_OVERRIDE=3.3 MESA_GLSL_VERSION_OVERRIDE=330
run() {  # run FRAMES INPUT DATA-DIR
  "$program" --headless --test-keys --scene 2 --level tests/escape/room.json --seed 7 --frames "$1" \
    --input "$2" --data-dir "$3" --log-level debug 2>&1
}

printf '130 key down P\n131 key up P\n' >"$work/deal.txt"
# The candies in the order they go into the lock's places, by number.
order=$(run 140 "$work/deal.txt" "$work/first" | sed -n 's/^.* : \([0-9]\)$/\1/p' | tr -d '\n')
[[ ${#order} == 5 ]] || { echo "the deal was not logged after P (got '$order')" >&2; exit 1; }

python3 - "$order" >"$work/escape.txt" <<'PY'
import sys
places = [int(c) for c in sys.argv[1]]
xs = {1: 326, 2: 535, 3: 744, 4: 953}  # swap buttons between places p and p + 1
print("130 key down P\n131 key up P")
print("150 pointer down 1133 555\n160 pointer up 1133 555")  # hold USE at the lock
frame = 200
for end in range(len(places) - 1, 0, -1):  # a bubble sort, one tap a swap
    for p in range(end):
        if places[p] > places[p + 1]:
            places[p], places[p + 1] = places[p + 1], places[p]
            print(f"{frame} pointer down {xs[p + 1]} 555\n{frame + 3} pointer up {xs[p + 1]} 555")
            frame += 90  # a pair's half turn refuses taps until it is done
frame += 240  # the lock opens, then the exit door
print(f"{frame} key down Right\n{frame + 200} key up Right")
print(f"# end {frame + 340}")
PY
frames=$(sed -n 's/^# end //p' "$work/escape.txt")
log=$(run "$frames" "$work/escape.txt" "$work/data")
unusual=$(grep -E '^\[(warning|error)\]' <<<"$log" | grep -v 'no sound device' || true)
scores=$("$program" --headless --scores --data-dir "$work/data")
echo "$scores"
if [[ -n $unusual ]]; then
  echo "the escape printed: $unusual" >&2
  exit 1
fi
if ! grep -q 'test key P used' <<<"$log" || ! grep -q 'timer: Escape time .* not reported' <<<"$log"; then
  echo "the run did not escape with the help of the test key P" >&2
  exit 1
fi
if [[ $(grep -c 'reports no score' <<<"$log") != 1 ]]; then
  echo "expected the log to say once that the run reports no score" >&2
  exit 1
fi
if [[ $(grep -c '^ *[0-9]*\. ' <<<"$scores") != 0 ]] || grep -q 'games service: reported' <<<"$log"; then
  echo "expected no escape time after an escape helped by a test key" >&2
  exit 1
fi
echo "passed"
