#!/bin/sh
# Renders every lineup scene offscreen into the folder given (default: ./shots).
# usage: tests/assets/vehicle_lineup/shoot.sh BUILD_DIR [OUT_DIR]
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
out=${2:-shots}
mkdir -p "$out"
printf 'frames 60\nscreenshot shot\n' > "$out/shot.zs"
for scene in "$here"/scenes/*.json; do
    name=$(basename "$scene" .json)
    ZOLT_ASSETS="$here" MESA_SHADER_CACHE_DISABLE=true SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null \
        "$build/zolt" --headless --size 1600x1000 --scene "$name" --prefs "$out/prefs.db" \
        --script "$out/shot.zs" --screenshot-dir "$out" || exit 1
    mv "$out/shot.png" "$out/$name.png"
done
