# The custom battle as a player sets it up at 1280x720 (layout unit 72 px: the map arrows stand
# at x 237 and 1043, y 324, the variant arrows at y 547). The player owns a level 2 vehicle but no
# level 3 one: the entry still to come, then Control on ceres, up to a locked variant and back.
wait 0.5
press Custom
wait 0.3
expect text Team Battle
expect text on mars
expect text destroy 15 enemies
expect text BATTLE
click 237 324
frames 2
expect text on ???
expect text comming soon
expect no-text BATTLE
click 1043 324
click 1043 324
click 1043 324
click 1043 324
click 1043 324
frames 2
expect text Control
expect text on ceres
expect text 2 vs 2, and a target score of 200
click 1043 547
frames 2
expect text 3 vs 3, and a target score of 300
expect field gameScoreTarget 300
click 1043 547
frames 2
expect text 4 vs 4, and a target score of 400
expect text buy any level 3 vehicle to unlock
expect no-text BATTLE
expect field gameScoreTarget 400
click 237 547
frames 2
expect text 3 vs 3, and a target score of 300
press BATTLE
wait-for scene DOM_ceres 15
expect field gameScoreTarget 300
