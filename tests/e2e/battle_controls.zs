# The battle controls in the real program, before any vehicle exists: keys, gamepad and a finger
# all reach the input state; Escape pauses like the "] [" button. No player yet, so the
# direction pad and the buttons are not drawn, but the keys still steer.
wait 0.5
expect text ] [
expect field InputLeft -1
key down w
frames 1
expect field InputLeft 0
key down d
frames 1
expect field InputLeft 1
key up w
key up d
frames 1
expect field InputLeft -1
key down e
frames 1
expect field InputRight 1
key up e
joy down 7
frames 1
expect field InputFire true
joy up 7
frames 1
expect field InputFire false
# Escape asks for the pause as the "] [" button does; the match manager takes it at once.
key down escape
frames 1
key up escape
frames 1
expect field InputShowPause false
expect field InputPause false
wait 0.5
expect text paused
