// `zolt simulate` from the outside: its options, a few short real battles in child processes with
// their lines, summary and files, and a battle that cannot start, which is named, not counted.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/simulate_options.hpp"
#include "tests/support/run_zolt.hpp"

using test_support::quoted;
using test_support::TempDir;

namespace {

// Splits on runs of whitespace, so an empty line gives an empty vector and no word can itself be
// empty. A test that needs an empty argument has to build its vector by hand.
std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// Picks the battle lines out of mixed output: a line counts when its first character is '{', so
// blank lines and the summary text are passed over. A line that starts like an object but is
// broken makes parse throw, which fails the calling test instead of quietly shortening the list.
std::vector<nlohmann::json> jsonLines(const std::string& text)
{
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '{') lines.push_back(nlohmann::json::parse(line));
    return lines;
}

} // namespace

TEST(SimulateOptions, RefusesWhatItCannotPlay)
{
    // args goes through words(), and says is a piece of the expected message, so the wording
    // around it may change freely. The vehicle lists check that one bad code spoils the whole
    // list, wherever it stands: after a trailing comma, between two commas, or behind a good code.
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"", "name the battle with --scene"},
        {"--battles 3", "name the battle with --scene"},
        {"--scene menu", "--scene needs a battle scene"},
        {"--scene TDM_moon", "--scene needs a battle scene"},
        {"--scene TDM_mars --battles 0", "--battles needs a whole number of battles"},
        {"--scene TDM_mars --battles 2.5", "--battles needs a whole number of battles"},
        {"--scene TDM_mars --jobs 0", "--jobs needs a whole number of processes"},
        {"--scene TDM_mars --seed -1", "--seed needs a whole number"},
        {"--scene TDM_mars --target 0", "--target needs a whole number above 0"},
        {"--scene TDM_mars --vehicle zz9", "--vehicle needs a vehicle code"},
        {"--scene TDM_mars --vehicle", "--vehicle needs a value"},
        {"--scene TDM_mars --vehicle t1,", "--vehicle needs a vehicle code"},
        {"--scene TDM_mars --vehicle t1,,h1", "--vehicle needs a vehicle code"},
        {"--scene TDM_mars --vehicle h1,zz9", "--vehicle needs a vehicle code"},
        {"--scene TDM_mars --side green", "--side needs red, blue or both"},
        {"--scene TDM_mars --fast", "unknown option \"--fast\""},
    };
    for (const Case& c : cases) {
        // A new string for each case, so that a message left by the case before cannot satisfy the
        // search below.
        std::string error;
        EXPECT_FALSE(parseSimulateOptions(words(c.args), error)) << c.args;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.args << ": " << error;
    }
    std::string error;
    // The vector is written out because words() cannot produce the empty value that --out is given
    // here.
    const auto empty = parseSimulateOptions({"--scene", "TDM_mars", "--out", ""}, error);
    EXPECT_FALSE(empty);
    EXPECT_NE(error.find("--out needs a value"), std::string::npos) << error;

    // Sets all eight options in one line, so an option that swallowed its neighbour's value would
    // show up in the fields below.
    const auto o = parseSimulateOptions(words("--scene PUSH_ceres --battles 40 --seed 9 --jobs 3 --target 2 "
                                              "--vehicle hs5 --side blue --out balance"),
                                        error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->scene, "PUSH_ceres");
    EXPECT_EQ(o->battles, 40);
    EXPECT_EQ(o->seed, 9u);
    EXPECT_EQ(o->jobs, 3);
    EXPECT_EQ(o->target, 2);
    EXPECT_EQ(o->vehicles, std::vector<std::string>{"hs5"});
    EXPECT_EQ(o->side, PlayerSide::Blue);
    EXPECT_EQ(o->out, std::filesystem::path("balance"));
}

// Who the player is, battle by battle: each pairing of vehicle and side once in every round.
TEST(SimulateOptions, ThePlayerTakesTheVehiclesAndSidesInTurn)
{
    // The vehicle runs fastest and the side changes after a whole pass through the list. With
    // "t1,h1" and both sides, battle 3 has index 2: 2 % 2 = 0 picks t1, and 2 / 2 = 1 picks the
    // second side, hence "t1:2". Battle 5 starts the next round at "t1:1". Without --vehicle the
    // name stays empty, which leaves ":1".
    struct Case {
        const char* args;
        const char* players; // vehicle:team of battles 1, 2, 3 …
    } cases[] = {
        {"", ":1 :1 :1"},
        {"--side blue", ":2 :2"},
        {"--side both", ":1 :2 :1 :2"},
        {"--vehicle t1,h1", "t1:1 h1:1 t1:1"},
        {"--vehicle t1,h1 --side both", "t1:1 h1:1 t1:2 h1:2 t1:1 h1:1"},
        {"--vehicle t1,h1,tn3 --side both", "t1:1 h1:1 tn3:1 t1:2 h1:2 tn3:2 t1:1"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto o = parseSimulateOptions(words(std::string("--scene TDM_mars ") + c.args), error);
        ASSERT_TRUE(o) << c.args << ": " << error;
        std::string players;
        const auto expected = words(c.players);
        // The expected text also sets how many battles are asked for, one per word. Battle numbers
        // start at 1, hence the + 1.
        for (size_t i = 0; i < expected.size(); ++i) {
            const BattlePlayer p = battlePlayer(*o, int(i) + 1);
            players += (i ? " " : "") + p.vehicle + ":" + std::to_string(p.team);
        }
        // The answers were joined with single spaces, so the whole sequence compares as one string
        // and a failure prints both sequences in full.
        EXPECT_EQ(players, c.players) << c.args;
    }
}

TEST(SimulateCommand, ABadOptionOrSceneIsExitTwoWithAMessage)
{
    TempDir tmp;
    // One refused scene, one value that is not a number and one missing scene. Exit code 2 stands
    // for a run that was refused before it began; battles that crash during a run give 1 instead.
    for (const char* args : {"simulate --scene menu", "simulate --scene TDM_mars --battles none", "simulate"}) {
        const auto r = test_support::zolt(args, tmp);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.err.find("zolt simulate: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: zolt simulate"), std::string::npos) << r.err;
        // Standard output carries the battle lines, so a refused run must leave it empty for
        // whoever reads them; the message and the usage text go to the error stream.
        EXPECT_EQ(r.out, "") << args;
    }
}

// --out writes its two files inside the folder it names: a link planted there under one of
// their names is refused, and what it points at stays as it was.
TEST(SimulateCommand, OutNeverWritesThroughALink)
{
    TempDir tmp;
    // The folder has to exist before the link can be placed in it, and the link's target gets
    // known bytes so that a change to it can be seen.
    std::filesystem::create_directories(tmp / "out");
    test_support::writeBytes(tmp / "elsewhere.txt", "keep me");
    std::filesystem::create_symlink(tmp / "elsewhere.txt", tmp / "out" / "battles.jsonl");
    const auto r = test_support::zolt("simulate --scene TDM_mars --battles 1 --out " + quoted(tmp / "out"), tmp);
    EXPECT_EQ(r.code, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("cannot write into --out"), std::string::npos) << r.err;
    // The exit code alone would not prove this: a run could write through the link first and
    // complain afterwards.
    EXPECT_EQ(test_support::readBytes(tmp / "elsewhere.txt"), "keep me");
}

// Three short battles, two at a time, with the files; then the first battle again on its own.
TEST(SimulateCommand, PlaysBattlesToTheirEndAndSumsThemUp)
{
    TempDir tmp;
    // Not created here, so the command has to make the folder itself before the files can be read
    // from it further down.
    const auto out = tmp / "out";
    // A target of 1 keeps the battles short. With three battles and two processes one battle has
    // to wait for a free process, so the order in which they end may differ from their numbers.
    // XDG_DATA_HOME names a folder that does not exist yet, and a check near the end makes sure
    // that it still does not.
    const auto r = test_support::zolt("simulate --scene TDM_mars --battles 3 --target 1 --jobs 2 --seed 7 --out " +
                                          quoted(out),
                                      tmp, "XDG_DATA_HOME=" + quoted(tmp / "data"));
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const auto lines = jsonLines(r.out);
    // An assertion that stops the test, because the loop below indexes three lines without looking
    // at the size again.
    ASSERT_EQ(lines.size(), 3u) << r.out;
    int redWins = 0;
    for (int i = 0; i < 3; ++i) {
        const auto& b = lines[size_t(i)];
        SCOPED_TRACE(b.dump());
        EXPECT_EQ(b["battle"], i + 1) << "in the order of the battles, whatever order they end in";
        EXPECT_EQ(b["scene"], "TDM_mars");
        EXPECT_EQ(b["mode"], "TDM");
        EXPECT_EQ(b["target"], 1);
        // Stops the test on a draw, whose winner is the text "draw" and not a number; the winner
        // becomes an array index just below.
        ASSERT_TRUE(b["winner"] == 1 || b["winner"] == 2);
        // Teams are numbered 1 and 2, so 3 - w is the other one, and the arrays in the line are
        // indexed by team - 1. If blue wins, w is 2 and l is 1: score[1] must be 1 and score[0]
        // must be 0.
        const int w = b["winner"], l = 3 - w;
        redWins += w == 1;
        // The first kill ends a team battle to 1: the loser's one death is the winner's point.
        EXPECT_EQ(b["score"][w - 1], 1);
        EXPECT_EQ(b["score"][l - 1], 0);
        EXPECT_GE(b["deaths"][l - 1], 1);
        EXPECT_GT(b["seconds"].get<double>(), 8.0) << "the battle starts after its countdown";
        // 1800 game seconds is the time limit of a TDM battle, and a battle that reaches it is a
        // draw, so a won one has to be shorter.
        EXPECT_LT(b["seconds"].get<double>(), 1800.0);
        const bool playerWon = b["playerTeam"] == w;
        EXPECT_EQ(b["reward"].get<int>() >= 250, playerWon) << "a victory pays its bonus, a defeat does not";

        // Every vehicle that took part, the same number a side, the player's among them; kills
        // never outnumber the other side's deaths.
        int fielded[2] = {0, 0}, kills[2] = {0, 0}, deaths[2] = {0, 0}, players = 0;
        // An entry stands for a group, not for one vehicle: its "vehicles" field says how many it
        // covers. The sides are therefore compared by adding up that field and not by counting
        // entries.
        for (const auto& v : b["vehicles"]) {
            const int t = v["team"].get<int>() - 1;
            // Has to stop the test here, since t indexes the three two-element arrays right below.
            ASSERT_TRUE(t == 0 || t == 1);
            EXPECT_TRUE(v["code"] == "t1" || v["code"] == "h1") << "tier-1 battles field tier-1 vehicles";
            fielded[t] += v["vehicles"].get<int>();
            kills[t] += v["kills"].get<int>();
            deaths[t] += v["deaths"].get<int>();
            // The default covers entries that have no "player" key; reading the key directly would
            // not do for those.
            if (v.value("player", false)) {
                ++players;
                EXPECT_EQ(v["team"], b["playerTeam"]);
                EXPECT_EQ(v["vehicles"], 1);
            }
        }
        EXPECT_EQ(players, 1);
        EXPECT_GT(fielded[0], 0);
        EXPECT_EQ(fielded[0], fielded[1]);
        for (int t = 0; t < 2; ++t) {
            // The deaths in the vehicle entries must add up to the total that the battle line
            // gives for the side, so no death is lost between the two.
            EXPECT_EQ(deaths[t], b["deaths"][t]);
            // At most, not equal: a death without a killer, such as a fall, adds to one side's
            // deaths and to nobody's kills.
            EXPECT_LE(kills[t], deaths[1 - t]);
        }
    }

    // The summary after the lines.
    EXPECT_NE(r.out.find("seed 7"), std::string::npos) << r.out;
    // redWins was counted from the battle lines, so the summary is checked against the very lines
    // printed above it. The second space after "red" lines it up with "blue".
    EXPECT_NE(r.out.find("red  (team 1) won " + std::to_string(redWins) + " of 3"), std::string::npos) << r.out;
    // Subtracting from 3 is correct because the loop has already insisted on a winner in all three
    // battles.
    EXPECT_NE(r.out.find("blue (team 2) won " + std::to_string(3 - redWins) + " of 3"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("draws: 0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("length TDM: 3 battles won"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("t1 (player)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("battles per hour"), std::string::npos) << r.out;

    // The files: the same lines, and a picture.
    const std::string file = test_support::readBytes(out / "battles.jsonl");
    EXPECT_EQ(jsonLines(file), lines);
    // jsonLines would skip stray text, so the newline count is what shows that the file holds
    // three finished lines and no summary.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 3);
    const std::string svg = test_support::readBytes(out / "balance.svg");
    // Searching backwards from position 0 can match only at position 0, so this asks whether the
    // text starts with the tag.
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("t1 (player)"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(tmp / "data")) << "nothing was stored in the player's own folder";

    // A battle is its run seed and number: the first one again, alone in one process, plays the same.
    const auto again = test_support::zolt("simulate --scene TDM_mars --battles 1 --target 1 --jobs 1 --seed 7", tmp);
    ASSERT_EQ(again.code, 0) << again.err;
    const auto one = jsonLines(again.out);
    ASSERT_EQ(one.size(), 1u) << again.out;
    // Compares the whole object, down to the length in seconds and the tally of every vehicle.
    EXPECT_EQ(one[0], lines[0]);
}

// The player's team and vehicle reach each battle: the player fights for blue when it is blue's turn.
TEST(SimulateCommand, ThePlayerPlaysForBothSidesInTurn)
{
    TempDir tmp;
    const auto r = test_support::zolt("simulate --scene TDM_mars --battles 2 --target 1 --jobs 2 --seed 3 "
                                      "--vehicle h1 --side both",
                                      tmp);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const auto lines = jsonLines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    for (int i = 0; i < 2; ++i) {
        const auto& b = lines[size_t(i)];
        SCOPED_TRACE(b.dump());
        // With one vehicle and both sides the side changes with every battle, so battle 1 belongs
        // to team 1 and battle 2 to team 2.
        EXPECT_EQ(b["playerTeam"], i + 1);
        int players = 0;
        for (const auto& v : b["vehicles"])
            if (v.value("player", false)) {
                ++players;
                EXPECT_EQ(v["code"], "h1");
                EXPECT_EQ(v["team"], i + 1);
            }
        EXPECT_EQ(players, 1);
        const bool playerWon = b["winner"] == b["playerTeam"];
        // In battle 2 the player is blue, so a reward tied to a red victory would fail here,
        // whichever side wins.
        EXPECT_EQ(b["reward"].get<int>() >= 250, playerWon) << "the reward follows the player's own side";
    }
    EXPECT_NE(r.out.find("the player on autopilot in h1, on red and blue in turn"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("the player's side won "), std::string::npos) << r.out;
}

// A battle that cannot start (a scene file that is no scene) is named as crashed, the others still
// count, and the run says so in its exit code.
TEST(SimulateCommand, NamesABattleThatCrashedAndDoesNotCountIt)
{
    TempDir tmp;
    std::filesystem::create_directories(tmp / "assets" / "scenes");
    // The scene name itself is accepted, and ZOLT_ASSETS sends the run to a folder whose scene
    // file does not parse. The failure therefore comes in the child process and not in the option
    // check, which is why the run ends with 1 and not with 2.
    test_support::writeBytes(tmp / "assets" / "scenes" / "TDM_ceres.json", "{ not a scene");
    const auto r = test_support::zolt("simulate --scene TDM_ceres --battles 2 --jobs 2 --seed 3", tmp,
                                      "ZOLT_ASSETS=" + quoted(tmp / "assets"));
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    const auto lines = jsonLines(r.out);
    // A crashed battle still gets its line, so the number of lines matches the number of battles
    // asked for.
    ASSERT_EQ(lines.size(), 2u) << r.out;
    for (const auto& b : lines) {
        // The missing "winner" key is what tells a crash from a result; a draw does have the key.
        EXPECT_FALSE(b.contains("winner")) << b.dump();
        ASSERT_TRUE(b.contains("crashed")) << b.dump();
        EXPECT_NE(b["crashed"].get<std::string>().find("exited with code"), std::string::npos) << b.dump();
    }
    EXPECT_NE(r.out.find("2 crashed"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("crashed: battle 1 (seed "), std::string::npos) << r.out;
    // The second number counts battles that reached a result. Both crashed, so it is 0, and the
    // summary must cope with a share of nothing.
    EXPECT_NE(r.out.find("red  (team 1) won 0 of 0"), std::string::npos) << r.out;
}
