#!/bin/sh
# The battle frame in instructions, which a loaded machine does not change: a headless battle with
# the autopilot takes ten screenshots (6 s to 42 s), each drawn by the offscreen renderer, under
# callgrind. It prints the instructions of the software rasteriser's threads over the ten frames
# (the pixels), and the game thread's instructions in the world's and the GUI's draw calls in the
# screenshots that compiled no shader (the vertex work, the triangle set-up and binning).
#
#   sh bench/frame_instructions.sh [BUILD_DIR] [SCENE] [OUT_DIR]     # defaults: build TDM_mars /tmp/zolt-frame-SCENE
#
# The seed is fixed, so two builds that play the same battle draw the same ten frames: compare
# their figures as ratios. A build that keeps the baked font atlas in its cache reads it back in the
# counted run (the first run kept it); an older build bakes it there on a worker thread, about 33 M
# counted with the rasteriser's threads: take that off before comparing the two.
set -e
build=${1:-build}
scene=${2:-TDM_mars}
out=${3:-/tmp/zolt-frame-$scene}
bin=$(cd "$build" && pwd)/zolt
rm -rf "$out"
mkdir -p "$out"
shots="$out/shots.zs"
printf 'wait 6\nscreenshot s06\n' > "$shots"
for t in 10 14 18 22 26 30 34 38 42; do printf 'wait 4\nscreenshot s%s\n' "$t" >> "$shots"; done

export XDG_CACHE_HOME="$out/cache" XDG_DATA_HOME="$out/data" SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2
# A first run fills the cache (sounds, map pictures), so the counted run makes nothing of them.
"$bin" --headless --scene "$scene" --autopilot --seed 1 --seconds 1 --prefs "$out/warm.db" > /dev/null 2>&1
valgrind --tool=callgrind --separate-threads=yes --dump-before='*takeScreenshot*' --dump-after='*takeScreenshot*' \
    --callgrind-out-file="$out/cg.out" "$bin" --headless --scene "$scene" --autopilot --seed 1 --script "$shots" \
    --screenshot-dir "$out/shots" --prefs "$out/p.db" > "$out/valgrind.log" 2>&1

# Thread 1 is the game's; the others are the rasteriser's (and the font's worker).
raster=0
for f in "$out"/cg.out-*; do
    case "$f" in *-01) continue ;; esac
    n=$(awk '/^totals:/ {print $2}' "$f")
    raster=$((raster + ${n:-0}))
done
echo "$scene: rasteriser threads, 10 frames: $((raster / 1000000)) M instructions"
for f in "$out"/cg.out.*-01; do
    a=$(callgrind_annotate --inclusive=yes --threshold=100 "$f" 2>/dev/null)
    echo "$a" | grep -q 'GlView::renderWorld' || continue
    echo "$a" | grep -q 'LLVMGetPointerToGlobal' && continue # a frame that compiled shaders
    world=$(echo "$a" | grep -m1 'GlView::renderWorld' | awk '{gsub(",", "", $1); print $1}')
    gui=$(echo "$a" | grep -m1 'GlView::renderGui' | awk '{gsub(",", "", $1); print $1}')
    echo "$scene: game thread in one frame's draw calls: world $((world / 1000)) k, gui $((gui / 1000)) k instructions"
done
