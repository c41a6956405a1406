/*
 * Keeps delayed calls in one unsorted list and, on each run, calls those that have fallen due by
 * name on their owners, earliest first. Cancelling only marks entries dead; queries skip them and
 * the end of a run sweeps them out. The sequence number settles ties between equal due times in
 * the order of scheduling.
 */
#include "platform/scheduler.hpp"

#include <algorithm>
#include <iostream>

#include "platform/component.hpp"

namespace engine {

void Scheduler::add(Component* owner, std::string method, double due, float every)
{
    m_entries.push_back({owner, std::move(method), due, every, m_seq++});
}

void Scheduler::cancel(const Component* owner, std::string_view method)
{
    for (auto& e : m_entries)
        if (e.owner == owner && e.method == method) e.dead = true;
}

void Scheduler::cancelAll(const Component* owner)
{
    for (auto& e : m_entries)
        if (e.owner == owner) e.dead = true;
}

bool Scheduler::has(const Component* owner, std::string_view method) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return !e.dead && e.owner == owner && e.method == method; });
}

bool Scheduler::hasAny(const Component* owner) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return !e.dead && e.owner == owner; });
}

size_t Scheduler::size() const
{
    return size_t(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.dead; }));
}

void Scheduler::run(double now)
{
    // A called method may itself end up here; the nested run returns at once and leaves the due
    // entries to the outer loop.
    if (m_running) return;
    m_running = true;
    // A call may schedule or cancel others, so pick the earliest due entry afresh each time.
    // The cap keeps a zero-length interval from spinning forever.
    for (int guard = 0; guard < 100000; ++guard) {
        Entry* next = nullptr;
        for (auto& e : m_entries)
            if (!e.dead && e.due <= now && (!next || e.due < next->due || (e.due == next->due && e.seq < next->seq)))
                next = &e;
        if (!next) break;
        // Copied out because the call may add entries, which can move the list and leave next
        // dangling.
        Component* owner = next->owner;
        std::string method = next->method;
        // Rescheduled before the call, so that a method can cancel its own repeat. Stepping from
        // the old due time makes up missed intervals: due 1.0, every 0.25, now 1.6 runs three
        // times and leaves 1.75.
        if (next->every > 0) {
            next->due += next->every;
            next->seq = m_seq++;
        } else if (next->every < 0) {
            next->due = now + 1e-9; // no interval: once a frame
            next->seq = m_seq++;
        } else {
            next->dead = true;
        }
        if (!owner->callByName(method)) {
            std::cerr << "zolt: " << owner->typeName() << " has no method \"" << method << "\" to call\n";
            cancel(owner, method);
        }
    }
    std::erase_if(m_entries, [](const Entry& e) { return e.dead; });
    m_running = false;
}

} // namespace engine
