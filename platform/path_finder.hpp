#pragma once
// The bots' route service: agents queue requests and get their routes back, strictly in
// the order asked, during the finder's per-frame work.
#include "platform/types.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <vector>

namespace engine {

class NavMesh;

using RequestId = std::uint64_t;

class PathFinder {
public:
    // Handed the route without the start point: element 0 is the next point to reach, the
    // last element is the goal snapped onto the ground. Empty when the goal cannot be reached.
    using RouteCallback = std::function<void(std::vector<Vec3>)>;

    static constexpr RequestId kNoRequest = 0;
    static constexpr int kAllRequests = -1;

    // The mesh may be null (a map with no ground): every request is then dropped unanswered.
    explicit PathFinder(std::unique_ptr<NavMesh> mesh = nullptr);
    PathFinder(std::unique_ptr<NavMesh> mesh, std::ostream& err);
    ~PathFinder();
    PathFinder(const PathFinder&) = delete;
    PathFinder& operator=(const PathFinder&) = delete;

    // A new scene brings a new map; requests still queued are answered on the new one.
    void setMesh(std::unique_ptr<NavMesh> mesh);
    // For debug overlays and direct snapping queries; null when no mesh is loaded.
    const NavMesh* mesh() const;

    // Queues a route from `from` to `to`. When no ground lies near either end the request is
    // dropped at its turn and onRoute is never called (the agent keeps its old route).
    // An empty callback is refused with a message and kNoRequest.
    RequestId request(Vec3 from, Vec3 to, RouteCallback onRoute);

    // Withdraws a queued request (its agent died or re-planned); false if it is not queued.
    bool cancel(RequestId id);

    // The per-frame work: serves up to `budget` queued requests, oldest first (negative: all,
    // 0: none). Requests made from inside a callback wait for the next call, so one agent
    // re-planning in its callback cannot stall the frame.
    void update(int budget = kAllRequests);

    // How many requests still wait for their turn.
    int pending() const;

    // Drops every queued request without answering (scene teardown).
    void clear();

private:
    struct Request {
        RequestId id;
        Vec3 from;
        Vec3 to;
        RouteCallback onRoute;
    };

    std::unique_ptr<NavMesh> m_mesh;
    std::deque<Request> m_queue;
    RequestId m_nextId = 1;
    std::ostream* m_err;
};

} // namespace engine
