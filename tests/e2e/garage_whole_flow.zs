# A first launch at 1280x720 walked through every garage screen: the tutorial's two pages, the
# main screen with the currencies, the tree and a vehicle, the options' "OK", the store page and
# its "back", then the free reward opens the reward box.
wait-for scene menu 10
wait 0.5
expect text welcome!
expect text select your first vehicle
click 424 650
frames 3
expect field playerVehicle h1
expect text movement
click 640 637
wait 1
expect text free random reward
expect no-text welcome!
expect text 4000
click 146 511
wait 1.5
expect text factory
click 544 403
wait 1
expect text back
click 72 36
wait 1
expect text hover
click 72 36
wait 1
expect text free random reward
click 144 635
wait 0.5
expect text options
expect text control opacity
click 640 612
wait 0.5
expect text free random reward
click 144 387
wait 0.5
expect text Hi there
click 72 36
wait 0.5
expect text free random reward
expect text available
click 640 108
wait-for scene RRG 10
