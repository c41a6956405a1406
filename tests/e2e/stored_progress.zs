# Whatever scene the launch names, the stored progress is in the game (the test changed it first).
expect field tris_current 1234
expect field hexes_current 7
expect field playerTeam 2
expect field playerVehicle tn3
expect field player_tier5Owned 0,0,0,0,0,1
wait 0.5
dump
