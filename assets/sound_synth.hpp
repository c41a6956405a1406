#pragma once
// The game's own sounds, generated on request from a few lines of synthesis each: music loops,
// engine loops and effects. Nothing is sampled or loaded; the same path always gives the same clip.
#include "platform/audio_clip.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The clip behind a sound path such as "sfx/guns/3" or "music/menu", or nullptr for a path that
// names no sound. 22050 Hz mono; the caller keeps it if it wants it again.
std::shared_ptr<engine::AudioClip> synthesizeClip(std::string_view path);

// The same clip, made at most once per process and shared from then on: an explosion's or a
// respawn's sound takes millions of steps to make, and each battle (and each new engine in one
// process) asks for it again once the last one is gone. nullptr for a path that names no sound.
// Callers only read it.
std::shared_ptr<engine::AudioClip> keptClip(std::string_view path);

// Whether keptClip has made the clip already (a music loop is then handed out at once rather than
// made when it first plays).
bool clipKept(std::string_view path);

// Every path synthesizeClip knows, for tools and for resource listings.
std::vector<std::string> synthesizedClipNames();
