/*
 * Draws a battle summary as one self-contained SVG text. Svg collects the elements in a stream,
 * the axis helpers lay down the grids, and balanceSvg places the team rows first and the vehicle
 * rows below them. Later elements paint over earlier ones, so backgrounds and axes must be written
 * before the bars and dots. Positions are in SVG units, with y growing downward.
 */
#include "app/balance_chart.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

constexpr double kWidth = 980, kLabel = 150, kGap = 60, kRow = 26;
constexpr double kValues = 120; // room right of the kills-per-death plot for its numbers
// That is (980 - 150 - 20 - 60 - 120) / 2 = 315 units. The 20 is the left margin that is also
// added to kLabel where the plots begin.
constexpr double kPlot = (kWidth - kLabel - 20 - kGap - kValues) / 2; // each of the two vehicle plots

std::string escaped(const std::string& s)
{
    // One pass over the characters keeps the & of an inserted entity from being escaped again:
    // "a<b" becomes "a&lt;b". Titles and vehicle codes could otherwise break the markup.
    std::string r;
    for (char c : s) {
        if (c == '<') r += "&lt;";
        else if (c == '>') r += "&gt;";
        else if (c == '&') r += "&amp;";
        else if (c == '"') r += "&quot;";
        else r += c;
    }
    return r;
}

std::string fixed(double v, int digits = 1)
{
    char b[64];
    // snprintf never writes past the buffer; a number too long for it would be cut short.
    std::snprintf(b, sizeof b, "%.*f", digits, v);
    return b;
}

struct Svg {
    std::ostringstream o;

    void text(double x, double y, const std::string& s, const char* anchor = "start", int size = 13,
              const char* colour = "#222", const char* weight = "normal")
    {
        // Only the text itself is escaped. The anchor, colour and weight go into the attributes as
        // given, so they must be plain literals.
        o << "<text x=\"" << fixed(x) << "\" y=\"" << fixed(y) << "\" font-size=\"" << size << "\" text-anchor=\""
          << anchor << "\" fill=\"" << colour << "\" font-weight=\"" << weight << "\">" << escaped(s) << "</text>\n";
    }
    void line(double x1, double y1, double x2, double y2, const char* colour, double width = 1,
              const char* dash = nullptr)
    {
        o << "<line x1=\"" << fixed(x1) << "\" y1=\"" << fixed(y1) << "\" x2=\"" << fixed(x2) << "\" y2=\""
          << fixed(y2) << "\" stroke=\"" << colour << "\" stroke-width=\"" << fixed(width) << "\"";
        if (dash) o << " stroke-dasharray=\"" << dash << "\"";
        o << "/>\n";
    }
    void rect(double x, double y, double w, double h, const char* fill, double opacity = 1)
    {
        // A negative width is an error in SVG, so it is raised to zero; the height is not checked.
        o << "<rect x=\"" << fixed(x) << "\" y=\"" << fixed(y) << "\" width=\"" << fixed(std::max(w, 0.0))
          << "\" height=\"" << fixed(h) << "\" fill=\"" << fill << "\" fill-opacity=\"" << fixed(opacity, 2)
          << "\"/>\n";
    }
    void dot(double x, double y, const char* fill)
    {
        o << "<circle cx=\"" << fixed(x) << "\" cy=\"" << fixed(y) << "\" r=\"5\" fill=\"" << fill
          << "\" stroke=\"#222\"/>\n";
    }
    // The interval as a bar with end ticks; an open end (no upper bound) as an arrow at the edge.
    void interval(double x1, double x2, double y, const char* colour, bool openEnd = false)
    {
        // The pale band is drawn first so that the end ticks stay crisp on top of it. Callers add
        // the dot afterwards for the same reason.
        rect(x1, y - 4, x2 - x1, 8, colour, 0.35);
        line(x1, y - 7, x1, y + 7, colour, 2);
        if (openEnd) {
            // The arrow's tip sits at x2, with its two strokes starting 8 units to the left, so it
            // stays inside the plot when x2 is the right edge.
            o << "<path d=\"M " << fixed(x2 - 8) << " " << fixed(y - 7) << " L " << fixed(x2) << " " << fixed(y)
              << " L " << fixed(x2 - 8) << " " << fixed(y + 7) << "\" fill=\"none\" stroke=\"" << colour
              << "\" stroke-width=\"2\"/>\n";
        } else {
            line(x2, y - 7, x2, y + 7, colour, 2);
        }
    }
};

// A share axis from 0 to 100 % with the even line at 50 %.
void shareAxis(Svg& g, double x, double top, double bottom, double width)
{
    for (int p = 0; p <= 100; p += 25) {
        const double at = x + width * p / 100.0;
        g.line(at, top, at, bottom, p == 50 ? "#555" : "#ddd", p == 50 ? 1.5 : 1, p == 50 ? "5,4" : nullptr);
        g.text(at, bottom + 15, std::to_string(p) + " %", "middle", 11, "#555");
    }
}

// Kills per death on a doubling scale around 1, from a quarter to four (further values sit at the edges).
constexpr double kKdLow = 0.25, kKdHigh = 4.0;
double kdAt(double x, double width, double v)
{
    // Clamping comes before the logarithm: a ratio of 0 would give minus infinity, and an infinite
    // upper bound would give an x outside the plot. They land on the left and right edges instead.
    const double clamped = std::clamp(v, kKdLow, kKdHigh);
    // The scale spans log2 from -2 to 2, so each doubling takes a quarter of the width: 1 lies in
    // the middle, 2 at three quarters. Half and double are thus equally far from even.
    return x + width * (std::log2(clamped) - std::log2(kKdLow)) / (std::log2(kKdHigh) - std::log2(kKdLow));
}

void kdAxis(Svg& g, double x, double top, double bottom, double width)
{
    for (double v : {0.25, 0.5, 1.0, 2.0, 4.0}) {
        const double at = kdAt(x, width, v);
        g.line(at, top, at, bottom, v == 1.0 ? "#555" : "#ddd", v == 1.0 ? 1.5 : 1, v == 1.0 ? "5,4" : nullptr);
        // Two decimals below 1 keep 0.25 from being rounded; the whole values print as 1, 2 and 4.
        g.text(at, bottom + 15, v < 1 ? fixed(v, 2) : fixed(v, 0), "middle", 11, "#555");
    }
}

} // namespace

std::string balanceSvg(const Summary& s, const std::string& title)
{
    const double teamTop = 100, teamRows = 3;
    const double vehTop = teamTop + teamRows * kRow + 90;
    // At least one row is kept so that the message for an empty vehicle list has room. With five
    // vehicles vehTop is 100 + 78 + 90 = 268 and the height 268 + 130 + 70 = 468.
    const double rows = std::max<double>(1, double(s.vehicles.size()));
    const double height = vehTop + rows * kRow + 70;

    Svg g;
    g.o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << fixed(height, 0)
        << "\" viewBox=\"0 0 " << kWidth << " " << fixed(height, 0) << "\" font-family=\"DejaVu Sans, sans-serif\">\n";
    g.rect(0, 0, kWidth, height, "#ffffff");
    g.text(20, 30, "Balance: " + title, "start", 17, "#111", "bold");
    g.text(20, 52,
           std::to_string(s.counted) + " battles counted, " + std::to_string(s.draws.size()) + " drawn, " +
               std::to_string(s.crashes.size()) + " crashed. Dots: the measured value; bars: its 95 % interval "
               "(Wilson); an arrow: no upper bound.",
           "start", 12, "#444");
    g.text(20, 70, "By vehicle code, the player's vehicle (orange) apart from the bots of its code (green); "
                   "n = vehicle-battles fought.",
           "start", 12, "#444");

    // Wins per team, and the draws, as shares of the counted battles.
    const double teamX = kLabel + 20, teamW = kWidth - teamX - 200;
    g.text(20, teamTop - 10, "Battles won", "start", 14, "#111", "bold");
    // The plot is 980 - 170 - 200 = 610 units wide; the 200 on its right hold each row's figures.
    shareAxis(g, teamX, teamTop, teamTop + teamRows * kRow, teamW);
    struct TeamRow {
        const char* name;
        int n;
        const char* colour;
    };
    const TeamRow teams[3] = {{"red (team 1)", s.wins[0], "#d01c1c"},
                              {"blue (team 2)", s.wins[1], "#1c3cd0"},
                              {"draws", int(s.draws.size()), "#777777"}};
    for (int i = 0; i < 3; ++i) {
        // The half puts y at the middle of the row: 113, 139 and 165 for the three rows.
        const double y = teamTop + (i + 0.5) * kRow;
        const Interval w = wilson(teams[i].n, s.counted);
        // With no battle counted the share is 0 rather than a division by zero. Shares run from 0
        // to 1 here and are multiplied by 100 only for the text.
        const double share = s.counted ? double(teams[i].n) / s.counted : 0;
        g.text(teamX - 10, y + 4, teams[i].name, "end");
        g.rect(teamX, y - 8, teamW * share, 16, teams[i].colour, 0.12);
        g.interval(teamX + teamW * w.low, teamX + teamW * w.high, y, teams[i].colour);
        g.dot(teamX + teamW * share, y, teams[i].colour);
        g.text(teamX + teamW + 12, y + 4,
               std::to_string(teams[i].n) + " of " + std::to_string(s.counted) + "  " + fixed(share * 100) + " % (" +
                   fixed(w.low * 100) + " to " + fixed(w.high * 100) + ")",
               "start", 12);
    }

    // By vehicle code: on the winning side, and kills per death.
    const double winX = kLabel + 20, kdX = winX + kPlot + kGap;
    // The first plot runs from x 170 to 485 and the second from 545 to 860, which leaves 120 units
    // for the kills-per-death numbers.
    const double bottom = vehTop + rows * kRow;
    g.text(20, vehTop - 30, "By vehicle code", "start", 14, "#111", "bold");
    g.text(winX, vehTop - 10, "share of its battles won", "start", 12, "#444");
    g.text(kdX, vehTop - 10, "kills per death (doubling scale)", "start", 12, "#444");
    shareAxis(g, winX, vehTop, bottom, kPlot);
    kdAxis(g, kdX, vehTop, bottom, kPlot);
    if (s.vehicles.empty()) g.text(winX, vehTop + 18, "no vehicle took part in a counted battle", "start", 12);
    for (size_t i = 0; i < s.vehicles.size(); ++i) {
        const VehicleTally& r = s.vehicles[i];
        const double y = vehTop + (double(i) + 0.5) * kRow;
        // Each second row is shaded to guide the eye. The shade is partly transparent because it
        // is painted over the axis lines already drawn.
        if (i % 2 == 1) g.rect(10, y - kRow / 2, kWidth - 20, kRow, "#f2f2f2", 0.6);
        const char* colour = r.player ? "#c07000" : "#2a7a2a";
        g.text(winX - 10, y + 4, r.code + (r.player ? " (player)" : "") + "  n=" + std::to_string(r.vehicles), "end",
               12, "#222", r.player ? "bold" : "normal");
        // The share divides by the number of vehicles, so a row with none shows its label but no
        // bar or dot.
        if (r.vehicles > 0) {
            const Interval w = wilson(r.onWinningSide, r.vehicles);
            g.interval(winX + kPlot * w.low, winX + kPlot * w.high, y, colour);
            g.dot(winX + kPlot * double(r.onWinningSide) / r.vehicles, y, colour);
        }
        // A code with neither kills nor deaths has no ratio to show. One of the two is enough to
        // draw the row.
        if (r.kills + r.deaths > 0) {
            const KillsPerDeath k = killsPerDeath(r.kills, r.deaths);
            // The arrow also stands for a finite bound beyond 4, which kdAt would otherwise draw
            // as an ordinary end tick at the edge.
            const bool open = std::isinf(k.range.high) || k.range.high > kKdHigh;
            g.interval(kdAt(kdX, kPlot, k.range.low), kdAt(kdX, kPlot, k.range.high), y, colour, open);
            g.dot(kdAt(kdX, kPlot, k.value), y, colour);
            // The number is the unclamped value, so a ratio of 6 reads 6.00 although its dot sits
            // at the edge for 4.
            g.text(kdX + kPlot + 8, y + 4, fixed(k.value, 2) + " (" + std::to_string(r.kills) + "/" +
                                               std::to_string(r.deaths) + ")",
                   "start", 11, "#333");
        }
    }
    g.o << "</svg>\n";
    return g.o.str();
}
