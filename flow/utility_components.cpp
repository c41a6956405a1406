/*
 * Independent helpers that do their work through engine services: most act once when they start or
 * awake, while the cleaner and the sound fade run on repeating timers.
 */
#include "flow/utility_components.hpp"

#include "platform/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/renderer.hpp"
#include "platform/resources.hpp"

autoCleaner::autoCleaner() { ZOLT_CALLABLE(clean); }

void autoCleaner::start()
{
    // The copy that a reloaded scene brings along goes; the first one stays.
    if (scene().findObjectsOfType<autoCleaner>().size() > 1) {
        // Returns before keepOnLoad and the timer, so the surplus copy never starts cleaning.
        scene().destroy(&gameObject());
        return;
    }
    scene().keepOnLoad(&gameObject());
    invokeRepeating("clean", 0.5f, 0.5f);
}

void autoCleaner::clean() { engine().resources().unloadUnused(); }

void selfDestroy::start() { scene().destroy(&gameObject(), timeToDie); }

void Hider::start()
{
    if (auto* r = gameObject().getComponent<engine::Renderer>(); r && r->enabled()) r->setEnabled(false);
}

void antiFog::awake() { engine().fogEnabled = false; }

SFX_miniFadeOut::SFX_miniFadeOut() { ZOLT_CALLABLE(lowerVol); }

void SFX_miniFadeOut::start() { invokeRepeating("lowerVol", timeToLower, 0.1f); }

void SFX_miniFadeOut::lowerVol()
{
    auto* s = gameObject().getComponent<engine::AudioSource>();
    if (!s) {
        // Without an audio source there is nothing to fade, so the timer ends itself.
        cancelInvoke("lowerVol");
        return;
    }
    // The step is a fixed amount, not a share: from 0.25 the sound stops at the third step.
    s->setVolume(s->volume() - 0.1f);
    if (s->volume() <= 0.f) {
        s->stop();
        cancelInvoke("lowerVol");
    }
}
