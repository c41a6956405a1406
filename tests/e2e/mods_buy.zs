# Mods bought as a player buys them at 1280x720, with 1500 triangles and no hexes: equip the laser,
# "add", three of them for triangles; then one more for a hex the player does not have, which
# opens the store page; back in the factory the dialog is closed and the factory left.
wait 0.5
press factory
wait 1
expect text mods:
expect text 0/8
expect no-text add
press laser
frames 2
expect field playerSpecialEquipped 1
press add
frames 2
expect text Laser
expect text +1
expect text 500
press +
press +
frames 2
expect text +3
expect text 1500
press -
frames 2
expect text +2
press +
press 1500
frames 2
expect field playerSpecialInventory 3,0,0,0
expect field tris_current 0
expect text 3/8
expect no-text Laser
press add
frames 2
press 1
wait 0.3
expect text Hi there
expect field playerSpecialInventory 3,0,0,0
expect field hexes_current 0
press back
wait 0.3
press x
wait 0.5
press back
wait 0.5
expect text free random reward
expect text mod: laser
