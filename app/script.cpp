// Automation scripts.
//  1. parsing and checking the lines
//  2. running them frame by frame
//  3. the state dump
#include "app/script.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/options.hpp"
#include "battle/battle_report.hpp"
#include "battle/match_rules.hpp"
#include "platform/engine.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/text_format.hpp"
#include "platform/virtual_pad.hpp"
#include "state/zolt_fields.hpp"

// --- 1. parsing --------------------------------------------------------------------------

namespace {

// Any of these separates words, and a line of nothing else is blank (tabs, and the carriage
// returns a file converted to CRLF twice is left with).
constexpr const char* kBlanks = " \t\r\n\f\v";

// Each pass finds the next word's start and then its end, so runs of blanks never give an empty
// word: "click 10  20" becomes click, 10, 20. A line of blanks gives an empty list.
std::vector<std::string> splitWords(const std::string& s)
{
    std::vector<std::string> out;
    size_t pos = 0;
    while ((pos = s.find_first_not_of(kBlanks, pos)) != std::string::npos) {
        const size_t end = s.find_first_of(kBlanks, pos);
        out.push_back(s.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end;
    }
    return out;
}

std::string trimEnd(std::string s)
{
    const auto last = s.find_last_not_of(kBlanks);
    s.erase(last == std::string::npos ? 0 : last + 1);
    return s;
}

// The text after the first n words of a line, with "\n" standing for a line break.
std::string restAfter(const std::string& line, size_t n)
{
    // Works on the raw line, so blanks inside the text survive: "expect text GAME  OVER" with n =
    // 2 gives "GAME  OVER" with both spaces. Fewer than n words, or nothing after them, gives an
    // empty string.
    size_t pos = 0;
    for (size_t i = 0; i < n; ++i) {
        pos = line.find_first_not_of(kBlanks, pos);
        pos = line.find_first_of(kBlanks, pos);
        if (pos == std::string::npos) return "";
    }
    pos = line.find_first_not_of(kBlanks, pos);
    if (pos == std::string::npos) return "";
    const std::string rest = trimEnd(line.substr(pos));
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += rest[i];
        }
    }
    return out;
}

// Far enough for any wait the game has, near enough that the clock's year stays four digits.
constexpr double kMaxClockAdvance = 1e11;

// Numbers in a script are finite: a wait of nan or inf would never end.
bool isNumber(const std::string& s) { return parseFinite(s).has_value(); }
bool isTime(const std::string& s) { return isNumber(s) && *parseFinite(s) >= 0; }
bool isInt(const std::string& s) { return engine::parseInt(s).has_value(); }

// The analogue controls a `pad axis` line names.
std::optional<engine::ControllerAxis> padAxis(const std::string& name)
{
    using A = engine::ControllerAxis;
    static const std::pair<const char*, A> kAxes[] = {{"leftx", A::LeftX},   {"lefty", A::LeftY},
                                                       {"rightx", A::RightX}, {"righty", A::RightY},
                                                       {"triggerleft", A::TriggerLeft}, {"triggerright", A::TriggerRight}};
    for (const auto& [n, a] : kAxes)
        if (name == n) return a;
    return std::nullopt;
}

// Checks one line's words; returns "" when fine, else what is wrong.
std::string checkCommand(Script::Command& c)
{
    // w and k refer into c.words. The branches that rebuild the words do so last: the braced list
    // copies its strings before the old vector is replaced. tick indexes the rebuilt layout, so a
    // change to it has to be made in both places.
    const auto& w = c.words;
    const std::string& k = w[0];
    auto need = [&](size_t n) { return w.size() == n; };
    if (k == "wait") return need(2) && isTime(w[1]) ? "" : "usage: wait SECONDS (a finite number >= 0)";
    if (k == "frames") return need(2) && isInt(w[1]) && *engine::parseInt(w[1]) >= 0 ? "" : "usage: frames N";
    if (k == "click") return need(3) && isNumber(w[1]) && isNumber(w[2]) ? "" : "usage: click X Y";
    if (k == "touch")
        return need(5) && (w[1] == "down" || w[1] == "move" || w[1] == "up") && isInt(w[2]) && isNumber(w[3]) &&
                       isNumber(w[4])
                   ? ""
                   : "usage: touch down|move|up ID X Y";
    if (k == "key") {
        // Taken from the raw text so that a name may hold blanks: "key down left shift" becomes
        // key, down, "left shift".
        const std::string name = restAfter(c.text, 2);
        if (w.size() < 3 || (w[1] != "down" && w[1] != "up")) return "usage: key down|up NAME";
        c.words = {k, w[1], name};
        return "";
    }
    if (k == "axis")
        return need(3) && isNumber(w[2]) ? "" : "usage: axis NAME VALUE";
    if (k == "joy")
        return need(3) && (w[1] == "down" || w[1] == "up") && isInt(w[2]) && *engine::parseInt(w[2]) >= 0 &&
                       *engine::parseInt(w[2]) <= 11
                   ? ""
                   : "usage: joy down|up N (N from 0 to 11)";
    if (k == "press") {
        const std::string text = restAfter(c.text, 1);
        if (text.empty()) return "usage: press TEXT";
        c.words = {k, text};
        return "";
    }
    if (k == "where") {
        const std::string text = restAfter(c.text, 1);
        if (text.empty()) return "usage: where TEXT";
        c.words = {k, text};
        return "";
    }
    if (k == "pad") {
        if (need(2) && (w[1] == "plug" || w[1] == "unplug")) return "";
        if (need(3) && (w[1] == "down" || w[1] == "up") && isInt(w[2]) && *engine::parseInt(w[2]) >= 0 &&
            *engine::parseInt(w[2]) <= 15)
            return "";
        if (need(4) && w[1] == "axis" && padAxis(w[2]) && isNumber(w[3])) return "";
        return "usage: pad plug | pad unplug | pad down|up N (0 to 15) | pad axis leftx|lefty|rightx|righty|"
               "triggerleft|triggerright VALUE";
    }
    if (k == "tap") return need(3) && isNumber(w[1]) && isNumber(w[2]) ? "" : "usage: tap X Y";
    if (k == "swipe")
        return need(6) && isNumber(w[1]) && isNumber(w[2]) && isNumber(w[3]) && isNumber(w[4]) && isTime(w[5])
                   ? ""
                   : "usage: swipe X1 Y1 X2 Y2 SECONDS (a finite number >= 0)";
    if (k == "screenshot") return need(2) && w[1].find('/') == std::string::npos ? "" : "usage: screenshot NAME";
    if (k == "dump") return need(1) ? "" : "usage: dump";
    if (k == "resize")
        return need(3) && isInt(w[1]) && isInt(w[2]) && *engine::parseInt(w[1]) >= 64 && *engine::parseInt(w[1]) <= 8192 &&
                       *engine::parseInt(w[2]) >= 64 && *engine::parseInt(w[2]) <= 8192
                   ? ""
                   : "usage: resize WIDTH HEIGHT (whole pixels from 64 to 8192)";
    if (k == "clock")
        return need(3) && w[1] == "advance" && isTime(w[2]) && *parseFinite(w[2]) <= kMaxClockAdvance
                   ? ""
                   : "usage: clock advance SECONDS (a finite number from 0 to 1e11)";
    if (k == "expect") {
        if (w.size() >= 3 && w[1] == "scene") return need(3) ? "" : "usage: expect scene NAME";
        if (w.size() >= 3 && (w[1] == "text" || w[1] == "no-text")) {
            c.words = {k, w[1], restAfter(c.text, 2)};
            return "";
        }
        if (w.size() >= 3 && w[1] == "field") {
            // An unknown field is reported while parsing, not when the line is reached. The value
            // may be left out: "expect field NAME" stores an empty fourth word and passes when the
            // field's text is empty.
            if (!zoltFieldText(w[2])) return "no game-state field named \"" + w[2] + "\"";
            c.words = {k, w[1], w[2], restAfter(c.text, 3)};
            return "";
        }
        return "usage: expect scene NAME | expect text TEXT | expect no-text TEXT | expect field NAME VALUE";
    }
    if (k == "wait-for") {
        // The last word is the timeout and all before it is the text. For "wait-for text GAME OVER
        // 5", middle starts as "GAME OVER 5" and is cut at its last blank to "GAME OVER". Needing
        // four words ensures there is a blank to cut at. A text ending in a number needs its own
        // timeout after it: "wait-for text Level 5" waits five seconds for "Level".
        if (w.size() >= 4 && (w[1] == "scene" || w[1] == "text" || w[1] == "no-text") && isTime(w.back())) {
            std::string middle = restAfter(c.text, 2);
            middle = trimEnd(middle.substr(0, middle.find_last_of(kBlanks)));
            c.words = {k, w[1], middle, w.back()};
            return "";
        }
        return "usage: wait-for scene NAME TIMEOUT | wait-for text TEXT TIMEOUT | wait-for no-text TEXT TIMEOUT (a "
               "finite number of seconds >= 0)";
    }
    return "unknown command \"" + k + "\"";
}

} // namespace

// Stops at the first bad line, so a script is accepted whole or not at all. A text with no
// commands is accepted and finishes on its first tick. The line number in a message counts blank
// and comment lines too, to match what an editor shows.
std::optional<Script> Script::parse(const std::string& text, const std::string& name, std::string& error)
{
    Script s;
    s.m_name = name;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        line = trimEnd(line);
        const auto first = line.find_first_not_of(kBlanks);
        // A # starts a comment only as the first character after any blanks; later in a line it
        // belongs to the text, as in "press #1". Skipping blank lines here also guarantees
        // checkCommand a first word to read.
        if (first == std::string::npos || line[first] == '#') continue;
        Command c{n, line.substr(first), splitWords(line)};
        if (const std::string why = checkCommand(c); !why.empty()) {
            error = name + ":" + std::to_string(n) + ": " + why + "\n  " + line;
            return std::nullopt;
        }
        s.m_commands.push_back(std::move(c));
    }
    return s;
}

std::optional<Script> Script::load(const std::filesystem::path& file, std::string& error)
{
    std::error_code ec;
    // The folder test comes first because on some systems a folder opens like a file and then
    // reads as nothing, which would pass as an empty script. With the error_code overload a failed
    // lookup does not throw but goes on to the open below.
    if (std::filesystem::is_directory(file, ec)) {
        error = "the script " + file.string() + " is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the script " + file.string();
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), file.string(), error);
}

// --- 2. running --------------------------------------------------------------------------

bool Script::fail(const Command& c, const std::string& seen, const Host& host)
{
    // Always returns false; callers write "return fail(...), m_status", where the comma drops that
    // value and hands back the status just set to Failed. The status stays that way: later calls
    // of tick and afterFrame return it without carrying out anything.
    std::ostream& err = host.err ? *host.err : std::cerr;
    err << m_name << ":" << c.line << ": failed: " << c.text << "\n  seen: " << seen << "\n";
    m_status = Status::Failed;
    return false;
}

namespace {

// Puts the texts on one message line, with line breaks inside a text shown as slashes:
// "GAME\nOVER" and "OK" give "GAME/OVER" | "OK".
std::string textsSeen(engine::Engine& e)
{
    std::string out;
    for (const auto& t : e.gui().texts()) {
        if (!out.empty()) out += " | ";
        std::string one = t;
        for (auto& ch : one)
            if (ch == '\n') ch = '/';
        out += "\"" + one + "\"";
    }
    return out.empty() ? "no text on screen" : out;
}

// The control drawn with this text in the last pass (a caption, or one line of it): the topmost
// button, else the topmost control of any kind.
const engine::GuiRecord* controlWithText(engine::Engine& e, const std::string& text)
{
    // A later match replaces an earlier one, so the last record wins. The result points into the
    // GUI's own records; tick uses it at once and never keeps it over a frame.
    const engine::GuiRecord* any = nullptr;
    const engine::GuiRecord* button = nullptr;
    auto shows = [&](const std::string& caption) {
        std::istringstream lines(caption);
        for (std::string line; std::getline(lines, line);)
            if (line == text) return true;
        // Needed for a text that itself has a line break, which no single line from getline can
        // equal.
        return caption == text;
    };
    for (const auto& rec : e.gui().records()) {
        if (!shows(rec.text)) continue;
        any = &rec;
        if (rec.kind == engine::GuiRecord::Button) button = &rec;
    }
    return button ? button : any;
}

// The finger scripts tap and swipe with: far from the ids a touch line would use.
constexpr int kScriptFinger = 100;

} // namespace

bool Script::takesScreenshots() const
{
    return std::any_of(m_commands.begin(), m_commands.end(),
                       [](const Command& c) { return !c.words.empty() && c.words[0] == "screenshot"; });
}

// Runs commands until one needs a frame to pass. Such a command returns without advancing m_next
// and is entered again next frame, its progress held in m_waitUntil, m_framesLeft, m_clickPhase or
// m_pendingScreenshot. Commands share these fields, so each must be back at its idle value (-1,
// -1, 0, false) before the next line starts. Commands that need no frame, such as expect, dump and
// where, run back to back in the same call and see what the previous frame left.
Script::Status Script::tick(engine::Engine& e, const Host& host)
{
    auto& input = e.input();
    const double now = e.time().unscaledTime;
    while (m_status == Status::Running) {
        if (m_next >= m_commands.size()) {
            m_status = Status::Finished;
            break;
        }
        const Command& c = m_commands[m_next];
        const auto& w = c.words;
        const std::string& k = w[0];
        if (k == "wait") {
            // A negative value means the wait has not begun, so the deadline is fixed on the first
            // visit only.
            if (m_waitUntil < 0) m_waitUntil = now + *engine::parseFloat(w[1]);
            // The small tolerance covers rounding in summed frame times. With a deadline of 2.5, a
            // frame at 2.4999995 passes; without it the wait would last one frame more. A wait of
            // 0 goes through in the same frame.
            if (now + 1e-6 < m_waitUntil) return m_status;
            m_waitUntil = -1;
        } else if (k == "frames") {
            // Counts down one per call: for "frames 2" the first call leaves 1, the second leaves
            // 0, and the third resets to -1 and goes on, so exactly two frames run in between.
            // "frames 0" costs none.
            if (m_framesLeft < 0) m_framesLeft = *engine::parseInt(w[1]);
            if (m_framesLeft > 0) {
                --m_framesLeft;
                return m_status;
            }
            m_framesLeft = -1;
        } else if (k == "click" || k == "press") {
            // A press is a click at the centre of the control drawn with its text.
            if (m_clickPhase == 0) {
                // A click takes two frames: phase 0 moves the mouse and presses, phase 1 releases,
                // and phase 2 only resets and lets the next line run. Code that looks at the
                // button once per frame thus sees it both down and up.
                float x, y;
                if (k == "click") {
                    x = *engine::parseFloat(w[1]);
                    y = *engine::parseFloat(w[2]);
                } else {
                    // Looks at the controls of the last pass and does not wait, so a script that
                    // presses something still on its way needs a wait-for first. The control is
                    // looked up once; the release sends no new position.
                    const engine::GuiRecord* rec = controlWithText(e, w[1]);
                    if (!rec)
                        return fail(c, "no control drawn with the text \"" + w[1] + "\"; " + textsSeen(e), host), m_status;
                    x = rec->rect.x + rec->rect.width * 0.5f;
                    y = rec->rect.y + rec->rect.height * 0.5f;
                }
                input.mouseMove(x, y);
                input.mouseButton(0, true);
                m_clickPhase = 1;
                return m_status;
            }
            if (m_clickPhase == 1) {
                input.mouseButton(0, false);
                m_clickPhase = 2;
                return m_status;
            }
            m_clickPhase = 0;
        } else if (k == "tap") {
            // Down in one frame, up at the same point in the next: a tap to the gesture recogniser.
            using P = engine::Touch::Phase;
            const float x = *engine::parseFloat(w[1]), y = *engine::parseFloat(w[2]);
            if (m_clickPhase == 0) {
                input.touchEvent(kScriptFinger, P::Began, x, y);
                m_clickPhase = 1;
                return m_status;
            }
            if (m_clickPhase == 1) {
                input.touchEvent(kScriptFinger, P::Ended, x, y);
                m_clickPhase = 2;
                return m_status;
            }
            m_clickPhase = 0;
        } else if (k == "swipe") {
            // The finger goes down at the start, moves in a straight line each frame and is lifted at
            // the end once the time has passed.
            using P = engine::Touch::Phase;
            const float x1 = *engine::parseFloat(w[1]), y1 = *engine::parseFloat(w[2]);
            const float x2 = *engine::parseFloat(w[3]), y2 = *engine::parseFloat(w[4]);
            const double seconds = *engine::parseFloat(w[5]);
            if (m_clickPhase == 0) {
                input.touchEvent(kScriptFinger, P::Began, x1, y1);
                m_gestureStart = now;
                m_clickPhase = 1;
                return m_status;
            }
            if (m_clickPhase == 1) {
                // t is the share of the time that has passed. For "swipe 100 200 300 200 0.5", a
                // quarter second in gives t = 0.5 and a move to (200, 200). Zero seconds counts as
                // complete, which avoids the division and lifts the finger on the next call. The
                // end is sent as x2, y2 themselves, so rounding in f cannot shift it.
                const double t = seconds > 0 ? (now - m_gestureStart) / seconds : 1.0;
                if (t + 1e-6 < 1.0) {
                    const float f = float(t);
                    input.touchEvent(kScriptFinger, P::Moved, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
                } else {
                    input.touchEvent(kScriptFinger, P::Ended, x2, y2);
                    m_clickPhase = 2;
                }
                return m_status;
            }
            m_clickPhase = 0;
        } else if (k == "touch" || k == "key" || k == "axis" || k == "joy") {
            // Each input line takes one frame, so the game sees it before the next line.
            if (m_clickPhase == 0) {
                if (k == "touch") {
                    using P = engine::Touch::Phase;
                    const P phase = w[1] == "down" ? P::Began : w[1] == "move" ? P::Moved : P::Ended;
                    input.touchEvent(*engine::parseInt(w[2]), phase, *engine::parseFloat(w[3]), *engine::parseFloat(w[4]));
                } else if (k == "key") {
                    input.keyEvent(w[2], w[1] == "down");
                } else if (k == "axis") {
                    input.setAxisOverride(w[1], *engine::parseFloat(w[2]));
                } else {
                    input.joyButton(*engine::parseInt(w[2]), w[1] == "down");
                }
                m_clickPhase = 1;
                return m_status;
            }
            m_clickPhase = 0;
        } else if (k == "screenshot") {
            // m_next stays on this line: afterFrame takes the picture, clears the flag and moves
            // on. That keeps later lines from running before the frame to be captured is drawn.
            if (!m_pendingScreenshot) {
                m_pendingScreenshot = true;
                return m_status; // taken after this frame is drawn
            }
            return m_status;
        } else if (k == "where") {
            // Where a driver outside the game (a real mouse) should click: the centre of the control.
            const engine::GuiRecord* rec = controlWithText(e, w[1]);
            if (!rec) return fail(c, "no control drawn with the text \"" + w[1] + "\"; " + textsSeen(e), host), m_status;
            // Prints one compact JSON line with whole numbers: a control at x = 100 with width 51
            // has its centre at 125.5 and gives 126. std::endl flushes, so a program reading
            // through a pipe gets the line at once.
            nlohmann::ordered_json j;
            j["where"] = w[1];
            j["x"] = std::lround(rec->rect.x + rec->rect.width * 0.5f);
            j["y"] = std::lround(rec->rect.y + rec->rect.height * 0.5f);
            (host.out ? *host.out : std::cout) << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                                               << std::endl;
        } else if (k == "pad") {
            // The pad goes through SDL's device path, so its events arrive with the next frame's pump.
            if (!host.pad) return fail(c, "pad lines need a window; headless runs press with joy lines", host), m_status;
            if (m_clickPhase == 0) {
                std::string error;
                bool ok = true;
                if (w[1] == "plug") ok = host.pad->plug(error);
                else if (w[1] == "unplug") host.pad->unplug();
                else if (w[1] == "axis") ok = host.pad->axis(*padAxis(w[2]), *engine::parseFloat(w[3]), error);
                else ok = host.pad->button(*engine::parseInt(w[2]), w[1] == "down", error);
                if (!ok) return fail(c, error, host), m_status;
                m_clickPhase = 1;
                return m_status;
            }
            m_clickPhase = 0;
        } else if (k == "resize") {
            if (!host.resize) return fail(c, "resize lines are for headless runs; a window is resized by dragging it or with F11", host), m_status;
            // No frame is spent here: a press or where on the next line works from the controls of
            // the last drawn pass, so a script should let a frame go by first.
            host.resize(int(*engine::parseInt(w[1])), int(*engine::parseInt(w[2])));
        } else if (k == "dump") {
            (host.out ? *host.out : std::cout) << dumpState(e, host.dumpClock) << std::endl;
        } else if (k == "clock") {
            e.clock().advance(*parseFinite(w[2]));
        } else if (k == "expect") {
            // expect tests once, against what the previous frame left, and fails straight away;
            // wait-for is the form that gives the game time.
            if (w[1] == "scene" && e.sceneName() != w[2]) return fail(c, "scene \"" + e.sceneName() + "\"", host), m_status;
            if (w[1] == "text" && !e.gui().showsText(w[2])) return fail(c, textsSeen(e), host), m_status;
            if (w[1] == "no-text" && e.gui().showsText(w[2])) return fail(c, textsSeen(e), host), m_status;
            if (w[1] == "field") {
                // Compared as text, not as a number: an expected 1.0 does not match a field shown
                // as 1.
                const std::string v = zoltFieldText(w[2]).value_or("");
                if (v != w[3]) return fail(c, w[2] + " = " + v, host), m_status;
            }
        } else if (k == "wait-for") {
            // The condition is tested before the deadline, so it still passes on the frame where
            // time runs out. With a timeout of 0 the deadline is now, and an unmet condition fails
            // on the first call, just as expect would.
            const bool met = w[1] == "scene"  ? e.sceneName() == w[2]
                             : w[1] == "text" ? e.gui().showsText(w[2])
                                              : !e.gui().showsText(w[2]);
            if (!met) {
                if (m_waitUntil < 0) m_waitUntil = now + *engine::parseFloat(w[3]);
                if (now + 1e-6 >= m_waitUntil)
                    return fail(c, w[1] == "scene" ? "scene \"" + e.sceneName() + "\"" : textsSeen(e), host), m_status;
                return m_status;
            }
            // Reset here because a leftover deadline would cut short the next wait or wait-for.
            m_waitUntil = -1;
        }
        ++m_next;
    }
    return m_status;
}

Script::Status Script::afterFrame(engine::Engine&, const Host& host)
{
    if (m_pendingScreenshot && m_status == Status::Running) {
        m_pendingScreenshot = false;
        const Command& c = m_commands[m_next];
        std::string error;
        // A run without a screenshot hook fails here as well. The order of the || keeps an empty
        // std::function from being called, which would throw.
        if (!host.screenshot || !host.screenshot(c.words[1], error)) return fail(c, error, host), m_status;
        // Advanced here and not in tick, so the next tick starts on the following line.
        ++m_next;
    }
    return m_status;
}

// --- 3. the state dump -------------------------------------------------------------------

std::string dumpState(engine::Engine& e, bool withClock)
{
    // ordered_json keeps the keys in the order they are added, so the dumps of two runs can be
    // compared as text.
    nlohmann::ordered_json j;
    j["scene"] = e.sceneName();
    j["seed"] = e.seed();
    if (withClock) j["clock"] = e.clock().nowText();
    // Started as an object so that an empty set prints as {} and not null; the vehicles array
    // below is set up the same way for [].
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const auto& [name, value] : zoltFieldTexts()) fields[name] = value;
    j["fields"] = fields;
    j["screen"] = {e.input().screenWidth(), e.input().screenHeight()};
    j["texts"] = e.gui().texts();
    // Without a battle report the key is left out altogether, so a reader has to test for it.
    // points and reactor inside it are optional in the same way.
    if (const auto b = reportBattle(e)) {
        nlohmann::ordered_json battle;
        battle["mode"] = b->mode;
        battle["target"] = b->target;
        battle["score"] = {b->score[0], b->score[1]};
        battle["gameHasEnded"] = b->gameHasEnded;
        battle["countDown"] = b->countDown;
        battle["timeScale"] = b->timeScale;
        battle["deaths"] = {b->deaths[0], b->deaths[1]};
        nlohmann::ordered_json vehicles = nlohmann::ordered_json::array();
        for (const auto& v : b->vehicles) {
            nlohmann::ordered_json one;
            one["name"] = v.name;
            one["code"] = v.code;
            one["team"] = v.team;
            one["player"] = v.player;
            one["health"] = v.health;
            one["maxHP"] = v.maxHP;
            one["pos"] = {v.pos.x, v.pos.y, v.pos.z};
            vehicles.push_back(std::move(one));
        }
        battle["vehicles"] = std::move(vehicles);
        if (!b->points.empty()) battle["points"] = b->points;
        if (b->reactor) {
            nlohmann::ordered_json reactor;
            reactor["progress"] = b->reactor->progress;
            reactor["clock"] = clockText(b->reactor->minutes, b->reactor->seconds);
            reactor["pushed"] = b->reactor->pushed;
            battle["reactor"] = std::move(reactor);
        }
        j["battle"] = std::move(battle);
    }
    // Stored texts are the player's; bytes that are not UTF-8 show as U+FFFD rather than abort.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
