#pragma once
// The engine context: the one place that owns time, the world, delayed calls, scenes,
// resources and the device-facing services, and runs the frame.
//
// Frame order (the only place it is written down; Engine::frame follows it):
//   1. input       the app has fed this frame's events; gestures are recognised
//   2. physics     while the accumulator holds a fixed step (at most maxStepsPerFrame):
//                  starts, fixedUpdate, simulate, trigger-stay and contact-start callbacks
//   3. update      starts of new components, then update; then the path finder's work
//                  (route requests answered in the order they came)
//   4. delayed     calls scheduled by name that have fallen due (scaled time)
//   5. lateUpdate  after all updates (trigger evaluations live here); then the sound's
//                  listener moves to the main camera
//   6. render      the 3D world, when a view is attached and no opaque cover hides it
//   7. GUI pass    onGUI of every live component; the pass is recorded
//   8. destroys    objects and components destroyed during the frame go now
//   9. scene       a requested scene switch happens last
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>

#include "platform/component_registry.hpp"
#include "platform/game_time.hpp"
#include "platform/local_clock.hpp"
#include "platform/random.hpp"
#include "platform/scene.hpp"
#include "platform/scheduler.hpp"
#include "platform/world_look.hpp"

namespace engine {

class Resources;
class Gui;
class Input;
class Gestures;
class AudioDevice;
class PrefsStore;
class PathFinder;
class BuildCache;
class PhysicsBridge;

// The view seam: draws the world and the recorded GUI when a GL context exists.
class View {
public:
    virtual ~View() = default;
    virtual void renderWorld(Scene&, int width, int height) = 0;
    virtual void renderGui(Gui&, int width, int height) = 0;
};

// Raised by scene loading for a malformed file; the message names the file and the place.
struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Engine {
public:
    struct Options {
        std::filesystem::path assetRoot;
        int width = 1280, height = 720;
        uint64_t seed = 1;
    };
    explicit Engine(Options options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine (one at a time).
    static Engine& current();
    static bool exists();

    ComponentRegistry& registry() { return m_registry; }
    Scene& scene() { return m_scene; }
    GameTime& time() { return m_time; }
    Scheduler& scheduler() { return m_scheduler; }
    Resources& resources() { return *m_resources; }
    Gui& gui() { return *m_gui; }
    Input& input() { return *m_input; }
    Gestures& gestures() { return *m_gestures; }
    AudioDevice& audio() { return *m_audio; }
    // The named random stream of one system (see platform/random.hpp), derived from seed().
    RandomStream& random(std::string_view stream) { return m_random.get(stream); }
    // The run's seed: the same seed and the same input replay the same run.
    uint64_t seed() const { return m_random.seed(); }
    // The local date and time as the game sees it (a test may start or move it).
    LocalClock& clock() { return m_clock; }
    PathFinder& pathFinder() { return *m_paths; }
    // What is slow to make from a map's data, kept across scenes and launches.
    BuildCache& buildCache() { return *m_buildCache; }

    void setAudio(std::unique_ptr<AudioDevice> device);
    // The physics world joined to the scene.
    PhysicsBridge& physics() { return *m_physics; }
    void setView(View* view) { m_view = view; }

    int screenWidth() const { return m_width; }
    int screenHeight() const { return m_height; }
    void setScreenSize(int w, int h);

    // --- scenes ------------------------------------------------------------------------
    // Asks for a scene switch at the end of this frame.
    void loadScene(const std::string& name);
    // Switches now (start-up and tools); throws SceneError for a malformed file.
    void loadSceneNow(const std::string& name);
    bool sceneExists(const std::string& name) const;
    const std::string& sceneName() const { return m_sceneName; }
    std::filesystem::path scenePath(const std::string& name) const;
    // Whether a scene was loaded since the last call (handed out once): a window's clock counts
    // the load and the scene's first frame in full, as they run behind the loading cover.
    bool takeSceneLoaded() { return std::exchange(m_sceneLoaded, false); }

    // Runs one frame of unscaledDt seconds in the documented order.
    void frame(float unscaledDt);
    // Says, for this frame only, that an opaque screen will be drawn over the whole world in the
    // GUI pass (the loading cover): the world is then not drawn, except in a scene's first frame,
    // whose drawing puts its meshes and pictures up before the cover lifts. Call it before the
    // frame's rendering (an update or a lateUpdate).
    void hideWorldThisFrame() { m_worldHidden = true; }
    // Quitting the application: the app's loop ends after this frame.
    void quit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }

    // Fog flag of the loaded scene (the renderer reads it; antiFog switches it off).
    bool fogEnabled = false;
    // Sky, sunlight and fog look of the loaded scene, from its settings.
    WorldLook worldLook;
    // Whether the loaded scene's ground gets a nav mesh; a scene where no bot drives (the
    // garage's showroom) says no in its settings and is spared the build and its warning.
    bool sceneNavigation = true;

private:
    void fixedStep();
    void guiPass();
    void buildNavigation();

    Options m_options;
    ComponentRegistry m_registry;
    Scene m_scene;
    GameTime m_time;
    Scheduler m_scheduler;
    std::unique_ptr<Resources> m_resources;
    std::unique_ptr<Gui> m_gui;
    std::unique_ptr<Input> m_input;
    std::unique_ptr<Gestures> m_gestures;
    std::unique_ptr<AudioDevice> m_audio;
    std::unique_ptr<PhysicsBridge> m_physics;
    std::unique_ptr<PathFinder> m_paths;
    std::unique_ptr<BuildCache> m_buildCache;
    View* m_view = nullptr;
    RandomStreams m_random;
    LocalClock m_clock;
    int m_width, m_height;
    std::string m_sceneName;
    std::string m_pendingScene;
    bool m_quitRequested = false;
    bool m_sceneLoaded = false;
    bool m_worldHidden = false;   // this frame's world lies under an opaque cover
    bool m_sceneUndrawn = false;  // the loaded scene's world has not been drawn yet
};

// Short ways to the running engine's services, for game code.
inline Engine& engine() { return Engine::current(); }
inline GameTime& gameTime() { return Engine::current().time(); }
inline Scene& world() { return Engine::current().scene(); }
inline Resources& resources() { return Engine::current().resources(); }
inline PathFinder& pathFinder() { return Engine::current().pathFinder(); }

} // namespace engine
