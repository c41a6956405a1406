# The launch after taking the free reward at 10:00: no reward until 11:30 has passed (the clock
# counts whole seconds).
wait 0.5
expect scene menu
expect no-text available
clock advance 5398
wait 0.2
expect no-text available
clock advance 3
wait 0.2
expect text available
