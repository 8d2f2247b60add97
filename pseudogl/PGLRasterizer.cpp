/*
 * Turns set-up triangles and sprites into horizontal spans for one slot's rows. Rows are dealt to
 * slots in bands of BandRows; RowOwners gives the slots a row range touches, and _ForOwnRows
 * visits only one slot's rows of it. SelectSpanRoutines stores the render state and picks the span
 * functions, so it must run before SetUpTriangle, FillTriangle or RasterizeSprite, which read
 * both. SetUpTriangle maps to screen, culls, and computes edge slopes and per-pixel and per-row
 * gradients of 1/w, texture coordinates and depth. FillTriangle walks the rows from those values
 * and hands each span to primary; RasterizeSprite fills an axis-aligned rectangle through
 * secondary.
 */
#include "pseudogl/PGLRasterizer.h"

#include "pseudogl/PGLPipeline.h"
#include "pseudogl/PGLSpanRoutines.h"
#include "pseudogl/PGLTruncate.h"

#include <cmath>

namespace {

struct ScreenVertex {
    float sx, sy;
    // Index into the transformed triangle's arrays, so w, texture coordinates and depth are read
    // for the vertex after rotation.
    int source; // slot in the transformed triangle
};

// Divisor for differences of screen y: an exact 0 becomes 1.
inline float _Span(float d)
{
    // If two vertices share a screen y, the slope uses a divisor of 1 instead of dividing by zero.
    return d == 0.0f ? 1.0f : d;
}

uint32_t _PackColour(const braxGame::braxVector& c)
{
    // The byte layout from high to low is w, x, y, z, each scaled by 255.
    return static_cast<uint32_t>(PGLTruncate(255.0f * c.w)) * 16777216u +
           static_cast<uint32_t>(PGLTruncate(255.0f * c.x)) * 65536u +
           static_cast<uint32_t>(PGLTruncate(255.0f * c.y)) * 256u +
           static_cast<uint32_t>(PGLTruncate(255.0f * c.z));
}

// Uses the texture's level 0 on a span unit, or the level that lod picks when levels exist.
void _ChooseLevel(PseudoGLTexture2D* texture, float du, float dv, float m, PGLSpan& span, int unit)
{
    int width = texture->GetWidth();
    int height = texture->GetHeight();
    const uint32_t* texels = texture->GetPixels();
    if (texture->GetMipLevel(0)) {
        // a and b are the texels per screen pixel along u and v. The steps are in units of 65536
        // per texel span, and m removes the 1/w scaling under perspective. lod is log2 of the
        // larger one.
        const float a = static_cast<float>(width) * du / (65536.0f * m);
        const float b = static_cast<float>(height) * dv / (65536.0f * m);
        const float lod = 0.5f * std::log2(std::fmax(a * a, b * b));
        // A lod of 1.5 picks level 1, read as mip index 0. A lod of 2.7 picks index 1, and 3 or
        // more picks index 2. At 1 or below, the full-size pixels stay.
        if (lod > 1.0f) {
            const int level = lod < 3.0f ? static_cast<int>(lod) : 3;
            texels = texture->GetMipLevel(level - 1);
            width = texture->GetMipWidth(level - 1);
            height = texture->GetMipHeight(level - 1);
        }
    }
    span.texels[unit] = texels;
    span.textureSizes[unit][0] = width;
    span.textureSizes[unit][1] = height;
    span.addressWords[unit][0] = 1;
    span.addressWords[unit][1] = static_cast<int16_t>(width);
    span.addressWords[unit][2] = 1;
    span.addressWords[unit][3] = 1;
}

constexpr int BandRows = PGLRasterizer::BandRows;

inline int _CeilNonNegative(float x)
{
    // Ceiling for values of at least 0: 2.0 gives 2 and 2.3 gives 3.
    const int i = static_cast<int>(x);
    return static_cast<float>(i) < x ? i + 1 : i;
}

// Calls row(y) for every row of [first, end) that belongs to the slot: bands of BandRows rows
// are dealt to the slots in turn. first is at least 0.
template <typename Row>
inline void _ForOwnRows(int first, int end, int slot, int slotCount, Row row)
{
    if (slotCount == 1) {
        for (int y = first; y < end; ++y)
            row(y);
        return;
    }
    const int firstBand = first / BandRows;
    // Starts at the first band from firstBand onward whose number modulo slotCount is slot.
    // Example: slotCount 4, slot 1 and firstBand 6 give 6 + (1 - 2 + 4) % 4 = 9, then 13, and so
    // on.
    for (int band = firstBand + (slot - firstBand % slotCount + slotCount) % slotCount;
         band * BandRows < end; band += slotCount) {
        const int bandEnd = band * BandRows + BandRows < end ? band * BandRows + BandRows : end;
        // The first band may begin above first, and the last may run past end, so both are
        // trimmed.
        for (int y = band * BandRows > first ? band * BandRows : first; y < bandEnd; ++y)
            row(y);
    }
}

} // namespace

uint32_t PGLRasterizer::RowOwners(int first, int end, int slotCount)
{
    // With slotCount 1, all is bit 0 alone; with 32, every bit. An empty range belongs to no slot.
    const uint32_t all = 0xFFFFFFFFu >> (32 - slotCount);
    if (first >= end)
        return 0;
    const int firstBand = first / BandRows, lastBand = (end - 1) / BandRows;
    // A range of at least slotCount bands touches every slot. Otherwise each band sets bit band %
    // slotCount: with 4 slots, bands 3 and 4 give bits 3 and 0.
    if (lastBand - firstBand + 1 >= slotCount)
        return all;
    uint32_t owners = 0;
    for (int band = firstBand; band <= lastBand; ++band)
        owners |= 1u << (band % slotCount);
    return owners;
}

void PGLRasterizer::SelectSpanRoutines(const PGLRenderState& renderState)
{
    state = &renderState;
    const bool t0 = state->textures[0] != nullptr;
    const bool t1 = state->textures[1] != nullptr;
    const bool perspective = state->Perspective();
    // primary fills triangles and secondary fills sprites, and only primary has perspective
    // variants. Any case not listed falls to the general routine, except that no texture on unit 0
    // with no depth test fills solid.
    if (t0 && !t1 && state->depthTest) {
        primary = perspective ? SpanFillTexturedDepthPerspective : SpanFillTexturedDepth;
        secondary = SpanFillTexturedDepth;
    } else if (t0 && !t1) {
        primary = perspective ? SpanFillTexturedPerspective : SpanFillTextured;
        secondary = SpanFillTextured;
    } else if (t0 && t1 && state->depthTest) {
        primary = perspective ? SpanFillMultiTexturedDepthPerspective : SpanFillMultiTexturedDepth;
        secondary = SpanFillMultiTexturedDepth;
    } else if (!t0 && !state->depthTest) {
        primary = secondary = SpanFillSolid;
    } else {
        primary = secondary = SpanFillGeneral;
    }
}

bool PGLRasterizer::SetUpTriangle(const PGLTriangle& triangle, PGLTriangleSetUp& setUp, int slot,
                                  int slotCount) const
{
    const float hw = static_cast<float>(state->halfWidth);
    const float hh = static_cast<float>(state->halfHeight);

    // Rotate (keeping the cyclic order) so that A is the top vertex.
    const float y0 = triangle.position[0].y, y1 = triangle.position[1].y, y2 = triangle.position[2].y;
    int order[3] = {0, 1, 2};
    // Picks the vertex with the smallest y as A. Vertex 1 wins a tie with either of the others,
    // and vertex 2 wins a tie with vertex 0. Rotating instead of sorting keeps the winding, and so
    // the sign of D.
    if (y0 >= y1 && y2 >= y1) {
        order[0] = 1; order[1] = 2; order[2] = 0;
    } else if (y0 >= y2) {
        order[0] = 2; order[1] = 0; order[2] = 1;
    }
    ScreenVertex v[3];
    for (int i = 0; i < 3; ++i) {
        const braxGame::braxVector& p = triangle.position[order[i]];
        // Maps -1 to 1 onto 0 to twice the half size: with hw 320, an x of 0.5 lands at 480.
        v[i] = {p.x * hw + hw, p.y * hh + hh, order[i]};
    }
    const ScreenVertex& A = v[0];
    const ScreenVertex& B = v[1];
    const ScreenVertex& C = v[2];

    // Facing from the sign of the area: slopes are unreliable when two top vertices share a
    // row (their difference of 0 is replaced by 1). Clockwise on screen is the back.
    float D = (A.sx - C.sx) * (B.sy - C.sy) - (A.sy - C.sy) * (B.sx - C.sx);
    if (D > 0.0f || std::isnan(D))
        return false;
    // Degenerate triangles go on with D 1, so the gradients stay finite.
    if (D == 0.0f)
        D = 1.0f;

    // Rows from the first one at or below the apex (rows above it hold no span of a front-facing
    // triangle) to the last one the triangle reaches, the bottom row of the buffer included.
    const float height = static_cast<float>(state->height);
    // Example: A.sy 10.2 and a lowest vertex at 20.0 give rows 11 to 19. The negated comparison
    // also sends NaN to row 0.
    float firstRow = std::ceil(A.sy);
    if (!(firstRow > 0.0f))
        firstRow = 0.0f;
    float endRow = std::ceil(std::fmax(B.sy, C.sy));
    if (endRow > height)
        endRow = height;
    if (!(firstRow < endRow))
        return false;
    setUp.firstRow = static_cast<int>(firstRow);
    setUp.endRow = static_cast<int>(endRow);
    // With one slot, RowOwners returns bit 0, so only empty or off-screen rows reject the
    // triangle.
    if (!(RowOwners(setUp.firstRow, setUp.endRow, slotCount) >> slot & 1u))
        return false;
    // Wholly left or right of the buffer: no row has a span.
    const float left = std::fmin(std::fmin(A.sx, B.sx), C.sx), right = std::fmax(std::fmax(A.sx, B.sx), C.sx);
    if (!(right > 0.0f && left < static_cast<float>(state->width)))
        return false;
    setUp.ax = A.sx;
    setUp.ay = A.sy;
    setUp.bx = B.sx;
    setUp.by = B.sy;
    setUp.cx = C.sx;
    setUp.cy = C.sy;

    const float dyAB = _Span(B.sy - A.sy);
    const float dyAC = _Span(C.sy - A.sy);
    const float dyBC = _Span(C.sy - B.sy);
    const float dyCB = _Span(B.sy - C.sy);
    // Each slope is the change in x per row along its edge. sCB runs from C, and is used for rows
    // past C when B is lower.
    setUp.sAB = (B.sx - A.sx) / dyAB;
    setUp.sAC = (C.sx - A.sx) / dyAC;
    setUp.sBC = (C.sx - B.sx) / dyBC;
    setUp.sCB = (B.sx - C.sx) / dyCB;

    auto interpolate = [&](float a, float b, float c) {
        PGLTriangleSetUp::Attribute at;
        at.a = a;
        at.b = b;
        // stepX is the x gradient from the plane through the three vertices, by Cramer's rule over
        // D. stepAB and stepBC are the changes per row along the edges from A and from B.
        at.stepX = ((a - c) * (B.sy - C.sy) - (b - c) * (A.sy - C.sy)) / D;
        at.stepAB = (b - a) / dyAB;
        at.stepBC = (c - b) / dyBC;
        return at;
    };

    const bool perspective = state->Perspective();
    const float wA = triangle.position[A.source].w;
    const float wB = triangle.position[B.source].w;
    const float wC = triangle.position[C.source].w;

    PGLTriangleSetUp::Attribute* attributes = setUp.attributes;
    // Slot 0 is 1/w, since positions already hold 1/w in w. Slots 1 to 4 hold u and v for each
    // texture unit, and slot 5 holds depth.
    attributes[0] = interpolate(wA, wB, wC);

    PGLSpan& span = setUp.span;
    span = PGLSpan();
    // The whole triangle gets one colour, vertex 0's.
    span.colour = _PackColour(triangle.colour[0]);
    for (int unit = 0; unit < 2; ++unit) {
        PseudoGLTexture2D* texture = state->textures[unit];
        if (!texture) {
            attributes[1 + 2 * unit] = PGLTriangleSetUp::Attribute{0, 0, 0, 0, 0};
            attributes[2 + 2 * unit] = PGLTriangleSetUp::Attribute{0, 0, 0, 0, 0};
            continue;
        }
        const braxGame::braxVector* coords = unit == 0 ? triangle.texCoord0 : triangle.texCoord1;
        float u[3], vv[3];
        for (int i = 0; i < 3; ++i) {
            const int s = v[i].source;
            // Coordinates are scaled by 65536 and, under perspective, multiplied by 1/w, so they
            // interpolate linearly on screen.
            u[i] = coords[s].x * 65536.0f;
            vv[i] = coords[s].y * 65536.0f;
            if (perspective) {
                u[i] *= triangle.position[s].w;
                vv[i] *= triangle.position[s].w;
            }
        }
        attributes[1 + 2 * unit] = interpolate(u[0], u[1], u[2]);
        attributes[2 + 2 * unit] = interpolate(vv[0], vv[1], vv[2]);
        // m is the largest 1/w, so the level is chosen for the vertex nearest the camera.
        const float m = perspective ? std::fmax(std::fmax(wA, wB), wC) : 1.0f;
        _ChooseLevel(texture, attributes[1 + 2 * unit].stepX, attributes[2 + 2 * unit].stepX, m, span, unit);
    }
    setUp.attributeCount = 5;
    span.zStep = 0;
    if (state->depthTest) {
        attributes[5] = interpolate(triangle.position[A.source].z * 8388608.0f,
                                    triangle.position[B.source].z * 8388608.0f,
                                    triangle.position[C.source].z * 8388608.0f);
        // The depth step per pixel is kept as an integer for the span routine; attributeCount 6
        // tells FillTriangle that depth is present.
        span.zStep = PGLTruncate(attributes[5].stepX);
        setUp.attributeCount = 6;
    }
    span.inverseWStep = attributes[0].stepX;
    for (int k = 0; k < 4; ++k)
        span.texCoordSteps[k] = attributes[1 + k].stepX;
    return true;
}

void PGLRasterizer::FillTriangle(const PGLTriangleSetUp& setUp, int slot, int slotCount) const
{
    const float ax = setUp.ax, ay = setUp.ay, bx = setUp.bx, by = setUp.by, cx = setUp.cx, cy = setUp.cy;
    const int attributeCount = setUp.attributeCount;
    const int zStep = setUp.span.zStep;
    PGLSpan span = setUp.span;
    const float width = static_cast<float>(state->width);
    _ForOwnRows(setUp.firstRow, setUp.endRow, slot, slotCount, [&](int y) {
        const float Y = static_cast<float>(y);
        float left, right;
        bool fromB = false;
        // While both B and C are below the row, the edges are AB and AC. Past B they are BC and
        // AC. Past C they are AB and CB.
        if (by > Y && cy > Y) {
            left = ax + (Y - ay) * setUp.sAB;
            right = ax + (Y - ay) * setUp.sAC;
        } else if (cy > Y) {
            left = bx + (Y - by) * setUp.sBC;
            right = ax + (Y - ay) * setUp.sAC;
            fromB = true;
        } else {
            left = ax + (Y - ay) * setUp.sAB;
            right = cx + (Y - cy) * setUp.sCB;
        }
        // Clamp in float so that far off-screen edges can't overflow the conversion.
        const float l = left > 0.0f ? left : 0.0f;
        const float r = right < width ? right : width;
        if (!(l < r))
            return;
        // Pixel x is drawn when left <= x < right, so its interpolants are taken inside the
        // triangle: a pixel started left of the edge read textures past it (where they repeat,
        // a light dotted seam along a sky's edge).
        const int xl = _CeilNonNegative(l);
        const int xr = _CeilNonNegative(r);
        const int count = xr - xl;
        if (count <= 0)
            return;
        // d advances the edge values to pixel xl. Where left was clamped, as with left -10.4 and
        // xl 0, d is 10.4 pixels.
        const float d = static_cast<float>(xl) - left;
        float values[6];
        for (int k = 0; k < attributeCount; ++k) {
            const PGLTriangleSetUp::Attribute& at = setUp.attributes[k];
            const float edge = fromB ? at.b + (Y - by) * at.stepBC : at.a + (Y - ay) * at.stepAB;
            // Depth stays at the edge value, and its advance is added below as an integer step
            // times d.
            values[k] = k == 5 ? edge : edge + at.stepX * d;
        }
        span.pixelCount = count;
        span.inverseW = values[0];
        for (int k = 0; k < 4; ++k)
            span.texCoords[k] = values[1 + k];
        if (attributeCount == 6)
            span.z = static_cast<uint32_t>(PGLTruncate(values[5])) +
                     static_cast<uint32_t>(PGLTruncate(static_cast<float>(zStep) * d));
        else
            span.z = 0;
        // Colour rows are pitch words apart and depth rows width words apart, as in the clear.
        span.colourPointer = state->colourBuffer + static_cast<size_t>(y) * state->pitch + xl;
        span.depthPointer = state->depthBuffer + static_cast<size_t>(y) * state->width + xl;
        primary(&span, state);
    });
}

void PGLRasterizer::RasterizeSprite(const PGLSprite& sprite, int slot, int slotCount)
{
    const float hw = static_cast<float>(state->halfWidth);
    const float hh = static_cast<float>(state->halfHeight);
    const float aspect = hw / hh;
    // Dividing by the aspect ratio makes a size square on screen. With 640 by 480, hw 320 and hh
    // 240, a size of 1 gives 240 by 240 pixels.
    const float hx = sprite.size.x * 0.5f / aspect;
    const float hy = sprite.size.y * 0.5f;
    const float ox = sprite.offset.x / aspect;
    const float oy = sprite.offset.y;
    const float sx0 = (sprite.position.x - hx + ox) * hw + hw;
    const float sx1 = (sprite.position.x + hx + ox) * hw + hw;
    const float sy0 = (sprite.position.y - hy + oy) * hh + hh;
    const float sy1 = (sprite.position.y + hy + oy) * hh + hh;

    const float height = static_cast<float>(state->height);
    const float width = static_cast<float>(state->width);
    float firstRow = std::trunc(sy0);
    if (!(firstRow > 0.0f))
        firstRow = 0.0f;
    // Rows and columns here truncate, unlike the triangle's ceiling rule: sx0 10.7 and sx1 20.2
    // give pixels 10 to 19.
    float endRow = std::trunc(std::fmax(std::floor(sy0), std::floor(sy1)));
    if (endRow > height)
        endRow = height;
    if (!(firstRow < endRow))
        return;
    const int end = static_cast<int>(endRow);
    const int first = static_cast<int>(firstRow);
    if (!(RowOwners(first, end, slotCount) >> slot & 1u))
        return;
    const float l = sx0 > 0.0f ? sx0 : 0.0f;
    const float r = sx1 < width ? sx1 : width;
    if (!(l < r))
        return;
    const int xl = static_cast<int>(l);
    const int count = static_cast<int>(r) - xl;
    if (count <= 0)
        return;

    PGLSpan span;
    float vStart[2] = {0, 0};
    float vStep[2] = {0, 0};
    const braxGame::braxVector* rects[2] = {&sprite.texRect0, &sprite.texRect1};
    for (int unit = 0; unit < 2; ++unit) {
        PseudoGLTexture2D* texture = state->textures[unit];
        if (!texture)
            continue;
        const braxGame::braxVector& rect = *rects[unit];
        const float uStart = rect.x * 65536.0f;
        // u steps per screen pixel and v per row, each across the whole rectangle, scaled by
        // 65536.
        const float uStep = (rect.z - rect.x) * 65536.0f / _Span(sx1 - sx0);
        vStart[unit] = rect.y * 65536.0f;
        vStep[unit] = (rect.w - rect.y) * 65536.0f / _Span(sy1 - sy0);
        // The sprite's 1/w serves as m. There is no v step across x, hence dv 0.
        _ChooseLevel(texture, uStep, 0.0f, sprite.position.w, span, unit);
        span.texCoords[2 * unit] = uStart + uStep * (static_cast<float>(xl) - sx0);
        span.texCoordSteps[2 * unit] = uStep;
    }
    span.colour = _PackColour(sprite.colour);
    // Depth is constant over the sprite, and 0 without a depth test.
    const uint32_t z = state->depthTest ? static_cast<uint32_t>(PGLTruncate(sprite.position.z * 8388608.0f)) : 0;
    // v is measured from the floor of the top edge, so every row of a sprite with the same top
    // starts alike.
    const float rowOrigin = std::floor(sy0);
    const float u0 = span.texCoords[0], u1 = span.texCoords[2];
    _ForOwnRows(first, end, slot, slotCount, [&](int y) {
        // Reset per row: the general routine advances the span's own fields.
        span.pixelCount = count;
        span.z = z;
        // A sprite has no perspective across it, so 1/w is fixed at 1.
        span.inverseW = 1.0f;
        span.texCoords[0] = u0;
        span.texCoords[2] = u1;
        span.texCoords[1] = vStart[0] + vStep[0] * (static_cast<float>(y) - rowOrigin);
        span.texCoords[3] = vStart[1] + vStep[1] * (static_cast<float>(y) - rowOrigin);
        span.colourPointer = state->colourBuffer + static_cast<size_t>(y) * state->pitch + xl;
        span.depthPointer = state->depthBuffer + static_cast<size_t>(y) * state->width + xl;
        secondary(&span, state);
    });
}
