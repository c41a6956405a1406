# Writes the driving look: TDM_mars with the player's tank driving up the mesa's ramp and a hover
# driving past it, both on the pad's default "forward", seen from the side by a still camera.
import json
import os

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "..", "..", "..", "assets", "scenes", "TDM_mars.json")) as f:
    battle = json.load(f)

objects = [o for o in battle["objects"] if o["name"] in ("map",) or o.get("tag") in ("AI_node", "spawner")]
objects += [
    # The rig faces +z: the hover turns to that heading. Its camera looks across from the east.
    {"name": "Camera_unit", "tag": "GameController", "position": [-4, 0, 13], "rotation": [0, 0, 0],
     "children": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 8, 0], "rotation": [22, 270, 0],
                   "components": [{"type": "Camera", "fieldOfView": 60, "nearClip": 0.3, "farClip": 600}]}]},
    {"name": "tank", "prefab": "prefabs/vehicle/tn3/playable", "position": [-27, 2.5, 1], "rotation": [0, 0, 0]},
    {"name": "hover", "prefab": "prefabs/vehicle/hs3/playable", "position": [-19.5, 2.5, -2], "rotation": [0, 0, 0]},
]
scene = {"settings": battle["settings"], "objects": objects}
with open(os.path.join(here, "scenes", "drive_mars.json"), "w") as f:
    json.dump(scene, f, indent=1)
