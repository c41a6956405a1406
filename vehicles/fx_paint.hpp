#pragma once
// The paint of a vehicle model: each paintable part names its paint layer and takes a skin's
// colour for it; the team light shows the vehicle's team. The player's model paints itself with
// the garage's skin at its first frame; a bot's parts wait for the skin spawning gives their team.
#include "platform/component.hpp"
#include "vehicles/bot_paint.hpp"

namespace engine {
class FieldTable;
}

class FX_tankColor : public engine::Component {
public:
    int numCapa = 1; // paint layer 1..3, set on the model

    // Wears the player's skin (a stored skin out of range as skin 0).
    void start() override;
    // The part's own material colour, channels out of 255, opacity 1.
    void setColor(float Rc, float Gc, float Bc);
    // Paints the part in a skin now; a part so painted keeps it past its first frame.
    void wear(int skin);

    static void describe(engine::FieldTable& fields);

private:
    bool m_worn = false;
};

class FX_tankColor_AI : public engine::Component, public BotPaint {
public:
    int numCapa = 1;
    bool waiting = true; // not painted yet

    // Takes the first skin it is given and ignores every later one.
    void setUniform(int uniform) override;
    void setColor(float Rc, float Gc, float Bc);
    // Paints the part in a skin now, whether or not it was painted before; later skins are ignored.
    void wear(int skin);

    static void describe(engine::FieldTable& fields);
};

class Team_Indicator : public engine::Component {
public:
    // Shows the team of the nearest vehicle_stats above (set by spawning or the showroom first).
    void start() override;
    // Shows a team now; a light so set keeps it past its first frame.
    void show(int team);

private:
    bool m_shown = false;
};
