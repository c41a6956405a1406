/*
 * Plays all music through the one AudioSource on its own object and changes its level in small
 * repeated steps. The level found at start becomes maxVolume, from which SetMusic and the battle
 * fade derive theirs, so start must come before the first SetMusic.
 */
#include "flow/music_manager.hpp"

#include "platform/audio_source.hpp"
#include "platform/game_object.hpp"
#include "state/zolt.hpp"

MusicManager::MusicManager()
{
    ZOLT_CALLABLE(lowerVol);
    ZOLT_CALLABLE(lowerVolForBattle);
}

engine::AudioSource* MusicManager::source() const { return gameObject().getComponent<engine::AudioSource>(); }

void MusicManager::start()
{
    if (auto* s = source()) maxVolume = s->volume();
}

void MusicManager::LowerMusic()
{
    auto* s = source();
    if (s && s->isPlaying()) invokeRepeating("lowerVol", 0.01f, 0.01f);
}

void MusicManager::lowerVol()
{
    auto* s = source();
    if (s) {
        // Each step takes a tenth of what is left: 1.0, 0.9, 0.81 and so on, passing below 0.1 at
        // the 22nd step.
        s->setVolume(s->volume() - s->volume() * 0.1f);
        if (s->volume() < 0.1f) {
            s->pause();
            cancelInvoke("lowerVol");
        }
    }
    // Stops the battle fade, which would otherwise go on changing the same volume.
    cancelInvoke("lowerVolForBattle");
}

void MusicManager::SetMusic(int mode)
{
    if (!Zolt::volMus) return;
    auto* s = source();
    if (!s) return;
    // A fade-out still running would drag the new music down and pause it.
    cancelInvoke("lowerVol");
    if (s->isPlaying()) s->pause();
    if (mode == 2) {
        if (!battleMusic.empty()) s->setClip(battleMusic.front());
        s->setVolume(maxVolume * 0.75f);
        s->play();
        invokeRepeating("lowerVolForBattle", 8.f, 0.1f);
    } else if (mode == 1 || mode == 0) {
        const auto& wanted = mode == 1 ? rewardMusic : menuMusic;
        if (s->clip() != wanted) s->setClip(wanted);
        s->setVolume(maxVolume);
        s->play();
    }
}

void MusicManager::lowerVolForBattle()
{
    auto* s = source();
    if (!s) return;
    s->setVolume(s->volume() - s->volume() * 0.1f);
    // From 0.75 of maxVolume the sixth step reaches about 0.399, which is then pinned to exactly
    // 0.4.
    if (s->volume() <= maxVolume * 0.4f) {
        s->setVolume(maxVolume * 0.4f);
        cancelInvoke("lowerVolForBattle");
    }
}
