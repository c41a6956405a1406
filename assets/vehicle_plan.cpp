// Vehicle plans from table rows. Sections:
//   1. mesh kit: primitives placed and merged into one part mesh
//   2. plan helpers
//   3. tanks
//   4. hovers
//   5. the spider walker
#include "assets/vehicle_plan.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/euler.hpp"
#include "vehicles/track_suspension.hpp"

namespace {

using engine::Mesh;
using engine::Vec3;

// --- 1. mesh kit ----------------------------------------------------------------------------

glm::mat4 place(Vec3 at, Vec3 eulerDegrees = Vec3(0), Vec3 scale = Vec3(1))
{
    return glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(engine::eulerToQuat(eulerDegrees)) *
           glm::scale(glm::mat4(1.0f), scale);
}

// A part mesh assembled from primitives, each placed in the part's own axes.
class Kit {
public:
    Kit& box(Vec3 size, Vec3 at, Vec3 euler = Vec3(0)) { return add(Mesh::box(size), at, euler); }
    // A slope whose sharp edge points along +z (a nose) or -z (a tail), resting on its flat bottom.
    Kit& slope(Vec3 size, Vec3 at, bool towardFront)
    {
        return add(Mesh::wedge(size), at, Vec3(0, towardFront ? 180.0f : 0.0f, 0));
    }
    // A cylinder lying along z (barrels, pontoons) or x (wheels), or standing along y.
    Kit& rodZ(float radius, float length, Vec3 at, int segments = 16)
    {
        return add(Mesh::cylinder(radius, length, segments), at, Vec3(90, 0, 0));
    }
    Kit& rodX(float radius, float length, Vec3 at, int segments = 16)
    {
        return add(Mesh::cylinder(radius, length, segments), at, Vec3(0, 0, 90));
    }
    Kit& post(float radius, float height, Vec3 at, int segments = 16)
    {
        return add(Mesh::cylinder(radius, height, segments), at);
    }
    // A cylinder standing along y, stretched to an oval of the given width and length.
    Kit& oval(float width, float height, float length, Vec3 at, int segments = 28)
    {
        return add(Mesh::cylinder(0.5f, height, segments), at, Vec3(0), Vec3(width, 1, length));
    }
    Kit& ellipsoid(Vec3 size, Vec3 at) { return add(Mesh::sphere(0.5f, 20, 12), at, Vec3(0), size); }
    Kit& capsuleZ(float radius, float length, Vec3 at)
    {
        return add(Mesh::capsule(radius, std::max(length, 2 * radius), 16, 6), at, Vec3(90, 0, 0));
    }
    Kit& coneZ(float radius, float length, Vec3 at)
    {
        return add(Mesh::cone(radius, length, 14), at, Vec3(90, 0, 0));
    }
    Kit& add(const Mesh& m, Vec3 at, Vec3 euler = Vec3(0), Vec3 scale = Vec3(1))
    {
        m_mesh.merge(m, place(at, euler, scale));
        return *this;
    }
    // Texture coordinates that run along the part's length, so a scrolled texture moves like a belt.
    Kit& beltCoordinates(float repeatLength)
    {
        for (size_t i = 0; i < m_mesh.positions.size(); ++i) {
            const Vec3 p = m_mesh.positions[i], n = m_mesh.normals[i];
            const float across = std::fabs(n.x) > 0.5f ? p.y : p.x;
            m_mesh.uvs[i] = {p.z / repeatLength, across / repeatLength};
        }
        m_mesh.markChanged();
        return *this;
    }
    // The model's faces are kept off each other's planes (the model faces test), so the renderer
    // may draw its parts in any order.
    std::shared_ptr<const Mesh> done() const
    {
        auto mesh = std::make_shared<Mesh>(m_mesh);
        mesh->planesApart = true;
        return mesh;
    }

private:
    Mesh m_mesh;
};

// How far one face stands back from another that would otherwise share its plane: far more than
// the depth buffer tells apart at any distance a vehicle is seen from, far less than a pixel there.
constexpr float kHair = 0.01f;

// --- 2. plan helpers ------------------------------------------------------------------------

class Planner {
public:
    explicit Planner(VehiclePlan& plan) : m_plan(plan) {}
    VehiclePlan& plan() { return m_plan; }

    int add(std::string name, int parent, Vec3 at, VehiclePartRole role = VehiclePartRole::Part)
    {
        VehicleNode n;
        n.name = std::move(name);
        n.parent = parent;
        n.position = at;
        n.role = role;
        m_plan.nodes.push_back(std::move(n));
        return static_cast<int>(m_plan.nodes.size()) - 1;
    }
    VehicleNode& operator[](int i) { return m_plan.nodes[static_cast<size_t>(i)]; }
    // A drawn part: a mesh and how it is coloured (paint layers 1..3 for base paint).
    int part(std::string name, int parent, Vec3 at, const Kit& kit, VehicleLook look, int layer = 0,
             VehiclePartRole role = VehiclePartRole::Part)
    {
        const int i = add(std::move(name), parent, at, role);
        (*this)[i].mesh = kit.done();
        (*this)[i].look = look;
        (*this)[i].paintLayer = look == VehicleLook::Paint ? layer : 0;
        return i;
    }
    void collide(int i, Vec3 size)
    {
        (*this)[i].collider = true;
        (*this)[i].colliderSize = size;
    }
    // A body's bumpers: spheres along a box of the given size centred at `at`, sitting on its
    // bottom (they may stand out above it, never below it or past its ends), `rows` along the
    // length and `columns` across. Spheres keep their bounds tight at any tilt, so a vehicle on
    // sloped ground is not tested against the ground triangles under a box's corners, which is
    // what makes boxes costly there; and each collider costs a search of the ground every step,
    // so a vehicle carries few.
    void bumpers(int parent, Vec3 at, Vec3 size, int rows, int columns)
    {
        const float r = std::min({size.x / (2.0f * float(columns)), size.y * 0.75f, size.z / (2.0f * float(rows))});
        const float y = at.y - size.y * 0.5f + r;
        int n = 0;
        for (int c = 0; c < columns; ++c)
            for (int row = 0; row < rows; ++row) {
                const float x = columns == 1 ? 0.0f : (size.x * 0.5f - r) * (2.0f * float(c) / float(columns - 1) - 1);
                const float z = rows == 1 ? 0.0f : (size.z * 0.5f - r) * (2.0f * float(row) / float(rows - 1) - 1);
                const int b = add("bumper_" + std::to_string(++n), parent, Vec3(at.x + x, y, at.z + z));
                collide(b, Vec3(2 * r));
                (*this)[b].colliderRadius = r;
                (*this)[b].colliderGrips = true;
            }
    }
    // The team light: a small glowing block.
    int teamLight(int parent, Vec3 at, Vec3 size)
    {
        return part("light_team", parent, at, Kit().box(size, Vec3(0)), VehicleLook::TeamGlow, 0,
                    VehiclePartRole::TeamLight);
    }
    // The shield bubble around the whole vehicle; its scale is its rest size.
    void shield(Vec3 centre, Vec3 extent)
    {
        const int i = part("shield", -1, centre, Kit().ellipsoid(Vec3(1), Vec3(0)), VehicleLook::Shield, 0,
                           VehiclePartRole::Shield);
        (*this)[i].scale = extent * 1.3f;
    }

private:
    VehiclePlan& m_plan;
};

bool has(const VehicleShape& s, unsigned part) { return (s.parts & part) != 0; }

// A gun whose object is its muzzle: the barrel (or barrels) runs back from it, a housing behind,
// and the first child marks where the gun's line of sight starts, a little ahead of the muzzle.
int gun(Planner& p, std::string name, VehiclePartRole role, Vec3 muzzle, float length, float radius,
        int barrels, bool brake)
{
    Kit k;
    const float gap = radius * 2.6f;
    for (int b = 0; b < barrels; ++b) {
        const float x = (b - (barrels - 1) * 0.5f) * gap;
        k.rodZ(radius, length, Vec3(x, 0, -length * 0.5f));
        if (brake) k.box(Vec3(radius * 2.6f, radius * 2.6f, radius * 3.5f), Vec3(x, 0, -radius * 1.75f));
    }
    const float housing = std::max(0.35f, length * 0.25f);
    k.box(Vec3(gap * barrels + radius * 1.5f, radius * 3.2f, housing), Vec3(0, 0, -length - housing * 0.4f));
    const int g = p.part(std::move(name), -1, muzzle, k, VehicleLook::Metal, 0, role);
    p.add("sight", g, Vec3(0, 0, 0.3f), VehiclePartRole::GunSight);
    return g;
}

// --- 3. tanks --------------------------------------------------------------------------------

void planTank(const VehicleRow& row, Planner& p)
{
    const VehicleShape& s = row.shape;
    const float W = s.hull.x, Hh = s.hull.y, L = s.hull.z, tw = s.runner;
    const float th = 0.35f + 0.5f * Hh;          // track height
    const float deckBottom = th * 0.75f, deckTop = deckBottom + Hh;
    const float colliderBottom = th * 0.35f;
    const float rootY = (colliderBottom + deckTop) * 0.5f; // the root sits inside the hull
    const auto fromGround = [&](Vec3 v) { return Vec3(v.x, v.y - rootY, v.z); };

    const int body = p.add("body", -1, Vec3(0), VehiclePartRole::Chassis);
    p.plan().trackClearance = kTrackClearance;

    // Hull: the deck over the tracks with its sloped nose, the lower hull between the tracks.
    {
        const Vec3 at = fromGround(Vec3(0, rootY, 0)); // the hull object sits at the root
        const float cy = deckBottom + Hh * 0.5f - rootY;
        Kit k;
        k.box(Vec3(W, Hh, L - s.nose), Vec3(0, cy, -s.nose * 0.5f));
        k.slope(Vec3(W, Hh, s.nose), Vec3(0, cy, L * 0.5f - s.nose * 0.5f), true);
        const float lowH = deckBottom - 0.15f;
        k.box(Vec3(W - 2 * tw, lowH, L * 0.86f), Vec3(0, 0.15f + lowH * 0.5f - rootY, 0));
        k.box(Vec3(W * 0.8f, Hh * 0.55f, 0.12f), Vec3(0, cy - Hh * 0.1f, -L * 0.5f - 0.06f)); // rear plate
        p.part("hull", body, at, k, VehicleLook::Paint, 1);
        // The hull meets walls and other vehicles with a bumper at each end of the deck and the
        // track ends at its corners; all ride above the ground on the track springs and meet it
        // only on a crest or a hard landing.
        p.bumpers(body, fromGround(Vec3(0, (deckBottom + deckTop) * 0.5f + kTrackClearance, 0)),
                  Vec3(W, deckTop - deckBottom, L), 2, 1);
    }

    // Tracks: rounded belts the full height of the running gear, road wheels on the outside. The
    // belt's outer face stands a hair inside the deck's side, which comes down over the belt's top:
    // flush, the two would flicker through each other.
    const float Lt = L * 0.96f;
    for (int side : {-1, 1}) {
        const Vec3 at = fromGround(Vec3(side * (W * 0.5f - tw * 0.5f), th * 0.5f, 0));
        const float belt_w = tw - kHair, belt_x = -side * kHair * 0.5f;
        Kit belt;
        belt.box(Vec3(belt_w, th, Lt - th), Vec3(belt_x, 0, 0));
        belt.rodX(th * 0.5f, belt_w, Vec3(belt_x, 0, (Lt - th) * 0.5f));
        belt.rodX(th * 0.5f, belt_w, Vec3(belt_x, 0, -(Lt - th) * 0.5f));
        belt.beltCoordinates(0.5f);
        const int track = p.part(side < 0 ? "track_left" : "track_right", body, at, belt, VehicleLook::Track, 0,
                                 VehiclePartRole::Track);
        p[track].side = side;
        // The round ends of the belt carry the tank: one sphere each, riding kTrackClearance above
        // the drawn belt on the track springs. Their material is the tracks' grip.
        const float end_r = std::min(th * 0.5f, 0.25f);
        for (int end : {-1, 1}) {
            const int c = p.add(std::string(track_suspension::kTrackEndPrefix) + (side < 0 ? "left_" : "right_") + (end < 0 ? "rear" : "front"),
                                body,
                                fromGround(Vec3(side * (W * 0.5f - tw * 0.5f), end_r + kTrackClearance,
                                                end * (Lt * 0.5f - end_r))));
            p.collide(c, Vec3(2 * end_r));
            p[c].colliderRadius = end_r;
            p[c].colliderGrips = true;
        }
        Kit wheels;
        const int n = std::max(3, static_cast<int>(std::round((Lt - th) / (th * 0.85f))) + 1);
        for (int i = 0; i < n; ++i) {
            const float z = -(Lt - th) * 0.5f + (Lt - th) * i / (n - 1);
            wheels.rodX(th * 0.33f, 0.06f, Vec3(0, -th * 0.08f, z), 14);
            wheels.rodX(th * 0.12f, 0.1f, Vec3(0, -th * 0.08f, z), 8);
        }
        p.part("wheels", track, Vec3(side * (tw * 0.5f - kHair + 0.03f), 0, 0), wheels, VehicleLook::Dark);
    }

    if (has(s, kSkirts))
        for (int side : {-1, 1}) {
            Kit k;
            k.box(Vec3(0.08f, th * 0.55f, L * 0.84f), Vec3(0));
            k.slope(Vec3(0.08f, th * 0.55f, L * 0.08f), Vec3(0, 0, L * 0.46f), true);
            p.part(side < 0 ? "skirt_left" : "skirt_right", body,
                   fromGround(Vec3(side * (W * 0.5f + 0.05f), th * 0.62f, -L * 0.02f)), k, VehicleLook::Paint, 2);
        }
    if (has(s, kExhausts)) {
        Kit k;
        for (int side : {-1, 1}) k.post(0.09f, 0.45f, Vec3(side * W * 0.3f, 0.22f, 0));
        p.part("exhausts", body, fromGround(Vec3(0, deckTop, -L * 0.42f)), k, VehicleLook::Dark);
    }
    // Engine deck grille: a darker panel behind the turret.
    p.part("engine_deck", body, fromGround(Vec3(0, deckTop + 0.02f, -L * 0.3f)),
           Kit().box(Vec3(W * 0.55f, 0.05f, L * 0.22f), Vec3(0)), VehicleLook::Paint, 3);
    p.teamLight(body, fromGround(Vec3(W * 0.36f, deckTop + 0.07f, -L * 0.44f)), Vec3(0.26f, 0.14f, 0.26f));

    // Turret: a direct child of the root, turning on its ring at the deck top.
    const Vec3 T = s.top;
    const int turret = p.add("turret", -1, fromGround(Vec3(0, deckTop, s.topShift)), VehiclePartRole::Turret);
    {
        Kit k;
        if (has(s, kRoundTop)) {
            k.oval(T.x, T.y, T.z, Vec3(0, 0, 0));
            k.box(Vec3(T.x * 0.7f, T.y * 0.75f, T.z * 0.35f), Vec3(0, -T.y * 0.1f, -T.z * 0.55f)); // bustle
        } else {
            k.box(Vec3(T.x, T.y, T.z * 0.75f), Vec3(0, 0, -T.z * 0.125f));
            k.slope(Vec3(T.x, T.y, T.z * 0.25f), Vec3(0, 0, T.z * 0.375f), true);
        }
        const int shell = p.part("turret_shell", turret, Vec3(0, T.y * 0.5f, 0), k, VehicleLook::Paint, 2);
        p.collide(shell, Vec3(T.x, T.y, T.z));
    }
    const float gunY = T.y * 0.45f, front = T.z * 0.5f;
    const int barrels = std::max(1, s.guns);
    const float gap = s.gunRadius * 2.6f;
    {
        Kit k;
        k.box(Vec3(gap * barrels + s.gunRadius * 2.5f, T.y * 0.6f, 0.3f), Vec3(0, 0, 0.05f));
        const int mantlet =
            p.part("mantlet", turret, Vec3(0, gunY, front), k, VehicleLook::Paint, 3, VehiclePartRole::Mantlet);
        Kit b;
        for (int i = 0; i < barrels; ++i) {
            const float x = (i - (barrels - 1) * 0.5f) * gap;
            b.rodZ(s.gunRadius, s.gunLength, Vec3(x, 0, s.gunLength * 0.5f));
            b.rodZ(s.gunRadius * 1.35f, s.gunLength * 0.25f, Vec3(x, 0, s.gunLength * 0.125f)); // thick root
            if (has(s, kMuzzleBrake))
                b.box(Vec3(s.gunRadius * 2.8f, s.gunRadius * 2.4f, s.gunRadius * 4), Vec3(x, 0, s.gunLength));
        }
        p.part("barrel", mantlet, Vec3(0, 0, 0.2f), b, VehicleLook::Metal);
        p.add("visualBarrelPos", mantlet, Vec3(0, 0, 0.2f + s.gunLength + 0.05f), VehiclePartRole::VisualBarrelPos);
    }
    p.add("barrelPos", turret, Vec3(0, gunY, front + 0.25f + s.gunLength), VehiclePartRole::BarrelPos);
    if (has(s, kCupola))
        p.part("cupola", turret, Vec3(T.x * 0.22f, T.y + 0.09f, -T.z * 0.15f),
               Kit().post(T.x * 0.14f, 0.18f, Vec3(0)).post(T.x * 0.1f, 0.06f, Vec3(0, 0.11f, 0)),
               VehicleLook::Paint, 3);
    if (has(s, kAntenna))
        p.part("antenna", turret, Vec3(-T.x * 0.35f, T.y + 0.7f, -T.z * 0.45f),
               Kit().post(0.02f, 1.4f, Vec3(0), 6).post(0.05f, 0.1f, Vec3(0, -0.68f, 0), 8), VehicleLook::Dark);

    const float top = deckTop + T.y;
    p.shield(fromGround(Vec3(0, top * 0.5f, 0.1f * s.gunLength)), Vec3(W, top, L + s.gunLength * 0.5f));
}

// --- 4. hovers -------------------------------------------------------------------------------

void planHover(const VehicleRow& row, Planner& p)
{
    const VehicleShape& s = row.shape;
    const float W = s.hull.x, Hh = s.hull.y, L = s.hull.z, pont = s.runner;
    const int body = p.add("body", -1, Vec3(0), VehiclePartRole::Chassis);

    // Engines first: the movement code looks for the streams under the root's first child.
    const int engines = L > 4.5f ? 3 : 2;
    for (int i = 0; i < engines; ++i) {
        const float x = engines == 2 ? (i == 0 ? -1.0f : 1.0f) * W * 0.28f : (i - 1) * W * 0.32f;
        const Vec3 at(x, -Hh * 0.05f, -L * 0.5f + 0.05f);
        Kit k;
        k.rodZ(Hh * 0.32f, 0.5f, Vec3(0, 0, 0));
        k.rodZ(Hh * 0.22f, 0.12f, Vec3(0, 0, -0.3f));
        const int e = p.part("engine_" + std::to_string(i + 1), body, at, k, VehicleLook::Dark, 0,
                             VehiclePartRole::Engine);
        const int glow = p.part("glow", e, Vec3(0, 0, -0.37f), Kit().add(Mesh::cylinder(Hh * 0.2f, 0.02f, 14), Vec3(0), Vec3(90, 0, 0)),
                                VehicleLook::Engine);
        p[glow].euler = Vec3(0, 180, 0);
        p[glow].exhaustStream = true;
    }

    // Hull: a dart with a long nose (hs), a wide oval saucer (hn), a catamaran on pontoons (ph).
    {
        Kit k;
        if (pont > 0) {
            for (int side : {-1, 1}) {
                k.capsuleZ(pont * 0.5f, L, Vec3(side * (W * 0.5f - pont * 0.5f), -Hh * 0.1f, 0));
                k.coneZ(pont * 0.3f, 0.4f, Vec3(side * (W * 0.5f - pont * 0.5f), -Hh * 0.1f, L * 0.5f + 0.1f));
            }
            k.box(Vec3(W - pont, Hh * 0.6f, L * 0.7f - s.nose * 0.5f), Vec3(0, Hh * 0.2f, -s.nose * 0.25f));
            k.slope(Vec3(W - pont, Hh * 0.6f, s.nose), Vec3(0, Hh * 0.2f, L * 0.35f), true);
        } else if (has(s, kRoundTop)) {
            k.oval(W, Hh * 0.7f, L, Vec3(0, -Hh * 0.15f, 0));
            k.oval(W * 0.8f, Hh * 0.3f, L * 0.8f, Vec3(0, Hh * 0.35f, 0));
        } else {
            k.box(Vec3(W, Hh, L - s.nose), Vec3(0, 0, -s.nose * 0.5f));
            k.slope(Vec3(W, Hh, s.nose), Vec3(0, 0, L * 0.5f - s.nose * 0.5f), true);
            k.slope(Vec3(W * 0.6f, Hh * 0.4f, 0.5f), Vec3(0, Hh * 0.7f, -L * 0.5f + s.nose * 0.2f + 0.6f), false);
        }
        p.part("hull", body, Vec3(0), k, VehicleLook::Paint, 1);
        p.bumpers(body, Vec3(0), Vec3(W, Hh, L), 2, 2);
    }
    // A trim band around the hull in the second paint layer.
    {
        Kit k;
        if (pont > 0)
            for (int side : {-1, 1})
                k.capsuleZ(pont * 0.52f, L * 0.6f, Vec3(side * (W * 0.5f - pont * 0.5f), -Hh * 0.1f, -L * 0.05f));
        else if (has(s, kRoundTop)) k.oval(W * 1.02f, Hh * 0.2f, L * 1.02f, Vec3(0));
        else // its back a hair behind the hull's, as its sides stand out of the hull's
            k.box(Vec3(W * 1.02f, Hh * 0.2f, L - s.nose + kHair), Vec3(0, -Hh * 0.1f, -s.nose * 0.5f - kHair * 0.5f));
        p.part("trim", body, Vec3(0, -Hh * 0.1f, 0), k, VehicleLook::Paint, 2);
    }
    // Lift skirt: the dark band the hover floats on.
    {
        Kit k;
        if (has(s, kRoundTop) && pont == 0) k.oval(W * 0.92f, 0.14f, L * 0.92f, Vec3(0));
        else k.box(Vec3(W * 0.9f, 0.14f, L * 0.75f), Vec3(0, 0, -L * 0.05f));
        p.part("skirt", body, Vec3(0, -Hh * 0.5f - 0.05f, 0), k, VehicleLook::Dark);
    }
    // Canopy.
    {
        Kit k;
        if (has(s, kRoundTop)) k.ellipsoid(Vec3(s.top.x, s.top.y * 2, s.top.z), Vec3(0));
        else {
            k.box(Vec3(s.top.x, s.top.y, s.top.z * 0.6f), Vec3(0, s.top.y * 0.5f, -s.top.z * 0.2f));
            k.slope(Vec3(s.top.x, s.top.y, s.top.z * 0.4f), Vec3(0, s.top.y * 0.5f, s.top.z * 0.3f), true);
        }
        p.part("canopy", body, Vec3(0, Hh * 0.5f, s.topShift), k, VehicleLook::Paint, 3);
    }
    if (has(s, kFins))
        for (int side : {-1, 1}) {
            Kit k;
            k.slope(Vec3(0.08f, Hh * 1.4f, 0.9f), Vec3(0), false);
            p.part(side < 0 ? "fin_left" : "fin_right", body,
                   Vec3(side * W * (pont > 0 ? 0.25f : 0.32f), Hh * 1.2f, -L * 0.5f + 0.5f), k, VehicleLook::Paint,
                   2);
        }
    if (has(s, kWings))
        for (int side : {-1, 1}) {
            Kit k;
            k.box(Vec3(W * 0.45f, 0.08f, L * 0.22f), Vec3(0));
            k.slope(Vec3(W * 0.45f, 0.08f, L * 0.14f), Vec3(0, 0, L * 0.18f), true);
            p.part(side < 0 ? "wing_left" : "wing_right", body,
                   Vec3(side * (W * 0.5f + W * 0.2f), -Hh * 0.1f, -L * 0.18f), k, VehicleLook::Paint, 2);
        }
    if (has(s, kSpoiler)) {
        Kit k;
        k.box(Vec3(W * 0.9f, 0.07f, 0.4f), Vec3(0, 0.45f, 0));
        for (int side : {-1, 1}) k.box(Vec3(0.07f, 0.45f, 0.15f), Vec3(side * W * 0.3f, 0.22f, 0));
        p.part("spoiler", body, Vec3(0, Hh * 0.5f, -L * 0.5f + 0.3f), k, VehicleLook::Paint, 2);
    }
    if (has(s, kExhausts)) {
        Kit k;
        for (int side : {-1, 1}) k.rodZ(0.1f, 0.6f, Vec3(side * W * 0.38f, 0, 0));
        p.part("exhausts", body, Vec3(0, Hh * 0.4f, -L * 0.42f), k, VehicleLook::Dark);
    }
    p.teamLight(body, Vec3(0, Hh * 0.5f + 0.06f, s.topShift - s.top.z * 0.5f - 0.25f), Vec3(0.3f, 0.12f, 0.2f));

    // Guns: the main gun on the centre line over the nose, side guns in pods on the flanks.
    const float mainZ = std::max(L * 0.5f - s.nose + s.gunLength, L * 0.5f - s.nose * 0.5f + 0.3f);
    gun(p, "gun_main", VehiclePartRole::MainGun, Vec3(0, Hh * 0.5f + s.gunRadius + 0.04f, mainZ), s.gunLength,
        s.gunRadius, 1, false);
    for (int i = 1; i < std::min(s.guns, 3); ++i) {
        const float side = i == 1 ? 1.0f : -1.0f;
        const float x = side * (W * 0.5f + s.gunRadius * 2.5f + 0.08f) + (has(s, kWings) ? side * W * 0.12f : 0);
        gun(p, "gun_side_" + std::to_string(i), VehiclePartRole::SideGun,
            Vec3(x, -Hh * 0.05f, L * 0.3f + s.gunLength * 0.6f), s.gunLength * 0.8f, s.gunRadius * 0.8f, 1, false);
    }
    p.shield(Vec3(0, Hh * 0.3f, 0.2f), Vec3(W + (s.guns > 1 ? 0.6f : 0), Hh * 2.5f, L + 0.5f));
}

// --- 5. the spider walker --------------------------------------------------------------------

void planSpider(const VehicleRow& row, Planner& p)
{
    const VehicleShape& s = row.shape;
    const float W = s.hull.x, Hh = s.hull.y, L = s.hull.z;
    const float thigh = 1.4f, shin = s.runner;
    const float hipY = -Hh * 0.2f;
    // Standing on the feet of the lowest pose, the body rides this high above the ground.
    const float standHeight = -hipY + (-thigh * std::sin(glm::radians(10.0f)) + shin * std::sin(glm::radians(70.0f)));

    const int body = p.add("body", -1, Vec3(0), VehiclePartRole::Chassis);
    {
        Kit k;
        k.ellipsoid(Vec3(W, Hh, L), Vec3(0));
        k.box(Vec3(W * 0.8f, Hh * 0.35f, L * 0.8f), Vec3(0, -Hh * 0.2f, 0));
        k.oval(W * 0.6f, Hh * 0.2f, L * 0.55f, Vec3(0, Hh * 0.42f, -L * 0.05f));
        p.part("hull", body, Vec3(0), k, VehicleLook::Paint, 1);
        p.bumpers(body, Vec3(0), Vec3(W, Hh, L), 2, 2);
    }
    // The legs carry no colliders of their own: four spheres where the feet come down stand for
    // them. Round, they roll up onto a ramp and over the relief where a box's edge would catch; the
    // walker's grip switch makes them slide while it walks and grip once it stands.
    {
        const float r = 0.45f;
        int n = 0;
        for (float x : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f}) {
                const int foot = p.add("foot_" + std::to_string(++n), body, Vec3(x * W * 0.5f, r - standHeight, z * L * 0.33f));
                p.collide(foot, Vec3(2 * r));
                p[foot].colliderRadius = r;
                p[foot].colliderGrips = true;
            }
    }
    p.part("abdomen", body, Vec3(0, Hh * 0.15f, -L * 0.55f), Kit().ellipsoid(Vec3(W * 0.75f, Hh * 0.9f, L * 0.6f), Vec3(0)),
           VehicleLook::Paint, 2);
    p.part("head", body, Vec3(0, Hh * 0.05f, L * 0.5f),
           Kit().ellipsoid(Vec3(s.top.x, s.top.y, s.top.z), Vec3(0)).box(Vec3(s.top.x * 0.8f, 0.12f, 0.2f),
                                                                         Vec3(0, s.top.y * 0.15f, s.top.z * 0.45f)),
           VehicleLook::Paint, 3);
    p.teamLight(body, Vec3(0, Hh * 0.5f + 0.05f, -L * 0.1f), Vec3(0.35f, 0.12f, 0.35f));

    // Three legs a side, splayed; a tripod gait: front and rear of one side step with the middle of
    // the other.
    const float legZ[3] = {L * 0.32f, 0.0f, -L * 0.32f};
    const float splay[3] = {35.0f, 0.0f, -35.0f};
    const Vec3 hipPose[4] = {{-50, 0, 0}, {-30, 20, 0}, {-10, 0, 0}, {-30, -20, 0}};
    const Vec3 kneePose[4] = {{100, 0, 0}, {110, 0, 0}, {120, 0, 0}, {110, 0, 0}};
    for (int side : {-1, 1}) {
        const std::string sideName = side < 0 ? "left" : "right";
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            const int phase = ((i % 2 == 0) == (side < 0)) ? 0 : 2;
            // Outward along the mount's forward axis: the hip's own rotation is the gait pose.
            const int mount = p.add("hipmount_" + sideName + "_" + n, -1, Vec3(side * W * 0.42f, hipY, legZ[i]));
            p[mount].euler = Vec3(0, side * (90.0f - splay[i]), 0);
            Kit t;
            t.ellipsoid(Vec3(0.45f), Vec3(0));
            t.capsuleZ(0.16f, thigh + 0.2f, Vec3(0, 0, thigh * 0.5f));
            const int hip = p.part("hip_" + sideName + "_" + n, mount, Vec3(0), t, VehicleLook::Paint, 2,
                                   VehiclePartRole::Hip);
            p[hip].euler = hipPose[phase];
            p[hip].side = side;
            p[hip].phase = phase;
            Kit k;
            k.ellipsoid(Vec3(0.34f), Vec3(0));
            k.coneZ(0.15f, shin, Vec3(0, 0, shin * 0.5f));
            k.ellipsoid(Vec3(0.16f), Vec3(0, 0, shin));
            const int knee = p.part("knee", hip, Vec3(0, 0, thigh), k, VehicleLook::Metal, 0, VehiclePartRole::Knee);
            p[knee].euler = kneePose[phase];
            p[knee].side = side;
            p[knee].phase = phase;
            const int light = p.part("light_leg", knee, Vec3(0, 0.16f, 0.35f), Kit().box(Vec3(0.12f, 0.08f, 0.3f), Vec3(0)),
                                     VehicleLook::TeamGlow, 0, VehiclePartRole::LegLight);
            p[light].side = side;
        }
    }
    // Twin barrels under the head on one gun.
    gun(p, "gun_main", VehiclePartRole::MainGun,
        Vec3(0, -Hh * 0.1f, L * 0.5f + s.top.z * 0.4f + s.gunLength * 0.85f), s.gunLength, s.gunRadius,
        std::max(1, s.guns), true);
    p.shield(Vec3(0, -standHeight * 0.35f, 0.3f), Vec3(W + 3.2f, standHeight + Hh, L + 2.5f));
}

} // namespace

VehiclePlan planVehicle(const VehicleRow& row)
{
    VehiclePlan plan;
    Planner p(plan);
    switch (row.kind) {
    case VehicleKind::Tank: planTank(row, p); break;
    case VehicleKind::Hover: planHover(row, p); break;
    case VehicleKind::Spider: planSpider(row, p); break;
    }
    return plan;
}
