#pragma once
// The store page. It sells nothing: a title, a note from the game's maker and a way back. Four
// fingers slid together from the left half of the screen to the right half grant one hex.
#include <memory>
#include <span>

#include "platform/component.hpp"
#include "platform/gui_style.hpp"

class menu_shop : public engine::Component {
public:
    float siz = 0;
    engine::GUIStyle tmp;
    std::shared_ptr<engine::Font> infont;
    int cheatStage = 0; // 1 once four fingers rest on the left half

    void awake() override;
    void update() override;
    void onGUI() override;

    // The page's "back": the screens it covered come back and the page goes.
    void back();

private:
    std::shared_ptr<engine::Texture> m_block;
};

// One frame of the four-finger slide, from the fingers' x positions and half the larger side.
struct ShopCheat {
    int stage = 0;
    bool grant = false; // one hex this frame
    bool operator==(const ShopCheat&) const = default;
};
ShopCheat shopCheatStep(int stage, std::span<const float> fingerXs, int half);

// The lines of the maker's note, top to bottom.
std::span<const char* const> shopNote();
