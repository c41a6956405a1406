#pragma once
// Every change of scene goes through here: a LOADING cover fades in, two lines of the
// shuffled pool appear, then "ready!", the music is chosen for the next scene and the
// scene loads; the cover goes 0.3 s later. "postRun" → "RRG" switches at once.
#include <array>
#include <memory>
#include <string>

#include "platform/component.hpp"
#include "platform/gui_style.hpp"

class MusicManager;

class SceneLoader : public engine::Component {
public:
    SceneLoader();

    std::string prevLVL;
    int numOfLines = 0;
    bool showingLines = false;
    std::string megaString;
    std::array<std::string, 8> lines{
        "refueling tanks... done",
        "replacing broken triangles... done",
        "putting cats in boxes... done",
        "preparing infinite ammunition devices... done",
        "weapons... online",
        "it's hard out here for a... glitch",
        "loading is a lie",
        "dopefish lives",
    };
    engine::GUIStyle tmp;
    std::shared_ptr<engine::Font> infont;
    float generalAlpha = 0.f;

    // Asks for a scene change; the one way the game leaves a scene.
    void LoadLevel(const std::string& name);
    // Chooses the music for the target and loads it.
    void GTFO(const std::string& where);
    // A launch that names its scene: no cover and no fade, the music as that scene's request
    // would choose it.
    void goStraightTo(const std::string& name);
    // Clears the cover and reshuffles the line pool.
    void reset();
    void addalpha();
    void addLines();

    void start() override;
    // A cover at full opacity hides the whole world: the frame is spared drawing it.
    void lateUpdate() override;
    void onGUI() override;

private:
    MusicManager* music() const;
};
