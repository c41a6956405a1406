# Writes the lineup scenes: every "playable" model in rows by line, columns by tier, seen from the front.
import json
import os

GROUPS = {
    "lineup": [["t1", "tn2", "tn3", "tn4", "tn5"], [None, "ts2", "ts3", "ts4", "ts5"], [None, None, None, "td4", "td5"],
               [None, "pt2", "pt3", "pt4", "px5"], ["h1", "hs2", "hs3", "hs4", "hs5"], [None, "hn2", "hn3", "hn4", "hn5"],
               [None, "ph2", "ph3", "ph4", None]],
    "lineup_tanks": [["t1", "tn2", "tn3", "tn4", "tn5"], [None, "ts2", "ts3", "ts4", "ts5"]],
    "lineup_more": [[None, "pt2", "pt3", "pt4"], [None, None, "td4", "td5"], [None, None, "px5"]],
    "lineup_hovers": [["h1", "hs2", "hs3", "hs4", "hs5"], [None, "hn2", "hn3", "hn4", "hn5"], [None, "ph2", "ph3", "ph4", None]],
}

for name, rows in GROUPS.items():
    depth = len(rows)
    cam_height, cam_back = (30, 40) if name == "lineup" else (9 + 2 * depth, 14 + 5 * depth)
    objs = [
        {"name": "cam", "tag": "MainCamera", "position": [-18, cam_height, cam_back], "rotation": [32 if name == "lineup" else 28, 180, 0],
         "components": [{"type": "Camera", "fieldOfView": 50, "farClip": 400}]},
        {"name": "ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [400, 1, 400]},
                        {"type": "MeshRenderer", "shape": "box", "size": [400, 1, 400], "color": [96, 104, 90]}]},
    ]
    for r, row in enumerate(rows):
        for c, code in enumerate(row):
            if code:
                objs.append({"name": code, "prefab": "prefabs/vehicle/%s/playable" % code,
                             "position": [-c * 9, 2.6 if code == "px5" else 1.2, -r * 9], "rotation": [0, 35, 0]})
    scene = {"settings": {"sky": [150, 180, 215],
                          "light": {"direction": [-0.4, -1, -0.5], "intensity": 1.0, "ambient": [90, 90, 100]}},
             "objects": objs}
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "scenes", name + ".json"), "w") as f:
        json.dump(scene, f, indent=1)
