# The garage's free reward opens the reward box; its prize is paid and the garage is back, waiting
# an hour and a half for the next one.
wait 0.5
expect text available
press available
wait-for scene RRG 10
wait 0.6
expect text tap to open
tap 640 500
wait 3.2
expect text tap to continue
dump
tap 640 500
wait-for scene menu 10
wait 1.5
expect text free random reward
expect no-text available
dump
