# A later launch reads the stored progress back (the test changed some values between the runs).
wait 0.5
expect field tris_current 1234
expect field hexes_current 7
expect field playerTeam 2
expect field volMus false
expect field player_tier5Owned 0,0,0,0,0,1
expect field controllerSize 0.45
expect field playerVehicle tn3
wait-for scene menu 3
