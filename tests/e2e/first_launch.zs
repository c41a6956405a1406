# A first launch: the splash writes the defaults, the loader covers the screen and the menu comes.
expect scene start
frames 1
expect text LOADING
wait-for scene menu 3
expect field tris_current 4000
expect field hexes_current 2
expect field volMus true
dump
