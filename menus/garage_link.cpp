/*
 * Reaches the garage by looking up its components on the rig at each call, so no pointer is kept
 * between calls. On a rig without them, reads give the main screen or false and writes do nothing.
 */
#include "menus/garage_link.hpp"

#include "menus/camera_placement_main.hpp"
#include "menus/menu_main.hpp"
#include "menus/team_indicators.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/input.hpp"
#include "platform/scene.hpp"

namespace {
constexpr float kEscapeRearm = 0.75f; // seconds before a held Escape may act again
}

namespace garage_link {

int situation(engine::GameObject& rig)
{
    const auto* m = rig.getComponent<menu_main>();
    return m ? m->situation : kMainScreen;
}

void setSituation(engine::GameObject& rig, int state)
{
    if (auto* m = rig.getComponent<menu_main>()) m->situation = state;
}

bool takeEscape(engine::GameObject& rig)
{
    auto* m = rig.getComponent<menu_main>();
    // getKey stays true while the key is held, so the latch is what limits one long press to one
    // step.
    if (!m || !m->miraEsc || !rig.scene().engine()->input().getKey("escape")) return false;
    disarmEscape(rig);
    return true;
}

void disarmEscape(engine::GameObject& rig)
{
    auto* m = rig.getComponent<menu_main>();
    if (!m) return;
    m->miraEsc = false;
    // A rearm still pending from an earlier press would fire early and cut this rest short.
    m->cancelInvoke(&menu_main::potmirarEsc);
    m->invoke(&menu_main::potmirarEsc, kEscapeRearm);
}

void setCamToTank(engine::GameObject& rig, const std::string& code)
{
    if (auto* cam = rig.getComponent<camera_placement_main>()) cam->setCamToTank(code);
}

void refreshTreeColours(engine::Scene& scene) { refreshTreeColors(scene); }

} // namespace garage_link
