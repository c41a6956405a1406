#pragma once
// One music player for the whole run, on the loader object: menu, reward and battle
// music, fades on scaled game time, and the battle music sinking to 40 % after 8 s.
#include <memory>
#include <vector>

#include "platform/component.hpp"

namespace engine {
struct AudioClip;
class AudioSource;
} // namespace engine

class MusicManager : public engine::Component {
public:
    MusicManager();

    std::shared_ptr<engine::AudioClip> menuMusic;
    std::shared_ptr<engine::AudioClip> rewardMusic;
    std::vector<std::shared_ptr<engine::AudioClip>> battleMusic;
    float maxVolume = 1.f;

    // Starts the music of a mode: 0 menu, 1 reward, 2 battle.
    void SetMusic(int mode);
    // Fades whatever plays out and pauses it.
    void LowerMusic();
    void lowerVol();
    void lowerVolForBattle();

    void start() override;

private:
    engine::AudioSource* source() const;
};
