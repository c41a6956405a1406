# Writes the walking look: the player's walker on each map, walking on the pad's default "forward"
# toward a ramp and up it, seen from the side by a camera that rides along with it.
import json
import os

here = os.path.dirname(os.path.abspath(__file__))
# map: (battle scene, where the walker starts, its heading)
looks = {"mars": ("TDM_mars", [-27, 5, 2], 0), "ceres": ("TDM_ceres", [-24, 5, 10], 0)}
for name, (battle_name, start, heading) in looks.items():
    with open(os.path.join(here, "..", "..", "..", "assets", "scenes", battle_name + ".json")) as f:
        battle = json.load(f)
    objects = [o for o in battle["objects"] if o["name"] in ("map",) or o.get("tag") in ("AI_node", "spawner")]
    objects += [
        # The rig follows the walker and sets its heading; its camera looks at it from the right side.
        {"name": "Camera_unit", "tag": "GameController", "position": start, "rotation": [0, heading, 0],
         "components": [{"type": "camera_movement"}],
         "children": [{"name": "Main Camera", "tag": "MainCamera", "position": [7.5, 1.2, 1.5], "rotation": [8, 258, 0],
                       "components": [{"type": "Camera", "fieldOfView": 60, "nearClip": 0.3, "farClip": 600},
                                      {"type": "AudioSource"}]}]},
        {"name": "walker", "prefab": "prefabs/vehicle/px5/playable", "position": start, "rotation": [0, heading, 0]},
    ]
    scene = {"settings": battle["settings"], "objects": objects}
    with open(os.path.join(here, "scenes", "spider_" + name + ".json"), "w") as f:
        json.dump(scene, f, indent=1)
