#pragma once
// The numbers of the vehicle and weapon effects as plain functions: the laser's bite, the tracer's
// fade, the track belts' scroll and the jitter. The components only carry them out.

// Hit points the laser takes from its target in one physics step (a hundredth of its maximum,
// whole points only, so a target under 100 loses nothing).
int laserDamage(int targetMaxHP);

// One physics step of a fading tracer: opacity and width both shrink; the tracer goes once either
// is below 0.1.
struct TracerFade {
    float alpha = 1;
    float width = 0.5f;
    bool gone = false;
};
TracerFade tracerStep(float alpha, float width);

// What a track belt reads from its tank's driving each physics step.
struct TrackDrive {
    float throttle = 0;
    float steer = 0;
    float movSpeed = 1; // a bot's drive force; 0 while it stands, when its throttle counts as 0
};
// The belt's texture offset after one physics step: throttle moves both belts alike, steering
// moves them apart (the left belt back and the right one forward on a right turn).
float trackAdvance(float advancement, const TrackDrive& drive, bool player, bool left);

// The jitter's local x for one step: r (0..0.04) away from rest, on the side neg says.
float shakeX(float iniPos, float r, bool neg);

// The engine note of a vehicle from its speed: pitch and volume rise from idle to full revs at
// fullSpeed units per second.
struct EngineNote {
    float pitch = 1;
    float volume = 1;
};
EngineNote engineNote(float speed, float fullSpeed);
