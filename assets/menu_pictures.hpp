#pragma once
// The menu's pictures, drawn by our code: the currency icons "gui/triangle" and "gui/hex", and the
// tutorial's pictures of the battle screen, "gui/first/tank" and "gui/first/hover": an arena seen
// from behind the player's vehicle with the score, both armour bars, a targetted enemy and the
// on-screen controls (the battle's own control pictures) where the tutorial's callouts label them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Texture;
class Resources;
} // namespace engine

// A fresh picture for one of the paths above, or nullptr for any other path.
std::shared_ptr<engine::Texture> makeMenuPicture(std::string_view path);

// Every path makeMenuPicture knows.
std::vector<std::string> menuPictureNames();

// Makes the pictures known to the resources by path. The currency icons are drawn once per run
// and kept; the tutorial's are drawn when it starts and go with the first clean-up after it.
void addMenuPictures(engine::Resources& resources);
