#pragma once
// The showroom camera of the menu: glides between a close view of one vehicle and the view from
// above onto a vehicle tree, shows the model of that vehicle (a finger drag turns it) and, in the
// factory's vehicle view, a small panel of the vehicle's stats.
#include <memory>

#include "platform/component.hpp"
#include "platform/gestures.hpp"
#include "platform/gui_style.hpp"
#include "platform/object_handle.hpp"
#include "platform/types.hpp"

class camera_placement_main : public engine::Component {
public:
    engine::Vec3 targetPos{0};
    engine::Vec3 targetRot{0};          // Euler degrees
    bool dragging = false;
    int iniposX = 0;
    float curDisplayRot = 225;
    engine::ObjectHandle displayModel;
    std::shared_ptr<engine::Font> infont;
    float siz = 0;
    engine::GUIStyle tmp;

    // Shows one vehicle: the camera goes to its anchor and its model appears in the team's colours.
    void setCamToTank(const std::string& code);
    // Shows a tree from above; no model is left.
    void setCamToTree(int tree);

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onGUI() override;
    void onDestroy() override;

private:
    int menuSituation() const;
    void destroyModel();
    void drawStats(engine::GameObject& model);

    std::shared_ptr<engine::Texture> m_fill;
    engine::Gestures::HandlerId m_downHandler = 0;
    engine::Gestures::HandlerId m_upHandler = 0;
};
