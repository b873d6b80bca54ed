/*
 * Checks the camera's conversions between pixels, viewport points, world points and rays against
 * angles worked out by trigonometry, and its matrices against those same conversions. The fixture
 * gives each of its tests a turned and tilted main camera in a 1280 by 720 viewport. That viewport
 * size is static, so a test that changes it puts it back at the end. Pixels start at the lower
 * left, and the z of a projected point is its depth along the view axis.
 */
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zv {
namespace {

// Multiplying turns radians into degrees, dividing turns degrees into radians.
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A main camera somewhere in the level, turned and tilted so that no axis lines up by luck.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Camera::SetViewportSize({1280.0f, 720.0f});
        SceneObject& eye = engine.CreateObject("eye");
        eye.tag = "MainCamera";
        eye.transform().SetPositionAndRotation({3.0f, 1.7f, -2.0f}, Quat::Euler(-12.0f, 35.0f, 0.0f));
        camera = &eye.AddComponent<Camera>();
    }

    // The ray's angles above the view axis and to its right, in the camera's own frame.
    Vec2 AnglesFromForward(const Ray& ray) const
    {
        // The inverse rotation brings the direction into camera space, with x right, y up and z
        // forward. Each angle is taken against z separately, so a corner ray has the same angles
        // as the two edges it joins.
        const Vec3 local = camera->transform().Rotation().Inverse() * ray.direction;
        return {std::atan2(local.x, local.z) * kDegrees, std::atan2(local.y, local.z) * kDegrees};
    }

    Engine engine;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, MainIsTheFirstLiveCameraTaggedMain)
{
    EXPECT_EQ(Camera::Main(), camera);

    SceneObject& other = engine.CreateObject("other");
    other.tag = "MainCamera";
    Camera& second = other.AddComponent<Camera>();
    engine.CreateObject("untagged").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);

    // A camera that is disabled, or whose object is inactive, is passed over; enabling it again
    // makes it the main one once more.
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);
    other.SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    camera->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), camera);
}

TEST_F(CameraTest, ScreenRaysLeaveTheCameraAtTheirAngleFromForward)
{
    const float halfVertical = camera->fieldOfView * 0.5f;
    // The tangents scale with the aspect, not the angles: with a 60 degree field of view, tan 30
    // is 0.577, times 16/9 gives 1.026, which is about 45.7 degrees.
    const float halfHorizontal =
        std::atan(std::tan(halfVertical / kDegrees) * camera->Aspect()) * kDegrees;
    struct Case {
        Vec2 pixels;
        float right;
        float up;
    };
    const Case cases[] = {
        {{640.0f, 360.0f}, 0.0f, 0.0f},
        {{640.0f, 720.0f}, 0.0f, halfVertical},
        {{0.0f, 0.0f}, -halfHorizontal, -halfVertical},
        {{1280.0f, 720.0f}, halfHorizontal, halfVertical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel " << c.pixels.x << ", " << c.pixels.y);
        const Ray ray = camera->ScreenPointToRay(c.pixels);
        ExpectNear(ray.origin, camera->transform().Position());
        EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-5f);
        const Vec2 angles = AnglesFromForward(ray);
        EXPECT_NEAR(angles.x, c.right, 0.01f);
        EXPECT_NEAR(angles.y, c.up, 0.01f);
    }
    ExpectNear(camera->ScreenPointToRay({640.0f, 360.0f}).direction, camera->transform().Forward(), 1e-5f);
}

TEST_F(CameraTest, ChangingTheFieldOfViewChangesTheRaysAtOnce)
{
    camera->fieldOfView -= 10.0f;
    // Half of 60 - 10 is 25 at the top edge; no frame runs in between, so the rays must follow the
    // current value.
    EXPECT_NEAR(AnglesFromForward(camera->ScreenPointToRay({640.0f, 720.0f})).y, 25.0f, 0.01f);
    camera->fieldOfView += 10.0f;
    EXPECT_NEAR(AnglesFromForward(camera->ScreenPointToRay({640.0f, 720.0f})).y, 30.0f, 0.01f);
}

TEST_F(CameraTest, OnAPortraitScreenTheFieldOfViewSpansTheWidth)
{
    const Vec2 landscape = Camera::ViewportSize();
    Camera::SetViewportSize({720.0f, 1280.0f});
    EXPECT_NEAR(AnglesFromForward(camera->ScreenPointToRay({720.0f, 640.0f})).x, 30.0f, 0.01f);
    // The roles swap: 30 degrees now lies at the side edges, and the longer height gives about
    // 45.7 degrees at the top.
    const float halfVertical = std::atan(std::tan(30.0f / kDegrees) * 1280.0f / 720.0f) * kDegrees;
    EXPECT_NEAR(AnglesFromForward(camera->ScreenPointToRay({360.0f, 1280.0f})).y, halfVertical, 0.01f);
    Camera::SetViewportSize(landscape);
}

TEST_F(CameraTest, ViewportPointsAtADepthRoundTrip)
{
    const Transform& t = camera->transform();
    ExpectNear(camera->ViewportToWorldPoint({0.5f, 0.5f, 200.0f}), t.Position() + t.Forward() * 200.0f, 1e-2f);

    const Vec3 corner = camera->ViewportToWorldPoint({0.1f, 0.8f, 7.0f});
    ExpectNear(camera->WorldToViewportPoint(corner), {0.1f, 0.8f, 7.0f});
    // 0.1 of 1280 is 128 and 0.8 of 720 is 576; the depth of 7 passes through unchanged.
    ExpectNear(camera->WorldToScreenPoint(corner), {128.0f, 576.0f, 7.0f}, 1e-2f);
    // A point on the ray through a pixel projects back onto that pixel.
    const Ray ray = camera->ScreenPointToRay({300.0f, 100.0f});
    // 12 is a length along the ray, not a depth, and the pixel is the same for either.
    const Vec3 back = camera->WorldToScreenPoint(ray.At(12.0f));
    EXPECT_NEAR(back.x, 300.0f, 0.05f);
    EXPECT_NEAR(back.y, 100.0f, 0.05f);
    EXPECT_LT(camera->WorldToScreenPoint(t.Position() - t.Forward()).z, 0.0f);
}

TEST_F(CameraTest, MatricesAgreeWithTheRays)
{
    const Mat4 viewProjection = camera->ViewProjectionMatrix();
    const Vec3 onNear = viewProjection.TransformPoint(camera->ViewportToWorldPoint({0.25f, 0.75f, camera->nearPlane}));
    // Viewport 0..1 maps to -1..1, so 0.25 becomes -0.5 and 0.75 becomes 0.5; depth runs from -1
    // at the near plane to 1 at the far plane.
    ExpectNear(onNear, {-0.5f, 0.5f, -1.0f});
    const Vec3 onFar = viewProjection.TransformPoint(camera->ViewportToWorldPoint({1.0f, 0.0f, camera->farPlane}));
    ExpectNear(onFar, {1.0f, -1.0f, 1.0f}, 1e-2f);
    ExpectNear(camera->ViewMatrix().TransformPoint(camera->transform().Position()), Vec3::Zero());
}

// The mesh builders wind front faces so that the projection shows them clockwise; the renderer
// relies on that when it sets its front face.
TEST_F(CameraTest, FrontFacesAppearClockwiseOnScreen)
{
    const Transform& t = camera->transform();
    const Mesh quad = Mesh::Quad({1.0f, 1.0f});
    const Vec3 centre = t.Position() + t.Forward() * 5.0f;
    const Mat4 model = Mat4::TRS(centre, t.Rotation(), Vec3::One());  // faces −z of the camera: towards it
    ASSERT_GE(quad.indices.size(), 3u);
    for (std::size_t i = 0; i < quad.indices.size(); i += 3) {
        const Vec3 a = camera->WorldToScreenPoint(model.TransformPoint(quad.positions[quad.indices[i]]));
        const Vec3 b = camera->WorldToScreenPoint(model.TransformPoint(quad.positions[quad.indices[i + 1]]));
        const Vec3 c = camera->WorldToScreenPoint(model.TransformPoint(quad.positions[quad.indices[i + 2]]));
        // This is twice the signed area. With y upwards a negative result means clockwise: (0,0),
        // (0,1), (1,0) gives 0 * 0 - 1 * 1 = -1.
        const float signedArea = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_LT(signedArea, 0.0f) << "triangle " << i / 3;
    }
}

TEST(CameraViewport, ZeroSizeIsKeptUsable)
{
    Camera::SetViewportSize({0.0f, 0.0f});
    // A size of 1 by 1 keeps the aspect ratio from dividing zero by zero.
    EXPECT_EQ(Camera::ViewportSize(), Vec2(1.0f, 1.0f));
    Camera::SetViewportSize({1280.0f, 720.0f});
}

} // namespace
} // namespace zv
