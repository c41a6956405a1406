#!/bin/sh
# Renders the walking look offscreen: a sequence of frames of the walker walking toward and up a
# ramp on each map, seen close from its side, into the folder given (default: ./shots).
# usage: tests/vehicles/spider_look/shoot.sh BUILD_DIR [OUT_DIR]
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
out=${2:-shots}
mkdir -p "$out"
for map in mars ceres; do
    : > "$out/walk.zs"
    printf 'frames 40\n' >> "$out/walk.zs"
    for i in 1 2 3 4 5 6 7 8; do printf 'screenshot %s_%s\nframes 12\n' "$map" "$i" >> "$out/walk.zs"; done
    ZOLT_ASSETS="$here" MESA_SHADER_CACHE_DISABLE=true SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null \
        "$build/zolt" --headless --size 1280x720 --scene "spider_$map" --prefs "$out/prefs.db" \
        --script "$out/walk.zs" --screenshot-dir "$out"
done
