# A launch that only looks at what the store brought in.
wait-for scene menu 20
wait 0.3
dump
