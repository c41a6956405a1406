#pragma once
// The first screen: brings the saved progress into the game (or writes the defaults on a
// first run) and asks for the menu a second later.
#include <memory>

#include "platform/component.hpp"
#include "platform/gui_style.hpp"

class splash : public engine::Component {
public:
    splash();

    std::shared_ptr<engine::Font> infont;
    engine::GUIStyle tmp;

    void gtfo();
    void start() override;
    void onGUI() override;
};
