// No two surfaces of a vehicle model or of a map piece lie in one plane where both are seen. Two
// overlapping faces that share a plane and face the same way meet the depth test at one depth, so
// the one drawn later wins, pixel by pixel as the rounding falls: they flicker as the camera moves,
// and the renderer could not change the order of its draws without changing the picture.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "assets/vehicle_table.hpp"
#include "platform/game_object.hpp"
#include "platform/mesh.hpp"
#include "platform/render_components.hpp"
#include "platform/scene.hpp"
#include "tests/support/empty_scene_game.hpp"

namespace {

using engine::GameObject;
using engine::Mesh;
using engine::Vec2;
using engine::Vec3;

struct Face {
    Vec3 p[3];
    Vec3 normal; // unit, out of the front side
    Vec3 lo, hi; // bounds
    int part;
};

// Faces closer than this to one plane, facing the same way, meet the depth test as one: a 24-bit
// depth buffer tells 2 mm apart only within about 25 m of the camera.
constexpr float kPlaneGap = 0.002f;
constexpr float kMinOverlap = 1e-3f; // m², about 3 cm square: less is an edge that touches, or unseen

float area(const std::vector<Vec2>& poly)
{
    float a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2 u = poly[i], v = poly[(i + 1) % poly.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return 0.5f * a;
}

// The area two triangles of one plane share, by clipping one with the other's three edges.
float sharedArea(std::vector<Vec2> a, std::vector<Vec2> b)
{
    if (area(a) < 0) std::reverse(a.begin(), a.end());
    for (size_t e = 0; e < 3 && !b.empty(); ++e) {
        const Vec2 u = a[e], v = a[(e + 1) % 3];
        auto inside = [&](Vec2 q) { return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x); };
        std::vector<Vec2> out;
        for (size_t i = 0; i < b.size(); ++i) {
            const Vec2 p = b[i], q = b[(i + 1) % b.size()];
            const float sp = inside(p), sq = inside(q);
            if (sp >= 0) out.push_back(p);
            if ((sp >= 0) != (sq >= 0)) out.push_back(p + (q - p) * (sp / (sp - sq)));
        }
        b = std::move(out);
    }
    return b.size() < 3 ? 0.0f : std::fabs(area(b));
}

// The area two faces share in one plane (0 when they are not in one), with the facing given: +1
// the same way (faces of two parts), -1 back to back (of any parts).
float sharedInPlane(const Face& f, const Face& g, float facing)
{
    if (facing > 0 && f.part == g.part) return 0;
    if (glm::any(glm::lessThan(f.hi + kPlaneGap, g.lo)) || glm::any(glm::lessThan(g.hi + kPlaneGap, f.lo))) return 0;
    if (facing * glm::dot(f.normal, g.normal) < 0.999f) return 0;
    if (std::any_of(std::begin(g.p), std::end(g.p),
                    [&](Vec3 q) { return std::fabs(glm::dot(f.normal, q - f.p[0])) > kPlaneGap; }))
        return 0;
    const Vec3 u = glm::normalize(f.p[1] - f.p[0]), v = glm::cross(f.normal, u);
    auto flat = [&](const Face& t) {
        std::vector<Vec2> out;
        for (Vec3 q : t.p) out.emplace_back(glm::dot(q - f.p[0], u), glm::dot(q - f.p[0], v));
        return out;
    };
    return sharedArea(flat(f), flat(g));
}

// The pairs of parts (by index) with overlapping faces in one plane, facing one way, and the area
// they share. A face laid flat on another face, back to back, is seen from inside a solid only (a
// canopy's floor on the hull's top, a box's end against the nose merged onto it), so it is left out.
struct Overlap {
    float area = 0;
    Vec3 normal{0}, at{0}; // of the first pair of faces found, to find them by
};

std::map<std::pair<int, int>, Overlap> coplanarOverlaps(std::vector<Face> faces)
{
    // Swept along x, so a map's tens of thousands of faces meet only their neighbours.
    std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.lo.x < b.lo.x; });
    float widest = 0;
    for (const Face& f : faces) widest = std::max(widest, f.hi.x - f.lo.x);
    auto near = [&](size_t i, auto&& each) {
        for (size_t j = i; j-- > 0 && faces[i].lo.x - faces[j].lo.x <= widest + kPlaneGap;)
            if (faces[j].hi.x + kPlaneGap >= faces[i].lo.x) each(j);
        for (size_t j = i + 1; j < faces.size() && faces[j].lo.x <= faces[i].hi.x + kPlaneGap; ++j) each(j);
    };
    std::vector<char> hidden(faces.size(), 0);
    for (size_t i = 0; i < faces.size(); ++i) {
        const Face& f = faces[i];
        float covered = 0;
        near(i, [&](size_t j) { covered += sharedInPlane(f, faces[j], -1); });
        const float own = 0.5f * glm::length(glm::cross(f.p[1] - f.p[0], f.p[2] - f.p[0]));
        hidden[i] = covered >= own * 0.999f;
    }
    std::map<std::pair<int, int>, Overlap> found;
    for (size_t i = 0; i < faces.size(); ++i)
        near(i, [&](size_t j) {
            if (j < i || hidden[i] || hidden[j]) return;
            const float shared = sharedInPlane(faces[i], faces[j], 1);
            if (shared <= 0) return;
            Overlap& o = found[{std::min(faces[i].part, faces[j].part), std::max(faces[i].part, faces[j].part)}];
            if (o.area == 0) o = {0, faces[i].normal, faces[i].p[0]};
            o.area += shared;
        });
    std::erase_if(found, [](const auto& entry) { return entry.second.area <= kMinOverlap; });
    return found;
}

void addFaces(const Mesh& mesh, const glm::mat4& world, int part, std::vector<Face>& faces)
{
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        Face f;
        for (int k = 0; k < 3; ++k) f.p[k] = Vec3(world * glm::vec4(mesh.positions[mesh.indices[t + k]], 1.0f));
        const Vec3 n = glm::cross(f.p[1] - f.p[0], f.p[2] - f.p[0]);
        if (glm::length(n) < 1e-9f) continue;
        f.normal = glm::normalize(n);
        f.lo = glm::min(glm::min(f.p[0], f.p[1]), f.p[2]);
        f.hi = glm::max(glm::max(f.p[0], f.p[1]), f.p[2]);
        f.part = part;
        faces.push_back(f);
    }
}

std::string pathBelow(const GameObject* o, const GameObject* root)
{
    std::string path;
    for (; o && o != root; o = o->parent()) path = o->name() + (path.empty() ? "" : "/" + path);
    return path;
}

// Every drawn part below root, as the renderer sees it: one draw per mesh renderer that is on.
std::string overlapsOf(GameObject* root)
{
    std::vector<Face> faces;
    std::vector<std::string> names;
    for (auto* r : root->getComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->enabled() || !r->mesh()) continue;
        addFaces(*r->mesh(), r->gameObject().localToWorld(), int(names.size()), faces);
        names.push_back(pathBelow(&r->gameObject(), root) + "#" + std::to_string(names.size()));
    }
    std::ostringstream out;
    for (const auto& [pair, o] : coplanarOverlaps(faces))
        out << "  " << names[size_t(pair.first)] << " / " << names[size_t(pair.second)] << ": " << o.area
            << " m² facing (" << o.normal.x << ", " << o.normal.y << ", " << o.normal.z << ") at (" << o.at.x << ", "
            << o.at.y << ", " << o.at.z << ")\n";
    return out.str();
}

class ModelFaces : public EmptySceneGame {
protected:
    GameObject* make(const std::string& path)
    {
        GameObject* o = instantiate(path);
        frames(1);
        return o;
    }
};

} // namespace

TEST(CoplanarOverlaps, FindsFlushFacesThatOverlapAndNothingElse)
{
    struct Case {
        const char* what;
        Vec3 at, size; // a second box beside a 2 m cube at the origin
        bool found;
    };
    const Case cases[] = {
        {"a plate flush with the top, inside it", {0, 0.95f, 0}, {1, 0.1f, 1}, true},
        {"a plate flush with the side, standing out", {0.9f, 0, 0.5f}, {0.4f, 1, 1}, true},
        {"a plate a hair above the top", {0, 1.005f, 0}, {1, 0.1f, 1}, false},
        {"a box on the top, faces back to back", {0, 1.5f, 0}, {1, 1, 1}, false},
        {"a box beside, only an edge shared", {2, 0, 2}, {2, 2, 2}, false},
    };
    for (const Case& c : cases) {
        std::vector<Face> faces;
        addFaces(Mesh::box(Vec3(2)), glm::mat4(1.0f), 0, faces);
        addFaces(Mesh::box(c.size), glm::translate(glm::mat4(1.0f), c.at), 1, faces);
        EXPECT_EQ(!coplanarOverlaps(faces).empty(), c.found) << c.what;
    }
    // Two boxes that overlap, standing on the cube: their floors share a plane, but lie on the
    // cube's top, where nothing sees them.
    std::vector<Face> faces;
    addFaces(Mesh::box(Vec3(2)), glm::mat4(1.0f), 0, faces);
    addFaces(Mesh::box(Vec3(1)), glm::translate(glm::mat4(1.0f), Vec3(-0.2f, 1.5f, 0)), 1, faces);
    addFaces(Mesh::box(Vec3(1)), glm::translate(glm::mat4(1.0f), Vec3(0.2f, 1.5f, 0)), 2, faces);
    const auto found = coplanarOverlaps(faces);
    ASSERT_EQ(found.size(), 1u) << "only their sides, which stand in one plane";
    EXPECT_EQ(found.begin()->first, std::make_pair(1, 2));
}

TEST_F(ModelFaces, NoVehicleModelHasTwoPartsFightingInOnePlane)
{
    for (const VehicleRow& row : vehicleRows()) {
        GameObject* root = make("prefabs/vehicle/" + std::string(row.code) + "/playable");
        ASSERT_NE(root, nullptr) << row.code;
        EXPECT_EQ(overlapsOf(root), "") << row.code;
        eng->scene().destroy(root);
        frames(1);
    }
}

TEST_F(ModelFaces, NoMapHasTwoPiecesFightingInOnePlane)
{
    for (const char* map : {"maps/mars", "maps/ceres"}) {
        GameObject* root = make(map);
        ASSERT_NE(root, nullptr) << map;
        EXPECT_EQ(overlapsOf(root), "") << map;
        eng->scene().destroy(root);
        frames(1);
    }
}
