#include "menus/menu_tutorial.hpp"

#include <iostream>

#include "menus/first_run_rules.hpp"
#include "menus/garage_link.hpp"
#include "menus/menu_style.hpp"
#include "menus/topzone.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/gui.hpp"
#include "platform/prefs_store.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/texture.hpp"
#include "state/zolt.hpp"

using namespace menu_palette;

namespace {
constexpr const char* kDemo = "prefabs/firstRunDemo";
constexpr float kDemoDistance = 10.f; // the demo stands this far before the rig...
constexpr float kDemoDrop = 5.f;      // ...and this far below it
constexpr float kDemoNearLens = 8.f;  // how far before the showroom's lens it is seen
constexpr float kDemoLift = 0.5f;     // and raised so its plates clear the "more info" boxes
}

void menu_tutorial::awake()
{
    siz = float(engine().screenHeight()) * 0.1f;
    m_block = engine::Texture::solid(grey);
}

void menu_tutorial::start()
{
    engine::PrefsStore& prefs = engine::prefs();
    if (!first_run::mustRun(prefs.getNumber("firstRun").value_or(0), Zolt::playerVehicle)) return;
    std::clog << "SKIPPABLE TUTORIAL SLIDESHOW\n";
    // The marker goes to disk at once: from now on a start loads the saved progress instead of
    // writing the defaults over it.
    prefs.setInt("firstRun", 1);
    prefs.flush();
    makeDemo();
    // The second page's pictures take a few frames' time to draw: draw them while the scene starts.
    for (const char* first : {"t1", "h1"}) engine().resources().texture(first_run::pictureFor(first));
    if (auto* bar = gameObject().getComponent<topzone>()) bar->title = "welcome!";
    garage_link::setSituation(gameObject(), garage_link::kFirstRun);
}

void menu_tutorial::makeDemo()
{
    engine::GameObject* demo = engine().resources().instantiate(kDemo, &gameObject());
    if (!demo) return;
    demo->setLocalPosition({0, -5, 10});
    demo->setLocalRotation(engine::Quat(1, 0, 0, 0));
    fitDemoToLens(*demo);
    m_demo = demo;
}

// The demo is laid out for a level eye at the rig, 10 units behind it, with its vehicles under the
// two columns. The showroom looks through a lens 9 units behind the rig and pitched down, where
// that layout would sink under the floor; so the demo's pieces are moved about the lens (which
// keeps them under the columns) to stand 8 units before it, above the floor.
void menu_tutorial::fitDemoToLens(engine::GameObject& demo)
{
    const auto* cam = gameObject().getComponent<engine::Camera>();
    const float back = cam ? -cam->lensOffset().z : 0.f;
    if (back <= 0) return;
    const float k = kDemoNearLens / kDemoDistance;
    const engine::Vec3 shift(0, kDemoDrop * (1 - k) + kDemoLift, kDemoDistance * k - kDemoDistance - back);
    for (engine::GameObject* piece : demo.children()) {
        piece->setLocalPosition(shift + k * piece->localPosition());
        piece->setLocalScale(k * piece->localScale());
    }
}

void menu_tutorial::dropDemo()
{
    if (auto* demo = scene().find("firstRunDemo(Clone)")) scene().destroy(demo);
    m_demo.reset();
}

void menu_tutorial::pick(const char* code)
{
    Zolt::playerVehicle = code;
    dropDemo();
}

void menu_tutorial::onGUI()
{
    siz = float(engine().screenHeight()) * 0.1f; // follows a resized window
    if (garage_link::situation(gameObject()) != garage_link::kFirstRun) return;
    if (Zolt::playerVehicle.empty()) chooseFirst();
    else if (Zolt::playerVehicle == "t1" || Zolt::playerVehicle == "h1") showPicture();
}

void menu_tutorial::chooseFirst()
{
    auto& gui = engine().gui();
    const int h = engine().screenHeight();
    const float s = siz, cx = float(engine().screenWidth() / 2);
    tmp = menuStyle(gui, infont, m_block);
    tmp.fontSize = fontOf(0.06f, h);
    paint(tmp, grey);
    gui.box({cx - 6.25f * s, 1.1f * s, 12 * s, 2 * s}, "select your first vehicle\n\n(you still get both for free)", tmp);
    gui.box({cx - 5.25f * s, 3.2f * s, 4.5f * s, s}, "hover", tmp);
    gui.box({cx + 0.75f * s, 3.2f * s, 4.5f * s, s}, "tank", tmp);
    tmp.fontSize = fontOf(0.04f, h);
    gui.box({cx - 5 * s, 4.2f * s, 4 * s, 0.5f * s}, "\"SLAV-1N\"", tmp);
    gui.box({cx + s, 4.2f * s, 4 * s, 0.5f * s}, "\"LT-1000\"", tmp);
    paint(tmp, helpBlue);
    gui.box({cx - 4.95f * s, 4.9f * s, 3.9f * s, 0.5f * s}, "fast and dangerous", tmp);
    gui.box({cx + 1.05f * s, 4.9f * s, 3.9f * s, 0.5f * s}, "harder to destroy", tmp);
    tmp.fontSize = fontOf(0.06f, h);
    paint(tmp, grey);
    gui.box({cx - 5 * s, 8.5f * s, 4 * s, 0.8f * s}, "more info", tmp);
    gui.box({cx + s, 8.5f * s, 4 * s, 0.8f * s}, "more info", tmp);
    // Each whole column is the button: the boxes above only label it.
    tmp.background = nullptr;
    if (gui.button({cx - 5.25f * s, 3.2f * s, 4.5f * s, 8 * s}, "", tmp)) pick("h1");
    else if (gui.button({cx + 0.75f * s, 3.2f * s, 4.5f * s, 8 * s}, "", tmp)) pick("t1");
}

void menu_tutorial::showPicture()
{
    auto& gui = engine().gui();
    const int h = engine().screenHeight();
    const float s = siz, cx = float(engine().screenWidth() / 2);
    tmp = menuStyle(gui, infont, m_block);
    tmp.fontSize = fontOf(0.06f, h);
    paint(tmp, grey);
    if (gui.button({0, 0, 2 * s, s}, "back", tmp)) {
        Zolt::playerVehicle = "";
        makeDemo();
        return;
    }
    gui.box({cx - 6.25f * s, 1.1f * s, 12 * s, 8 * s}, engine().resources().texture(first_run::pictureFor(Zolt::playerVehicle)),
            tmp);
    paint(tmp, helpBlue);
    tmp.fontSize = fontOf(0.04f, h);
    const int calloutFont = tmp.fontSize;
    for (const first_run::Callout& c : first_run::callouts())
        if (first_run::showsOn(c, Zolt::playerVehicle)) {
            tmp.fontSize = fitFont(gui, c.text, c.width * s, calloutFont);
            gui.box({cx + c.x * s, c.y * s, c.width * s, 0.5f * s}, c.text, tmp);
        }
    tmp.fontSize = fontOf(0.06f, h);
    paint(tmp, darkGreen);
    if (gui.button({cx - 3 * s, 8.1f * s, 6 * s, 1.5f * s}, "select", tmp)) {
        Zolt::saveALLtheThings();
        garage_link::setSituation(gameObject(), garage_link::kMainScreen);
        garage_link::setCamToTank(gameObject(), Zolt::playerVehicle);
        if (auto* bar = gameObject().getComponent<topzone>()) bar->title = "free random reward";
    }
}
