# The options saved by Escape: the control opacity one step down, then Escape.
wait 0.5
press options
wait 1
expect text 100%
click 680 533
frames 2
expect text 80%
key down escape
frames 2
key up escape
wait 0.3
expect text free random reward
