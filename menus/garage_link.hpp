#pragma once
// How the options screen and the first-run tutorial reach the garage menu they belong to: its
// screen state, its Escape latch, the showroom and the tree shapes. Every reach into the garage
// goes through here, so the screens never depend on how the garage keeps them.
#include <string>

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace garage_link {

// Screen states of the garage menu that these screens use.
inline constexpr int kMainScreen = 0;
inline constexpr int kOptions = 2;
inline constexpr int kCustomBattle = 4;
inline constexpr int kFirstRun = 8;

// The garage menu's screen state on the menu rig.
int situation(engine::GameObject& rig);
void setSituation(engine::GameObject& rig, int state);

// Escape as "back": true when the key is held and armed; it then stays disarmed for 0.75 s, so a
// held key moves back one screen at a time.
bool takeEscape(engine::GameObject& rig);
// A back-type button was pressed: Escape rests for 0.75 s as after the key.
void disarmEscape(engine::GameObject& rig);

// The showroom shows this vehicle (in the player's team colour).
void setCamToTank(engine::GameObject& rig, const std::string& code);

// Every tree shape takes its colour again (after a purchase or a change of side).
void refreshTreeColours(engine::Scene& scene);

} // namespace garage_link
