/*
 * Paints pictures from text sources into canvases of 32-bit pixels with alpha in the top byte,
 * using anti-aliased rectangles, ellipses, lines and glyphs, and paints sheets of posed figures
 * and faces. PictureLibrary::Add checks and stores each source entry by name. Get paints on demand
 * through _Paint, which runs each body line through _Operation and caches the finished canvas in
 * painted, so a picture used by several paint operations is drawn once. After every line, _Paint
 * rejects pixels whose alpha falls in the band where renderers disagree, and Canvas::Blend moves
 * soft edges out of that band.
 */
#include "tools/content/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace braxGame {

namespace {

// The software renderer keeps pixels with alpha above 15, OpenGL and Direct3D 11 those at 0.1
// (25.5 of 255) or more: a pixel between the two shows on one renderer and not on the others.
constexpr uint32_t FIRST_UNSURE_ALPHA = 16, LAST_UNSURE_ALPHA = 25;

// Returns one 8-bit channel; shift 24 is alpha.
uint32_t _Channel(uint32_t colour, int shift) { return colour >> shift & 0xFF; }

// Interpolates all four channels, alpha included, and rounds the result. With t 0.5, channels 0
// and 255 give 128 (127.5 rounded).
uint32_t _Mix(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float v = _Channel(a, shift) + (static_cast<float>(_Channel(b, shift)) - _Channel(a, shift)) * t;
        out |= static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 255.0f))) << shift;
    }
    return out;
}

// Scales the three colour channels and leaves alpha as it is. Results are clamped and truncated,
// not rounded: 100 * 0.85 gives 85, and 255 * 1.2 gives 255.
uint32_t _Scale(uint32_t colour, float factor)
{
    uint32_t out = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= static_cast<uint32_t>(std::clamp(_Channel(colour, shift) * factor, 0.0f, 255.0f)) << shift;
    return out;
}

// A small deterministic generator, so the same sources always give the same pictures.
struct Random {
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Takes the low 24 bits and divides by 2^24 - 1, so the result covers 0 to 1 inclusive.
    float Unit() { return (Next() & 0xFFFFFF) / 16777215.0f; }
};

} // namespace

// Source-over compositing, with the paint's alpha scaled by coverage clamped to 0..1. Paint that
// falls off the canvas or ends with zero alpha leaves the pixel unchanged. Colour channels are
// weighted by each layer's alpha and divided by the result's alpha. For example, red at alpha 128
// over a fully transparent pixel stays pure red with alpha 128.
void Canvas::Blend(int x, int y, uint32_t colour, float coverage)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    uint32_t& pixel = pixels[static_cast<size_t>(y) * width + x];
    const float alpha = _Channel(colour, 24) / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
    if (alpha <= 0)
        return;
    const float below = _Channel(pixel, 24) / 255.0f;
    const float outAlpha = alpha + below * (1 - alpha);
    // The result alpha is rounded to a byte before the band check. If soft-edge coverage gives 20,
    // it is nearer 16 (4 < 5) and becomes 15. If it gives 22, it is nearer 25 and becomes 26.
    uint32_t outByte = static_cast<uint32_t>(std::lround(outAlpha * 255));
    // A soft edge must not land where the renderers' alpha tests disagree: it goes to the nearer
    // side, so that every renderer draws the same outline. Whole-coverage paint keeps its alpha
    // and is checked by the library.
    if (coverage < 1 && outByte >= FIRST_UNSURE_ALPHA && outByte <= LAST_UNSURE_ALPHA)
        outByte = outByte - FIRST_UNSURE_ALPHA < LAST_UNSURE_ALPHA - outByte ? FIRST_UNSURE_ALPHA - 1 : LAST_UNSURE_ALPHA + 1;
    uint32_t out = outByte << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const float c = (_Channel(colour, shift) * alpha + _Channel(pixel, shift) * below * (1 - alpha)) / outAlpha;
        out |= static_cast<uint32_t>(std::lround(std::clamp(c, 0.0f, 255.0f))) << shift;
    }
    pixel = out;
}

void Canvas::Rect(float x, float y, float w, float h, uint32_t colour)
{
    for (int py = static_cast<int>(std::floor(y)); py < static_cast<int>(std::ceil(y + h)); ++py)
        for (int px = static_cast<int>(std::floor(x)); px < static_cast<int>(std::ceil(x + w)); ++px) {
            const float cover = (std::min(px + 1.0f, x + w) - std::max<float>(px, x)) *
                                (std::min(py + 1.0f, y + h) - std::max<float>(py, y));
            Blend(px, py, colour, cover);
        }
}

// Coverage comes from the pixel centre's normalised distance d from the centre. (1 - d) times the
// smaller radius approximates the distance to the edge in pixels, and adding 0.5 gives a pixel
// centred on the edge half coverage. The scan reaches one pixel beyond the bounding box. Zero or
// negative radii paint nothing.
void Canvas::Ellipse(float cx, float cy, float rx, float ry, uint32_t colour)
{
    if (rx <= 0 || ry <= 0)
        return;
    for (int py = static_cast<int>(cy - ry - 1); py <= static_cast<int>(cy + ry + 1); ++py)
        for (int px = static_cast<int>(cx - rx - 1); px <= static_cast<int>(cx + rx + 1); ++px) {
            const float dx = (px + 0.5f - cx) / rx, dy = (py + 0.5f - cy) / ry;
            const float edge = (1.0f - std::sqrt(dx * dx + dy * dy)) * std::min(rx, ry);
            Blend(px, py, colour, edge + 0.5f);
        }
}

// Takes each pixel centre's distance to the segment. t projects the centre onto the line and is
// clamped to the endpoints, so the ends are round. Coverage is half the thickness minus that
// distance, plus 0.5. The floor on length2 turns a zero-length line into a dot instead of a
// division by zero.
void Canvas::Line(float x0, float y0, float x1, float y1, float thickness, uint32_t colour)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float length2 = std::max(dx * dx + dy * dy, 1e-6f);
    const int minX = static_cast<int>(std::min(x0, x1) - thickness - 1), maxX = static_cast<int>(std::max(x0, x1) + thickness + 1);
    const int minY = static_cast<int>(std::min(y0, y1) - thickness - 1), maxY = static_cast<int>(std::max(y0, y1) + thickness + 1);
    for (int py = minY; py <= maxY; ++py)
        for (int px = minX; px <= maxX; ++px) {
            const float qx = px + 0.5f - x0, qy = py + 0.5f - y0;
            const float t = std::clamp((qx * dx + qy * dy) / length2, 0.0f, 1.0f);
            const float ex = qx - t * dx, ey = qy - t * dy;
            Blend(px, py, colour, thickness / 2 - std::sqrt(ex * ex + ey * ey) + 0.5f);
        }
}

// Each character moves the pen 10*scale pixels. Its glyph is a FontRaster::cell square, enlarged
// by repeating pixels, with bytes used as coverage 0..255 and zero bytes skipped. Centred text
// starts (size*advance + 6*scale)/2 left of x: three characters at scale 1 start 18 pixels left.
void Canvas::Text(const FontRaster& font, float x, float y, int scale, uint32_t colour, const std::string& text,
                  bool centred)
{
    const int advance = 10 * scale;
    float penX = centred ? x - (static_cast<int>(text.size()) * advance + 6 * scale) / 2.0f : x;
    for (unsigned char c : text) {
        const FontRaster::Glyph& glyph = font.GlyphOf(c);
        for (int gy = 0; gy < FontRaster::cell * scale; ++gy)
            for (int gx = 0; gx < FontRaster::cell * scale; ++gx) {
                const uint8_t cover = glyph[(gy / scale) * FontRaster::cell + gx / scale];
                if (cover)
                    Blend(static_cast<int>(penX) + gx, static_cast<int>(y) + gy, colour, cover / 255.0f);
            }
        penX += advance;
    }
}

// ---- actors ----

namespace {

// Chooses one cell of the figure sheet. A nonzero fallen replaces the standing drawing, so view,
// stride and firing are then ignored.
struct Pose {
    int view = 2;     // 0 back, 1 side, 2 front
    int stride = 0;   // -1, 0, 1: which leg is ahead
    bool firing = false;
    int fallen = 0;   // 1 dying, 2 dead
};

// Paints one figure in the s-by-s square at (x0, y0). Every size is a fraction of s, so the same
// pose fits any sheet size. Parts are drawn from back to front: legs, torso, belt, head, then hair
// or eyes, then arms. Each later part covers the earlier ones.
void _PaintFigure(Canvas& c, float x0, float y0, float s, const Pose& pose, uint32_t body, uint32_t skin, uint32_t legs,
                  uint32_t hair)
{
    const uint32_t dark = 0xFF202020u, blood = 0xFFA01010u;
    const float cx = x0 + s / 2;
    if (pose.fallen == 2) { // lying on the floor
        c.Ellipse(cx, y0 + s * 0.93f, s * 0.45f, s * 0.05f, blood);
        c.Rect(x0 + s * 0.15f, y0 + s * 0.84f, s * 0.45f, s * 0.1f, body);
        c.Rect(x0 + s * 0.58f, y0 + s * 0.86f, s * 0.3f, s * 0.07f, legs);
        c.Ellipse(x0 + s * 0.13f, y0 + s * 0.87f, s * 0.08f, s * 0.05f, skin);
        return;
    }
    if (pose.fallen == 1) { // knees buckling, thrown back
        c.Rect(cx - s * 0.14f, y0 + s * 0.7f, s * 0.28f, s * 0.28f, legs);
        c.Rect(cx - s * 0.18f, y0 + s * 0.42f, s * 0.36f, s * 0.3f, body);
        c.Ellipse(cx + s * 0.05f, y0 + s * 0.36f, s * 0.13f, s * 0.07f, skin);
        c.Ellipse(cx, y0 + s * 0.55f, s * 0.08f, s * 0.05f, blood);
        c.Line(cx - s * 0.18f, y0 + s * 0.45f, cx - s * 0.36f, y0 + s * 0.3f, s * 0.06f, body);
        c.Line(cx + s * 0.18f, y0 + s * 0.45f, cx + s * 0.36f, y0 + s * 0.3f, s * 0.06f, body);
        return;
    }
    const float torsoW = pose.view == 1 ? s * 0.22f : s * 0.34f;
    // Legs: the stride moves them apart.
    const float legW = s * 0.1f, legTop = y0 + s * 0.62f, legH = s * 0.36f;
    // In side view the two legs lean opposite ways by 1.5 times swing. In front and back views,
    // the leg on the stride's side instead starts 0.03 s lower, which makes it look shorter.
    const float swing = pose.stride * s * 0.07f;
    if (pose.view == 1) {
        c.Line(cx, legTop, cx + swing * 1.5f, legTop + legH, legW, legs);
        c.Line(cx, legTop, cx - swing * 1.5f, legTop + legH, legW, _Scale(legs, 0.8f));
    } else {
        c.Rect(cx - s * 0.13f, legTop + (pose.stride > 0 ? s * 0.03f : 0), legW, legH - (pose.stride > 0 ? s * 0.03f : 0), legs);
        c.Rect(cx + s * 0.03f, legTop + (pose.stride < 0 ? s * 0.03f : 0), legW, legH - (pose.stride < 0 ? s * 0.03f : 0), legs);
    }
    c.Rect(cx - torsoW / 2, y0 + s * 0.26f, torsoW, s * 0.38f, body);
    c.Rect(cx - torsoW / 2, y0 + s * 0.58f, torsoW, s * 0.04f, dark); // belt
    // Head: wider than tall, since the sheet is stretched to twice its width on screen.
    const float headY = y0 + s * 0.16f;
    c.Ellipse(cx, headY, s * 0.11f, s * 0.09f, skin);
    // View 0 covers the head with hair, as seen from behind. View 1 shows one eye toward +x, and
    // view 2 shows two eyes under a fringe.
    if (pose.view == 0) {
        c.Ellipse(cx, headY - s * 0.01f, s * 0.11f, s * 0.085f, hair);
    } else if (pose.view == 1) {
        c.Ellipse(cx - s * 0.03f, headY - s * 0.05f, s * 0.09f, s * 0.04f, hair);
        c.Rect(cx + s * 0.05f, headY - s * 0.01f, s * 0.025f, s * 0.02f, dark);
    } else {
        c.Ellipse(cx, headY - s * 0.06f, s * 0.11f, s * 0.035f, hair);
        c.Rect(cx - s * 0.05f, headY - s * 0.01f, s * 0.025f, s * 0.02f, dark);
        c.Rect(cx + s * 0.03f, headY - s * 0.01f, s * 0.025f, s * 0.02f, dark);
    }
    // Arms and the gun.
    const uint32_t sleeve = _Scale(body, 0.85f);
    if (pose.view == 1) {
        const float armY = y0 + s * 0.3f;
        // In side view the arm reaches 0.3 s when standing or firing and 0.2 s mid-stride; the gun
        // starts at the hand and the flash sits past its end. Only the front view draws the gun
        // and flash on the chest; the back view draws neither.
        const float reach = pose.firing || pose.stride == 0 ? s * 0.3f : s * 0.2f;
        c.Line(cx, armY, cx + reach, armY + s * 0.1f, s * 0.07f, sleeve);
        c.Rect(cx + reach - s * 0.02f, armY + s * 0.06f, s * 0.18f, s * 0.05f, dark);
        if (pose.firing)
            c.Ellipse(cx + reach + s * 0.2f, armY + s * 0.085f, s * 0.07f, s * 0.05f, 0xFFFFD040u);
    } else {
        const float armY = y0 + s * 0.28f;
        c.Rect(cx - torsoW / 2 - s * 0.07f, armY, s * 0.07f, s * 0.3f, sleeve);
        c.Rect(cx + torsoW / 2, armY, s * 0.07f, s * 0.3f, sleeve);
        if (pose.view == 2) {
            c.Rect(cx - s * 0.04f, y0 + s * 0.4f, s * 0.08f, s * 0.1f, dark);
            if (pose.firing)
                c.Ellipse(cx, y0 + s * 0.45f, s * 0.1f, s * 0.07f, 0xFFFFD040u);
        }
    }
}

// Paints a face in an s square over an opaque, darkened skin-coloured background. Mood 1 curves
// the mouth up, and mood 3 curves it down with the opposite brow tilt to mood 2; mood 0 has level
// brows and a straight mouth. When talking, an open ellipse replaces the mouth.
void _PaintFace(Canvas& c, float x0, float y0, float s, int mood, bool talking, uint32_t skin, uint32_t hair)
{
    const uint32_t dark = 0xFF181818u;
    const float cx = x0 + s / 2;
    // _Scale keeps skin's alpha, and the OR then makes the background fully opaque even when skin
    // is translucent.
    c.Rect(x0, y0, s, s, _Scale(skin, 0.45f) | 0xFF000000u);
    c.Ellipse(cx, y0 + s * 0.55f, s * 0.36f, s * 0.42f, skin);
    c.Ellipse(cx, y0 + s * 0.18f, s * 0.38f, s * 0.16f, hair);
    const float eyeY = y0 + s * 0.45f;
    c.Ellipse(cx - s * 0.14f, eyeY, s * 0.05f, s * 0.05f, dark);
    c.Ellipse(cx + s * 0.14f, eyeY, s * 0.05f, s * 0.05f, dark);
    const float browY = eyeY - s * 0.1f, tilt = mood == 2 ? s * 0.05f : mood == 3 ? -s * 0.05f : 0;
    c.Line(cx - s * 0.22f, browY - tilt, cx - s * 0.07f, browY + tilt, s * 0.04f, dark);
    c.Line(cx + s * 0.07f, browY + tilt, cx + s * 0.22f, browY - tilt, s * 0.04f, dark);
    const float mouthY = y0 + s * 0.76f;
    if (talking) {
        c.Ellipse(cx, mouthY, s * 0.1f, s * 0.07f, 0xFF501010u);
        return;
    }
    // A curve through the mouth's centre whose corners rise (smile) or sink (sorrow) by a tenth of
    // the face or more: a face is 32 pixels, and a bend of one pixel reads as the neutral face.
    const float lift = mood == 1 ? s * 0.12f : mood == 3 ? -s * 0.1f : 0, half = s * 0.15f;
    float fromX = cx - half, fromY = mouthY - lift;
    // The polyline starts at t = -1 and then steps to t = -0.5, 0, 0.5 and 1, following mouthY -
    // lift*t*t. Both corners end lift above the centre: with s 32 and mood 1, that is 3.84 pixels.
    for (int step = 1; step <= 4; ++step) {
        const float t = step / 2.0f - 1; // -0.5 .. 1 across the mouth
        const float toX = cx + t * half, toY = mouthY - lift * t * t;
        c.Line(fromX, fromY, toX, toY, s * 0.04f, dark);
        fromX = toX;
        fromY = toY;
    }
}

} // namespace

// Lays out a grid of squares with s = width/4. Columns 0 to 2 hold the back, side and front views;
// rows 0 to 3 hold standing, a stride each way, and firing while standing. Column 3 holds dead in
// row 0 and dying in row 1, and rows 2 and 3 each hold four half-size faces, moods 0..3, still
// then talking. The sheet ends at 4 s, so a square canvas fits it exactly; Blend drops anything
// beyond the canvas.
void PaintFigureSheet(Canvas& canvas, uint32_t body, uint32_t skin, uint32_t legs, uint32_t hair)
{
    const float s = canvas.width / 4.0f;
    for (int view = 0; view < 3; ++view) {
        const int strides[4] = {0, 1, -1, 0};
        for (int row = 0; row < 4; ++row) {
            Pose pose;
            pose.view = view;
            pose.stride = strides[row];
            pose.firing = row == 3;
            _PaintFigure(canvas, view * s, row * s, s, pose, body, skin, legs, hair);
        }
    }
    Pose dead;
    dead.fallen = 2;
    _PaintFigure(canvas, 3 * s, 0, s, dead, body, skin, legs, hair);
    Pose dying;
    dying.fallen = 1;
    _PaintFigure(canvas, 3 * s, s, s, dying, body, skin, legs, hair);
    for (int talking = 0; talking < 2; ++talking)
        for (int mood = 0; mood < 4; ++mood)
            _PaintFace(canvas, 3 * s + (mood % 2) * s / 2, (2 + talking) * s + (mood / 2) * s / 2, s / 2, mood,
                       talking != 0, skin, hair);
}

// ---- the library ----

bool PictureLibrary::Add(const SourceEntry& entry, ContentError& error)
{
    // The head line must be picture NAME WIDTH HEIGHT. _Paint parses words[2] and words[3] again
    // without checking them, so it depends on this check passing first.
    int w = 0, h = 0;
    if (entry.head.words.size() != 4 || !ParseInt(entry.head.words[2], w) || !ParseInt(entry.head.words[3], h))
        return error.Fail(entry.file, entry.head.number, "write: picture NAME WIDTH HEIGHT");
    if (w < 1 || h < 1 || w > 1024 || h > 1024)
        return error.Fail(entry.file, entry.head.number, "picture size must be 1 to 1024");
    // On a repeated name, emplace keeps the first entry and the second is reported as an error.
    if (!entries.emplace(entry.Name(), entry).second)
        return error.Fail(entry.file, entry.head.number, "picture " + entry.Name() + " is defined twice");
    return true;
}

// A picture is listed once per export line in its body, so a body with two export lines lists its
// name twice.
std::vector<std::string> PictureLibrary::Exports() const
{
    std::vector<std::string> names;
    for (const auto& item : entries)
        for (const auto& line : item.second.body)
            if (!line.words.empty() && line.words[0] == "export")
                names.push_back(item.first);
    return names;
}

// Paints through the cache, then converts the canvas to a Picture. A conversion failure is
// reported at the picture's own head line, not at the caller's file and line.
bool PictureLibrary::Get(const std::string& name, Picture& picture, ContentError& error, const std::string& file, int line)
{
    if (!Has(name))
        return error.Fail(file, line, "no picture named \"" + name + "\"");
    Canvas canvas;
    if (!_Paint(name, canvas, error, 0))
        return false;
    if (!Picture::FromPixels(canvas.pixels, canvas.width, canvas.height, picture))
        return error.Fail(entries[name].file, entries[name].head.number, "picture " + name + " has more than 65536 colours");
    return true;
}

// depth counts nested paint operations. Beyond 8 the chain is treated as a circle, which would
// otherwise recurse without end. Only canvases that finish are cached, so a picture that fails is
// painted again, and fails again, on each request.
bool PictureLibrary::_Paint(const std::string& name, Canvas& canvas, ContentError& error, int depth)
{
    auto done = painted.find(name);
    if (done != painted.end()) {
        canvas = done->second;
        return true;
    }
    const SourceEntry& entry = entries.at(name);
    if (depth > 8)
        return error.Fail(entry.file, entry.head.number, "pictures paint each other in a circle");
    int w = 0, h = 0;
    ParseInt(entry.head.words[2], w);
    ParseInt(entry.head.words[3], h);
    canvas = Canvas(w, h, 0);
    for (const auto& line : entry.body) {
        if (line.words.empty())
            continue;
        if (!_Operation(entry, line, canvas, error, depth))
            return false;
        // Checked after every line, so the error names the line that first left a pixel with alpha
        // from 16 to 25. at % w and at / w turn the pixel's index back into x and y.
        const auto unsure = std::find_if(canvas.pixels.begin(), canvas.pixels.end(), [](uint32_t pixel) {
            const uint32_t alpha = pixel >> 24;
            return alpha >= FIRST_UNSURE_ALPHA && alpha <= LAST_UNSURE_ALPHA;
        });
        if (unsure != canvas.pixels.end()) {
            const int at = static_cast<int>(unsure - canvas.pixels.begin());
            return error.Fail(entry.file, line.number,
                              "leaves alpha " + std::to_string(*unsure >> 24) + " at (" + std::to_string(at % w) + ", " +
                                  std::to_string(at / w) + "): the renderers' alpha tests disagree from " +
                                  std::to_string(FIRST_UNSURE_ALPHA) + " to " + std::to_string(LAST_UNSURE_ALPHA) +
                                  " of 255 (paint over an opaque area, or use more or less alpha)");
        }
    }
    painted[name] = canvas;
    return true;
}

// Each argument is tried first as a colour, then as a number, and kept as text otherwise. need
// checks only how many numbers and colours there are, so numbers and colours may be mixed in any
// order; only their order within each kind counts.
bool PictureLibrary::_Operation(const SourceEntry& entry, const SourceLine& line, Canvas& canvas, ContentError& error,
                                int depth)
{
    const auto& w = line.words;
    const std::string& op = w[0];
    std::vector<float> numbers;
    std::vector<uint32_t> colours;
    std::vector<std::string> texts;
    for (size_t i = 1; i < w.size(); ++i) {
        float number = 0;
        uint32_t colour = 0;
        if (ParseColour(w[i], colour))
            colours.push_back(colour);
        else if (ParseFloat(w[i], number))
            numbers.push_back(number);
        else
            texts.push_back(w[i]);
    }
    auto need = [&](size_t n, size_t c, const char* form) {
        if (numbers.size() == n && colours.size() == c)
            return true;
        return error.Fail(entry.file, line.number, std::string("write: ") + form);
    };
    Canvas& c = canvas;
    if (op == "export") {
        return true;
    } else if (op == "fill") {
        if (!need(0, 1, "fill COLOUR"))
            return false;
        std::fill(c.pixels.begin(), c.pixels.end(), colours[0]);
    } else if (op == "gradient") {
        if (!need(0, 2, "gradient TOP BOTTOM [horizontal]"))
            return false;
        // t runs from 0 on the first row or column to 1 on the last. The max with 1 stops a
        // one-pixel picture from dividing by zero.
        const bool across = !texts.empty() && texts[0] == "horizontal";
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const float t = across ? x / std::max(1.0f, c.width - 1.0f) : y / std::max(1.0f, c.height - 1.0f);
                c.pixels[y * c.width + x] = _Mix(colours[0], colours[1], t);
            }
    } else if (op == "radial") {
        if (!need(0, 2, "radial INNER OUTER"))
            return false;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // dx and dy map pixel centres to -1..1 on each axis. The outer colour is reached
                // at the middle of each edge, and the corners, past distance 1, are clamped to it.
                const float dx = (x + 0.5f) / c.width * 2 - 1, dy = (y + 0.5f) / c.height * 2 - 1;
                c.pixels[y * c.width + x] = _Mix(colours[0], colours[1], std::min(1.0f, std::sqrt(dx * dx + dy * dy)));
            }
    } else if (op == "noise") {
        if (!need(2, 0, "noise AMOUNT SEED"))
            return false;
        // Pixels with alpha 0 are skipped. Each other pixel is scaled by a factor in 1 ±
        // AMOUNT/100, so AMOUNT 10 gives 0.9 to 1.1. The same SEED always gives the same pattern.
        Random random(static_cast<uint32_t>(numbers[1]));
        for (auto& pixel : c.pixels)
            if (pixel >> 24)
                pixel = _Scale(pixel, 1.0f + (random.Unit() * 2 - 1) * numbers[0] / 100.0f);
    } else if (op == "bricks") {
        if (!need(2, 1, "bricks WIDTH HEIGHT MORTAR"))
            return false;
        // Mortar lies on every bh-th row and every bw-th column, and odd rows of bricks are
        // shifted by half a brick. Both sizes are at least 2. Mortar replaces the pixel outright,
        // while grid and stripes blend over it.
        const int bw = std::max(2, static_cast<int>(numbers[0])), bh = std::max(2, static_cast<int>(numbers[1]));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const int row = y / bh, shifted = x + (row % 2) * bw / 2;
                if (y % bh == 0 || shifted % bw == 0)
                    c.pixels[y * c.width + x] = colours[0];
            }
    } else if (op == "grid") {
        if (!need(1, 1, "grid SIZE COLOUR"))
            return false;
        const int size = std::max(2, static_cast<int>(numbers[0]));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (x % size == 0 || y % size == 0)
                    c.Blend(x, y, colours[0]);
    } else if (op == "stripes") {
        if (!need(1, 1, "stripes WIDTH COLOUR"))
            return false;
        const int size = std::max(2, static_cast<int>(numbers[0]));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (((x + y) / size) % 2 == 0)
                    c.Blend(x, y, colours[0]);
    } else if (op == "frame") {
        if (!need(1, 1, "frame THICKNESS COLOUR"))
            return false;
        // The top and bottom bars span the full width, and the side bars fill only between them. A
        // translucent colour therefore never blends twice at the corners.
        const float t = numbers[0];
        c.Rect(0, 0, c.width, t, colours[0]);
        c.Rect(0, c.height - t, c.width, t, colours[0]);
        c.Rect(0, t, t, c.height - 2 * t, colours[0]);
        c.Rect(c.width - t, t, t, c.height - 2 * t, colours[0]);
    } else if (op == "rect") {
        if (!need(4, 1, "rect X Y WIDTH HEIGHT COLOUR"))
            return false;
        c.Rect(numbers[0], numbers[1], numbers[2], numbers[3], colours[0]);
    } else if (op == "circle") {
        if (!need(3, 1, "circle CX CY RADIUS COLOUR"))
            return false;
        c.Ellipse(numbers[0], numbers[1], numbers[2], numbers[2], colours[0]);
    } else if (op == "ellipse") {
        if (!need(4, 1, "ellipse CX CY RX RY COLOUR"))
            return false;
        c.Ellipse(numbers[0], numbers[1], numbers[2], numbers[3], colours[0]);
    } else if (op == "line") {
        if (!need(5, 1, "line X0 Y0 X1 Y1 WIDTH COLOUR"))
            return false;
        c.Line(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], colours[0]);
    } else if (op == "text") {
        // Positional, so that a text of digits stays a text.
        float x = 0, y = 0, scale = 0;
        uint32_t colour = 0;
        // Needs exactly text X Y SCALE COLOUR TEXT, optionally followed by the word center. Scale
        // is truncated to an integer of at least 1.
        if (w.size() < 6 || w.size() > 7 || !ParseFloat(w[1], x) || !ParseFloat(w[2], y) || !ParseFloat(w[3], scale) ||
            !ParseColour(w[4], colour) || (w.size() == 7 && w[6] != "center"))
            return error.Fail(entry.file, line.number, "write: text X Y SCALE COLOUR \"TEXT\" [center]");
        c.Text(font, x, y, std::max(1, static_cast<int>(scale)), colour, w[5], w.size() == 7);
    } else if (op == "paint") {
        if (texts.size() != 1 || !Has(texts[0]))
            return error.Fail(entry.file, line.number, "paint needs the name of another picture");
        Canvas other;
        if (!_Paint(texts[0], other, error, depth + 1))
            return false;
        // Nearest-neighbour resampling: each pixel takes the source pixel at the same relative
        // position. The other picture is stretched or shrunk to this canvas and blended over it.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                c.Blend(x, y, other.pixels[(y * other.height / c.height) * other.width + x * other.width / c.width]);
    } else if (op == "figure") {
        if (!need(0, 4, "figure BODY SKIN LEGS HAIR"))
            return false;
        PaintFigureSheet(c, colours[0], colours[1], colours[2], colours[3]);
    } else {
        return error.Fail(entry.file, line.number, "unknown picture operation \"" + op + "\"");
    }
    return true;
}

} // namespace braxGame
