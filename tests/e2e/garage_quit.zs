# A played game leaves through the quit dialog (seed 7 draws the "close" message).
wait-for scene menu 10
wait 0.5
click 72 36
wait 0.5
expect text close
click 748 432
wait 2
# The program has ended before this line; reaching it fails the script.
expect text the program should have ended
