#pragma once
// The first screen: brings the saved progress into the game (or writes the defaults on a
// first run) and asks for the menu a second later.
#include <memory>
#include <string>

#include "platform/component.hpp"
#include "platform/gui_style.hpp"

namespace engine {
class Engine;
}

class splash : public engine::Component {
public:
    splash();

    std::shared_ptr<engine::Font> infont;
    engine::GUIStyle tmp;

    void gtfo();
    void start() override;
    void onGUI() override;

    // Before the splash starts: skip the wait and the cover and go straight to that scene
    // once the progress is in (a launch that names its scene).
    void goStraightTo(const std::string& scene) { m_straightTo = scene; }

private:
    std::string m_straightTo;
};

// The name of the start-up scene, where every launch begins.
inline constexpr const char* kStartScene = "start";

// Launches the game in the engine: the start-up scene with its splash and loader, then, when
// `scene` names another one, straight on to it in a start-up frame that takes no game time, so
// that scene is showing before the first real frame. Throws engine::SceneError for a bad scene file.
void launchGame(engine::Engine& engine, const std::string& scene);
