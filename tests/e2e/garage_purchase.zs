# The factory as a player walks it at 1280x720: open it, tap the P.O.D's shape, buy it with the
# 6000 triangles, select it. Each step is in the store before the next.
wait 0.5
expect text free random reward
expect text mod: -----
click 146 511
wait 1.5
expect text tank
click 460 402
wait 1
expect text "P.O.D"
expect field tris_current 6000
click 640 576
wait 0.2
expect field tris_current 0
expect field game_diff 0
expect field player_tier2Owned 2,1,1,1,1,1
expect field player_tier3Owned 1,0,0,0,1,1
expect text Select
click 640 576
wait 0.2
expect field playerVehicle tn2
expect text skins
