# Dumps while the loading cover shows its two lines, then in the menu: one seed, one run.
wait-for text ready! 2
dump
wait-for scene menu 2
dump
