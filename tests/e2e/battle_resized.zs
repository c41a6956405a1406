# A battle whose screen shrinks as a dragged window does: the direction pad is pressed where it is
# drawn now (at 960x540 its forward cell is at 99 360, above where the pad of 1280x720 began),
# the pause button still opens the pause menu, and the screenshot has the new size.
wait 9
resize 960 540
frames 2
dump
touch down 1 99 360
frames 2
expect field InputLeft 0
touch up 1 99 360
frames 2
tap 20 20
frames 3
expect text paused
expect text continue
screenshot resized
