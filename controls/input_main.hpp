#pragma once
// The battle's one reader of fingers, keys and gamepad. Each frame it folds them into the input
// state of Zolt (InputLeft, InputRight, InputFire, InputSpecial, InputPause), which the vehicles,
// the camera and the match manager read; each GUI pass it draws the on-screen controls in the
// player's team colours, with a grey countdown button while the gun reloads or a mod runs.
// The control size is fixed when the battle starts (a new one shows next battle); when the window
// changes size mid-battle the controls are laid out again for the new screen.
#include <memory>
#include <utility>

#include "controls/control_pads.hpp"
#include "platform/component.hpp"
#include "platform/gui_style.hpp"
#include "platform/gestures.hpp"

namespace engine {
class FieldTable;
class Texture;
class Font;
struct AudioClip;
} // namespace engine

class InputMain : public engine::Component {
public:
    InputMain();

    std::shared_ptr<engine::Texture> noBtn;
    std::shared_ptr<engine::Texture> red_DpadTex, red_RPad, red_FireBtn, red_SpecBtn;
    std::shared_ptr<engine::Texture> blu_DpadTex, blu_RPad, blu_FireBtn, blu_SpecBtn;
    int numFingers = 0;
    engine::Rect LeftRect, RightRect, FireRect, SpecialRect, pauseRect;
    int margin = 0;
    int sh = 0;
    float bottomDist = 2.0f;
    engine::GUIStyle tmp;
    std::shared_ptr<engine::Font> infont;
    std::shared_ptr<engine::AudioClip> relSnd, speSnd;
    bool relCanSound = true;
    bool speCanSound = true;
    // The player's vehicle is driven by the autopilot (zolt --autopilot): it fills the input
    // after the fingers, keys and gamepad, in this same update, so everything reads it in step.
    bool autopilot = false;

    // Re-arm the near-ready clicks; scheduled from the drawing 0.3 s after each click.
    void relCanSoundReset();
    void speCanSoundReset();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void onGUI() override;

    // The textures, the font and the clicks a battle scene sets.
    static void describe(engine::FieldTable& fields);

private:
    controls::ControlLayout layout() const;
    // Places the pads and buttons for the screen as it is now.
    void layOut();
    // Lays the controls out again when the screen has changed size since the last layout.
    void followScreen();
    // A switched-off button with its countdown; clicks once when it is about to come back.
    void countdownButton(const engine::Rect& r, float value, const std::shared_ptr<engine::AudioClip>& clip,
                         float volume, bool& canSound, void (InputMain::*reset)());
    void playOnCamera(const std::shared_ptr<engine::AudioClip>& clip, float volume);

    engine::Gestures::HandlerId m_downHandler = 0;
    engine::Gestures::HandlerId m_upHandler = 0;
    std::shared_ptr<engine::Texture> m_solid; // the 1×1 block recoloured for the pause button
    std::pair<int, int> m_laidOutFor{0, 0};   // the screen size the rectangles were placed for
};
