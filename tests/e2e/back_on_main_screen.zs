# A launch after the tutorial: straight to the main screen with the saved vehicle and currencies.
wait-for scene menu 5
wait 0.2
expect no-text welcome!
expect text free random reward
expect field playerVehicle t1
expect field tris_current 5432
expect field hexes_current 9
expect text 5432
expect text 9
