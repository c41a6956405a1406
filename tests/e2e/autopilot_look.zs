# An autopilot battle as the player sees it: the vehicles arriving after the countdown, the fight
# with the HUD, the controls and the target marker, and later on. Run with
# --headless --autopilot --seed 3 --scene TDM_mars --target 2 --screenshot-dir DIR.
wait 9
screenshot autopilot_arrived
wait 6
screenshot autopilot_fight
wait 9
screenshot autopilot_later
