# The reward box opened with taps: it spins until the first, the prize shows 3 s after it, and the
# second tap pays it and goes back to the menu.
wait 0.3
expect no-text tap to open
wait 0.3
expect text tap to open
screenshot box_closed
dump
tap 640 500
wait 0.9
screenshot box_opening
wait 2.3
expect text tap to continue
screenshot box_prize
dump
tap 640 500
tap 640 500
wait-for scene menu 10
dump
