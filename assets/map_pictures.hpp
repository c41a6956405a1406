#pragma once
// The battle set-up's map pictures, "gui/maps/" + a battle scene's name: the scene's arena rendered
// from its own data, seen from the side at a slant with the red base on the left and the blue one
// on the right: the relief and its ground picture, the walls, the rocks, ramps and mesas, and what
// the scene's mode puts on it (the capture points of Control, the reactor and its track of
// Reactor push), with the spawn points in their team's colour.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/scene_file.hpp"

namespace engine {
class BuildCache;
class Resources;
class Texture;
} // namespace engine
struct MapPlan;

// Width and height of a map picture: the set-up screen's picture box is twice as wide as high.
inline constexpr int kMapPictureWidth = 512;
inline constexpr int kMapPictureHeight = 256;

// The picture of one scene: its map, that map's ground picture and the scene's objects.
std::shared_ptr<engine::Texture> renderMapPicture(const MapPlan& map, const engine::Texture& ground,
                                                  const std::vector<engine::SceneFile::OutlineObject>& objects);

// Serves "gui/maps/<scene>" for every scene file that holds a map; each is made once per run.
void addMapPictures(engine::Resources& resources, engine::BuildCache& cache);
