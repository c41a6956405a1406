# The launch after the first session: the garage as it was left, with no first-run pages, the
# bought tank driven, the options as saved and the free reward still counting down.
# step: second launch
wait-for scene menu 20
wait 0.5
expect no-text welcome!
expect text free random reward
expect no-text available
expect field playerVehicle tn2
expect field player_tier2Owned 2,1,1,1,1,1
expect field player_tier3Owned 1,0,0,0,1,1
expect field volMus false
expect field camShake false
expect field playerTeam 2
expect field controllerSize 0.35
expect field controllerAlpha 0.8
dump

# step: second launch, the options screen
press options
wait 0.3
expect text 2/5
press OK
wait 0.3

# step: second launch, the factory
press factory
wait 1.5
expect text tank
dump
