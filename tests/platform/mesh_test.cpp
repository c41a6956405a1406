// Mesh builders: every shape must be drawable (indices in range), lit correctly (unit normals
// pointing out of the surface) and survive back-face culling (winding agrees with the normals).
#include "platform/mesh.hpp"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>
#include <string>

using engine::Mesh;
using engine::Vec3;

namespace {

struct Shape {
    std::string name;
    std::function<Mesh()> build;
    Vec3 expectedSize;
    bool convex;   // outward normals point away from the centre of the bounds
};

// Checks the three promises of a built mesh; returns the number of real (non-sliver) triangles.
int checkMesh(const Mesh& m, bool convex, const std::string& name)
{
    EXPECT_TRUE(m.valid()) << name;
    const Vec3 centre = m.bounds().center();
    for (const Vec3& n : m.normals)
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << name;
    int real = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        const Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        if (glm::length(face) < 1e-7f)
            continue;
        ++real;
        const Vec3 vertexNormal = m.normals[a] + m.normals[b] + m.normals[c];
        EXPECT_GT(glm::dot(face, vertexNormal), 0.0f) << name << ": triangle " << t / 3 << " winds against its normals";
        if (convex) {
            const Vec3 mid = (m.positions[a] + m.positions[b] + m.positions[c]) / 3.0f;
            EXPECT_GT(glm::dot(glm::normalize(face), mid - centre), -1e-5f) << name << ": triangle " << t / 3 << " faces inward";
        }
    }
    return real;
}

} // namespace

TEST(Mesh, BuildersMakeDrawableOutwardFacingShapes)
{
    const Shape shapes[] = {
        {"box", [] { return Mesh::box({2, 1, 4}); }, {2, 1, 4}, true},
        {"sphere", [] { return Mesh::sphere(1.5f, 16, 10); }, {3, 3, 3}, true},
        {"cylinder", [] { return Mesh::cylinder(0.5f, 3, 12); }, {1, 3, 1}, true},
        {"cone", [] { return Mesh::cone(1, 2, 12); }, {2, 2, 2}, true},
        {"capsule", [] { return Mesh::capsule(0.5f, 3, 12, 6); }, {1, 3, 1}, true},
        {"plane", [] { return Mesh::plane(10, 6, 4, 3); }, {10, 0, 6}, false},
        {"wedge", [] { return Mesh::wedge({2, 1, 3}); }, {2, 1, 3}, true},
        {"ring", [] { return Mesh::ring(2, 0.25f, 16, 8); }, {4.5f, 0.5f, 4.5f}, false},
        {"negative box", [] { return Mesh::box({-2, -2, -2}); }, {2, 2, 2}, true},
    };
    for (const Shape& s : shapes) {
        const Mesh m = s.build();
        EXPECT_GT(checkMesh(m, s.convex, s.name), 0) << s.name;
        const Vec3 size = m.bounds().size();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(size[i], s.expectedSize[i], 0.02f * std::max(1.0f, s.expectedSize[i])) << s.name << " axis " << i;
    }
    // The plane and the ring are open or hollow: their normals point up / away from the axis.
    for (const Vec3& n : Mesh::plane(4, 4).normals)
        EXPECT_NEAR(n.y, 1.0f, 1e-6f);
}

TEST(Mesh, WedgeRisesTowardPlusZ)
{
    const Mesh w = Mesh::wedge({2, 1, 4});
    // The top of the ramp (y = +0.5) exists only at the back, z = +2.
    for (const Vec3& p : w.positions) {
        if (p.y > 0.49f) {
            EXPECT_NEAR(p.z, 2.0f, 1e-5f);
        }
    }
    // The slope's normal leans back toward -z, where vehicles drive up from.
    bool slopeFound = false;
    for (const Vec3& n : w.normals) {
        if (n.y > 0.1f && n.z < -0.1f)
            slopeFound = true;
    }
    EXPECT_TRUE(slopeFound);
}

TEST(Mesh, HeightfieldFollowsTheHeightFunction)
{
    // A slope rising 1 in 2 along x, plus a bad function value that must fall back to 0.
    const Mesh hill = Mesh::heightfield(10, 8, 5, 4, [](float x, float z) {
        return (x > 9.9f && z > 7.9f) ? NAN : x * 0.5f;
    });
    checkMesh(hill, false, "heightfield");
    ASSERT_EQ(hill.positions.size(), 6u * 5u);
    for (const Vec3& p : hill.positions) {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.z, 8.0f);
        if (!(p.x > 9.9f && p.z > 7.9f)) {
            EXPECT_NEAR(p.y, p.x * 0.5f, 1e-5f);
        } else {
            EXPECT_EQ(p.y, 0.0f);
        }
    }
    // Away from the bad corner the normal tips against the climb: (-0.5, 1, 0) normalised.
    const Vec3 n = hill.normals[1 * 6 + 2];
    EXPECT_NEAR(n.x, -0.5f / std::sqrt(1.25f), 1e-3f);
    EXPECT_NEAR(n.z, 0.0f, 1e-3f);
    // A null function gives a flat floor instead of a crash.
    const Mesh flat = Mesh::heightfield(4, 4, 2, 2, nullptr);
    for (const Vec3& p : flat.positions)
        EXPECT_EQ(p.y, 0.0f);
}

TEST(Mesh, MergeMovesShapesIntoOneModel)
{
    // A toy tank: a hull with a turret cylinder on top, and a mirrored copy of a wedge as a plough.
    Mesh model = Mesh::box({2, 1, 3});
    const uint64_t before = model.version;
    const Mesh turret = Mesh::cylinder(0.5f, 0.5f, 8);
    model.merge(turret, glm::translate(glm::mat4(1), Vec3{0, 0.75f, 0}));
    const size_t boxVerts = 24;
    ASSERT_EQ(model.positions.size(), boxVerts + turret.positions.size());
    ASSERT_EQ(model.indices.size(), 36 + turret.indices.size());
    EXPECT_GT(model.version, before) << "the renderer must see the change";
    EXPECT_TRUE(model.valid());
    EXPECT_NEAR(model.bounds().max.y, 1.0f, 1e-5f);
    EXPECT_EQ(model.indices[36], turret.indices[0] + boxVerts) << "merged indices point at the merged vertices";

    // Rotation and non-uniform scale keep normals unit length and perpendicular to the surface;
    // a mirror (negative scale) must flip the winding so the faces still point out.
    const glm::mat4 transforms[] = {
        glm::rotate(glm::mat4(1), glm::radians(40.0f), Vec3{0, 1, 0}) * glm::scale(glm::mat4(1), Vec3{1, 3, 0.5f}),
        glm::scale(glm::mat4(1), Vec3{-1, 1, 1}),
        glm::translate(glm::mat4(1), Vec3{5, 0, 0}) * glm::scale(glm::mat4(1), Vec3{-2, -1, 1}),
    };
    for (const glm::mat4& t : transforms) {
        Mesh part;
        part.merge(Mesh::wedge({1, 1, 2}), t);
        checkMesh(part, true, "merged wedge");
    }

    // A damaged mesh is refused rather than merged into a crash later.
    Mesh broken = Mesh::box({1, 1, 1});
    broken.indices.push_back(999);
    broken.indices.push_back(0);
    broken.indices.push_back(1);
    Mesh target;
    target.merge(broken);
    EXPECT_TRUE(target.positions.empty());
    EXPECT_FALSE(broken.valid());
}
