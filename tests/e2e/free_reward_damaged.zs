# Run with a stored reward time that is no time at all: no wait shows, and the text is left as it is.
expect scene menu
wait 1.3
expect text free random reward
expect no-text in: 01:30:00
expect no-text in: 00:00:00
expect field nextFreeReward half past never
