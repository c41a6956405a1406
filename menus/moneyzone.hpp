#pragma once
// The currency bar in the top right corner: the player's hexes and triangles.
#include <memory>

#include "platform/component.hpp"
#include "platform/gui_style.hpp"

class moneyzone : public engine::Component {
public:
    float siz = 0;
    engine::GUIStyle tmp;
    std::shared_ptr<engine::Font> infont;

    void awake() override;
    void onGUI() override;

private:
    std::shared_ptr<engine::Texture> m_block, m_triangle, m_hex;
};
