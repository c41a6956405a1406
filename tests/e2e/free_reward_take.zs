# The free reward on the main screen at 1280x720: taken at 10:00, it comes back at 11:30 and the
# reward box opens.
wait 0.5
expect text available
click 640 108
wait-for scene RRG 5
expect field nextFreeReward 2026-12-24T11:30:00+00:00
