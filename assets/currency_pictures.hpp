#pragma once
// The two currency pictures, drawn by our code: "gui/triangle" (the common currency) and
// "gui/hex" (the rare one), each a bright outlined shape on a clear background.
#include <memory>
#include <string_view>

namespace engine {
class Texture;
class Resources;
} // namespace engine

// A fresh picture for "gui/triangle" or "gui/hex", nullptr for any other path.
std::shared_ptr<engine::Texture> makeCurrencyPicture(std::string_view path);

// Makes them known to the resources by path.
void addCurrencyPictures(engine::Resources& resources);
