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

splash::splash() { ZOLT_CALLABLE(gtfo); }

void splash::start()
{
    if (isFirstRun(engine::prefs())) Zolt::saveALLtheThings();
    else Zolt::loadALLtheThings();
    // Going straight still waits for the end of the start-up frame's starts, so the loader and
    // its music manager are ready (the music's level is read when the manager starts).
    invoke("gtfo", m_straightTo.empty() ? 1.f : 0.f);
}

void splash::gtfo()
{
    auto* o = scene().find("SceneLoader");
    auto* loader = o ? o->getComponent<SceneLoader>() : nullptr;
    if (m_straightTo.empty()) {
        if (loader) loader->LoadLevel("menu");
    } else if (loader) {
        loader->goStraightTo(m_straightTo);
    } else {
        engine().loadScene(m_straightTo);
    }
}

void splash::onGUI()
{
    if (!m_straightTo.empty()) return; // no cover on the way straight to a scene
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

void launchGame(engine::Engine& e, const std::string& scene)
{
    // An asset folder with no start-up scene (a tool's or a test's) can only load the scene itself.
    if (scene != kStartScene && !e.sceneExists(kStartScene)) {
        e.loadSceneNow(scene);
        return;
    }
    e.loadSceneNow(kStartScene);
    if (scene == kStartScene) return;
    auto* s = e.scene().findObjectOfType<splash>();
    if (!s) {
        e.loadSceneNow(scene);
        return;
    }
    s->goStraightTo(scene);
    e.frame(0.f);
}
