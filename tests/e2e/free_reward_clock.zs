# Run with --clock 2026-12-24T08:30:55+00:00 and nextFreeReward 1:29:05 later: the title bar counts
# down, and once the clock has passed the stored time the wait is gone within a second.
expect scene menu
wait 0.3
expect text in: 01:29:05
wait 1
expect text in: 01:29:04
clock advance 5343
wait 1.1
expect no-text in: 00:00:01
expect no-text in: 00:00:00
expect text free random reward
