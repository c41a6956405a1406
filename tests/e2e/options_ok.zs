# The options saved by "OK": the control size one step up, then "OK".
wait 0.5
press options
wait 0.3
expect text 1/5
click 816 468
frames 2
expect text 2/5
press OK
wait 0.3
expect text free random reward
