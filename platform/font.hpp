#pragma once
// The game has one typeface; a Font is a light handle naming it, carried by GUI styles.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Font {
public:
    explicit Font(std::string name = "DejaVu Sans") : m_name(std::move(name)) {}

    // The face every Gui bakes; styles hold a handle so scene data can name a font.
    static std::shared_ptr<Font> dejaVuSans() { return std::make_shared<Font>(); }
    // Where the Debian package installs the face.
    static std::filesystem::path defaultFacePath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }
    // Shown in messages and kept for scene files.
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
};

} // namespace engine
