/*
 * Runs a scene change as a chain of timed calls: LoadLevel starts the fade, addalpha hands over to
 * addLines, and addLines ends in GTFO, which loads the scene and schedules the reset. The target
 * travels along this chain in prevLVL, which outside a change names the scene last asked for. The
 * object is kept across loads, so the cover and its timers outlive the old scene.
 */
#include "flow/scene_loader.hpp"

#include "flow/music_manager.hpp"
#include "platform/engine.hpp"
#include "platform/gui.hpp"
#include "platform/random.hpp"
#include "platform/texture.hpp"

using engine::Color;
using engine::Rect;

SceneLoader::SceneLoader()
{
    ZOLT_CALLABLE(reset);
    ZOLT_CALLABLE(addalpha);
    ZOLT_CALLABLE(addLines);
}

MusicManager* SceneLoader::music() const { return gameObject().getComponent<MusicManager>(); }

void SceneLoader::start()
{
    scene().keepOnLoad(&gameObject());
    reset();
}

void SceneLoader::reset()
{
    showingLines = false;
    generalAlpha = 0;
    numOfLines = 0;
    megaString.clear();
    for (int i = 0; i < int(lines.size()); ++i) {
        // Swaps each place with a random one from i onwards, possibly itself, so no line is lost
        // or doubled.
        const int j = engine().random(engine::stream::loading).range(i, int(lines.size()));
        std::swap(lines[i], lines[j]);
    }
}

void SceneLoader::LoadLevel(const std::string& name)
{
    // prevLVL still names the scene being left here. It is updated only after this test, and GTFO
    // relies on that too.
    if (name == "RRG" && prevLVL == "postRun") {
        GTFO(name);
    } else {
        invokeRepeating("addalpha", 0.02f, 0.02f);
        if (auto* m = music()) m->LowerMusic();
    }
    prevLVL = name;
}

void SceneLoader::goStraightTo(const std::string& name)
{
    prevLVL = name;
    GTFO(name);
}

void SceneLoader::addalpha()
{
    // Ten steps of 0.02 s, about 0.2 s, bring the cover to full opacity before the lines start.
    generalAlpha += 0.1f;
    if (generalAlpha >= 1.0f) {
        generalAlpha = 1.0f;
        cancelInvoke("addalpha");
        showingLines = true;
        invokeRepeating("addLines", 0.05f, 0.05f);
    }
}

void SceneLoader::addLines()
{
    // numOfLines is also the index into the shuffled pool, so the text shows its first two
    // entries.
    megaString += lines[numOfLines] + "\n";
    ++numOfLines;
    if (numOfLines >= 2) {
        cancelInvoke("addLines");
        megaString += "ready!";
        GTFO(prevLVL);
    }
}

void SceneLoader::GTFO(const std::string& where)
{
    invoke("reset", 0.3f);
    if (auto* m = music()) {
        if (where == "menu") m->SetMusic(0);
        else if (where == "postRun") m->SetMusic(1);
        else if (where == "RRG") {
            // After a fade, or when going straight there, prevLVL is already "RRG" and the reward
            // music starts. On the direct switch from "postRun" it isn't yet, so the music already
            // playing is left alone.
            if (prevLVL == "RRG") m->SetMusic(1);
        } else {
            m->SetMusic(2);
        }
    }
    engine().loadScene(where);
}

void SceneLoader::lateUpdate()
{
    // The cover's box is solid black over the whole screen, drawn on top of every other control.
    if (generalAlpha >= 1.0f) engine().hideWorldThisFrame();
}

void SceneLoader::onGUI()
{
    if (generalAlpha <= 0) return;
    auto& gui = engine().gui();
    const float w = float(engine().screenWidth());
    const float h = float(engine().screenHeight());
    gui.setOnTop(true); // the cover hides every other screen
    gui.color = Color{1, 1, 1, generalAlpha};
    tmp = gui.defaultBox();
    tmp.borderLeft = tmp.borderRight = tmp.borderTop = tmp.borderBottom = 0;
    tmp.alignment = engine::TextAnchor::MiddleCenter;
    tmp.font = infont;
    tmp.textColor = Color::from255(230, 230, 230);
    tmp.background = engine::Texture::solid(Color{0, 0, 0, 1});
    tmp.fontSize = int(0.1f * h);
    gui.box(Rect{0, 0, w, h}, "LOADING", tmp);
    if (showingLines) {
        // The second box covers the same area, so it must have no background or it would hide the
        // word LOADING.
        tmp.background = nullptr;
        tmp.fontSize = int(0.04f * h);
        tmp.alignment = engine::TextAnchor::UpperLeft;
        gui.box(Rect{0, 0, w, h}, megaString, tmp);
    }
    // Colour and on-top state belong to the shared GUI and are put back for whatever draws next.
    gui.color = Color{1, 1, 1, 1};
    gui.setOnTop(false);
}
