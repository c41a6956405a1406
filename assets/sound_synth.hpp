#pragma once
// The game's own sounds, generated on request from a few lines of synthesis each: music loops,
// engine loops and effects. Nothing is sampled or loaded; the same path always gives the same clip.
#include "platform/audio_clip.hpp"

namespace engine {
class BuildCache;
}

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
// Callers only read it. With a build cache, a clip made by an earlier run of the same build is
// read from its file rather than made again (a simulated battle is a process of its own).
std::shared_ptr<engine::AudioClip> keptClip(std::string_view path, engine::BuildCache* cache = nullptr);

// The clip as made, read from the build cache's file when an earlier run of this build kept it
// there, else made and written for the next run. Not kept in memory.
std::shared_ptr<engine::AudioClip> cachedClip(std::string_view path, engine::BuildCache& cache);

// Whether keptClip has made the clip already (a music loop is then handed out at once rather than
// made when it first plays).
bool clipKept(std::string_view path);

// Every path synthesizeClip knows, for tools and for resource listings.
std::vector<std::string> synthesizedClipNames();
