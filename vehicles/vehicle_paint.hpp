#pragma once
// Painting vehicles: skins on the paint layers and team colours on the team lights. The battle's
// paint components and the garage's showroom both paint through these, so a model looks the same
// wherever it stands.
namespace engine {
class GameObject;
}

// Sets a part's own material colour (each channel out of 255) with opacity 1; other vehicles that
// share the model's material keep theirs.
void setPartColor(engine::GameObject& part, float r, float g, float b);
// Paints one part with a skin's layer (1..3): its colour, or the gold material for skin 7's third
// layer. A skin outside 0..7 paints as skin 0; a layer outside 1..3 leaves the part as it is and
// gives false.
bool paintPart(engine::GameObject& part, int skin, int layer);
// Lights a team light in its team's colour: "mats/RedTeam" for team 1, "mats/BlueTeam" otherwise.
void showTeamOn(engine::GameObject& light, int team);
// Paints a whole vehicle at once: every part with a paint layer (FX_tankColor or FX_tankColor_AI)
// in the skin and every team light (Team_Indicator) in the team's colour. For a model already in
// view, e.g. when the garage tries another skin; a bot's parts so painted take no later skin.
void paintVehicle(engine::GameObject& root, int skin, int team);
