# Run with a stored time far ahead of --clock (the clock was set back): the wait shows 1.5 hours and
# ends 1.5 hours on; a damaged stored text shows no wait at all.
expect scene menu
wait 0.3
expect text in: 01:30:00
clock advance 5399
wait 1.1
expect no-text in: 01:30:00
expect no-text in: 00:00:01
expect no-text in: 00:00:00
