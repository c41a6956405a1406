# A first launch at 1280x720: the tutorial greets the player, the hover column and "back", then the
# tank column and "select" (layout unit 72 px; the columns span y 230..806).
wait-for scene menu 5
wait 0.2
expect text welcome!
expect text select your first vehicle
click 424 650
frames 2
expect field playerVehicle h1
expect text movement
expect no-text turret control
click 72 36
frames 2
expect field playerVehicle
expect text select your first vehicle
click 856 650
frames 2
expect field playerVehicle t1
expect text accelerate and turn
click 640 637
frames 2
expect text free random reward
expect no-text welcome!
expect no-text select
