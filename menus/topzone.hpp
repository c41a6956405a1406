#pragma once
// The title bar at the top centre of the menu and the reward screen: the title and subtitle the
// menu writes, and the wait until the next free reward box.
#include <memory>
#include <string>

#include "platform/component.hpp"
#include "platform/gui_style.hpp"

class topzone : public engine::Component {
public:
    topzone();

    std::string title;     // the bar draws nothing while it is empty
    std::string subtitle;  // second line, "" for none
    float siz = 0;
    engine::GUIStyle tmp;
    std::shared_ptr<engine::Font> infont;
    bool countDown = false;
    std::string timeLeft;  // "hh:mm:ss"

    // Once a second: is the free reward still resting, and for how long.
    void dailyRewCheck();

    void awake() override;
    void start() override;
    void onGUI() override;

private:
    std::shared_ptr<engine::Texture> m_block;
};
