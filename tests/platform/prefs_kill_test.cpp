// A process killed at any moment of a flush leaves the previous snapshot or the new one,
// never a mix: every key of the file carries the same generation number.
#include "platform/prefs_store.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using engine::PrefsStore;

namespace {

constexpr int kInts = 1500;
constexpr int kFloats = 200;
constexpr int kStrings = 300;

std::string keyName(char kind, int i) {
    std::string n = std::to_string(i);
    return std::string(1, kind) + std::string(4 - n.size(), '0') + n;
}

std::string textFor(int generation) { return "generation " + std::to_string(generation) + std::string(150, '#'); }

void writeGeneration(PrefsStore& store, int generation) {
    for (int i = 0; i < kInts; ++i) store.setInt(keyName('i', i), generation);
    for (int i = 0; i < kFloats; ++i) store.setFloat(keyName('f', i), static_cast<float>(generation));
    for (int i = 0; i < kStrings; ++i) store.setString(keyName('s', i), textFor(generation));
}

// Runs in the child: saves ever newer snapshots until it is killed; tells the parent after
// the first one has been made durable.
[[noreturn]] void saveForever(const std::filesystem::path& file, int readyFd) {
    std::ostringstream err;
    auto store = PrefsStore::open(file, err);
    if (!store) _exit(3);
    int generation = store->getInt(keyName('i', 0));
    bool told = false;
    for (;;) {
        writeGeneration(*store, ++generation);
        store->flush();
        if (!store->lastError().empty()) _exit(4);
        if (!told) {
            char byte = 1;
            if (write(readyFd, &byte, 1) != 1) _exit(5);
            told = true;
        }
    }
}

// The one generation every key holds, or -1 (with the first odd key) when they differ.
int commonGeneration(const PrefsStore& store, std::string& why) {
    const int generation = store.getInt(keyName('i', 0));
    if (store.entries().size() != static_cast<size_t>(kInts + kFloats + kStrings)) {
        why = "key count " + std::to_string(store.entries().size());
        return -1;
    }
    auto odd = [&](const std::string& key) {
        why = key;
        return -1;
    };
    for (int i = 0; i < kInts; ++i)
        if (store.getInt(keyName('i', i)) != generation) return odd(keyName('i', i));
    for (int i = 0; i < kFloats; ++i)
        if (store.getFloat(keyName('f', i)) != static_cast<float>(generation)) return odd(keyName('f', i));
    for (int i = 0; i < kStrings; ++i)
        if (store.getString(keyName('s', i)) != textFor(generation)) return odd(keyName('s', i));
    return generation;
}

} // namespace

TEST(PrefsStoreKill, AKilledSaveLeavesOneWholeSnapshot) {
    test_support::TempDir dir;
    const auto file = dir / "prefs.db";
    {
        std::ostringstream err;
        auto store = PrefsStore::open(file, err);
        ASSERT_TRUE(store);
        writeGeneration(*store, 0);
        store->flush();
    }
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> pauseMicros(0, 40000);
    int lastGeneration = 0;
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            saveForever(file, fds[1]);
        }
        close(fds[1]);
        char byte = 0;
        const ssize_t got = read(fds[0], &byte, 1);
        close(fds[0]);
        // The pause only spreads the kill over different moments of the saving loop.
        if (got == 1) std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_EQ(got, 1) << "the saving child stopped early, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        std::ostringstream err;
        auto store = PrefsStore::open(file, err);
        ASSERT_TRUE(store);
        EXPECT_EQ(err.str(), "") << "the store was taken for damaged";
        std::string why;
        const int generation = commonGeneration(*store, why);
        ASSERT_GE(generation, 0) << "mixed snapshot: " << why;
        // The child reported a finished flush, so at least that snapshot must be there.
        EXPECT_GT(generation, lastGeneration);
        lastGeneration = generation;
    }
}
