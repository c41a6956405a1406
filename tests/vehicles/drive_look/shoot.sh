#!/bin/sh
# Renders the driving look offscreen: four frames of the tank climbing the mesa ramp and the hover
# gliding past it on TDM_mars, into the folder given (default: ./shots).
# usage: tests/vehicles/drive_look/shoot.sh BUILD_DIR [OUT_DIR]
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
out=${2:-shots}
mkdir -p "$out"
printf 'frames 30\nscreenshot drive_1\nframes 50\nscreenshot drive_2\nframes 50\nscreenshot drive_3\nframes 50\nscreenshot drive_4\n' > "$out/drive.zs"
ZOLT_ASSETS="$here" MESA_SHADER_CACHE_DISABLE=true SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null \
    "$build/zolt" --headless --size 1280x720 --scene drive_mars --prefs "$out/prefs.db" \
    --script "$out/drive.zs" --screenshot-dir "$out"
