# Joystick button 0 held starts a quick battle whatever the garage shows, here the options.
wait 0.5
press options
wait 0.3
joy down 0
frames 3
joy up 0
wait 4
dump
