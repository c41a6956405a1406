#pragma once
// The pictures of the on-screen battle controls, drawn by our code: the direction pad, the aim
// pad, the fire button and the special button in each team's colour, and the grey background of
// a switched-off button that shows a countdown. Paths: "gui/red_DpadTex", "gui/red_RPad",
// "gui/red_FireBtn", "gui/red_SpecBtn", the same with "blu_", and "gui/noBtn".
//
// The pads are drawn to match the control rules: the direction pad's arrows sit in the eight
// outer cells of a 3×3 grid around its dead square, and the aim pad's still strip is the middle
// fifth of its width.
#include <memory>
#include <string_view>
#include <vector>
#include <string>

#include "platform/types.hpp"

namespace engine {
class Texture;
class Resources;
class BuildCache;
} // namespace engine

// A fresh picture for one of the control paths, or nullptr for any other path.
std::shared_ptr<engine::Texture> makeControlPicture(std::string_view path);

// A picture from colours on the 0..1 scale, row by row; the game's drawn pictures end here.
std::shared_ptr<engine::Texture> pictureFromColors(int width, int height, const std::vector<engine::Color>& pixels);

// Every path makeControlPicture knows, for tests and tools.
std::vector<std::string> controlPictureNames();

// Makes the control pictures known to the resources by path. Each is made once per run; with a
// cache it is also kept there, so a later launch's first battle does not draw it again.
void addControlPictures(engine::Resources& resources, engine::BuildCache* cache = nullptr);
