# A battle left at once through the pause menu earned nothing: the reward screen shows zeros, offers
# no boost, pays nothing and goes back to the menu.
wait 0.5
key down escape
frames 1
key up escape
frames 2
press exit
wait-for scene postRun 10
wait 3
expect text ---
expect no-text boost reward with 1
expect no-text + random:
expect text ...to continue
press ...to continue
wait-for scene menu 10
expect field tris_current 4000
dump
