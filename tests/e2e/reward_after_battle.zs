# A whole battle played by the autopilot ends on the reward screen; its rows count up, the total is
# paid into the triangles and stored, and the base row decides between the reward box and the menu.
wait-for scene postRun 1200
dump
wait 0.7
screenshot reward_counting
wait 4.5
expect text ...to continue
screenshot reward_counted
dump
press ...to continue
press ...to continue
frames 2
dump
wait 6
dump
