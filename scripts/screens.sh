#!/usr/bin/env bash
# Screenshots of every screen of the game at three sizes, to look at as a player would:
#   bash scripts/screens.sh [OUT_DIR] [WxH ...]
# OUT_DIR defaults to build/screens; the sizes to 1280x720, a phone's 2400x1080 and a small 960x540.
# Each size gets its own folder: the loading cover, the tutorial's two pages, the garage's screens
# (main, tree, vehicle, skins, mods dialog, help, custom battle, options, store, quit dialog), each
# battle mode's countdown and HUD with the controls, the pause menu, DEFEAT, a battle played to
# VICTORY and its reward screen (counting, then boosted), the reward box closed and opened, and a
# battle whose window is resized halfway.
# Needs a built tree (build/zolt); the shots are drawn by Mesa's software GL, no display needed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
zolt="${ZOLT:-$root/build/zolt}"
out="${1:-$root/build/screens}"
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1280x720 2400x1080 960x540)
[ -x "$zolt" ] || { echo "screens: no program at $zolt (build first)" >&2; exit 2; }

export SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DISABLE=true ALSOFT_DRIVERS=null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

# A script with $W, $H and $U (a tenth of the height) filled in for one size.
sized() { # NAME W H < script
    local W=$2 H=$3 U=$(($3 / 10))
    local file="$work/$1.zs" line
    : >"$file"
    while IFS= read -r line; do eval "printf '%s\n' \"$line\"" >>"$file"; done
    echo "$file"
}

# A store that has played: the first run done, the starting tank, triangles and hexes to spend.
played() { # PREFS [KEY TYPE VALUE]...
    local prefs=$1
    shift
    rm -f "$prefs"
    "$zolt" --headless --prefs "$prefs" --seconds 0.05 >/dev/null
    local sets=(firstRun int 1 playerVehicle string t1 tris_current int 20000 hexes_current int 5 "$@")
    for ((i = 0; i < ${#sets[@]}; i += 3)); do
        "$zolt" prefs set --prefs "$prefs" "${sets[i]}" "${sets[i + 1]}" "${sets[i + 2]}" >/dev/null
    done
}

run() { # LABEL DIR SCRIPT ARGS...
    local label=$1 dir=$2 file=$3
    shift 3
    if ! "$zolt" --headless --seed 3 --script "$file" --screenshot-dir "$dir" "$@" >"$work/$label.out" 2>&1; then
        echo "screens: $label failed:" >&2
        tail -5 "$work/$label.out" >&2
        failed=1
    fi
}

for size in "${sizes[@]}"; do
    W=${size%x*} H=${size#*x}
    dir="$out/$size"
    mkdir -p "$dir"
    echo "screens: $size -> $dir"
    prefs="$work/p.db"

    # A first launch: the splash, the loading cover, the tutorial's two pages and the main screen.
    rm -f "$prefs"
    run first "$dir" "$(sized first "$W" "$H" <<'EOF'
screenshot 01_splash
wait 1
wait-for text ready! 1
screenshot 02_loading_cover
wait-for scene menu 5
wait 0.3
screenshot 03_tutorial_pick
click $((W / 2 - 3 * U)) $((72 * H / 100))
frames 3
expect text movement
screenshot 04_tutorial_hover
press back
frames 3
click $((W / 2 + 3 * U)) $((72 * H / 100))
frames 3
expect text accelerate and turn
screenshot 05_tutorial_tank
press select
wait 1
screenshot 06_main_first
EOF
)" --prefs "$prefs" --size "$size" --clock 2026-12-24T18:30:00Z

    # The garage of a played game.
    played "$prefs" winsWithRed int 12
    run garage "$dir" "$(sized garage "$W" "$H" <<'EOF'
wait 0.5
screenshot 10_main
press factory
wait 1.5
screenshot 11_tree
click $((W / 2)) $((678 * H / 1000))
wait 1
screenshot 14_vehicle
press skins
frames 2
press mud
frames 2
screenshot 15_skins_locked
press desert
frames 2
screenshot 16_skins
press Cancel
frames 2
press back
wait 1
press help
wait 0.5
screenshot 12_factory_help
tap $((W / 2)) $((H / 2))
wait 0.5
press laser
frames 2
press add
frames 2
screenshot 13_mods_dialog
press x
wait 0.3
press back
wait 1
press Custom
wait 0.5
screenshot 17_setup
click $((W / 2 + 56 * U / 10)) $((45 * U / 10))
frames 2
screenshot 18_setup_next_map
press back
wait 0.5
press options
wait 0.3
screenshot 19_options
press OK
wait 0.3
press store
wait 0.5
screenshot 20_store
press back
wait 0.5
press exit
wait 0.5
screenshot 21_quit_dialog
EOF
)" --prefs "$prefs" --size "$size" --scene menu

    # The free reward, ready: the main screen's "available", then the box, closed and opened.
    played "$prefs" nextFreeReward string ""
    run box "$dir" "$(sized box "$W" "$H" <<'EOF'
wait 0.6
screenshot 30_box_closed
tap $((W / 2)) $((H * 7 / 10))
wait 0.9
screenshot 31_box_opening
wait 2.3
screenshot 32_box_prize
EOF
)" --prefs "$prefs" --size "$size" --scene RRG

    # Each mode's countdown, its HUD with the controls, the pause menu and DEFEAT (left from the pause).
    for scene in TDM_mars DOM_ceres PUSH_mars; do
        played "$prefs"
        run "$scene" "$dir" "$(sized "$scene" "$W" "$H" <<EOF
wait 1
screenshot 40_${scene}_countdown
wait 9.5
screenshot 41_${scene}_hud
press ] [
frames 3
screenshot 42_${scene}_paused
press exit
wait 0.5
screenshot 43_${scene}_defeat
EOF
)" --prefs "$prefs" --size "$size" --scene "$scene"
    done

    # A battle the autopilot wins, its reward screen counting and then boosted with a hex.
    played "$prefs"
    run victory "$dir" "$(sized victory "$W" "$H" <<'EOF'
wait-for text VICTORY 600
wait 1
screenshot 50_victory
wait-for scene postRun 30
wait 0.7
screenshot 51_reward_counting
wait 4.5
screenshot 52_reward_counted
click $((W / 2)) $((49 * U / 10))
wait 2
screenshot 53_reward_boosted
EOF
)" --prefs "$prefs" --size "$size" --scene TDM_mars --target 1 --autopilot

    # A battle whose window changes size halfway: the controls and the HUD follow.
    played "$prefs"
    run resized "$dir" "$(sized resized "$W" "$H" <<'EOF'
wait 10
resize $((W * 3 / 4)) $((H * 3 / 4))
frames 2
screenshot 60_resized_smaller
resize $((W * 5 / 4)) $((H * 5 / 4))
frames 2
screenshot 61_resized_larger
EOF
)" --prefs "$prefs" --size "$size" --scene DOM_mars
done

[ $failed -eq 0 ] && echo "screens: all taken in $out" || { echo "screens: some runs failed" >&2; exit 1; }
