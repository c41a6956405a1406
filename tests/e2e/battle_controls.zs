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
key down escape
frames 1
expect field InputPause true
key up escape
frames 1
expect field InputPause false
touch down 1 20 20
frames 1
expect field InputPause true
touch up 1 20 20
joy down 7
frames 1
expect field InputPause false
expect field InputFire true
joy up 7
joy down 10
frames 1
expect field InputPause true
joy up 10
frames 1
expect field InputPause false
