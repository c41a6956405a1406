// The reward screen.
//  1. start: the rows, the model, the timed steps
//  2. counting, the boost and leaving
//  3. the screen
#include "rewards/post_run.hpp"

#include "flow/scene_loader.hpp"
#include "menus/menu_style.hpp"
#include "platform/audio_source.hpp"
#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/texture.hpp"
#include "rewards/display_model.hpp"
#include "state/battle_values.hpp"
#include "state/zolt.hpp"

using engine::Color;
using engine::Rect;
using engine::TextAnchor;

namespace {

const Color kGrey = Color::from255(30, 30, 30);
const Color kGreen = Color::from255(0, 60, 0);
const Color kOrange = Color::from255(155, 80, 0);

// Seconds: the rows wait before they count, and the total waits after them.
constexpr float kCountDelay = 0.5f;
constexpr float kTeaserFirst = 0.1f, kTeaserEvery = 0.7f;

} // namespace

postRun::postRun()
{
    ZOLT_CALLABLE(startcount);
    ZOLT_CALLABLE(startcount2);
    ZOLT_CALLABLE(resetRandRewTease);
}

void postRun::awake()
{
    siz = engine().screenHeight() / 10;
    m_block = engine::Texture::solid(kGrey);
    m_triangle = engine().resources().texture("gui/triangle");
    m_hex = engine().resources().texture("gui/hex");
}

// --- 1. start ----------------------------------------------------------------------------------

void postRun::start()
{
    const reward_rows::Rows r = reward_rows::rowsFor(Zolt::playerReward);
    rewardBase = r.base;
    rewardElite = r.elite;
    rewardBoost = r.boost;
    spawnDisplayModel();
    if (rewardBoost == 0) boosted = true; // nothing to boost
    // The earnings now belong to this screen, which pays them once.
    Zolt::playerReward = 0;
    showTarget_finalRew = reward_rows::startingCount(r).showTarget_finalRew;
    invoke(&postRun::startcount, kCountDelay);
    invokeRepeating(&postRun::resetRandRewTease, kTeaserFirst, kTeaserEvery);
}

void postRun::spawnDisplayModel()
{
    // The vehicle the battle was fought in: a stored code that is empty or unknown fought as the
    // starting tank, and a stored team out of range fought red.
    engine::GameObject* model = showVehicle(engine().resources(), battleVehicle(Zolt::playerVehicle), {0, 3, 0}, 225.f,
                                            battleTeam(Zolt::playerTeam));
    displayModel = model;
}

void postRun::startcount() { canCount1 = true; }
void postRun::startcount2() { canCount2 = true; }

void postRun::resetRandRewTease()
{
    engine::RandomStream& rng = engine().random(engine::stream::rewards);
    const int roll = rng.range(0, 5);
    randomRewTeaser = reward_rows::teaser(roll, roll == 0 ? 0 : rng.range(400, 901));
}

// --- 2. counting, the boost and leaving ---------------------------------------------------------

reward_rows::Count postRun::count() const
{
    return {show_baseRew, show_eliteRew, show_boostRew, show_finalRew,
            showTarget_finalRew, canCount1, canCount2, canLeave};
}

void postRun::take(const reward_rows::Count& c)
{
    show_baseRew = c.show_baseRew;
    show_eliteRew = c.show_eliteRew;
    show_boostRew = c.show_boostRew;
    show_finalRew = c.show_finalRew;
    showTarget_finalRew = c.showTarget_finalRew;
    canCount1 = c.canCount1;
    canCount2 = c.canCount2;
    canLeave = c.canLeave;
}

void postRun::fixedUpdate()
{
    reward_rows::Count c = count();
    const bool rowsDone = reward_rows::countStep(c, rows());
    take(c);
    if (rowsDone) invoke(&postRun::startcount2, kCountDelay);
}

void postRun::update()
{
    // Holding the pad's A leaves as soon as leaving is allowed, and pays once however long it is held.
    if (canLeave && engine().input().getJoystickButton(0)) GTFO();
}

void postRun::GTFO()
{
    if (!canLeave || m_paid) return;
    canLeave = false;
    m_paid = true;
    Zolt::tris_current += showTarget_finalRew;
    Zolt::saveALLtheThings();
    const char* next = reward_rows::nextScene(rows());
    if (auto* o = scene().find("SceneLoader"); o && o->getComponent<SceneLoader>())
        o->getComponent<SceneLoader>()->LoadLevel(next);
    else
        engine().loadScene(next); // a reward screen opened on its own (tools, tests) has no loader
}

void postRun::boostReward()
{
    // Paid means done: a boost under the loading cover would spend a hex that the save has missed
    // and count up a total that is never paid.
    if (boosted || m_paid) return;
    reward_rows::Count c = count();
    if (!reward_rows::boost(c, rows(), boosted, Zolt::hexes_current)) {
        showStore();
        return;
    }
    take(c);
    if (auto* cam = engine::Camera::mainIn(scene()); cam && cam->gameObject().parent())
        if (auto* sound = cam->gameObject().parent()->getComponent<engine::AudioSource>()) sound->play();
}

void postRun::showStore()
{
    if (auto* shop = gameObject().getComponent("menu_shop")) shop->setEnabled(true);
    if (auto* bar = gameObject().getComponent("moneyzone")) bar->setEnabled(false);
    setEnabled(false);
}

// --- 3. the screen -------------------------------------------------------------------------------

void postRun::drawRow(float y, float height, const char* caption, int value, bool triangle)
{
    auto& gui = engine().gui();
    const float s = float(siz);
    const float L = float((engine().screenWidth() - 12 * siz) / 2), half = float(engine().screenWidth() / 2);
    tmp.alignment = TextAnchor::MiddleLeft;
    gui.box({L, y, 12 * s, height}, caption, tmp);
    tmp.alignment = TextAnchor::MiddleRight;
    gui.box({half, y, 5 * s, s}, std::to_string(value), tmp);
    if (triangle) gui.label({half + 5 * s, y, 0.6f * s, 0.9f * s}, m_triangle, tmp);
}

void postRun::onGUI()
{
    siz = engine().screenHeight() / 10; // follows a resized window
    auto& gui = engine().gui();
    const int W = engine().screenWidth(), H = engine().screenHeight();
    const float s = float(siz);
    const float L = float((W - 12 * siz) / 2), half = float(W / 2);
    tmp = menuStyle(gui, infont, m_block);
    tmp.fontSize = fontOf(0.08f, H);

    if (canLeave) {
        const Color text = tmp.textColor;
        const auto block = tmp.background;
        tmp.textColor = kGrey;
        tmp.background = nullptr;
        const Rect prompt{(float(W) - 14 * s) * 0.5f, 6.7f * s, 14 * s, 4 * s};
        tmp.alignment = TextAnchor::MiddleLeft;
        gui.label(prompt, "tap here...", tmp);
        tmp.alignment = TextAnchor::MiddleRight;
        const bool go = gui.button(prompt, "...to continue", tmp);
        const bool overRows = gui.button({L, 2.3f * s, 12 * s, 2 * s}, "", tmp);
        tmp.textColor = text;
        tmp.background = block;
        if (go || overRows) GTFO();
    }

    paint(tmp, kGrey);
    drawRow(1.2f * s, s, "   base", show_baseRew, true);
    paint(tmp, kGreen);
    drawRow(2.3f * s, 2 * s, "   elite", show_eliteRew, true);

    tmp.fontSize = fontOf(0.06f, H);
    if (rewardBase > 9) {
        const auto block = tmp.background;
        tmp.background = nullptr;
        tmp.alignment = TextAnchor::MiddleRight;
        gui.box({L, 3.3f * s, 6 * s, s}, "+ random:", tmp);
        tmp.background = block;
        tmp.fontSize = fontOf(0.08f, H);
        paint(tmp, kGreen);
        gui.box({half, 3.3f * s, 5 * s, s}, randomRewTeaser, tmp);
        gui.label({half + 5 * s, 3.3f * s, 0.6f * s, 0.9f * s}, randomRewTeaser == "1" ? m_hex : m_triangle, tmp);
    } else {
        // No box after this battle; the rows below stay in the smaller font.
        paint(tmp, kGreen);
        tmp.alignment = TextAnchor::MiddleRight;
        gui.box({half, 3.3f * s, 5 * s, s}, "---", tmp);
    }

    paint(tmp, kOrange);
    drawRow(4.4f * s, s, "   boost", show_boostRew, true);
    paint(tmp, kGrey);
    drawRow(5.6f * s, s, "   total", show_finalRew, true);
    if (boosted || m_paid) return;

    // The offer: the boost row dimmed under a button, with its price.
    const Color tint = gui.color;
    gui.color.a = 0.7f;
    paint(tmp, kGrey);
    tmp.alignment = TextAnchor::MiddleCenter;
    const bool wants = gui.button({L, 4.4f * s, 12 * s, s}, "", tmp);
    gui.color = tint;
    tmp.background = nullptr;
    if (!boosted) {
        gui.label({L + 8.5f * s, 4.4f * s, 0.6f * s, 0.9f * s}, m_hex, tmp);
        tmp.alignment = TextAnchor::MiddleRight;
        gui.label({L, 4.4f * s, 8.5f * s, s}, "boost reward with 1", tmp);
    }
    tmp.background = m_block;
    if (wants) boostReward();
}

void postRun::describe(engine::FieldTable& f) { f.field("infont", &postRun::infont); }
