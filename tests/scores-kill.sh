#!/usr/bin/env bash
# Kills the program while it writes escape times, RUNS times (default 200),
# into one data folder, most runs right after a report so that the kill
# lands among the writes (at least half must); then checks that every score a
# run said it had kept is in the table, that the file passes SQLite's
# integrity check, and that `--scores` still reads it. Each run reports
# SCORES escape times (default 40), each in its own transaction, and says
# "reported MS" once one is on disk.
#
#   tests/scores-kill.sh [PROGRAM]      # PROGRAM defaults to build/maze-escape
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/maze-escape}
runs=${RUNS:-200}
per_run=${SCORES:-40}
work=$(mktemp -d /tmp/maze-scores-kill-XXXXXX)
trap 'rm -rf "$work"' EXIT
data=$work/data

query() {  # query SQL: one value a line
  if command -v sqlite3 >/dev/null; then
    sqlite3 "$data/scores.db" "$1"
  else
    python3 -c 'import sqlite3,sys
for row in sqlite3.connect(sys.argv[1]).execute(sys.argv[2]): print(row[0])' "$data/scores.db" "$1"
  fi
}

killed=0 finished=0 mid_write=0
: >"$work/reported"
for ((run = 0; run < runs; run++)); do
  args=()
  for ((k = 0; k < per_run; k++)); do args+=(--report-score $((run * 1000 + k))); done
  coproc GAME { exec "$program" --headless --log-level none --data-dir "$data" "${args[@]}" 2>"$work/err"; }
  pid=$GAME_PID
  exec {from_game}<&"${GAME[0]}"
  # Most runs are killed right after a report, so the kill lands while the
  # next time is being written; one in five anywhere from before the store
  # is open on, on the clock.
  if ((RANDOM % 5 == 0)); then
    want=0
    sleep "0.$(printf '%03d' $((RANDOM % 40)))"
  else
    want=$((1 + RANDOM % (per_run - 1)))
  fi
  got=0
  while ((got < want)) && read -r line <&"$from_game"; do
    echo "${line#reported }" >>"$work/reported"
    got=$((got + 1))
  done
  kill -KILL "$pid" 2>/dev/null || true
  while read -r line <&"$from_game"; do
    echo "${line#reported }" >>"$work/reported"
    got=$((got + 1))
  done
  exec {from_game}<&-
  if { wait "$pid"; } 2>/dev/null; then
    finished=$((finished + 1))
  else
    status=$?
    if ((status != 137)); then
      echo "run $run: the program failed by itself (status $status):" >&2
      cat "$work/err" >&2
      exit 1
    fi
    killed=$((killed + 1))
    # After one report and before the last: in the middle of the writes.
    ((got > 0 && got < per_run)) && mid_write=$((mid_write + 1))
  fi
done

verdict=$(query 'PRAGMA integrity_check')
if [[ $verdict != ok ]]; then
  echo "the scores file fails its integrity check: $verdict" >&2
  exit 1
fi
query 'SELECT score FROM scores' | sort >"$work/kept"
sort "$work/reported" >"$work/reported.sorted"
missing=$(comm -23 "$work/reported.sorted" "$work/kept" | wc -l)
extra=$(comm -13 "$work/reported.sorted" "$work/kept" | wc -l)
dupes=$(uniq -d "$work/kept" | wc -l)
"$program" --headless --log-level none --data-dir "$data" --scores >"$work/table"
moved=$(find "$data" -name 'scores.db.damaged-*' | wc -l)

echo "runs: $runs ($killed killed, $mid_write of them between two reports; $finished finished)"
echo "scores: $(wc -l <"$work/reported") reported, $(wc -l <"$work/kept") in the table," \
     "$missing missing, $extra kept but killed before saying so, $dupes twice"
echo "integrity check: $verdict; --scores read the table ($(wc -l <"$work/table") lines); files moved aside: $moved"
# A check of kills that never landed among the writes would prove nothing.
if ((mid_write < runs / 2)); then
  echo "FAILED: only $mid_write of $runs kills landed between two reports" >&2
  exit 1
fi
if ((missing > 0 || dupes > 0 || moved > 0 || extra > killed)); then
  echo "FAILED" >&2
  exit 1
fi
echo "passed"
