#pragma once
// The options screen of the garage menu: music, camera shake, the player's side, and the size and
// opacity of the on-screen controls with a sample of the stick where battle draws it. Changes take
// effect at once; "OK" (or Escape) goes back to the main screen and saves them.
#include <memory>

#include "platform/component.hpp"
#include "platform/gui_style.hpp"

class menu_options : public engine::Component {
public:
    menu_options();

    float siz = 0;
    engine::GUIStyle tmp;
    std::shared_ptr<engine::Font> infont;
    std::shared_ptr<engine::Texture> red_DpadTex; // the picture of the stick
    float controlerAlphaTest = 0;                 // opacity of the sample now
    bool hideSample = true;                       // the sample is fading out

    // Shows the sample at the chosen opacity for a second, then lets it fade.
    void showSample();
    void starhidingSample();

    void awake() override;
    void update() override;
    void onGUI() override;

private:
    // "OK" and Escape: the main screen, and the settings reach the disk.
    void close();
    void music(bool on);

    std::shared_ptr<engine::Texture> m_block;
};
