/*
 * Tests the OpenGL texture wrapper against the fake driver's texture records. It covers the
 * conversion between 0xAARRGGBB texel words and the bytes handed to the driver, and the copy that
 * Lock hands out and Unlock uploads. It also covers the resize that follows a mipmap build,
 * refused sizes and types, the filters chosen at bind time, and render-target framebuffers. The
 * last test runs with an extension list that lacks framebuffer objects.
 */
#include "renderers/opengl/Texture_ogl.h"
#include "tests/renderers/opengl/OglTestDevice.h"

#include <gtest/gtest.h>

using namespace braxGame;

namespace {

// Returns the fake driver's record for the texture's GL name; operator[] creates an empty record
// if the name was never seen.
const fakegl::Texture& Stored(fakegl::State& gl, Texture* t)
{
    return gl.textures[static_cast<Texture_ogl*>(t)->GetName()];
}

} // namespace

// 0xAARRGGBB words become R, G, B, A bytes for the driver and come back unchanged.
TEST(Texture_ogl, TexelWordsAndDriverBytesConvertBothWays)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    const uint32_t texels[2] = {0x11223344u, 0xAABBCCDDu};
    std::unique_ptr<Texture> tex(g.CreateTexture(0, 2, 1, texels, false));
    // Worked example: 0x11223344 has A = 0x11, R = 0x22, G = 0x33 and B = 0x44, which becomes the
    // bytes 22 33 44 11.
    const std::vector<unsigned char> bytes = {0x22, 0x33, 0x44, 0x11, 0xBB, 0xCC, 0xDD, 0xAA};
    EXPECT_EQ(Stored(t.gl, tex.get()).texels, bytes);

    // Lock hands out a block converted back to words; Unlock(false) uploads it without mipmaps, so
    // the stored bytes are unchanged.
    uint32_t* block = static_cast<uint32_t*>(tex->Lock());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 0x11223344u);
    EXPECT_EQ(block[1], 0xAABBCCDDu);
    EXPECT_TRUE(tex->Unlock(false));
    EXPECT_EQ(Stored(t.gl, tex.get()).texels, bytes);
    EXPECT_FALSE(tex->Unlock(false)); // no lock held

    std::unique_ptr<Texture> blank(g.CreateTexture(0, 32, 32, nullptr, false));
    // With null texels, the 32 x 32 store is still filled, using the same byte value in every
    // channel.
    EXPECT_EQ(Stored(t.gl, blank.get()).texels, std::vector<unsigned char>(32 * 32 * 4, 0xF5));
    EXPECT_EQ(blank->GetType(), 0);
    EXPECT_FALSE(blank->IsRenderTarget());
}

// Building mipmaps rescales a size that is not a power of two: the texture then reports the
// stored size, and the next Lock hands out a block large enough for all of it.
TEST(Texture_ogl, SizesFollowWhatTheDriverStores)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    // 100 x 60 is not a power of two, so the Unlock(true) below rescales it to 128 x 64 when
    // mipmaps are built.
    std::unique_ptr<Texture> tex(g.CreateTexture(0, 100, 60, nullptr, false));
    EXPECT_EQ(tex->GetWidth(), 100);
    uint32_t* block = static_cast<uint32_t*>(tex->Lock());
    for (int i = 0; i < 100 * 60; ++i)
        block[i] = 0xFF102030u;
    EXPECT_TRUE(tex->Unlock(true));
    EXPECT_EQ(tex->GetWidth(), 128);
    EXPECT_EQ(tex->GetHeight(), 64);
    block = static_cast<uint32_t*>(tex->Lock());
    ASSERT_NE(block, nullptr);
    // Reading the last element of a 128 x 64 block shows that the new Lock is sized to the stored
    // size. The colour survives the rescale because every texel held the same value.
    EXPECT_EQ(block[128 * 64 - 1], 0xFF102030u);
    EXPECT_TRUE(tex->Unlock(false));
    EXPECT_EQ(tex->GetWidth(), 128);

    // Sizes the driver cannot store: nothing is filled, and Lock gives null.
    for (const auto& size : {std::make_pair(8192, 4), std::make_pair(0, 4), std::make_pair(-3, 4)}) {
        std::unique_ptr<Texture> bad(g.CreateTexture(0, size.first, size.second, nullptr, false));
        ASSERT_NE(bad, nullptr);
        EXPECT_EQ(bad->GetWidth(), 0);
        EXPECT_EQ(bad->Lock(), nullptr);
        EXPECT_FALSE(bad->Unlock(true));
    }
    EXPECT_NE(t.Log().find("braxGraphics::CreateTexture() : (OpenGL Warning) Invalid texture size!"), std::string::npos);
}

TEST(Texture_ogl, DeletingALockedTextureWarnsAndOnlyTwoDIsMade)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    Texture* tex = g.CreateTexture(0, 4, 4, nullptr, false);
    // The texture still holds a lock when it is deleted, which produces the warning checked below.
    tex->Lock();
    tex->Lock(); // a second lock replaces the first copy
    delete tex;
    EXPECT_NE(t.Log().find("Texture::~Texture() : (OpenGL Warning) Temp texture data still active, mismatched "
                           "Lock/Unlock?"),
              std::string::npos);
    // Any type other than 0 is refused with null and a warning.
    EXPECT_EQ(g.CreateTexture(1, 4, 4, nullptr, false), nullptr);
    EXPECT_NE(t.Log().find("braxGraphics::CreateTexture() : (OpenGL Warning) Only 2D Textures supported!"),
              std::string::npos);
}

// Filters are chosen at bind time: point sampling on unit 0, smooth on the others, with the
// driver's largest anisotropy for mipmapped textures.
TEST(Texture_ogl, BindingSetsFiltersByUnitAndMipmaps)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    std::unique_ptr<Texture> plain(g.CreateTexture(0, 4, 4, nullptr, false));
    std::unique_ptr<Texture> mipmapped(g.CreateTexture(0, 4, 4, nullptr, false));
    mipmapped->Lock();
    mipmapped->Unlock(true);
    // Unit 0 gets nearest filtering and other units get linear; mipmapped textures get the
    // matching mipmap minifying filter. Anisotropy is 16 for a mipmapped texture and 1 otherwise.
    const struct {
        Texture* texture;
        int unit;
        float magnify, shrink, anisotropy;
    } cases[] = {
        {plain.get(), 0, gl::NEAREST, gl::NEAREST, 1.0f},
        {mipmapped.get(), 0, gl::NEAREST, gl::NEAREST_MIPMAP_NEAREST, 16.0f},
        {plain.get(), 1, gl::LINEAR, gl::LINEAR, 1.0f},
        {mipmapped.get(), 7, gl::LINEAR, gl::LINEAR_MIPMAP_LINEAR, 16.0f},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(g.SetTexture(0, c.unit, c.texture));
        const fakegl::Texture& stored = Stored(t.gl, c.texture);
        EXPECT_EQ(stored.parameters.at(gl::TEXTURE_MAG_FILTER), c.magnify) << c.unit;
        EXPECT_EQ(stored.parameters.at(gl::TEXTURE_MIN_FILTER), c.shrink) << c.unit;
        EXPECT_EQ(stored.parameters.at(gl::TEXTURE_MAX_ANISOTROPY_EXT), c.anisotropy) << c.unit;
        EXPECT_EQ(t.gl.boundTexture[c.unit], static_cast<Texture_ogl*>(c.texture)->GetName());
        // Binding leaves the active unit back at 0, whatever unit was bound.
        EXPECT_EQ(t.gl.activeUnit, 0u);
        EXPECT_TRUE(g.SetTexture(0, c.unit, nullptr));
        EXPECT_EQ(t.gl.boundTexture[c.unit], 0u);
    }
    // Units 8 and -1 are refused, and each refusal logs the warning once.
    EXPECT_FALSE(g.SetTexture(0, 8, plain.get()));
    EXPECT_FALSE(g.SetTexture(0, -1, plain.get()));
    EXPECT_EQ(OglTestDevice::Occurrences(t.Log(), "braxGraphics::SetTexture() : (OpenGL Warning) Invalid Texture Unit!"),
              2);
}

TEST(Texture_ogl, RenderTargetsBindTheirFramebuffer)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    std::unique_ptr<Texture> target(g.CreateTexture(0, 64, 32, nullptr, true));
    std::unique_ptr<Texture> plain(g.CreateTexture(0, 4, 4, nullptr, false));
    ASSERT_TRUE(target->IsRenderTarget());
    EXPECT_EQ(target->GetWidth(), 64);
    EXPECT_EQ(t.gl.framebuffer, 0u);

    // Binding the target makes its framebuffer current and issues a depth-only clear. Passing a
    // plain texture returns to framebuffer 0.
    EXPECT_FALSE(g.SetRenderTarget(0, target.get()));
    EXPECT_EQ(t.gl.framebuffer, static_cast<Texture_ogl*>(target.get())->GetFramebuffer());
    EXPECT_EQ(t.gl.lastClearMask, gl::DEPTH_BUFFER_BIT);
    EXPECT_TRUE(g.SetRenderTarget(0, plain.get()));
    EXPECT_EQ(t.gl.framebuffer, 0u);
    EXPECT_FALSE(g.SetRenderTarget(0, nullptr));
}

// One device per test: the entry-point table is the process's.
TEST(Texture_ogl, WithoutFramebufferObjectsNoRenderTargetIsMade)
{
    OglTestDevice without;
    // The list leaves out the framebuffer extension; the device still becomes ready, but asking
    // for a render-target texture returns null.
    static const std::string noFbo = "GL_ARB_multitexture GL_ARB_vertex_buffer_object GL_ARB_shading_language_100 "
                                     "GL_ARB_shader_objects WGL_EXT_swap_control";
    // The string is static so that the pointer from c_str stays valid for as long as the device
    // reads it.
    without.gl.extensions = noFbo.c_str();
    Graphics_ogl& h = without.Make();
    ASSERT_TRUE(h.IsReady());
    EXPECT_EQ(h.CreateTexture(0, 64, 32, nullptr, true), nullptr);
    EXPECT_FALSE(h.SetRenderTarget(0, nullptr));
}
