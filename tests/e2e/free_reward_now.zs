# Whatever stands in the store, the main screen offers the free reward.
wait 0.5
expect text available
