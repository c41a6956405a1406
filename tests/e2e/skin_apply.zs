# A skin applied as a player applies it at 1280x720, with 12 wins in the red team and 2 hexes:
# the player's own tank (its shape at 640 488 in the tank tree), "skins", a skin still locked,
# then "desert", paid with one hex.
wait 0.5
press factory
wait 1.5
click 640 488
wait 1
expect text "LT-1000"
press skins
frames 2
expect text Cancel
expect no-text apply for 1
press mud
frames 2
expect field playerSkin 2
expect text win 38 more games in red team to unlock
expect no-text apply for 1
press desert
frames 2
expect text apply for 1
press apply for 1
frames 2
expect field playerSkin 1
expect field hexes_current 1
expect text skins
expect no-text Cancel
