// Projection of world points to pixels and back: the HUD markers, aiming and touch picking rest on it.
#include "platform/renderer3d.hpp"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

using engine::Renderer3D;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kW = 1280, kH = 720;

// Yaw about y: a positive yaw turns +z toward +x.
engine::Quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3{0, 1, 0}); }
engine::Quat pitch(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3{1, 0, 0}); }

Renderer3D::Camera cameraAt(Vec3 p, engine::Quat r = {1, 0, 0, 0})
{
    Renderer3D::Camera c;
    c.position = p;
    c.rotation = r;
    return c;
}

} // namespace

TEST(Projection, KnownPointsLandWhereTheCameraLooks)
{
    const Renderer3D::Camera cam = cameraAt({0, 2, -10});
    // Straight ahead is the centre of the screen, and the depth is the distance along the view.
    const Vec3 centre = Renderer3D::worldToScreen(cam, kW, kH, {0, 2, 10});
    EXPECT_NEAR(centre.x, kW / 2.0f, 1e-3f);
    EXPECT_NEAR(centre.y, kH / 2.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 20.0f, 1e-3f);

    const Vec3 right = Renderer3D::worldToScreen(cam, kW, kH, {3, 2, 10});
    EXPECT_GT(right.x, kW / 2.0f) << "+x must be on the right of the screen (no mirror)";
    EXPECT_NEAR(right.y, kH / 2.0f, 1e-3f);

    const Vec3 up = Renderer3D::worldToScreen(cam, kW, kH, {0, 5, 10});
    EXPECT_GT(up.y, kH / 2.0f) << "pixels count from the bottom, so higher points have larger y";

    const Vec3 behind = Renderer3D::worldToScreen(cam, kW, kH, {0, 2, -20});
    EXPECT_NEAR(behind.z, -10.0f, 1e-3f);

    // A point on the top edge of the 60-degree view sits on the top row of pixels.
    const float edge = 20.0f * std::tan(glm::radians(30.0f));
    EXPECT_NEAR(Renderer3D::worldToScreen(cam, kW, kH, {0, 2 + edge, 10}).y, kH, 0.05f);
}

TEST(Projection, CameraRotationTurnsTheView)
{
    // Yawed 90 degrees the camera faces +x, so +x is ahead and -z is on the right.
    const Renderer3D::Camera turned = cameraAt({0, 0, 0}, yaw(90));
    const Vec3 ahead = Renderer3D::worldToScreen(turned, kW, kH, {10, 0, 0});
    EXPECT_NEAR(ahead.x, kW / 2.0f, 1e-2f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-3f);
    EXPECT_GT(Renderer3D::worldToScreen(turned, kW, kH, {10, 0, -3}).x, kW / 2.0f);

    // Pitched down 90 degrees (positive pitch tips the nose down) it looks at the ground below.
    const Renderer3D::Camera down = cameraAt({0, 50, 0}, pitch(90));
    const Vec3 ground = Renderer3D::worldToScreen(down, kW, kH, {0, 0, 0});
    EXPECT_NEAR(ground.x, kW / 2.0f, 1e-2f);
    EXPECT_NEAR(ground.y, kH / 2.0f, 1e-2f);
    EXPECT_NEAR(ground.z, 50.0f, 1e-3f);
    EXPECT_GT(Renderer3D::worldToScreen(down, kW, kH, {0, 0, 5}).y, kH / 2.0f) << "+z is the top of a top view";
}

TEST(Projection, RayThroughAPixelPassesThroughThePointSeenThere)
{
    const Renderer3D::Camera cam = cameraAt({4, 7, -12}, yaw(35) * pitch(20));
    const Vec3 points[] = {{4, 3, 10}, {-20, 0, 30}, {30, 12, 5}, {4.5f, 6.5f, -10}};
    for (const Vec3& p : points) {
        const Vec3 s = Renderer3D::worldToScreen(cam, kW, kH, p);
        ASSERT_GT(s.z, 0.0f);
        const Renderer3D::Ray ray = Renderer3D::screenPointToRay(cam, kW, kH, {s.x, s.y});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-4f);
        // Distance from p to the ray line.
        const Vec3 toP = p - ray.origin;
        const float along = glm::dot(toP, ray.direction);
        EXPECT_GT(along, 0.0f);
        EXPECT_LT(glm::length(toP - ray.direction * along), 1e-3f * glm::length(toP)) << p.x << "," << p.y << "," << p.z;
    }
    // The centre pixel's ray is the camera's forward axis, starting on the near plane.
    const Renderer3D::Ray mid = Renderer3D::screenPointToRay(cam, kW, kH, {kW / 2.0f, kH / 2.0f});
    const Vec3 forward = cam.rotation * Vec3{0, 0, 1};
    EXPECT_NEAR(glm::dot(mid.direction, forward), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(mid.origin - cam.position, forward), cam.nearPlane, 1e-3f);
}

TEST(Projection, BadCamerasAndViewportsGiveFiniteAnswers)
{
    Renderer3D::Camera broken;
    broken.rotation = engine::Quat{0, 0, 0, 0};
    broken.fovYDegrees = 0;
    broken.nearPlane = -1;
    broken.farPlane = NAN;
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{-5, 100}, std::pair{kW, kH}}) {
        const Vec3 s = Renderer3D::worldToScreen(broken, w, h, {0, 0, 5});
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z));
        EXPECT_NEAR(s.z, 5.0f, 1e-4f) << "an unusable rotation falls back to looking along +z";
        const Renderer3D::Ray r = Renderer3D::screenPointToRay(broken, w, h, {10, 10});
        EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-4f);
    }
    // A point in the camera's own plane has no image but must not produce NaN.
    const Vec3 side = Renderer3D::worldToScreen(cameraAt({0, 0, 0}), kW, kH, {1, 0, 0});
    EXPECT_TRUE(std::isfinite(side.x) && std::isfinite(side.y));
}
