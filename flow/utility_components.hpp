#pragma once
// Small components that scenes carry: resource cleaning, timed self-destruction,
// hidden renderers, fog switched off, and a sound that fades out after a delay.
#include "platform/component.hpp"

// Keeps one cleaner alive across scenes that unloads unreferenced resources every 0.5 s.
class autoCleaner : public engine::Component {
public:
    autoCleaner();
    void clean();
    void start() override;
};

// Destroys its object timeToDie seconds after it starts.
class selfDestroy : public engine::Component {
public:
    float timeToDie = 2.0f;
    void start() override;
};

// Switches its object's renderer off; the object keeps working.
class Hider : public engine::Component {
public:
    void start() override;
};

// Switches the scene's fog off as soon as it exists.
class antiFog : public engine::Component {
public:
    void awake() override;
};

// Fades its object's sound out in steps of 0.1 every 0.1 s, after timeToLower seconds.
class SFX_miniFadeOut : public engine::Component {
public:
    SFX_miniFadeOut();
    float timeToLower = 3.0f;
    void lowerVol();
    void start() override;
};
