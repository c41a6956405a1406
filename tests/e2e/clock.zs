# The game's clock from --clock, moved on by a script and by the game's own time.
dump
clock advance 5400
dump
wait 1
dump
