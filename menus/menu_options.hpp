#pragma once
// The options screen of the garage menu: music, camera shake, the player's side, and the size and
// opacity of the on-screen controls with a sample of the stick where battle draws it. Changes take
// effect at once; "OK" (or Escape) goes back to the main screen and saves them.
#include <memory>

#include "platform/component.hpp"
#include "platform/gui_style.hpp"

class menu_main;

// The sample's picture and opacity are the garage's (menu_main's red_DpadTex, controlerAlphaTest,
// hideSample, showSample): this screen only draws them.
class menu_options : public engine::Component {
public:
    float siz = 0;
    engine::GUIStyle tmp;
    std::shared_ptr<engine::Font> infont;

    void awake() override;
    void update() override;
    void onGUI() override;

private:
    // "OK" and Escape: the main screen, and the settings reach the disk.
    void close();
    void music(bool on);
    menu_main* garage() const;

    std::shared_ptr<engine::Texture> m_block;
};
