#include "flow/splash.hpp"

#include "flow/scene_loader.hpp"
#include "platform/engine.hpp"
#include "platform/gui.hpp"
#include "platform/prefs_store.hpp"
#include "state/zolt.hpp"

namespace {

// Only an absent or zero marker means a first run. Any other value, whatever type it was stored
// with (a "1" typed in by hand, a 1.0), was left by a run that got past the first start, and
// taking it for a first run would overwrite the saved progress with the defaults.
bool isFirstRun(const engine::PrefsStore& store)
{
    if (!store.contains("firstRun")) return true;
    const std::optional<double> marker = store.getNumber("firstRun");
    return marker && *marker == 0;
}

} // namespace

splash::splash() { method("gtfo", [this] { gtfo(); }); }

void splash::start()
{
    if (isFirstRun(engine::prefs())) Zolt::saveALLtheThings();
    else Zolt::loadALLtheThings();
    invoke("gtfo", 1.f);
}

void splash::gtfo()
{
    if (auto* o = engine::world().find("SceneLoader"))
        if (auto* loader = o->getComponent<SceneLoader>()) loader->LoadLevel("menu");
}

void splash::onGUI()
{
    auto& gui = engine::engine().gui();
    const float w = float(engine::engine().screenWidth());
    const float h = float(engine::engine().screenHeight());
    tmp = gui.defaultLabel();
    tmp.borderLeft = tmp.borderRight = tmp.borderTop = tmp.borderBottom = 0;
    tmp.background = nullptr;
    tmp.alignment = engine::TextAnchor::MiddleCenter;
    tmp.font = infont;
    tmp.fontSize = int(0.1f * h);
    gui.label(engine::Rect{0, 0, w, h}, "LOADING", tmp);
}
