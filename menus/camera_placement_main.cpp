/*
 * Glides the menu camera between vehicles and trees and shows the chosen vehicle as a model the
 * player can turn. The setCam methods only set a target; fixedUpdate moves the camera towards it
 * and applies the finger drag. The model is held through a handle that is looked up before each
 * use, and an empty handle switches off both turning and the stats panel. Gesture handlers live
 * from start to onDestroy.
 */
#include "menus/camera_placement_main.hpp"

#include <cmath>

#include "menus/menu_main.hpp"
#include "menus/menu_style.hpp"
#include "menus/showroom_paint.hpp"
#include "menus/showroom_rules.hpp"
#include "platform/engine.hpp"
#include "platform/euler.hpp"
#include "platform/gui.hpp"
#include "platform/physics_components.hpp"
#include "platform/resources.hpp"
#include "state/zolt.hpp"
#include "vehicles/vehicle_stats.hpp"

using engine::Color;
using engine::Vec2;
using engine::Vec3;

void camera_placement_main::awake()
{
    siz = 0.1f * float(engine().screenHeight());
    m_fill = engine::Texture::solid({1, 1, 1, 1});
}

void camera_placement_main::start()
{
    targetPos = gameObject().position();
    if (!Zolt::playerVehicle.empty()) setCamToTank(Zolt::playerVehicle);
    auto& g = engine().gestures();
    m_downHandler = g.onFingerDown([this](const engine::Gestures::FingerDownEvent& e) {
        // Only the first finger sets the starting point; others are ignored while a drag is on.
        // Lifting any finger ends the drag.
        if (dragging) return;
        dragging = true;
        iniposX = int(std::trunc(e.position.x));
    });
    m_upHandler = g.onFingerUp([this](const engine::Gestures::FingerUpEvent&) { dragging = false; });
}

void camera_placement_main::onDestroy()
{
    // At shutdown the engine may already be gone, and there is then nothing left to unregister
    // from.
    if (!engine::Engine::exists()) return;
    auto& g = engine().gestures();
    // Zero means not registered, as when the object goes before its start has run.
    if (m_downHandler) g.removeHandler(m_downHandler);
    if (m_upHandler) g.removeHandler(m_upHandler);
    m_downHandler = m_upHandler = 0;
    destroyModel();
}

int camera_placement_main::menuSituation() const
{
    auto* menu = gameObject().getComponent<menu_main>();
    return menu ? menu->situation : 0;
}

void camera_placement_main::destroyModel()
{
    if (auto* model = displayModel.get()) scene().destroy(model);
    displayModel = {};
}

void camera_placement_main::setCamToTank(const std::string& code)
{
    engine::GameObject* anchor = scene().find(code);
    // Returning before any change keeps the current view and model for an unknown code.
    if (!anchor) return; // the menu only names vehicles that stand in the scene
    targetPos = showroom::vehicleViewPosition(anchor->position(), menuSituation());
    targetRot = showroom::vehicleViewAngles();
    // The old model goes before the new one is created, so a failed instantiate leaves an empty
    // handle.
    destroyModel();
    const Vec3 at = showroom::modelPosition(targetPos);
    engine::GameObject* model = engine().resources().instantiate("prefabs/vehicle/" + code + "/playable", at,
                                                                  engine::eulerToQuat({0, showroom::kModelYaw, 0}));
    if (!model) return;
    // A model on show stands still in the air: no gravity, no pushes.
    if (auto* body = model->getComponent<engine::Rigidbody>()) body->setKinematic(true);
    paintShowroomVehicle(*model, Zolt::playerTeam, Zolt::playerSkin);
    displayModel = model->handle();
    // The drag continues from this angle, so it must equal the yaw the model was created with.
    curDisplayRot = showroom::kModelYaw;
}

void camera_placement_main::setCamToTree(int tree)
{
    targetPos = showroom::treeViewPosition(tree);
    targetRot = showroom::treeViewAngles();
    destroyModel();
}

void camera_placement_main::fixedUpdate()
{
    engine::GameObject& o = gameObject();
    // Covers the same share of the remaining distance at each fixed step, so the camera slows down
    // as it arrives. With a share of 0.1, a distance of 10 would shrink to 9, then 8.1.
    o.setPosition(o.position() + (targetPos - o.position()) * showroom::kGlide);
    o.setLocalRotation(engine::blendRotation(o.localRotation(), engine::eulerToQuat(targetRot), showroom::kGlide));

    engine::GameObject* model = displayModel.get();
    const auto& fingers = engine().gestures().fingers();
    if (!model || !dragging || fingers.empty()) return;
    const showroom::Drag d = showroom::dragStep({curDisplayRot, iniposX}, int(std::trunc(fingers.front().position.x)));
    curDisplayRot = d.yaw;
    // The next step measures from this position, so each finger movement is counted once.
    iniposX = d.lastX;
    model->setRotation(engine::eulerToQuat({0, curDisplayRot, 0}));
}

void camera_placement_main::onGUI()
{
    siz = 0.1f * float(engine().screenHeight()); // follows a resized window
    engine::GameObject* model = displayModel.get();
    // The panel belongs to menu situation 1; elsewhere the model is shown without it.
    if (!model || menuSituation() != 1) return;
    drawStats(*model);
}

void camera_placement_main::drawStats(engine::GameObject& model)
{
    auto* stats = model.getComponent<vehicle_stats>();
    if (!stats) return;
    auto& gui = engine().gui();
    const float h = float(engine().screenHeight());
    const float s = siz;
    tmp = gui.defaultBox();
    tmp.borderLeft = tmp.borderRight = tmp.borderTop = tmp.borderBottom = 0;
    tmp.font = infont;
    tmp.fontSize = int(0.06f * h);
    tmp.alignment = engine::TextAnchor::MiddleCenter;
    tmp.background = m_fill;
    // All blocks share the one texture, so each call has to recolour it before drawing its box.
    auto block = [&](Color c, engine::Rect r) {
        m_fill->fill(c);
        gui.box(r, "", tmp);
    };
    const showroom::StatBars bars = showroom::statBars(stats->maxHP, stats->SPDMul, stats->damage, stats->vehicleTierCode);
    const Color orange = Color::from255(155, 80, 0);
    // Sizes are in units of s, a tenth of the screen height. At 1080 the panel is a square of 432
    // in the bottom left corner, with rows 108 apart.
    block(Color::from255(30, 30, 30), {0.1f * s, h - 4 * s, 4 * s, 4 * s});
    // The bar value scales the full width of 3.8 s, so 0.5 fills half the row.
    block(orange, {0.2f * s, h - 3.9f * s, bars.armour * 3.8f * s, 0.9f * s});
    block(orange, {0.2f * s, h - 2.9f * s, bars.speed * 3.8f * s, 0.9f * s});
    block(orange, {0.2f * s, h - 1.9f * s, bars.damage * 3.8f * s, 0.9f * s});
    // The reload row is always full width, because its value is given as text.
    block(Color::from255(85, 40, 0), {0.2f * s, h - 0.9f * s, 3.8f * s, 0.9f * s});

    // The labels lie over the bars and need a clear background to leave them visible.
    tmp.background = nullptr;
    tmp.alignment = engine::TextAnchor::MiddleLeft;
    gui.label({0.2f * s, h - 3.9f * s, 3.8f * s, 0.9f * s}, " armor", tmp);
    gui.label({0.2f * s, h - 2.9f * s, 3.8f * s, 0.9f * s}, " speed", tmp);
    gui.label({0.2f * s, h - 1.9f * s, 3.8f * s, 0.9f * s}, " damage", tmp);
    const std::string reload = showroom::reloadLabel(Zolt::tank_reloadTime, stats->RLDMul);
    // Drawn last because it changes the font size the other labels share.
    tmp.fontSize = fitFont(gui, reload, 3.8f * s, tmp.fontSize);
    gui.label({0.2f * s, h - 0.9f * s, 3.8f * s, 0.9f * s}, reload, tmp);
}
