# A new player's first session at 1280x720 (layout unit 72 px), battles played by the autopilot:
# the first-run pages, a quick battle and its rewards, a purchase, a Control battle and a Reactor
# push set up by hand, the options, the free reward, and out through the quit dialog.
# Each "# step:" names the lines below it, so a failure says where the session went wrong. A dump
# is printed after every step whose result is saved (on the garage or the reward box, never in
# a battle or on the reward screen, where the earnings are not paid yet): the driver compares the
# store with them.

# step: first launch
wait-for scene menu 20
wait 0.5
expect text welcome!
expect text select your first vehicle
expect field tris_current 4000
expect field hexes_current 2
dump

# step: tutorial, the hover and back
press hover
frames 2
expect field playerVehicle h1
expect text movement
press back
frames 2
expect field playerVehicle
expect text select your first vehicle

# step: tutorial, the tank selected
press tank
frames 2
expect field playerVehicle t1
expect text accelerate and turn
press select
frames 2
expect text free random reward
expect no-text welcome!
expect text 4000
dump

# step: quick battle
press quick
wait-for scene postRun 1500
dump

# step: reward screen
wait 5.5
expect text ...to continue
dump
press ...to continue
frames 2
dump

# step: reward box after the quick battle
wait-for scene RRG 10
wait 0.6
expect text tap to open
dump
tap 640 500
wait 3.2
expect text tap to continue
tap 640 500
wait-for scene menu 10
wait 1.5

# step: menu with the new balance
expect text free random reward
dump

# step: buy the next tank
press factory
wait 1.5
expect text tank
click 460 402
wait 1
expect text "P.O.D"
click 640 576
wait 0.3
expect field player_tier2Owned 2,1,1,1,1,1
expect field player_tier3Owned 1,0,0,0,1,1
expect text Select
dump

# step: select the bought tank
press Select
wait 0.3
expect field playerVehicle tn2
expect text skins
dump
press back
wait 1
press back
wait 1
expect text free random reward

# step: custom battle, Control
press Custom
wait 0.3
expect text Team Battle
click 1043 324
frames 2
expect text Control
expect text on mars
expect text 2 vs 2, and a target score of 200
press BATTLE
wait-for scene DOM_mars 15
expect field gameScoreTarget 200
wait-for scene postRun 3000
dump

# step: reward screen after Control
wait 5.5
expect text ...to continue
dump
press ...to continue
frames 2
dump

# step: reward box after Control
wait-for scene RRG 10
wait 0.6
dump
tap 640 500
wait 3.2
expect text tap to continue
tap 640 500
wait-for scene menu 10
wait 1.5
expect text free random reward
dump

# step: custom battle, Reactor push
press Custom
wait 0.3
click 1043 324
click 1043 324
frames 2
expect text Reactor push
expect text on mars
expect text time limit: 5:00
press BATTLE
wait-for scene PUSH_mars 15
expect field gameScoreTarget 1
wait-for scene postRun 1500
dump

# step: reward screen after the push
wait 5.5
expect text ...to continue
dump
press ...to continue
frames 2
dump

# step: reward box after the push
wait-for scene RRG 10
wait 0.6
dump
tap 640 500
wait 3.2
expect text tap to continue
tap 640 500
wait-for scene menu 10
wait 1.5
expect text free random reward
dump

# step: options changed and saved
press options
wait 0.3
expect text control opacity
expect text 1/5
click 719 255
click 719 327
click 719 399
click 816 468
click 680 533
frames 2
expect text 2/5
press OK
wait 0.3
expect text free random reward
expect field volMus false
expect field camShake false
expect field playerTeam 2
expect field controllerSize 0.35
expect field controllerAlpha 0.8
dump

# step: free reward
expect text available
press available
frames 1
dump
wait-for scene RRG 10
wait 0.6
expect text tap to open
tap 640 500
wait 3.2
expect text tap to continue
tap 640 500
wait-for scene menu 10
wait 1.5
expect text free random reward
expect no-text available
dump

# step: quit dialog
press exit
wait 0.5
expect text you want to quit so soon?
expect text no
press yes
wait 2
expect text the program should have ended
