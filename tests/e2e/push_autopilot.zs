# A whole reactor push: the player's tank on autopilot among the bots, until the reactor reaches
# its goal or the clock runs out, and the match manager leaves for the reward screen.
wait 30.5
dump
wait-for scene postRun 400
dump
