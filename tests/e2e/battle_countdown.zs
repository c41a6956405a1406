# The start of a team battle as the player sees it: the countdown from 8 with the objective, the
# spawn points gathered at 1 s, and the countdown gone a second after the vehicles arrive at 8 s.
wait 0.5
expect text 8
expect text destroy the enemy
wait 1
expect text 7
expect field spawnersTeam1 spawnRed1,spawnRed2,spawnRed3,spawnRed4
expect field spawnersTeam2 spawnBlue1,spawnBlue2,spawnBlue3,spawnBlue4
screenshot countdown
wait 7
expect text destroy the enemy
wait 1
expect no-text destroy the enemy
screenshot arrived
