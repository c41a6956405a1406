#include "flow/splash.hpp"

#include "flow/scene_loader.hpp"
#include "platform/engine.hpp"
#include "platform/gui.hpp"
#include "platform/prefs_store.hpp"
#include "state/zolt.hpp"

splash::splash() { ZOLT_CALLABLE(gtfo); }

void splash::start()
{
    if (engine::prefs().getInt("firstRun") < 1) Zolt::saveALLtheThings();
    else Zolt::loadALLtheThings();
    invoke("gtfo", 1.f);
}

void splash::gtfo()
{
    if (auto* o = scene().find("SceneLoader"))
        if (auto* loader = o->getComponent<SceneLoader>()) loader->LoadLevel("menu");
}

void splash::onGUI()
{
    auto& gui = engine().gui();
    const float w = float(engine().screenWidth());
    const float h = float(engine().screenHeight());
    tmp = gui.defaultLabel();
    tmp.borderLeft = tmp.borderRight = tmp.borderTop = tmp.borderBottom = 0;
    tmp.background = nullptr;
    tmp.alignment = engine::TextAnchor::MiddleCenter;
    tmp.font = infont;
    tmp.fontSize = int(0.1f * h);
    gui.label(engine::Rect{0, 0, w, h}, "LOADING", tmp);
}
