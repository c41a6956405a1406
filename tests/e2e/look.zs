# One look at a scene through its main camera, once it has settled.
frames 30
screenshot view
