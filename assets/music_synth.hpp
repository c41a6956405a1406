#pragma once
// The three music loops. Each is a whole number of bars long and wraps its own tails and echoes
// over the seam, so it repeats without a gap or click.
#include "platform/audio_clip.hpp"

#include <memory>

namespace synth {

// A calm garage groove: 88 BPM, four bars of soft electric piano, bass and brushed drums.
std::shared_ptr<engine::AudioClip> menuMusic();
// A bright jingle loop for the reward screens: 120 BPM, bells over bouncing bass and claps.
std::shared_ptr<engine::AudioClip> rewardMusic();
// A driving battle beat: 140 BPM, eight bars of pulsing bass, stabs and a lead in the second half.
std::shared_ptr<engine::AudioClip> battleMusic();

} // namespace synth
