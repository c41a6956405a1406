#pragma once
// Gathers the destination markers and the two teams' spawn points into Zolt once per battle,
// one second after the scene starts (after the removers have thinned the spawn points out).
#include "platform/component.hpp"

class AI_nodeCollector : public engine::Component {
public:
    AI_nodeCollector();

    // Fills Zolt::aiNodes, spawnersTeam1 and spawnersTeam2 from the scene.
    void doThings();
    // True once doThings has run in this scene; the spawn manager relies on the lists.
    bool collected() const { return m_collected; }

    // A number for the next bot of this battle, naming its own random stream.
    int takeBotNumber() { return m_nextBot++; }

    void start() override;

private:
    bool m_collected = false;
    int m_nextBot = 0;
};
