/*
 * Exercises the OpenGL vertex and index buffers on the recording driver. A vertex buffer keeps a
 * shadow copy that Lock hands out, and the copy reaches the driver only on the first SetBuffer
 * after an Unlock. Binding maps each layout element onto the generic attribute numbered by its
 * type, disables the others and sets the device's colour flag. Index buffers take 16- or 32-bit
 * indices from their type, and whichever one is bound decides whether Draw is indexed.
 */
#include "engine/graphics/Font.h"
#include "renderers/opengl/Buffer_ogl.h"
#include "renderers/opengl/IndexBuffer_ogl.h"
#include "tests/renderers/opengl/OglTestDevice.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace braxGame;

namespace {

// Four position floats and two texture floats make a 24-byte vertex.
const VertexElement meshLayout[3] = {{0, POSITION, 4}, {4, TEXCOORD0, 2}, {6, END, 0}};

} // namespace

// The shadow copy reaches the driver once per change, at the next bind, never while locked.
TEST(Buffer_ogl, LockedContentsReachTheDriverAtTheNextBindOnly)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    // Stride 24 times 2 vertices gives the 48-byte driver allocation checked next; false asks for
    // static-draw usage.
    std::unique_ptr<Buffer> buffer(g.CreateBuffer(meshLayout, 24, 2, false));
    const unsigned name = static_cast<Buffer_ogl*>(buffer.get())->GetName();
    EXPECT_EQ(t.gl.buffers[name].size(), 48u);
    EXPECT_EQ(t.gl.bufferUsage[name], gl::STATIC_DRAW);

    float* v = static_cast<float*>(buffer->Lock());
    for (int i = 0; i < 12; ++i)
        v[i] = static_cast<float>(i);
    EXPECT_TRUE(buffer->Unlock());
    EXPECT_EQ(t.gl.bufferUploads[name], 0);

    g.SetBuffer(buffer.get());
    EXPECT_EQ(t.gl.bufferUploads[name], 1);
    float uploaded[12];
    std::memcpy(uploaded, t.gl.buffers[name].data(), sizeof(uploaded));
    EXPECT_FLOAT_EQ(uploaded[11], 11.0f);
    g.SetBuffer(buffer.get());
    EXPECT_EQ(t.gl.bufferUploads[name], 1); // unchanged: no second upload

    // Bound while still locked: a warning, and the driver keeps the earlier contents.
    v = static_cast<float*>(buffer->Lock());
    v[11] = 99.0f;
    // Binding while locked skips the upload and logs a warning, so uploads stay at 1 and the
    // driver still holds 11.
    g.SetBuffer(buffer.get());
    EXPECT_EQ(t.gl.bufferUploads[name], 1);
    EXPECT_NE(t.Log().find("braxGraphics::Lock() : (OpenGL Warning) Vertex buffer still locked! Unlocking required "
                           "before use!"),
              std::string::npos);
    buffer->Unlock();
    g.SetBuffer(buffer.get());
    // After the unlock, the pending change goes up at this bind as the second upload.
    EXPECT_EQ(t.gl.bufferUploads[name], 2);
    std::memcpy(uploaded, t.gl.buffers[name].data(), sizeof(uploaded));
    EXPECT_FLOAT_EQ(uploaded[11], 99.0f);
    g.SetBuffer(nullptr);

    std::unique_ptr<Buffer> dynamic(g.CreateBuffer(meshLayout, 24, 2, true));
    // A dynamic vertex buffer gets stream-draw usage, unlike the dynamic index buffer further
    // down, which gets dynamic-draw.
    EXPECT_EQ(t.gl.bufferUsage[static_cast<Buffer_ogl*>(dynamic.get())->GetName()], gl::STREAM_DRAW);
}

TEST(Buffer_ogl, FormatIsCopiedUpToTheEndElement)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    VertexElement layout[3] = {{0, POSITION, 3}, {3, COLOUR, 4}, {7, END, 0}};
    std::unique_ptr<Buffer> buffer(g.CreateBuffer(layout, 28, 1, false));
    layout[1].type = TEXCOORD1; // the caller's array may change or go away
    const VertexElement* copy = buffer->GetFormat();
    // The buffer kept its own copy, so COLOUR survives and END at offset 7 still ends it.
    EXPECT_EQ(copy[1].type, COLOUR);
    EXPECT_EQ(copy[2].type, END);
    EXPECT_EQ(copy[2].offset, 7);
    EXPECT_EQ(buffer->GetStride(), 28);
    buffer->SetStride(32);
    EXPECT_EQ(buffer->GetStride(), 32);
    // A null format is refused.
    EXPECT_FALSE(buffer->SetFormat(nullptr));

    const VertexElement empty[1] = {{0, END, 0}};
    EXPECT_TRUE(buffer->SetFormat(empty));
    // An empty layout binds no attributes and leaves colour inactive.
    g.SetBuffer(buffer.get());
    for (const fakegl::Attribute& a : t.gl.attributes)
        EXPECT_FALSE(a.enabled);
    EXPECT_FALSE(g.IsColourActive());
}

// Each element feeds the generic attribute numbered by its type, in floats from the vertex start.
TEST(Buffer_ogl, BindingMapsElementsOntoAttributesByType)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    std::unique_ptr<Buffer> text(g.CreateBuffer(textVertexLayout, 36, 4, true));
    g.SetBuffer(text.get());
    const struct {
        int attribute, components, offset;
    } expected[] = {{0, 3, 0}, {2, 2, 12}, {1, 4, 20}};
    for (const auto& e : expected) {
        const fakegl::Attribute& a = t.gl.attributes[e.attribute];
        EXPECT_TRUE(a.enabled) << e.attribute;
        EXPECT_EQ(a.components, e.components);
        EXPECT_EQ(a.offset, e.offset);
        EXPECT_EQ(a.stride, 36);
        EXPECT_EQ(a.buffer, static_cast<Buffer_ogl*>(text.get())->GetName());
    }
    EXPECT_TRUE(g.IsColourActive());
    // No array buffer stays bound once the attributes are set up.
    EXPECT_EQ(t.gl.arrayBuffer, 0u);

    // A layout without colour clears the flag and the colour attribute; so does null.
    std::unique_ptr<Buffer> mesh(g.CreateBuffer(meshLayout, 24, 4, false));
    g.SetBuffer(mesh.get());
    EXPECT_FALSE(g.IsColourActive());
    EXPECT_FALSE(t.gl.attributes[1].enabled);
    // The mesh layout's four position components replace the text layout's three on attribute 0.
    EXPECT_EQ(t.gl.attributes[0].components, 4);
    g.SetBuffer(text.get());
    EXPECT_TRUE(g.IsColourActive());
    g.SetBuffer(nullptr);
    EXPECT_FALSE(g.IsColourActive());
    for (const fakegl::Attribute& a : t.gl.attributes)
        EXPECT_FALSE(a.enabled);

    // Attribute 9 is disabled again by the next bind as well.
    const VertexElement nine[2] = {{0, 9, 2}, {2, END, 0}};
    std::unique_ptr<Buffer> ninth(g.CreateBuffer(nine, 8, 1, false));
    g.SetBuffer(ninth.get());
    EXPECT_TRUE(t.gl.attributes[9].enabled);
    g.SetBuffer(mesh.get());
    EXPECT_FALSE(t.gl.attributes[9].enabled);
}

TEST(Buffer_ogl, SpriteAndUnknownElementsAreSkippedWithAWarningPerBind)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    // A SPRITESIZE element and an unknown type 42 sit between the position and texture elements.
    const VertexElement layout[5] = {{0, POSITION, 3}, {3, SPRITESIZE, 1}, {4, 42, 1}, {5, TEXCOORD0, 2}, {7, END, 0}};
    std::unique_ptr<Buffer> buffer(g.CreateBuffer(layout, 28, 1, false));
    g.SetBuffer(buffer.get());
    g.SetBuffer(buffer.get());
    const std::string log = t.Log();
    // Each of the two binds logs both warnings again, so each count is 2.
    EXPECT_EQ(OglTestDevice::Occurrences(log, "braxGraphics::SetBuffer() : Unsupported type! (SPRITESIZE/SPRITEOFFSET)"), 2);
    EXPECT_EQ(OglTestDevice::Occurrences(log, "braxGraphics::SetBuffer() : Unrecognized type!"), 2);
    EXPECT_TRUE(t.gl.attributes[0].enabled);
    EXPECT_TRUE(t.gl.attributes[2].enabled);
    // TEXCOORD0 at float 5 still lands at byte 20 on attribute 2, because skipped elements do not
    // shift offsets.
    EXPECT_EQ(t.gl.attributes[2].offset, 20);
}

TEST(IndexBuffer_ogl, SizeAndTypeChooseHowDrawsReadIndices)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    // Type 0 makes 16-bit indices (6 × 2 = 12 bytes) and type 1 makes 32-bit ones (24 bytes); type
    // 2 also gets 24 bytes but is refused when bound.
    std::unique_ptr<IndexBuffer> shorts(g.CreateIndexBuffer(0, 6, false));
    std::unique_ptr<IndexBuffer> ints(g.CreateIndexBuffer(1, 6, true));
    std::unique_ptr<IndexBuffer> odd(g.CreateIndexBuffer(2, 6, true));
    const unsigned intsName = static_cast<IndexBuffer_ogl*>(ints.get())->GetName();
    EXPECT_EQ(t.gl.buffers[static_cast<IndexBuffer_ogl*>(shorts.get())->GetName()].size(), 12u);
    EXPECT_EQ(t.gl.buffers[intsName].size(), 24u);
    EXPECT_EQ(t.gl.buffers[static_cast<IndexBuffer_ogl*>(odd.get())->GetName()].size(), 24u);
    EXPECT_EQ(t.gl.bufferUsage[intsName], gl::DYNAMIC_DRAW);

    uint32_t* indices = static_cast<uint32_t*>(ints->Lock());
    ASSERT_NE(indices, nullptr);
    for (uint32_t i = 0; i < 6; ++i)
        indices[i] = 5 - i;
    EXPECT_TRUE(ints->Unlock());
    // Unlocking an index buffer leaves no element buffer bound.
    EXPECT_EQ(t.gl.elementBuffer, 0u);

    EXPECT_TRUE(g.SetIndexBuffer(ints.get()));
    g.Draw(0, 0, 2);
    EXPECT_FALSE(g.SetIndexBuffer(odd.get())); // refused: the earlier binding stays
    EXPECT_NE(t.Log().find("braxGraphics::SetIndexBuffer() : Unrecognized type!"), std::string::npos);
    // This draw still uses the 32-bit buffer bound before the refusal.
    g.Draw(0, 0, 2);
    EXPECT_TRUE(g.SetIndexBuffer(shorts.get()));
    g.Draw(0, 0, 1);
    EXPECT_TRUE(g.SetIndexBuffer(nullptr));
    // With no index buffer bound, Draw(0, 0, 1) is a plain draw of 3 vertices, one triangle.
    g.Draw(0, 0, 1);
    ASSERT_EQ(t.gl.draws.size(), 4u);
    EXPECT_EQ(t.gl.draws[0].indexType, gl::UNSIGNED_INT);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(t.gl.draws[0].indices.data())[0], 5u);
    EXPECT_EQ(t.gl.draws[1].indexType, gl::UNSIGNED_INT);
    EXPECT_EQ(t.gl.draws[2].indexType, gl::UNSIGNED_SHORT);
    EXPECT_FALSE(t.gl.draws[3].indexed);
    EXPECT_EQ(t.gl.draws[3].count, 3);

    // When the driver reports the mapping lost on unmap, Unlock returns false.
    t.gl.unmapLosesContents = true;
    shorts->Lock();
    EXPECT_FALSE(shorts->Unlock());
}
