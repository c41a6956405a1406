#pragma once
// The first-run tutorial of the garage menu: on a first start the player picks the first vehicle
// over a small 3D demo, then sees the battle screen with its controls labelled, and "select" takes
// the choice to the garage and saves it. Until then every start comes back here.
#include <memory>

#include "platform/component.hpp"
#include "platform/gui_style.hpp"
#include "platform/object_handle.hpp"

class menu_tutorial : public engine::Component {
public:
    float siz = 0;
    engine::GUIStyle tmp;
    std::shared_ptr<engine::Font> infont;

    void awake() override;
    void start() override;
    void onGUI() override;

private:
    void chooseFirst();
    void pick(const char* code);
    void showPicture();
    void makeDemo();
    void dropDemo();
    void fitDemoToLens(engine::GameObject& demo);

    std::shared_ptr<engine::Texture> m_block;
    engine::ObjectHandle m_demo;
};
