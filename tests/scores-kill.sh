#!/usr/bin/env bash
# Kills the program at random moments while it writes escape times, RUNS
# times (default 200), into one data folder; then checks that every score a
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

killed=0 finished=0
: >"$work/reported"
for ((run = 0; run < runs; run++)); do
  args=()
  for ((k = 0; k < per_run; k++)); do args+=(--report-score $((run * 1000 + k))); done
  "$program" --headless --log-level none --data-dir "$data" "${args[@]}" >"$work/out" 2>"$work/err" &
  pid=$!
  # Anywhere from before the store is open to after the last commit.
  sleep "0.$(printf '%03d' $((RANDOM % 40)))"
  kill -KILL "$pid" 2>/dev/null || true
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
  fi
  grep '^reported ' "$work/out" | cut -d' ' -f2 >>"$work/reported" || true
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

echo "runs: $runs ($killed killed, $finished finished)"
echo "scores: $(wc -l <"$work/reported") reported, $(wc -l <"$work/kept") in the table," \
     "$missing missing, $extra kept but killed before saying so, $dupes twice"
echo "integrity check: $verdict; --scores read the table ($(wc -l <"$work/table") lines); files moved aside: $moved"
if ((missing > 0 || dupes > 0 || moved > 0 || extra > killed)); then
  echo "FAILED" >&2
  exit 1
fi
echo "passed"
