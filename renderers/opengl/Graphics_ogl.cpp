/*
 * Implements the graphics interface on OpenGL through a function table and a context object the
 * device owns. Construction checks extensions and sets fixed depth and cull state. It then builds
 * the font, the two default programs, the 2D projection and the quad and text buffers. Until that
 * has succeeded, most operations do nothing, or return false or null. The current program receives
 * the projection, model-view and colour flag whenever these or the program change. While no user
 * program is set, the bindings of texture units 0 and 1 pick the one- or two-texture default.
 */
#include "renderers/opengl/Graphics_ogl.h"

#include "engine/Log.h"
#include "engine/Window.h"
#include "engine/graphics/CameraMatrices.h"
#include "engine/graphics/DeviceDefaults.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Quads.h"
#include "renderers/opengl/Buffer_ogl.h"
#include "renderers/opengl/DefaultPrograms_ogl.h"
#include "renderers/opengl/IndexBuffer_ogl.h"
#include "renderers/opengl/OglApi.h"
#include "renderers/opengl/OglContext.h"
#include "renderers/opengl/OglExtensions.h"
#include "renderers/opengl/Shader_ogl.h"
#include "renderers/opengl/Texture_ogl.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace braxGame {

namespace {

// Row 2 of the perspective projection maps view depths 0.2 and 100 onto -1 and 1:
// -(far + near) / (far - near) and -2 far near / (far - near) in single precision.
const float DEPTH_SCALE = -1.00400794f;
const float DEPTH_OFFSET = -0.400801599f;

// A layout element's attribute index is its type code: the codes below the sprite ones, 0 to 9.
const int ATTRIBUTE_TYPES = SPRITESIZE;

} // namespace

Graphics_ogl::Graphics_ogl(Window* window_, OglContext* context_) : window(window_), context(context_)
{
    // _Initialize sets ready itself midway, so that its later steps can use the public operations.
    // This assignment stores the overall result, which is false after any early return.
    ready = _Initialize();
}

bool Graphics_ogl::_Initialize()
{
    // GL calls need a current context, so set-up stops before making any.
    if (!window || !context || !context->IsCurrent())
        return false;
    wglext_InitializeExtensions(context->GetDeviceContext());

    // Both are assumed present until the extension flags say otherwise. Missing framebuffers only
    // disables render targets, while missing multitexture, VBOs or shaders aborts set-up.
    shaderSupport = true;
    framebufferSupport = true;
    const int extensions = oglext_InitializeExtensions();
    if (extensions & OGLEXT_NO_EXTENSION_STRING) {
        Log("Graphics::Graphics() :  (OpenGL Error) No OpenGL extension string!");
        return false;
    }
    if (extensions & OGLEXT_NO_SHADERS)
        shaderSupport = false;
    if (extensions & OGLEXT_NO_FRAMEBUFFERS)
        framebufferSupport = false;
    if (extensions & OGLEXT_NO_MULTITEXTURE) {
        Log("Graphics::Graphics() :  (OpenGL Error) Multitextureing required!");
        return false;
    }
    if (extensions & OGLEXT_NO_VBO) {
        Log("Graphics::Graphics() :  (OpenGL Error) VBO required!");
        return false;
    }
    // Every draw goes through a GLSL program: without them there is nothing to draw with.
    if (!shaderSupport) {
        Log("Graphics::Graphics() :  (OpenGL Error) Shaders required!");
        return false;
    }

    indexed = false;
    defaultPrograms = true;
    colourActive = false;
    indexType = 0;
    width = static_cast<float>(window->GetWidth());
    height = static_cast<float>(window->GetHeight());
    Log("Graphics::Graphics() :  (OpenGL Message) OpenGL Graphics Object Created Successfully !");

    // LEQUAL lets a second pass over the same geometry at equal depth still draw. Back faces are
    // culled with OpenGL's default counter-clockwise front winding, which is not changed here.
    ogl.glEnable(gl::DEPTH_TEST);
    ogl.glDepthFunc(gl::LEQUAL);
    ogl.glEnable(gl::CULL_FACE);
    ogl.glCullFace(gl::BACK);
    Log("Graphics::Graphics() :  (OpenGL Message) OpenGL Graphics Object Configured Successfully !");

    // Vsync follows the window's setting only when the swap-interval function was loaded;
    // otherwise the driver's default stays.
    if (!(extensions & OGLEXT_NO_SWAP_INTERVAL) && ogl.wglSwapIntervalEXT)
        ogl.wglSwapIntervalEXT(window->IsVSync() ? 1 : 0);

    // The operations below run on the finished device.
    ready = true;
    _CreateFont();
    _CreateDefaultShaders();
    // A default program is selected before Set2D, so that Set2D's _PrepareShader sends the
    // window-sized 2D projection to it.
    SetShader(nullptr);
    renderTarget = nullptr;
    Set2D(width, height);
    _Create2DBuffers();
    Log("Graphics::Graphics() :  (OpenGL Message) OpenGL Graphics Object Initialized Successfully !");
    return true;
}

void Graphics_ogl::_CreateFont()
{
    unsigned int* texels = nullptr;
    int fontWidth = 0;
    int fontHeight = 0;
    if (!CreateDefaultFontTexture(&texels, &fontWidth, &fontHeight))
        return;
    Texture_ogl* texture = new Texture_ogl(TEXTURE_2D, fontWidth, fontHeight, nullptr, false);
    void* block = texture->Lock();
    // The copy needs width × height × 4 bytes. It is made only when the created texture has
    // exactly the font's size; otherwise the lock is just released.
    if (block && texture->GetWidth() == fontWidth && texture->GetHeight() == fontHeight) {
        std::memcpy(block, texels, static_cast<size_t>(fontWidth) * static_cast<size_t>(fontHeight) * 4);
        texture->Unlock(true);
    } else if (block) {
        texture->Unlock(false);
    }
    // The font texels came from CreateDefaultFontTexture as an array and are freed here. From now
    // on the device owns the texture.
    delete[] texels;
    font = texture;
}

void Graphics_ogl::_Create2DBuffers()
{
    // These buffers live as long as the device and are refilled on each DrawRect or DrawText.
    // Their index contents are written only once, here.
    quadBuffer = CreateBuffer(quadVertexLayout, static_cast<int>(sizeof(QuadVertex)), RECT_QUAD_CORNERS, true);
    quadIndexBuffer = CreateIndexBuffer(INDEX_16, RECT_QUAD_INDICES, true);
    if (void* indices = quadIndexBuffer->Lock())
        std::memcpy(indices, rectQuadIndices, sizeof(rectQuadIndices));
    quadIndexBuffer->Unlock();

    textBuffer = CreateBuffer(textVertexLayout, static_cast<int>(sizeof(TextVertex)), TEXT_MAX_VERTICES, true);
    textIndexBuffer = CreateIndexBuffer(INDEX_16, TEXT_MAX_INDICES, true);
    // The text indices are prebuilt for TEXT_MAX_QUADS glyph quads, matching the TEXT_MAX_VERTICES
    // vertex slots.
    if (uint16_t* indices = static_cast<uint16_t*>(textIndexBuffer->Lock()))
        FillTextQuadIndices(indices, TEXT_MAX_QUADS);
    textIndexBuffer->Unlock();
}

Graphics_ogl::~Graphics_ogl()
{
    delete quadBuffer;
    delete quadIndexBuffer;
    delete textBuffer;
    delete textIndexBuffer;
    delete font;
    delete singleTextureProgram;
    delete twoTextureProgram;
    // The objects above release their OpenGL names while the context is still current.
    context.reset();
}

int Graphics_ogl::GetWidth()
{
    return static_cast<int>(width);
}

int Graphics_ogl::GetHeight()
{
    return static_cast<int>(height);
}

void Graphics_ogl::Clear(bool colour, bool depth)
{
    if (!ready)
        return;
    // The clear colour is set on every call from the shared device defaults.
    ogl.glClearColor(CLEAR_COLOUR[0], CLEAR_COLOUR[1], CLEAR_COLOUR[2], CLEAR_COLOUR[3]);
    GLbitfield mask = 0;
    if (colour)
        mask |= gl::COLOR_BUFFER_BIT | gl::STENCIL_BUFFER_BIT;
    if (depth)
        mask |= gl::DEPTH_BUFFER_BIT;
    ogl.glClear(mask);
}

// This device has no work to finish at the end of a 3D pass.
void Graphics_ogl::End3D() {}

void Graphics_ogl::Present()
{
    if (ready)
        context->SwapBuffers();
}

void Graphics_ogl::SetFont(Texture* newFont)
{
    // Handing back the texture already held must not delete it.
    if (newFont == font)
        return;
    // The device owns the font: the old one is deleted here, and the new one will be deleted by
    // the destructor or by the next SetFont.
    delete font;
    font = newFont;
}

void Graphics_ogl::Set3D(braxVector eye, braxVector target, braxVector up, float fov, bool depthTest)
{
    if (!ready)
        return;
    // fov is in radians, since it goes straight into std::tan. f is the cotangent of half of it:
    // fov π/2 gives tan(π/4) = 1, so f = 1.
    const float f = static_cast<float>(1.0 / std::tan(static_cast<double>(fov * 0.5f)));
    // The aspect ratio is width / height: an 800 × 600 window gives 1.333.
    projection = PerspectiveProjection(f, width / height, DEPTH_SCALE, DEPTH_OFFSET, -1.0f);
    view = LookAtView(eye, target, up);
    // The model-view starts as the view alone until SetModelMatrix is called.
    modelView = view;
    eyePosition = eye;

    if (depthTest)
        ogl.glEnable(gl::DEPTH_TEST);
    else
        ogl.glDisable(gl::DEPTH_TEST);
    ogl.glDepthFunc(gl::LEQUAL);
    _PrepareShader();
}

void Graphics_ogl::Set2D(float right, float bottom)
{
    if (!ready)
        return;
    // For right 800 the x arguments are 2/800 = 0.0025 and -(800 + 0)/(800 - 0) = -1; bottom is
    // handled the same way.
    projection = OrthographicProjection(2.0f / right, -(right + 0.0f) / (right - 0.0f), 2.0f / bottom,
                                        -(bottom + 0.0f) / (bottom - 0.0f), 1.0f, 0.0f);
    view = Matrix4();
    modelView = Matrix4();
    eyePosition = braxVector(0, 0, 0, 1);
    // 2D drawing ignores depth; the next Set3D turns depth testing back on if asked.
    ogl.glDisable(gl::DEPTH_TEST);
    _PrepareShader();
}

void Graphics_ogl::SetModelMatrix(Matrix4 model)
{
    if (!ready)
        return;
    // Each call starts again from the view rather than from the previous model-view, so model
    // matrices do not accumulate. The model is applied as view.Multiply(model).
    modelView = view.Multiply(model);
    _PrepareShader();
}

Texture* Graphics_ogl::CreateTexture(int type, int textureWidth, int textureHeight, const void* texels,
                                     bool renderTarget_)
{
    if (!ready)
        return nullptr;
    if (type != TEXTURE_2D) {
        Log("braxGraphics::CreateTexture() : (OpenGL Warning) Only 2D Textures supported!");
        return nullptr;
    }
    if (renderTarget_ && !framebufferSupport) {
        Log("braxGraphics::CreateTexture() : (OpenGL Warning) Render targets unsupported (no framebuffer objects)!");
        return nullptr;
    }
    // Size and texels are passed through unchecked.
    return new Texture_ogl(TEXTURE_2D, textureWidth, textureHeight, texels, renderTarget_);
}

bool Graphics_ogl::SetTexture(int type, int unit, Texture* texture)
{
    if (!ready)
        return false;
    const GLenum target = type == TEXTURE_CUBE ? gl::TEXTURE_CUBE_MAP : gl::TEXTURE_2D;
    // The unsigned cast turns a negative unit into a huge value, so -1 fails the same check as a
    // unit that is too large.
    if (static_cast<unsigned>(unit) >= TEXTURE_UNIT_COUNT) {
        Log("braxGraphics::SetTexture() : (OpenGL Warning) Invalid Texture Unit!");
        return false;
    }
    ogl.glActiveTexture(gl::TEXTURE0 + static_cast<GLenum>(unit));
    if (texture) {
        Texture_ogl* t = static_cast<Texture_ogl*>(texture);
        ogl.glEnable(target);
        ogl.glBindTexture(target, t->GetName());
        // A mipmapped texture gets the driver's maximum anisotropy; any other gets 1, which leaves
        // anisotropic filtering off.
        if (t->IsMipmapped()) {
            GLfloat maximum = 1.0f;
            ogl.glGetFloatv(gl::MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maximum);
            ogl.glTexParameterf(gl::TEXTURE_2D, gl::TEXTURE_MAX_ANISOTROPY_EXT, maximum);
        } else {
            ogl.glTexParameterf(gl::TEXTURE_2D, gl::TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
        }
        // Unit 0 samples with nearest filtering (NEAREST_MIPMAP_NEAREST when mipmapped); other
        // units filter linearly. For example, a mipmapped texture on unit 1 minifies with
        // LINEAR_MIPMAP_LINEAR.
        const bool smooth = unit != 0;
        const GLint magnify = smooth ? gl::LINEAR : gl::NEAREST;
        GLint shrink = magnify;
        if (t->IsMipmapped())
            shrink = smooth ? gl::LINEAR_MIPMAP_LINEAR : gl::NEAREST_MIPMAP_NEAREST;
        ogl.glTexParameteri(gl::TEXTURE_2D, gl::TEXTURE_MAG_FILTER, magnify);
        ogl.glTexParameteri(gl::TEXTURE_2D, gl::TEXTURE_MIN_FILTER, shrink);
        // unitBound records which units hold a texture; _SelectDefaultShader reads it.
        unitBound[unit] = true;
    } else {
        ogl.glBindTexture(target, 0);
        ogl.glDisable(target);
        unitBound[unit] = false;
    }
    // The active unit goes back to 0 before the method returns.
    ogl.glActiveTexture(gl::TEXTURE0);
    // A change of binding may switch between the one- and two-texture defaults.
    _SelectDefaultShader();
    return true;
}

bool Graphics_ogl::SetRenderTarget(int type, Texture* texture)
{
    if (!ready)
        return false;
    if (texture && texture->IsRenderTarget()) {
        renderTarget = texture;
        // The texture's framebuffer is bound, and only its depth is cleared; clearing colour is
        // left to the caller.
        ogl.glBindFramebuffer(gl::FRAMEBUFFER, static_cast<Texture_ogl*>(texture)->GetFramebuffer());
        ogl.glClear(gl::DEPTH_BUFFER_BIT);
        return false;
    }
    // Without framebuffer objects nothing but the back buffer was ever bound.
    if (framebufferSupport)
        ogl.glBindFramebuffer(gl::FRAMEBUFFER, 0);
    renderTarget = nullptr;
    return texture != nullptr;
}

Buffer* Graphics_ogl::CreateBuffer(const VertexElement* layout, int stride, int count, bool dynamic)
{
    if (!ready)
        return nullptr;
    // The byte size is stride × count: 24-byte vertices × 4 gives 96 bytes. SetFormat copies the
    // layout, so the caller's array is not needed afterwards.
    Buffer_ogl* buffer = new Buffer_ogl(stride * count, stride, dynamic);
    buffer->SetFormat(layout);
    return buffer;
}

bool Graphics_ogl::SetBuffer(Buffer* buffer)
{
    if (!ready)
        return false;
    boundBuffer = static_cast<Buffer_ogl*>(buffer);
    // Every fixed-function array and all ATTRIBUTE_TYPES generic arrays are switched off first, so
    // nothing from the previously bound buffer stays enabled.
    ogl.glDisableClientState(gl::VERTEX_ARRAY);
    ogl.glDisableClientState(gl::COLOR_ARRAY);
    ogl.glDisableClientState(gl::NORMAL_ARRAY);
    ogl.glDisableClientState(gl::TEXTURE_COORD_ARRAY);
    // The legacy texture-coordinate arrays of client units 1 to 4 too.
    for (GLenum unit = 1; unit <= 4; ++unit) {
        ogl.glClientActiveTexture(gl::TEXTURE0 + unit);
        ogl.glDisableClientState(gl::TEXTURE_COORD_ARRAY);
    }
    ogl.glClientActiveTexture(gl::TEXTURE0);
    for (int attribute = 0; attribute < ATTRIBUTE_TYPES; ++attribute)
        ogl.glDisableVertexAttribArray(static_cast<GLuint>(attribute));
    colourActive = false;
    if (boundBuffer) {
        // The CPU block is uploaded before binding. A buffer that is still locked logs a warning
        // and keeps its earlier GL contents.
        boundBuffer->_Upload();
        ogl.glBindBuffer(gl::ARRAY_BUFFER, boundBuffer->GetName());
        const VertexElement* element = boundBuffer->GetFormat();
        const int stride = boundBuffer->GetStride();
        for (; element && element->type != END; ++element) {
            // The element's type code is the attribute index. Offsets count floats, so offset 3
            // points 12 bytes into each vertex.
            if (element->type >= 0 && element->type < ATTRIBUTE_TYPES) {
                const GLuint index = static_cast<GLuint>(element->type);
                ogl.glEnableVertexAttribArray(index);
                ogl.glVertexAttribPointer(index, element->components, gl::FLOAT, 0, stride,
                                          reinterpret_cast<const void*>(static_cast<intptr_t>(element->offset) * 4));
                // colourActive records whether this buffer supplies colour; _PrepareShader sends
                // it as braxColourActive.
                if (element->type == COLOUR)
                    colourActive = true;
                CheckGLError("braxGraphics::SetBuffer() -> glVertexAttribPointer()");
            } else if (element->type == SPRITESIZE || element->type == SPRITEOFFSET) {
                Log("braxGraphics::SetBuffer() : Unsupported type! (SPRITESIZE/SPRITEOFFSET)");
            } else {
                Log("braxGraphics::SetBuffer() : Unrecognized type!");
            }
        }
    }
    // Attribute pointers keep the buffer they were set with, so unbinding ARRAY_BUFFER afterwards
    // does not detach them.
    ogl.glBindBuffer(gl::ARRAY_BUFFER, 0);
    return true;
}

IndexBuffer* Graphics_ogl::CreateIndexBuffer(int type, int count, bool dynamic)
{
    if (!ready)
        return nullptr;
    // The size in bytes is count × 2 for INDEX_16 and count × 4 for any other type: 6 INDEX_16
    // indices take 12 bytes.
    return new IndexBuffer_ogl(count * (type == INDEX_16 ? 2 : 4), type, dynamic);
}

bool Graphics_ogl::SetIndexBuffer(IndexBuffer* buffer)
{
    if (!ready)
        return false;
    if (!buffer) {
        ogl.glBindBuffer(gl::ELEMENT_ARRAY_BUFFER, 0);
        indexed = false;
        return true;
    }
    const int type = buffer->GetType();
    if (type != INDEX_16 && type != INDEX_32) {
        Log("braxGraphics::SetIndexBuffer() : Unrecognized type!");
        return false;
    }
    // Draw passes indexType to glDrawElements.
    indexType = type == INDEX_16 ? gl::UNSIGNED_SHORT : gl::UNSIGNED_INT;
    ogl.glBindBuffer(gl::ELEMENT_ARRAY_BUFFER, static_cast<IndexBuffer_ogl*>(buffer)->GetName());
    indexed = true;
    return true;
}

Shader* Graphics_ogl::CreateShader()
{
    if (!ready)
        return nullptr;
    return new Shader_ogl();
}

Shader* Graphics_ogl::LoadShader(const std::string& vertexFile, const std::string& pixelFile)
{
    if (!ready)
        return nullptr;
    // The program is returned whatever Load and Finalize report, and the caller owns it.
    Shader_ogl* program = new Shader_ogl();
    program->Load(SHADER_VERTEX, vertexFile);
    program->Load(SHADER_PIXEL, pixelFile);
    program->Finalize();
    return program;
}

bool Graphics_ogl::SetShader(Shader* shader)
{
    if (!ready)
        return false;
    if (shader) {
        Shader_ogl* program = static_cast<Shader_ogl*>(shader);
        ogl.glUseProgram(program->GetProgram());
        CheckGLError("braxGraphics::SetShader() -> glUseProgram()");
        currentProgram = program;
        // A user program turns automatic default selection off until SetShader(nullptr). _PreBind
        // and _PrepareShader then send the device's current matrices and colour flag to it.
        defaultPrograms = false;
        program->_PreBind();
        _PrepareShader();
    } else {
        ogl.glUseProgram(0);
        CheckGLError("braxGraphics::SetShader() -> glUseProgram()");
        // currentProgram is cleared first, so that _SelectDefaultShader never finds a default
        // already current and always binds one again.
        currentProgram = nullptr;
        defaultPrograms = true;
        _SelectDefaultShader();
    }
    return true;
}

void Graphics_ogl::_CreateDefaultShaders()
{
    Log("Graphics::Graphics() :  (OpenGL Message) Creating OpenGL Default shaders!");
    singleTextureProgram = new Shader_ogl();
    // Here Compile takes the GLSL source text itself.
    singleTextureProgram->Compile(SHADER_VERTEX, singleTextureVertexSource);
    singleTextureProgram->Compile(SHADER_PIXEL, singleTextureFragmentSource);
    singleTextureProgram->Finalize();
    twoTextureProgram = new Shader_ogl();
    twoTextureProgram->Compile(SHADER_VERTEX, twoTextureVertexSource);
    twoTextureProgram->Compile(SHADER_PIXEL, twoTextureFragmentSource);
    twoTextureProgram->Finalize();
    Log("Graphics::Graphics() :  (OpenGL Message) OpenGL Default shaders created!");
}

void Graphics_ogl::_SelectDefaultShader()
{
    if (!defaultPrograms)
        return;
    // Only when both units 0 and 1 are bound is the two-texture program chosen. Any other
    // combination, including unit 1 alone, gets the single-texture program.
    Shader_ogl* choice = unitBound[0] && unitBound[1] ? twoTextureProgram : singleTextureProgram;
    // A program that is already current is neither rebound nor sent its uniforms again.
    if (!choice || choice == currentProgram)
        return;
    _UseProgram(choice);
}

void Graphics_ogl::_UseProgram(Shader_ogl* program)
{
    ogl.glUseProgram(program->GetProgram());
    CheckGLError("braxGraphics::SetShader() -> glUseProgram()");
    currentProgram = program;
    program->_PreBind();
    _PrepareShader();
}

void Graphics_ogl::_PrepareShader()
{
    if (!currentProgram)
        return;
    // A location below 0 means the program lacks that uniform, and its upload is skipped. The 0
    // argument means no transposition.
    if (currentProgram->GetProjectionLocation() >= 0)
        ogl.glUniformMatrix4fv(currentProgram->GetProjectionLocation(), 1, 0, projection.m);
    CheckGLError("braxShader::_SetProjMatrix() -> glUniformMatrix4fv()");
    if (currentProgram->GetModelViewLocation() >= 0)
        ogl.glUniformMatrix4fv(currentProgram->GetModelViewLocation(), 1, 0, modelView.m);
    CheckGLError("braxShader::_SetModelMatrix() -> glUniformMatrix4fv()");
    // This call is not guarded, because OpenGL ignores a uniform call at location -1.
    ogl.glUniform1i(currentProgram->GetColourActiveLocation(), colourActive ? 1 : 0);
    CheckGLError("braxShader::_SetColourActive() -> glUniform1i()");
}

bool Graphics_ogl::DrawText(const std::string& text, float x, float y, braxVector colour, int alignment)
{
    if (!ready)
        return false;
    // With no font there is nothing to draw, and the call still counts as a success.
    if (!font)
        return true;
    TextVertex* vertices = static_cast<TextVertex*>(textBuffer->Lock());
    const int written = BuildTextQuads(std::string(text), x, y, 1.0f, colour, alignment, vertices);
    textBuffer->Unlock();
    // Unit 0 gets the font and unit 1 is emptied, so the single-texture program draws the text.
    SetTexture(TEXTURE_2D, 0, font);
    _ClearSecondUnit();
    SetBuffer(textBuffer);
    SetIndexBuffer(textIndexBuffer);
    Draw(POLYGON_TRIANGLES, 0, written / 2); // two triangles for each glyph's four vertices
    // Afterwards unit 0, the vertex buffer and the index buffer are all reset, so bindings the
    // caller had before are not restored.
    SetTexture(TEXTURE_2D, 0, nullptr);
    SetBuffer(nullptr);
    SetIndexBuffer(nullptr);
    return true;
}

bool Graphics_ogl::Draw(int polygonType, int start, int count)
{
    if (!ready)
        return false;
    // Point sprites are refused without a log message; any other type other than triangles is
    // logged.
    if (polygonType == POLYGON_POINTSPRITES)
        return false;
    if (polygonType != POLYGON_TRIANGLES) {
        Log("braxGraphics::Draw() : (OpenGL Warning) Invalid Polygon Type!");
        return false;
    }
    // The matrices and the colour flag are sent again on every draw.
    _PrepareShader();
    // count is in triangles: 2 triangles give 6 vertices or indices. In indexed mode start reaches
    // GL as a byte offset into the index buffer, so with 16-bit indices a start of 6 skips 3
    // indices.
    const GLsizei n = 3 * count;
    if (indexed)
        ogl.glDrawElements(gl::TRIANGLES, n, indexType, reinterpret_cast<const void*>(static_cast<intptr_t>(start)));
    else
        ogl.glDrawArrays(gl::TRIANGLES, start, n);
    CheckGLError("braxGraphics::Draw() -> glDrawArrays()/glDrawElements()");
    return true;
}

bool Graphics_ogl::DrawRect(Texture* texture, float x, float y, float w, float h, float uLeft, float uRight,
                            float vTop, float vBottom)
{
    if (!ready)
        return false;
    if (!texture)
        return true;
    FillRectQuad(static_cast<QuadVertex*>(quadBuffer->Lock()), x, y, w, h, uLeft, uRight, vTop, vBottom);
    quadBuffer->Unlock();
    SetTexture(TEXTURE_2D, 0, texture);
    _ClearSecondUnit();
    SetBuffer(quadBuffer);
    SetIndexBuffer(quadIndexBuffer);
    // The quad is two triangles over the six prebuilt indices.
    Draw(POLYGON_TRIANGLES, 0, 2);
    SetTexture(TEXTURE_2D, 0, nullptr);
    SetBuffer(nullptr);
    SetIndexBuffer(nullptr);
    return true;
}

void Graphics_ogl::_ClearSecondUnit()
{
    // A texture left on unit 1 by a world draw would select the two-texture program and tint the
    // 2D draw; every device clears it for DrawRect and DrawText.
    if (unitBound[1])
        SetTexture(TEXTURE_2D, 1, nullptr);
}

int Graphics_ogl::GetCapabilities()
{
    return SHADER_DEVICE_CAPABILITIES;
}

// The device keeps ownership of every program these getters return.
Shader* Graphics_ogl::GetCurrentProgram() const
{
    return currentProgram;
}

Shader* Graphics_ogl::GetSingleTextureProgram() const
{
    return singleTextureProgram;
}

Shader* Graphics_ogl::GetTwoTextureProgram() const
{
    return twoTextureProgram;
}

} // namespace braxGame
