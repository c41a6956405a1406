/*
 * Fills the shared lists in Zolt, one second after start, with the scene's bot markers and each
 * team's spawn points; ai_movement draws its destinations from the markers.
 */
#include "ai/ai_node_collector.hpp"

#include "battle/spawner.hpp"
#include "platform/scene.hpp"
#include "state/zolt.hpp"

AI_nodeCollector::AI_nodeCollector() { ZOLT_CALLABLE(doThings); }

void AI_nodeCollector::start() { invoke(&AI_nodeCollector::doThings, 1.0f); }

void AI_nodeCollector::doThings()
{
    m_collected = true;
    Zolt::aiNodes.clear();
    for (auto* o : scene().findAllWithTag("AI_node")) Zolt::aiNodes.emplace_back(o);

    const auto points = scene().findAllWithTag("spawner");
    // With 10 points each team gets 5 places; if 6 are red, the sixth is left out and team 2 keeps
    // one empty handle.
    const size_t half = points.size() / 2;
    Zolt::spawnersTeam1.assign(half, engine::ObjectHandle());
    Zolt::spawnersTeam2.assign(half, engine::ObjectHandle());
    size_t next1 = 0, next2 = 0;
    // Each team has N places; a scene with more points on one side leaves the extra ones out.
    for (auto* o : points) {
        auto* sp = o->getComponent<spawner>();
        // A tagged point without a spawner component counts for team 2.
        const bool red = sp && sp->team == 1;
        if (red && next1 < half) Zolt::spawnersTeam1[next1++] = o;
        else if (!red && next2 < half) Zolt::spawnersTeam2[next2++] = o;
    }
}
