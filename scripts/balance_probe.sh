#!/usr/bin/env bash
# Plays headless autopilot battles of one scene over a range of seeds, at most J at once, and
# tallies who won, how long the battles took, and how the points or the reactor went.
#
#   scripts/balance_probe.sh SCENE [BATTLES] [FIRST_SEED] [JOBS] [OUT_DIR]
#
# The player's vehicle sits on red for even seeds and on blue for odd ones, so the side the
# autopilot plays for does not lean the table. Each battle dumps its state every game second;
# a battle that has not reached "postRun" after 20 game minutes counts as a draw.
set -euo pipefail
cd "$(dirname "$0")/.."

scene=${1:?scene, e.g. PUSH_mars}
battles=${2:-10}
first=${3:-1}
jobs=${4:-4}
out=${5:-build/probe/$scene}
zolt=${ZOLT:-build/zolt}

mkdir -p "$out"
export XDG_CACHE_HOME=${XDG_CACHE_HOME:-$PWD/build/probe/cache}
mkdir -p "$XDG_CACHE_HOME"

script="$out/probe.zs"
if [ -z "${TALLY_ONLY:-}" ]; then
    for _ in $(seq 1200); do echo "wait 1"; echo "dump"; done > "$script"
fi

one() {
    local seed=$1 team=$(( $1 % 2 == 0 ? 1 : 2 ))
    local dir="$out/run_$seed"
    rm -rf "$dir"; mkdir -p "$dir"
    # A first launch stores the first-run defaults; the player's side is set over them.
    "$zolt" --headless --scene menu --prefs "$dir/prefs.db" --seconds 0.1 > /dev/null 2>&1
    "$zolt" prefs set --prefs "$dir/prefs.db" playerTeam int "$team" > /dev/null
    # Stop reading at the reward screen: the game then ends on its next write.
    "$zolt" --headless --autopilot --seed "$seed" --scene "$scene" --prefs "$dir/prefs.db" \
        --script "$script" 2> "$dir/stderr" \
        | awk '{ print } /"scene":"postRun"/ { exit }' > "$dir/dumps.jsonl" || true
    echo "$team" > "$dir/team"
    echo 1 > "$dir/step"
}
export -f one
export out scene zolt script

# TALLY_ONLY=1 counts the battles already in OUT_DIR again without playing them.
if [ -z "${TALLY_ONLY:-}" ]; then
    seq "$first" $(( first + battles - 1 )) | xargs -P "$jobs" -I{} bash -c 'one {}'
fi

python3 - "$out" "$scene" "$first" "$battles" <<'EOF'
import json, math, sys, os
out, scene, first, n = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])

def wilson(k, n, z=1.96):
    if n == 0: return (0.0, 0.0)
    p = k / n
    d = 1 + z * z / n
    c = (p + z * z / (2 * n)) / d
    h = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / d
    return (max(0.0, c - h), min(1.0, c + h))

wins = {1: 0, 2: 0, 0: 0}
lengths, shares, changes, pushed, progress, rows = [], [], [], [], [], []
for seed in range(first, first + n):
    d = os.path.join(out, f"run_{seed}")
    team = int(open(os.path.join(d, "team")).read())
    step_file = os.path.join(d, "step")
    step = int(open(step_file).read()) if os.path.exists(step_file) else 1
    battle, t, ended_at, last, after = [], 0, None, None, False
    for line in open(os.path.join(d, "dumps.jsonl")):
        line = line.strip()
        if not line.startswith("{"): continue
        j = json.loads(line)
        t += step
        b = j.get("battle")
        if j.get("scene") == scene and b:
            last = b
            battle.append(b)
            if b.get("gameHasEnded") and ended_at is None: ended_at = t
        elif j.get("scene") == "postRun":
            after = True
            if ended_at is None: ended_at = t
    winner = 0
    if last and last.get("gameHasEnded"):
        winner = 1 if last["score"][0] > last["score"][1] else 2
        ours = 1 if last["gameHasEnded"] == 1 else 2
        if (winner == team) != (ours == 1): print(f"seed {seed}: the score and the end disagree", file=sys.stderr)
    elif last and after and last["score"][0] != last["score"][1]:
        # The battle ended between two dumps: the reward screen came, and the last score tells.
        winner = 1 if last["score"][0] > last["score"][1] else 2
    elif last and after and "reactor" in last:
        # The reactor arrived (red) or the clock ran out (blue) between two dumps.
        r = last["reactor"]
        m, sec = (int(x) for x in r["clock"].split(":"))
        if m * 60 + sec > 2 and r["progress"] > 0.9: winner = 1
        elif m * 60 + sec <= 2 and r["progress"] < 0.9: winner = 2
    wins[winner] += 1
    length = ended_at if ended_at else t
    lengths.append(length)
    row = {"seed": seed, "playerTeam": team, "winner": winner, "seconds": length,
           "score": last["score"] if last else None, "deaths": last["deaths"] if last else None}
    if "points" in (last or {}):
        held = [0, 0, 0]
        ch, prev = 0, None
        for b in battle:
            for p in b["points"]: held[p] += 1
            if prev is not None: ch += sum(1 for a, c in zip(prev, b["points"]) if a != c)
            prev = b["points"]
        tot = max(1, sum(held))
        shares.append([held[0] / tot, held[1] / tot, held[2] / tot])
        changes.append(ch)
        row["pointShare"] = [round(x, 2) for x in shares[-1]]
        row["ownerChanges"] = ch
    if "reactor" in (last or {}):
        rs = [b["reactor"] for b in battle]
        pushed.append(sum(1 for r in rs if r["pushed"]) / max(1, len(rs)))
        progress.append(rs[-1]["progress"] if rs else 0)
        row["pushedShare"] = round(pushed[-1], 2)
        row["progress"] = round(progress[-1], 2)
    rows.append(row)

with open(os.path.join(out, "battles.jsonl"), "w") as f:
    for r in rows: f.write(json.dumps(r) + "\n")
for r in rows: print(json.dumps(r))
mean = lambda v: sum(v) / len(v) if v else 0
print(f"== {scene}: {n} battles")
for k, name in ((1, "red"), (2, "blue"), (0, "draw")):
    lo, hi = wilson(wins[k], n)
    print(f"  {name:5s} {wins[k]:3d}  {100*wins[k]/n:5.1f} %  [95 %: {100*lo:.0f}-{100*hi:.0f} %]")
print(f"  mean length {mean(lengths):.0f} s (min {min(lengths)}, max {max(lengths)})")
if shares:
    s = [mean([x[i] for x in shares]) for i in range(3)]
    print(f"  point ownership share: nobody {100*s[0]:.0f} %, red {100*s[1]:.0f} %, blue {100*s[2]:.0f} %;"
          f" owner changes per battle {mean(changes):.1f}")
if pushed:
    print(f"  reactor pushed in {100*mean(pushed):.0f} % of samples; final progress mean {mean(progress):.2f}"
          f" (min {min(progress):.2f}, max {max(progress):.2f})")
EOF
