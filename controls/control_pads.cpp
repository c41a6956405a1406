/*
 * Turns screen size, fingers and device state into one InputFrame through functions that keep no
 * state of their own. The layout supplies the rectangles that touches are tested against, and pad
 * and keys then share one direction table. Touches must be applied before devices, because devices
 * overwrite what the fingers chose. Earlier values such as the last direction come in from the
 * caller.
 */
#include "controls/control_pads.hpp"

#include <cmath>
#include <cstdlib>

namespace controls {

ControlLayout layoutControls(int width, int height, int margin, int sh, float bottomDist)
{
    const float W = float(width), H = float(height), m = float(margin), s = float(sh);
    ControlLayout l;
    // On 1920x1080 with margin 36, sh 300 and bottomDist 1, this pad is at (36, 744) and the aim
    // pad at (1584, 894).
    l.LeftRect = {m, H - s - bottomDist * m, s, s};
    l.RightRect = {W - s - m, H - 0.5f * s - bottomDist * m, s, 0.6f * s};
    // Fire lines up with the aim pad's right edge and special with its left; both take their
    // height from RightRect, which must be set first.
    l.FireRect = {W - 0.4f * s - m, l.RightRect.y - 0.6f * s, 0.4f * s, 0.4f * s};
    l.SpecialRect = {l.RightRect.x, l.FireRect.y, 0.4f * s, 0.4f * s};
    l.pauseRect = {0, 0, 0.3f * s, 0.3f * s};
    return l;
}

int directionForCell(Row row, Column column, int previous)
{
    static constexpr int table[3][3] = {
        {7, 0, 1},  // forward: left, middle, right
        {6, -2, 2}, // middle: the centre keeps what was there
        {5, 4, 3},  // back
    };
    // The enum order is the table index, so reordering Row or Column changes the directions.
    const int code = table[int(row)][int(column)];
    return code == -2 ? previous : code;
}

int padDirection(const engine::Rect& leftRect, int sh, engine::Vec2 p, int previous)
{
    // The dead square is s/3 wide around the pad's centre; both divisions are whole pixels.
    const float cx = leftRect.x + leftRect.width / 2, cy = leftRect.y + leftRect.height / 2;
    // With sh 300 and the centre at (186, 894), the square spans 136 to 236 across and 844 to 944
    // down; a finger at (250, 800) gives 1, forward-right.
    const float left = cx - float(sh / 6), top = cy - float(sh / 6);
    const float right = left + float(sh / 3), bottom = top + float(sh / 3);
    const Row row = p.y < top ? Row::Forward : p.y > bottom ? Row::Back : Row::Middle;
    const Column column = p.x < left ? Column::Left : p.x > right ? Column::Right : Column::Middle;
    return directionForCell(row, column, previous);
}

int padAim(const engine::Rect& rightRect, int sh, float x)
{
    // For sh 300 the strip is 60 pixels wide, 30 either side of the centre; its edges count as
    // hold.
    const int d = int(float(sh) * 0.2f);
    const float c = rightRect.x + 0.5f * rightRect.width;
    const float e = c - float(d / 2);
    if (x < e) return -1;
    if (x > e + float(d)) return 1;
    return 0;
}

void applyTouch(InputFrame& f, const ControlLayout& l, int sh, engine::Vec2 p, const TouchGates& g)
{
    // A closed gate lets the finger fall through to the next control instead of swallowing it.
    if (g.isPlayerAlive && l.LeftRect.contains(p)) f.direction = padDirection(l.LeftRect, sh, p, f.direction);
    else if (g.InputShowPause && l.RightRect.contains(p)) f.aim = padAim(l.RightRect, sh, p.x);
    else if (g.isPlayerAlive && g.InputShowFire && l.FireRect.contains(p)) f.fire = true;
    else if (g.isPlayerAlive && g.InputShowSpecial && l.SpecialRect.contains(p)) f.special = true;
    else if (g.InputShowPause && l.pauseRect.contains(p)) f.pause = true;
}

void applyDevices(InputFrame& f, const DeviceState& d, bool pauseButtonLive)
{
    const Row row = d.vertical > 0.5f ? Row::Forward : d.vertical < -0.5f ? Row::Back : Row::Middle;
    const Column column = d.horizontal > 0.5f ? Column::Right : d.horizontal < -0.5f ? Column::Left : Column::Middle;
    // Centred devices must not touch direction, or they would wipe out the finger's choice.
    if (row != Row::Middle || column != Column::Middle) f.direction = directionForCell(row, column, f.direction);

    // Right is tested first, so it wins when both sides are held.
    if (d.aimHori > 0.5f || d.joy[1]) f.aim = 1;
    else if (d.aimHori < -0.5f || d.joy[2]) f.aim = -1;

    if (d.joy[7] || d.rightShift || d.joy[0]) f.fire = true;
    if (d.leftAlt || d.leftShift || d.joy[3]) f.special = true;
    if (d.joy[10] || d.joy[11]) f.pause = true;
    // Desktop players reach for Escape; it works where the on-screen "] [" would.
    if (d.escape && pauseButtonLive) f.pause = true;
}

int equippedStock(int equipped, const std::array<int, 4>& inventory)
{
    if (equipped < 1 || equipped > 4) return 0;
    return inventory[size_t(equipped - 1)];
}

bool specialButtonShown(bool shown, bool isPlayerAlive, int equipped, const std::array<int, 4>& inventory)
{
    const int stock = equippedStock(equipped, inventory);
    const bool modEquipped = equipped >= 1 && equipped <= 4;
    if (!isPlayerAlive && !shown && modEquipped && stock >= 1) shown = true;
    // Runs after the switch-on so that an empty or missing mod has the last word. A living
    // player's hidden button stays hidden even with stock.
    if (!modEquipped || stock <= 0) shown = false;
    return shown;
}

std::string countdownText(float seconds)
{
    // A float such as 0.35 is stored a hair below its decimal; the nudge reads it as written,
    // so a half rounds away from zero as the number looks.
    const double tenths = std::round(double(seconds) * 10.0 * (1.0 + 1e-6));
    const long long t = std::llabs((long long)tenths);
    std::string text = std::to_string(t / 10) + "." + std::to_string(t % 10);
    // The sign is added by hand because whole-number division would lose it: -0.4 splits into 0
    // and 4.
    return tenths < 0 ? "-" + text : text;
}

} // namespace controls
