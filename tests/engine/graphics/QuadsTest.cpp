#include "engine/graphics/CameraMatrices.h"
#include "engine/graphics/Quads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace braxGame;
using ::testing::ElementsAre;

TEST(Quads, RectCornersCarryTheirTextureEdges)
{
    QuadVertex q[4];
    FillRectQuad(q, 10, 20, 30, 40, 0.25f, 0.75f, 0.1f, 0.9f);
    const float expected[4][4] = {{10, 60, 0.25f, 0.1f}, {10, 20, 0.25f, 0.9f}, {40, 20, 0.75f, 0.9f}, {40, 60, 0.75f, 0.1f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(q[i].x, expected[i][0]);
        EXPECT_EQ(q[i].y, expected[i][1]);
        EXPECT_EQ(q[i].z, 0.1f);
        EXPECT_EQ(q[i].w, 1.0f);
        EXPECT_EQ(q[i].u, expected[i][2]);
        EXPECT_EQ(q[i].v, expected[i][3]);
        EXPECT_EQ(q[i].spare0, 0.0f);
        EXPECT_EQ(q[i].spare1, 1.0f);
    }
    EXPECT_EQ(sizeof(QuadVertex), 32u);
    EXPECT_THAT(rectQuadIndices, ElementsAre(0, 1, 2, 2, 3, 0));
}

TEST(Quads, TextIndicesMakeTwoTrianglesPerGlyph)
{
    uint16_t indices[12];
    FillTextQuadIndices(indices, 2);
    EXPECT_THAT(indices, ElementsAre(0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4));
    // A device's text index buffer covers every vertex of a full text buffer.
    EXPECT_EQ(TEXT_MAX_INDICES, 1536);
    std::vector<uint16_t> all(TEXT_MAX_INDICES);
    FillTextQuadIndices(all.data(), TEXT_MAX_QUADS);
    EXPECT_EQ(all.back(), 1020);
    EXPECT_EQ(all[all.size() - 2], TEXT_MAX_VERTICES - 1);
}

namespace {

braxVector Transform(const Matrix4& m, braxVector p)
{
    return braxVector(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3] * p.w, m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7] * p.w,
                      m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11] * p.w,
                      m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15] * p.w);
}

} // namespace

TEST(CameraMatrices, LookAtPutsTheTargetOnTheViewAxis)
{
    const braxVector eye(1, 2, 3, 1), target(1, 2, -7, 1), up(0, 1, 0, 0);
    const braxVector right(2, 2, -7, 1);
    // Looking down -z: the target is 10 units in front, at view z = -10; x to the right.
    braxVector t = Transform(LookAtView(eye, target, up), target);
    EXPECT_NEAR(t.x, 0, 1e-5);
    EXPECT_NEAR(t.y, 0, 1e-5);
    EXPECT_NEAR(t.z, -10, 1e-5);
    EXPECT_NEAR(Transform(LookAtView(eye, target, up), right).x, 1, 1e-5);
    // Looking down +z: the target is at view z = +10; x to the left of the first camera.
    t = Transform(LookAtViewForward(eye, target, up), target);
    EXPECT_NEAR(t.z, 10, 1e-5);
    EXPECT_NEAR(Transform(LookAtViewForward(eye, target, up), right).x, -1, 1e-5);
    EXPECT_NEAR(Transform(LookAtViewForward(eye, braxVector(1, 12, 3, 1), braxVector(0, 0, -1, 0)), target).y, 10, 1e-5);
}

TEST(CameraMatrices, ProjectionsLayOutTheirRows)
{
    const Matrix4 p = PerspectiveProjection(2.0f, 4.0f, 1.5f, -0.3f, 1.0f);
    EXPECT_THAT(p.m, ElementsAre(0.5f, 0, 0, 0, 0, 2.0f, 0, 0, 0, 0, 1.5f, -0.3f, 0, 0, 1.0f, 0));
    const Matrix4 o = OrthographicProjection(2.0f, -1.0f, -3.0f, 1.0f, 1.25f, -0.125f);
    EXPECT_THAT(o.m, ElementsAre(2.0f, 0, 0, -1.0f, 0, -3.0f, 0, 1.0f, 0, 0, 1.25f, -0.125f, 0, 0, 0, 1.0f));
}

TEST(CameraMatrices, ViewAxesAreTrueQuotients)
{
    // eye - target = (2, 3, 6), seven long: 3 / 7 and 6 / 7 round to other floats than 3 x (1 / 7)
    // and 6 x (1 / 7), and every backend's pictures were made with the quotients.
    const braxVector eye(2, 3, 6, 1), target(0, 0, 0, 1), up(0, 1, 0, 0);
    const Matrix4 back = LookAtView(eye, target, up);
    EXPECT_EQ(back[8], 2.0f / 7.0f);
    EXPECT_EQ(back[9], 3.0f / 7.0f);
    EXPECT_EQ(back[10], 6.0f / 7.0f);
    const Matrix4 forward = LookAtViewForward(eye, target, up);
    EXPECT_EQ(forward[8], -2.0f / 7.0f);
    EXPECT_EQ(forward[9], -3.0f / 7.0f);
    EXPECT_EQ(forward[10], -6.0f / 7.0f);
}
