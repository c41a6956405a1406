#pragma once
// The real menu scene in a headless engine with the whole game set up, a store in memory and the
// clock at a fixed time; presses buttons as a finger would, by their caption.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/game_setup.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/prefs_store.hpp"
#include "state/zolt.hpp"
#include "tests/support/game_fixture.hpp"

class MenuFixture : public test_support::GameFixture<> {
protected:
    static constexpr const char* kStart = "2026-12-24T08:30:55+00:00";

    void SetUp() override { make(1280, 720); }
    void make(int w, int h)
    {
        closeGame();
        openStore();
        startGame({.seed = 3, .width = w, .height = h});
        eng->clock().startAt(*engine::LocalClock::parse(kStart), 0);
    }
    // A played game: the marker and a chosen vehicle.
    void played(const std::string& vehicle = "t1")
    {
        store->setInt("firstRun", 1);
        Zolt::playerVehicle = vehicle;
    }
    void open()
    {
        eng->loadSceneNow("menu");
        frames(2);
    }
    void frames(int n, const std::function<void(engine::Input&)>& feed = {})
    {
        for (int i = 0; i < n; ++i) {
            eng->input().beginFrame();
            if (feed) feed(eng->input());
            eng->frame(1.f / 60.f);
        }
    }
    void run(double seconds) { frames(int(seconds * 60 + 0.5)); }
    engine::GameObject& rig() { return *eng->scene().find("MenuCamera"); }

    // The last pass's control of this kind showing this text.
    std::optional<engine::GuiRecord> control(const std::string& text, engine::GuiRecord::Kind kind) const
    {
        for (const auto& r : eng->gui().records())
            if (r.kind == kind && r.text == text) return r;
        return std::nullopt;
    }
    std::optional<engine::GuiRecord> button(const std::string& text) const
    {
        return control(text, engine::GuiRecord::Button);
    }
    // A tap of the mouse at a GUI point (origin top left).
    void tap(engine::Vec2 p)
    {
        frames(1, [&](engine::Input& in) {
            in.mouseMove(p.x, p.y);
            in.mouseButton(0, true);
        });
        frames(1, [&](engine::Input& in) { in.mouseButton(0, false); });
        frames(1);
    }
    // Presses the n-th button of the last pass with this caption (0 the first drawn).
    void press(const std::string& text, int nth = 0)
    {
        for (const auto& r : eng->gui().records())
            if (r.kind == engine::GuiRecord::Button && r.text == text && nth-- == 0)
                return tap({r.rect.x + r.rect.width / 2, r.rect.y + r.rect.height / 2});
        ADD_FAILURE() << "no button \"" << text << "\" on screen";
    }
    bool shows(const std::string& text) const { return eng->gui().showsText(text); }
};
