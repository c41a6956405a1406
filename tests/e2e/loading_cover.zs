# The loading cover: the splash's LOADING, then the loader's opaque cover with two lines and "ready!".
screenshot splash
wait 1
wait-for text ready! 1
expect text LOADING
screenshot cover
wait-for scene menu 2
