#pragma once
// The random reward box's prize: drawn at the scene's first frame (a premium vehicle is the
// player's from then on), shown after the box has opened, and paid and saved on the tap that
// leaves for the menu, once.
#include <memory>
#include <string>

#include "platform/component.hpp"
#include "platform/gui_style.hpp"
#include "rewards/box_prizes.hpp"

namespace engine {
class FieldTable;
}

class randomRewGenerator : public engine::Component {
public:
    randomRewGenerator();

    int reward = 0;
    int numOfTris = 0;     // 0 a premium vehicle, 1 hexes, above 1 that many triangles
    std::string rewardTxT;
    bool hasToOpen = false;
    bool showResult = false;
    engine::GUIStyle tmp;
    int siz = 0;
    std::shared_ptr<engine::Font> infont;

    void awake() override;
    void start() override;
    void update() override;
    void onGUI() override;

    // The display name of a premium vehicle.
    static std::string getNameOfTank(const std::string& code) { return box_prizes::nameOf(code); }
    // Puts a prize in the box: its texts, what the box shows, and a vehicle owned from now on.
    void hold(const box_prizes::Prize& prize);
    void gocanopen();
    // The tap that opens the box.
    void wantsToOpen();
    void goshowing();
    // The tap that collects the prize: paid, saved, back to the menu.
    void wantsToGTFO();

    static void describe(engine::FieldTable& fields);

private:
    void tapAnywhere(const char* prompt, void (randomRewGenerator::*action)());

    bool m_paid = false;
    std::shared_ptr<engine::Texture> m_block, m_triangle, m_hex;
};
