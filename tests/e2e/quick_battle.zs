# The quick battle from the main screen: a battle scene comes, and dump shows which one and its target.
wait 0.5
press quick
wait 4
dump
