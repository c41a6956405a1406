#pragma once
// A soft particle that comes close enough to the eye to fill much of the view fades out first:
// the camera never looks through a wall of smoke (a dead player's camera rests at the wreck, in
// its fire and smoke, for seconds), and software GL does not blend the whole screen many times
// over for puffs that only hide the battle.

namespace engine {

struct SpriteInView {
    float size = 0;        // the sprite's width in metres
    float depth = 0;       // the distance of its centre in front of the eye, along the view
    float tanHalfFovY = 0; // tan of half the view's vertical angle
};

// The share of its opacity a sprite keeps: 1 while it spans less than the fade's start of the
// view's height, 0 once it spans its end or more (or lies behind the eye), smooth between.
float nearFade(const SpriteInView& s);

} // namespace engine
