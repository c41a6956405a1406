#include "platform/path_finder.hpp"

#include "platform/nav_mesh.hpp"

#include <algorithm>
#include <iostream>
#include <optional>
#include <utility>

namespace engine {

PathFinder::PathFinder(std::unique_ptr<NavMesh> mesh) : PathFinder(std::move(mesh), std::cerr) {}

PathFinder::PathFinder(std::unique_ptr<NavMesh> mesh, std::ostream& err) : m_mesh(std::move(mesh)), m_err(&err) {}

PathFinder::~PathFinder() = default;

void PathFinder::setMesh(std::unique_ptr<NavMesh> mesh) { m_mesh = std::move(mesh); }

const NavMesh* PathFinder::mesh() const { return m_mesh.get(); }

RequestId PathFinder::request(Vec3 from, Vec3 to, RouteCallback onRoute) {
    if (!onRoute) {
        *m_err << "path finder: route request without a callback ignored\n";
        return kNoRequest;
    }
    const RequestId id = m_nextId++;
    m_queue.push_back({id, from, to, std::move(onRoute)});
    return id;
}

bool PathFinder::cancel(RequestId id) {
    const auto it = std::find_if(m_queue.begin(), m_queue.end(), [id](const Request& r) { return r.id == id; });
    if (it == m_queue.end()) return false;
    m_queue.erase(it);
    return true;
}

void PathFinder::update(int budget) {
    // Only requests already queued when the frame's work starts are served now.
    std::size_t serve = m_queue.size();
    if (budget >= 0) serve = std::min(serve, std::size_t(budget));
    const RequestId lastQueued = m_queue.empty() ? kNoRequest : m_queue.back().id;
    for (std::size_t i = 0; i < serve && !m_queue.empty(); ++i) {
        // A callback may cancel later requests or queue new ones; never serve the new ones here.
        if (m_queue.front().id > lastQueued) break;
        Request req = std::move(m_queue.front());
        m_queue.pop_front();
        if (!m_mesh) continue;
        std::optional<std::vector<Vec3>> corners = m_mesh->findPath(req.from, req.to);
        if (!corners) continue;  // no ground near an end: no answer at all
        std::vector<Vec3> route;
        if (!corners->empty()) route.assign(corners->begin() + 1, corners->end());
        // Start and goal on the same spot: the goal itself is the one point to reach.
        if (route.empty() && !corners->empty()) route.push_back(corners->back());
        req.onRoute(std::move(route));
    }
}

int PathFinder::pending() const { return int(m_queue.size()); }

void PathFinder::clear() { m_queue.clear(); }

} // namespace engine
