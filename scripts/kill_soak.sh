#!/bin/sh
# Kill anywhere, lose nothing, hundreds of times: the whole first session played again and again,
# each time killed with SIGKILL at a random moment and relaunched from the store it left; every
# kill is checked against what the session had shown as done. Not part of the default test run
# (which kills a handful of sessions early on).
#
#   sh scripts/kill_soak.sh [BUILD_DIR] [KILLS] [JOBS]     # defaults: build 300 4
#
# ZOLT_KILL_SEED=N picks the kill moments again (the run prints the seed it used).
set -eu
build=$(realpath "${1:-build}")
kills=${2:-300}
jobs=${3:-4}
cmake --build "$build" --target zolt play_tests -j4
export MESA_SHADER_CACHE_DISABLE=true SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
export XDG_CACHE_HOME="$build/test_cache" ZOLT_KILLS="$kills" ZOLT_KILL_JOBS="$jobs"
export ZOLT_KILL_SEED="${ZOLT_KILL_SEED:-$(date +%s)}"
exec "$build/play_tests" --gtest_filter='KillAnywhere.*'
