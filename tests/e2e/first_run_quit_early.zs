# A first launch that ends on the tutorial's second page, before "select".
wait-for scene menu 5
wait 0.2
expect text welcome!
click 856 650
frames 2
expect field playerVehicle t1
expect text select
