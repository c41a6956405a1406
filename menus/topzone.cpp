/*
 * Draws a title and an optional second line at the top centre, sized from the screen height. A
 * check repeated every second turns the stored reward time and the clock into countDown and
 * timeLeft, and onGUI() only reads those two.
 */
#include "menus/topzone.hpp"

#include "menus/free_reward.hpp"
#include "menus/garage_link.hpp"
#include "menus/menu_style.hpp"
#include "platform/engine.hpp"
#include "platform/gui.hpp"
#include "platform/texture.hpp"
#include "state/zolt.hpp"

topzone::topzone() { ZOLT_CALLABLE(dailyRewCheck); }

void topzone::awake()
{
    siz = float(engine().screenHeight()) * 0.1f;
    m_block = engine::Texture::solid(menu_palette::grey);
}

void topzone::start() { invokeRepeating(&topzone::dailyRewCheck, 0.1f, 1.f); }

void topzone::dailyRewCheck()
{
    const free_reward::Check c = free_reward::check(Zolt::nextFreeReward, engine().clock().now());
    // A new time comes back only in some cases; once stored in Zolt, the next check starts from
    // it.
    if (c.rewrite) Zolt::nextFreeReward = *c.rewrite;
    countDown = c.countDown;
    timeLeft = c.countDown ? c.timeLeft : "";
}

void topzone::onGUI()
{
    siz = float(engine().screenHeight()) * 0.1f; // follows a resized window
    if (title.empty()) return;
    auto& gui = engine().gui();
    const int W = engine().screenWidth(), H = engine().screenHeight();
    const float s = siz;
    const bool free = title.starts_with("free ");
    tmp = menuStyle(gui, infont, m_block);
    paint(tmp, menu_palette::grey);
    const bool small = free || garage_link::situation(gameObject()) == garage_link::kCustomBattle;
    tmp.fontSize = fontOf(small ? 0.06f : 0.09f, H);
    gui.label({float(W / 2) - 3 * s, 0, 6 * s, s}, title, tmp);
    // On a screen 1080 high s is 108, so this line is 432 wide, about 76 high and starts at y 108,
    // right under the title.
    const engine::Rect second{float(W / 2) - 2 * s, s, 4 * s, 0.7f * s};
    if (!subtitle.empty()) {
        tmp.fontSize = fontOf(subtitle.starts_with('"') ? 0.05f : 0.06f, H);
        gui.label(second, subtitle, tmp);
    }
    if (free && countDown) {
        tmp.fontSize = fontOf(0.06f, H);
        gui.label(second, "in: " + timeLeft, tmp);
    }
}
