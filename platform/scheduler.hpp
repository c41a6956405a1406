#pragma once
// Delayed calls by name: once after a delay or repeating at an interval, on scaled
// game time. A repeating call catches up when one frame spans several intervals, so a
// fade of 0.01 s steps lasts as long at 30 frames per second as at 300.
#include <string>
#include <vector>

namespace engine {

class Component;

class Scheduler {
public:
    // every > 0 repeats at that interval, 0 runs once, < 0 repeats once a frame.
    void add(Component* owner, std::string method, double due, float every);
    void cancel(const Component* owner, std::string_view method);
    void cancelAll(const Component* owner);
    bool has(const Component* owner, std::string_view method) const;
    bool hasAny(const Component* owner) const;
    // Runs every call due at or before now, in the order they fall due.
    void run(double now);
    // Calls still waiting to run.
    size_t size() const;

private:
    struct Entry {
        Component* owner;
        std::string method;
        double due;
        float every; // > 0: the interval; 0: once; < 0: once a frame
        unsigned long long seq;
        bool dead = false;
    };
    std::vector<Entry> m_entries;
    unsigned long long m_seq = 0;
    bool m_running = false;
};

} // namespace engine
