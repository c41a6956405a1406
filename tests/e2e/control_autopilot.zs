# A whole control battle: the player's tank on autopilot and the bots take and hold the drills
# until a team reaches the target, and the match manager leaves for the reward screen.
wait 30
dump
wait-for scene postRun 3000
dump
