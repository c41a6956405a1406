# On the first run's first page the player has no vehicle yet: joystick button 0 starts nothing.
wait-for scene menu 10
wait 0.5
expect text select your first vehicle
joy down 0
wait 3
joy up 0
expect scene menu
expect text select your first vehicle
