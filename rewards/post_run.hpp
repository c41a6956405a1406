#pragma once
// The reward screen after every battle: the battle's earnings as rows that count up, the tenfold
// boost for one hex (or the store page without one), the player's vehicle on show, and the payout,
// saved once, before the random reward box or the menu.
#include <memory>
#include <string>

#include "platform/component.hpp"
#include "platform/gui_style.hpp"
#include "platform/object_handle.hpp"
#include "rewards/reward_rows.hpp"

namespace engine {
class FieldTable;
}

class postRun : public engine::Component {
public:
    postRun();

    int rewardBase = 0;
    int rewardElite = 0;
    int rewardBoost = 0;
    int show_baseRew = 0;
    int show_eliteRew = 0;
    int show_boostRew = 0;
    int show_finalRew = 0;
    int showTarget_finalRew = 0;
    bool boosted = false; // bought, or nothing to boost
    bool canCount1 = false;
    bool canCount2 = false;
    bool canLeave = false;
    std::string randomRewTeaser = "1";
    engine::ObjectHandle displayModel;
    engine::GUIStyle tmp;
    int siz = 0;
    std::shared_ptr<engine::Font> infont;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onGUI() override;

    // Timed steps: the rows start counting, then the total.
    void startcount();
    void startcount2();
    // Redraws the random row's teaser; it pays nothing itself.
    void resetRandRewTease();
    // Pays the total, saves and leaves: once, whatever asks again before the scene changes.
    void GTFO();
    // The boost: one hex for ten times the earnings, or the store page without a hex.
    void boostReward();
    // Hands the screen over to the store page, whose "back" brings it back as it was.
    void showStore();
    // Puts the player's vehicle on show in the player's team colours.
    void spawnDisplayModel();
    // True once the payout has been made; nothing on the screen acts any more.
    bool paid() const { return m_paid; }

    static void describe(engine::FieldTable& fields);

private:
    void drawRow(float y, float height, const char* caption, int value, bool triangle);
    reward_rows::Rows rows() const { return {rewardBase, rewardElite, rewardBoost}; }
    reward_rows::Count count() const;
    void take(const reward_rows::Count& c);

    bool m_paid = false;
    std::shared_ptr<engine::Texture> m_block, m_triangle, m_hex;
};
