# The next launch: the bought and selected vehicle and the paid price are still there.
wait 0.5
expect scene menu
expect field playerVehicle tn2
expect field tris_current 0
expect field player_tier2Owned 2,1,1,1,1,1
expect field player_tier3Owned 1,0,0,0,1,1
expect text free random reward
