/*
 * Loads the OpenGL and WGL entry points beyond 1.1 into the shared ogl table through the look-up
 * the context installed, and reports missing feature groups as bits. Both entry functions read the
 * extension string through the table's glGetString, so they return the no-extension-string bit
 * until the core entries are filled. Each group is first checked by name in the extension string
 * and then by loading all its entries, and it counts as present only when both succeed. Entries
 * that did load stay in the table even when their group is reported missing.
 */
#include "renderers/opengl/OglExtensions.h"

#include "engine/Log.h"
#include "renderers/opengl/OglApi.h"

#include <cstdint>
#include <cstring>

namespace braxGame {

namespace {

// Some drivers answer an unknown name with a small number or -1 instead of null.
void* _LookUp(const char* name)
{
    // Without a look-up function, as before LoadCoreEntryPoints has run, every name reads as not
    // found.
    if (!ogl.getProcAddress)
        return nullptr;
    void* address = ogl.getProcAddress(name);
    const intptr_t value = reinterpret_cast<intptr_t>(address);
    // So an address of -1, 0, 1, 2 or 3 counts as missing: an answer of 2 returns null, while any
    // real address passes through.
    if (value >= -1 && value <= 3)
        return nullptr;
    return address;
}

// Fills one entry; true when it was found.
template <class Entry> bool _Load(Entry& entry, const char* name)
{
    // Entry is the function-pointer type of the table slot, so one template serves every
    // signature; a name that is not found writes null into the slot, replacing what was there.
    entry = reinterpret_cast<Entry>(_LookUp(name));
    return entry != nullptr;
}

const char* _GetString(GLenum name)
{
    return ogl.glGetString ? reinterpret_cast<const char*>(ogl.glGetString(name)) : nullptr;
}

std::string _Text(const char* text)
{
    return text ? std::string(text) : std::string();
}

bool _Has(const char* extensions, const char* name)
{
    // This is a plain substring search, so a name also matches when it begins a longer extension
    // name in the list; callers check the text for null first.
    return std::strstr(extensions, name) != nullptr;
}

// Loads the shader entries; true when all are there. The few the backend never calls still
// count as the sign of the group; the info-log, status and attribute-binding entries count
// because the backend calls them.
bool _LoadShaderEntries()
{
    bool all = true;
    // The || form runs every load even after one fails, so each entry that exists is filled; only
    // the flag records the failure.
    _Load(ogl.glGetObjectParameterivARB, "glGetObjectParameterivARB") || (all = false);
    _Load(ogl.glGetInfoLogARB, "glGetInfoLogARB") || (all = false);
    _Load(ogl.glCreateProgram, "glCreateProgram") || (all = false);
    _Load(ogl.glDeleteProgram, "glDeleteProgram") || (all = false);
    _Load(ogl.glCreateShader, "glCreateShader") || (all = false);
    _Load(ogl.glShaderSource, "glShaderSource") || (all = false);
    _Load(ogl.glCompileShader, "glCompileShader") || (all = false);
    _Load(ogl.glAttachShader, "glAttachShader") || (all = false);
    _Load(ogl.glLinkProgram, "glLinkProgram") || (all = false);
    _Load(ogl.glGetShaderiv, "glGetShaderiv") || (all = false);
    _Load(ogl.glGetShaderInfoLog, "glGetShaderInfoLog") || (all = false);
    _Load(ogl.glGetProgramInfoLog, "glGetProgramInfoLog") || (all = false);
    _Load(ogl.glValidateProgram, "glValidateProgram") || (all = false);
    _Load(ogl.glGetProgramiv, "glGetProgramiv") || (all = false);
    _Load(ogl.glUseProgram, "glUseProgram") || (all = false);
    _Load(ogl.glGetUniformLocation, "glGetUniformLocation") || (all = false);
    _Load(ogl.glGetAttribLocation, "glGetAttribLocation") || (all = false);
    _Load(ogl.glUniform4f, "glUniform4f") || (all = false);
    _Load(ogl.glUniform3f, "glUniform3f") || (all = false);
    _Load(ogl.glUniform2f, "glUniform2f") || (all = false);
    _Load(ogl.glUniform1f, "glUniform1f") || (all = false);
    _Load(ogl.glUniform1i, "glUniform1i") || (all = false);
    _Load(ogl.glUniformMatrix4fv, "glUniformMatrix4fv") || (all = false);
    _Load(ogl.glUniformMatrix3fv, "glUniformMatrix3fv") || (all = false);
    _Load(ogl.glVertexAttrib3f, "glVertexAttrib3f") || (all = false);
    _Load(ogl.glVertexAttribPointer, "glVertexAttribPointer") || (all = false);
    _Load(ogl.glEnableVertexAttribArray, "glEnableVertexAttribArray") || (all = false);
    _Load(ogl.glDisableVertexAttribArray, "glDisableVertexAttribArray") || (all = false);
    _Load(ogl.glBindAttribLocation, "glBindAttribLocation") || (all = false);
    return all;
}

bool _LoadFramebufferEntries()
{
    bool all = true;
    _Load(ogl.glGenFramebuffers, "glGenFramebuffers") || (all = false);
    _Load(ogl.glGenRenderbuffers, "glGenRenderbuffers") || (all = false);
    _Load(ogl.glDeleteFramebuffers, "glDeleteFramebuffers") || (all = false);
    _Load(ogl.glDeleteRenderbuffers, "glDeleteRenderbuffers") || (all = false);
    _Load(ogl.glBindFramebuffer, "glBindFramebuffer") || (all = false);
    _Load(ogl.glFramebufferTexture2D, "glFramebufferTexture2D") || (all = false);
    _Load(ogl.glBindRenderbuffer, "glBindRenderbuffer") || (all = false);
    _Load(ogl.glRenderbufferStorage, "glRenderbufferStorage") || (all = false);
    _Load(ogl.glFramebufferRenderbuffer, "glFramebufferRenderbuffer") || (all = false);
    _Load(ogl.glCheckFramebufferStatus, "glCheckFramebufferStatus") || (all = false);
    return all;
}

// Buffer mapping is part of the group, so a driver without glMapBuffer or glUnmapBuffer counts as
// having no VBO support at all.
bool _LoadVertexBufferEntries()
{
    bool all = true;
    _Load(ogl.glGenBuffers, "glGenBuffers") || (all = false);
    _Load(ogl.glBindBuffer, "glBindBuffer") || (all = false);
    _Load(ogl.glBufferData, "glBufferData") || (all = false);
    _Load(ogl.glBufferSubData, "glBufferSubData") || (all = false);
    _Load(ogl.glDeleteBuffers, "glDeleteBuffers") || (all = false);
    _Load(ogl.glMapBuffer, "glMapBuffer") || (all = false);
    _Load(ogl.glUnmapBuffer, "glUnmapBuffer") || (all = false);
    return all;
}

} // namespace

int wglext_InitializeExtensions(void* deviceContext)
{
    // The GL extension string is checked first; it is also null while the core table has not been
    // filled, which gives the same bit.
    if (!_GetString(gl::EXTENSIONS)) {
        Log("wglext_InitializeExtensions() :  (OpenGL EXT Error) Extension string empty!");
        return OGLEXT_NO_EXTENSION_STRING;
    }
    // Without wglGetExtensionsStringARB nothing more can be learned, and 0 comes back with no bit
    // set.
    if (!_Load(ogl.wglGetExtensionsStringARB, "wglGetExtensionsStringARB"))
        return 0;
    const char* extensions = ogl.wglGetExtensionsStringARB(deviceContext);
    // A driver that answers with no text is treated as one without the extension.
    if (extensions && _Has(extensions, "WGL_ARB_create_context")) {
        // Only probed: the device always works with its legacy context.
        _LookUp("wglCreateContextAttribsARB");
        return 0;
    }
    Log("wglext_InitializeExtensions() :  (OpenGL EXT Warning) Attributed context creation unsupported!");
    // Reached both when the WGL string is null and when it does not name WGL_ARB_create_context.
    return WGLEXT_NO_ATTRIBUTE_CONTEXT;
}

int oglext_InitializeExtensions()
{
    int result = 0;
    // The identification lines are logged before the extension check, so they appear even when the
    // function returns early.
    const char* extensions = _GetString(gl::EXTENSIONS);
    Log("OpenGL Renderer: " + _Text(_GetString(gl::RENDERER)));
    Log("OpenGL Version: " + _Text(_GetString(gl::VERSION)));
    Log("OpenGL Vendor: " + _Text(_GetString(gl::VENDOR)));
    if (!extensions) {
        Log("oglext_InitializeExtensions() :  (OpenGL EXT Error) Extension string empty!");
        return OGLEXT_NO_EXTENSION_STRING;
    }

    bool multitexture = _Has(extensions, "GL_ARB_multitexture");
    if (multitexture) {
        const bool active = _Load(ogl.glActiveTexture, "glActiveTexture");
        const bool client = _Load(ogl.glClientActiveTexture, "glClientActiveTexture");
        // Both entries are needed: finding glActiveTexture without glClientActiveTexture still
        // sets the multitexture bit.
        multitexture = active && client;
    }
    if (!multitexture) {
        Log("oglext_InitializeExtensions() :  (OpenGL EXT Error) Multitexturing extension required!");
        result |= OGLEXT_NO_MULTITEXTURE;
    }

    // The || stops at the name check, so without the extension name no VBO entry is looked up at
    // all.
    if (!_Has(extensions, "GL_ARB_vertex_buffer_object") || !_LoadVertexBufferEntries()) {
        Log("oglext_InitializeExtensions() :  (OpenGL EXT Error) VBO extension required!");
        result |= OGLEXT_NO_VBO;
    }

    // Each finding logs its own warning; the bit is set once however many there are.
    if (!_Has(extensions, "GL_ARB_shading_language_100")) {
        Log("oglext_InitializeExtensions() :  (OpenGL EXT Warning) Shaders unsupported!");
        result |= OGLEXT_NO_SHADERS;
    }
    if (!_Has(extensions, "GL_ARB_shader_objects")) {
        Log("oglext_InitializeExtensions() :  (OpenGL EXT Warning) Shaders unsupported!");
        result |= OGLEXT_NO_SHADERS;
    }
    // Unlike the other groups, the shader entries are loaded whatever the extension string says,
    // so they may be filled even when the bit ends up set.
    if (!_LoadShaderEntries()) {
        Log("oglext_InitializeExtensions() :  (OpenGL EXT Warning) Shaders unsupported!");
        result |= OGLEXT_NO_SHADERS;
    }

    if (!_Has(extensions, "GL_EXT_framebuffer_object") || !_LoadFramebufferEntries()) {
        Log("oglext_InitializeExtensions() :  (OpenGL EXT Warning) FBOs unsupported!");
        result |= OGLEXT_NO_FRAMEBUFFERS;
    }

    // An interval of 0 tells the driver not to wait for vertical blank between swaps.
    if (_Has(extensions, "WGL_EXT_swap_control") && _Load(ogl.wglSwapIntervalEXT, "wglSwapIntervalEXT")) {
        ogl.wglSwapIntervalEXT(0);
    } else {
        Log("oglext_InitializeExtensions() :  (OpenGL EXT Warning) swap interval (vsync) not supported!");
        result |= OGLEXT_NO_SWAP_INTERVAL;
    }
    // For example, a driver with neither VBO nor FBO support gives 0x08 | 0x04 = 0x0C; 0 means
    // every group loaded.
    return result;
}

} // namespace braxGame
