#pragma once
// The lock-on markers drawn by our code: "gui/targetted1" in the red team's colour and
// "gui/targetted2" in the blue team's, a square of corner brackets around a ring with a dot in
// the middle, outlined dark so it reads on sky and on sand alike.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Texture;
class Resources;
} // namespace engine

// A fresh marker for one of the two paths, or nullptr for any other path.
std::shared_ptr<engine::Texture> makeTargetPicture(std::string_view path);

// Both marker paths, for tests and tools.
std::vector<std::string> targetPictureNames();

// Makes the markers known to the resources by path (each made once per run).
void addTargetPictures(engine::Resources& resources);
