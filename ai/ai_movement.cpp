/*
 * Carries a bot from marker to marker. setFinalDestination draws a marker and asks the path finder
 * for a route, whose answer fills path in a later frame; the hover driver pushes toward the front
 * point and calls passPoint, and the last point stops the bot and schedules the next choice.
 * movSpeed doubles as state, 0 marking a wait or a stand to fight. Every 5 s unstuck compares
 * positions and may start over or drop a point.
 */
#include "ai/ai_movement.hpp"

#include <glm/geometric.hpp>

#include "ai/ai_node_collector.hpp"
#include "ai/ai_rules.hpp"
#include "platform/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "platform/resources.hpp"
#include "state/zolt.hpp"

bool ai::wayBlocked(const engine::Rigidbody& body, bool hover)
{
    const engine::GameObject& o = body.gameObject();
    if (hover) return body.sweepHits(o.forward(), 0.5f);
    return body.sweepHits(o.forward(), 0.2f) || body.sweepHits(o.right(), 1.0f) || body.sweepHits(-o.right(), 1.0f);
}

ai_movement::ai_movement()
{
    ZOLT_CALLABLE(setFinalDestination);
    ZOLT_CALLABLE(unstuck);
}

engine::Rigidbody* ai_movement::body() const { return gameObject().getComponent<engine::Rigidbody>(); }

engine::RandomStream& ai_movement::random() { return engine().random(engine::stream::bot(m_botNumber)); }

void ai_movement::awake()
{
    // Each bot of a battle draws from its own stream, so one bot's choices never shift another's.
    if (auto* collector = scene().findObjectOfType<AI_nodeCollector>()) m_botNumber = collector->takeBotNumber();
}

void ai_movement::start()
{
    setMovSpeed();
    invoke(&ai_movement::setFinalDestination, 1.0f);
    auto* sound = gameObject().getComponent<engine::AudioSource>();
    if (!sound) sound = gameObject().addComponent<engine::AudioSource>();
    if (sound) {
        sound->setClip(engine().resources().clip(engineClip()));
        sound->setLoop(true);
        sound->setDistanceRolloff(true, 5.0f);
        sound->setVolume(0.7f);
        sound->setPitch(1.5f);
        sound->play();
    }
    lastStuckPos = gameObject().position();
    invokeRepeating(&ai_movement::unstuck, 5.0f, 5.0f);
}

void ai_movement::onDestroy()
{
    if (m_request != engine::PathFinder::kNoRequest) engine().pathFinder().cancel(m_request);
    m_request = engine::PathFinder::kNoRequest;
}

void ai_movement::setFinalDestination()
{
    // Comes before the early returns: a stop at a marker or for a fight left movSpeed at 0, and
    // the new trip needs the cruising force back.
    setMovSpeed();
    if (destination_tactic != "rand") return;
    if (Zolt::aiNodes.empty()) return; // a map with no markers yet: the bot stands
    // The upper bound must lie outside the draw, as the result indexes the list directly: with 4
    // markers it may give 0 to 3.
    const int i = random().range(0, int(Zolt::aiNodes.size()));
    nodeFinal = Zolt::aiNodes[size_t(i)];
    if (auto* marker = nodeFinal.get()) requestRoute(marker->position());
}

void ai_movement::requestRoute(engine::Vec3 to)
{
    auto& finder = engine().pathFinder();
    // Cancelled first, so that the route to an earlier marker can't arrive later and replace the
    // newer one.
    if (m_request != engine::PathFinder::kNoRequest) finder.cancel(m_request);
    // The answer comes in a later frame; the bot may be gone by then.
    m_request = finder.request(gameObject().position(), to, [self = gameObject().handle(), this](std::vector<engine::Vec3> r) {
        if (!self.alive()) return;
        m_request = engine::PathFinder::kNoRequest;
        path = std::move(r);
    });
}

void ai_movement::passPoint(float arrival)
{
    if (path.empty() || !ai::reached(gameObject().position(), path.front(), arrival)) return;
    path.erase(path.begin());
    checkIsLast();
}

void ai_movement::checkIsLast()
{
    if (!path.empty()) return;
    movSpeed = 0;
    invoke(&ai_movement::setFinalDestination, 3.0f);
}

void ai_movement::unstuck()
{
    const engine::Vec3 here = gameObject().position();
    if (ai::barelyMoved(lastStuckPos, here) && wayBlocked()) {
        setFinalDestination();
    } else if (!path.empty()) {
        const float distance = glm::distance(here, path.front());
        // The judgement needs two checks: whether the bot cruised at both, whether the point ahead
        // is still the same, and how far off it was then and is now.
        if (ai::circlesPoint(
                {m_watching && movSpeed > 0, path.front() == m_watchedPoint, m_watchedDistance, distance, arrival()})) {
            path.erase(path.begin());
            checkIsLast();
        }
    }
    lastStuckPos = here;
    // Watched afresh from here: the point now ahead, while the bot cruises toward it.
    m_watching = !path.empty() && movSpeed > 0;
    if (m_watching) {
        m_watchedPoint = path.front();
        m_watchedDistance = glm::distance(here, m_watchedPoint);
    }
}

void ai_movement::newTargetResponse()
{
    switch (ai::targetResponse(random().range(0, 100))) {
    case ai::TargetResponse::StandAndFight: movSpeed = 0; break;
    case ai::TargetResponse::NewDestination: setFinalDestination(); break;
    case ai::TargetResponse::DriveOn: break;
    }
}

void ai_movement::targetLostResponse()
{
    // Zero also occurs during the wait at a marker, so losing a target then restores the force
    // early; the hover still gets no push along until path has points again.
    if (movSpeed == 0) setMovSpeed();
}
