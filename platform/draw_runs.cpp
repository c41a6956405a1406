#include "platform/draw_runs.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

namespace engine {

std::vector<size_t> drawRuns(std::span<const DrawPlace> draws)
{
    const size_t n = draws.size();
    std::vector<size_t> order;
    order.reserve(n);
    std::vector<char> drawn(n, 0);
    std::vector<size_t> passed; // the draws of this sweep not drawn yet, which a later draw passes
    auto meet = [&](size_t a, size_t b) {
        if (draws[a].planesApart && draws[b].planesApart) return false;
        return glm::distance(draws[a].centre, draws[b].centre) <= draws[a].radius + draws[b].radius;
    };
    for (size_t first = 0; order.size() < n;) {
        while (drawn[first]) ++first;
        // One sweep over what is left draws one run: the nearest draw left and each of its state
        // that can come forward.
        const void* state = draws[first].state;
        passed.clear();
        for (size_t i = first; i < n; ++i) {
            if (drawn[i]) continue;
            if (draws[i].state == state && std::none_of(passed.begin(), passed.end(), [&](size_t p) { return meet(i, p); })) {
                order.push_back(i);
                drawn[i] = 1;
            } else {
                passed.push_back(i);
            }
        }
    }
    return order;
}

} // namespace engine
