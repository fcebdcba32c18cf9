#!/usr/bin/env bash
# The game built for Node grows the same maze as the native program for the
# same seed (both dump it, and the dumps must be the same byte for byte),
# and plays on to the same state: the same state hash after the same frames,
# the autoplay bot's run included.
#   tests/web/same_as_native.sh NODE_PROGRAM.js NATIVE_PROGRAM
set -uo pipefail
node_program=$1 native=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
passed=0 failed=0
for run in "1 3" "1 11" "1 2024" "2 7"; do
  set -- $run
  scene=$1 seed=$2
  flags=(--headless --frames 1500 --scene "$scene" --maze-seed "$seed" --seed "$seed" --data-dir "$dir/data")
  node --no-experimental-fetch "$node_program" "${flags[@]}" --dump-maze "$dir/web.json" > "$dir/web.log" 2>&1
  "$native" "${flags[@]}" --dump-maze "$dir/native.json" > "$dir/native.log" 2>&1
  if [ -s "$dir/native.json" ] && cmp -s "$dir/web.json" "$dir/native.json"; then
    echo "ok   scene $scene, maze seed $seed: the same maze"
    passed=$((passed + 1))
  else
    echo "FAIL scene $scene, maze seed $seed: the mazes differ"; tail -n 5 "$dir/web.log"
    failed=$((failed + 1))
  fi
  rm -f "$dir/web.json" "$dir/native.json"
done
for run in "2 7 3000" "1 3 3000 --bot"; do
  set -- $run
  scene=$1 seed=$2 frames=$3 extra=${4:-}
  flags=(--headless --frames "$frames" --scene "$scene" --maze-seed "$seed" --seed "$seed" --state-hash $extra)
  web_hash=$(node --no-experimental-fetch "$node_program" "${flags[@]}" 2>&1 | grep "^state-hash:")
  native_hash=$("$native" "${flags[@]}" 2>&1 | grep "^state-hash:")
  if [ -n "$native_hash" ] && [ "$web_hash" = "$native_hash" ]; then
    echo "ok   scene $scene, seed $seed, $frames frames${extra:+ with the bot}: the same $native_hash"
    passed=$((passed + 1))
  else
    echo "FAIL scene $scene, seed $seed, $frames frames${extra:+ with the bot}: '$web_hash' in Node, '$native_hash' natively"
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
