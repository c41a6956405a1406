#!/usr/bin/env bash
# The soak: N headless battles with the autopilot, over seeds and all six battle scenes, built with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan). Each run dumps the battle every
# 0.25 s and tools/soak_check.cpp judges it: no sanitizer report, every death followed by exactly
# one respawn 5 s later, both teams always at their size, every vehicle inside the arena.
# Team battles play to a low target and must reach the reward scene; Control and Reactor battles,
# which do not end by their scoring yet, are bounded in time and checked while they run.
#
#   bash scripts/soak.sh [N] [FIRST_SEED]     (defaults 100 and 1)
#
# JOBS=4 battles at a time; SOAK_BUILD=DIR another build folder (an unsanitized one runs faster);
# SOAK_NO_BUILD=1 uses what is built. Logs of failed battles stay in DIR/soak/.
set -euo pipefail
cd "$(dirname "$0")/.."
n="${1:-100}"
first="${2:-1}"
jobs="${JOBS:-4}"
build="${SOAK_BUILD:-build-asan}"
if [ -z "${SOAK_NO_BUILD:-}" ]; then
  if [ "$build" = build-asan ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLT_SANITIZE=ON -DZOLT_BENCH=OFF >/dev/null
  fi
  cmake --build "$build" -j "$jobs" --target zolt soak_check
fi
out="$build/soak"
rm -rf "$out"
mkdir -p "$out" "$build/test_cache"

# One dump every 15 frames (0.25 s of unscaled time) for up to the given seconds.
dumps() {
  local lines=$(($1 * 4)) i
  for ((i = 0; i < lines; i++)); do printf 'frames 15\ndump\n'; done
}
dumps 240 >"$out/long.zs"
dumps 75 >"$out/short.zs"

scenes=(TDM_mars DOM_mars PUSH_mars TDM_ceres DOM_ceres PUSH_ceres)
dom_targets=(200 300 400)

# One battle: its run, then its verdict (the run's files are kept only when it failed).
battle() {
  local i="$1" seed=$((first + $1)) scene="${scenes[$(($1 % 6))]}" args script dir must=""
  case "$scene" in
    TDM_*) args="--target $((2 + i / 6 % 3))" script="$out/long.zs" must=must-end ;;
    DOM_*) args="--target ${dom_targets[$((i / 6 % 3))]} --seconds 75" script="$out/short.zs" ;;
    *) args="--seconds 75" script="$out/short.zs" ;;
  esac
  dir="$out/$i"
  mkdir -p "$dir"
  local code=0
  XDG_CACHE_HOME="$PWD/$build/test_cache" \
    LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/zolt" --headless --autopilot --seed "$seed" --prefs "$dir/p.db" --scene "$scene" $args \
    --script "$script" >"$dir/out.txt" 2>"$dir/err.txt" || code=$?
  if "$build/soak_check" "$dir/out.txt" "$dir/err.txt" "$code" 0.25 "#$i $scene seed $seed $args" $must >"$dir/verdict.txt"; then
    cat "$dir/verdict.txt"
    rm -f "$dir/out.txt" "$dir/p.db"
  else
    cat "$dir/verdict.txt"
  fi
}
export -f battle
export first out build
export scenes_list="${scenes[*]}" dom_list="${dom_targets[*]}"

# Bash arrays do not cross into the workers: each worker rebuilds them from the lists.
seq 0 $((n - 1)) | xargs -P "$jobs" -I{} bash -c 'scenes=($scenes_list); dom_targets=($dom_list); battle {}' \
  | tee "$out/verdicts.txt"

ok=$(grep -c '^ok' "$out/verdicts.txt" || true)
failed=$(grep -c '^FAIL' "$out/verdicts.txt" || true)
# The sums over all battles: deaths and respawns of both teams, and how the team battles ended.
sed -n 's/.*deaths \([0-9]*\)+\([0-9]*\), respawns \([0-9]*\)+\([0-9]*\), pending at the end \([0-9]*\).*/\1 \2 \3 \4 \5/p' \
  "$out/verdicts.txt" | awk '{d += $1 + $2; r += $3 + $4; p += $5} END {printf "soak: %d deaths, %d respawns, %d still due when a battle ended\n", d, r, p}'
echo "soak: $(grep -c 'VICTORY' "$out/verdicts.txt" || true) victories, $(grep -c 'DEFEAT' "$out/verdicts.txt" || true) defeats, $(grep -c 'postRun' "$out/verdicts.txt" || true) reward scenes reached"
echo "soak: $ok of $n battles clean, $failed failed (verdicts in $out/verdicts.txt)"
[ "$failed" -eq 0 ] && [ "$ok" -eq "$n" ]
