/*
 * Implements the fake driver functions behind the backend's ogl table, all reading and writing one
 * file-scope State. Install() assigns the OpenGL 1.1 and GLU entries directly and the rest are
 * reached through getProcAddress. Object names of every kind come from one shared counter. Chosen
 * calls append a text to State::calls, draws copy the bound buffers, and out-of-range sizes queue
 * 0x0501 for GetError. Install() must run before the backend touches ogl, and it discards
 * everything recorded before it.
 */
#include "tests/support/FakeGL.h"

#include <algorithm>
#include <cstring>

using namespace braxGame;

namespace fakegl {

namespace {

// Install() assigns a fresh State into this object and Get() returns a reference to it, so a
// reference taken earlier stays valid but sees the reset contents.
State state;

// Only calls a test may count are recorded, in call order, as exact texts.
void Call(const std::string& text)
{
    state.calls.push_back(text);
}

// Decimal text, so a call with 1029 records "glCullFace(1029)".
std::string N(long long value)
{
    return std::to_string(value);
}

// Yields 1, 2, 3 and so on for textures, buffers, programs, shaders, framebuffers and
// renderbuffers alike, so no two objects share a name and 0 is never issued.
unsigned int NewName()
{
    return state.nextName++;
}

// Uniform names declared in a GLSL source ("uniform TYPE NAME;").
std::vector<std::string> UniformNames(const std::string& source)
{
    std::vector<std::string> names;
    // For "uniform vec4 tint;" found at position p, the type starts at p + 8 (the length of
    // "uniform "), the name starts after the next space and ends before the next ';', giving
    // "tint"; any characters between, such as "[2]", stay in the name.
    for (size_t at = source.find("uniform "); at != std::string::npos; at = source.find("uniform ", at + 1)) {
        const size_t type = at + 8;
        const size_t name = source.find(' ', type) + 1;
        const size_t end = source.find(';', name);
        names.push_back(source.substr(name, end - name));
    }
    return names;
}

// Smallest power of two not below value: 3 gives 4, 4 gives 4, and 0 or a negative value gives 1.
int PowerOfTwo(int value)
{
    int p = 1;
    while (p < value)
        p *= 2;
    return p;
}

// OpenGL 1.1.
void Clear(GLbitfield mask) { state.lastClearMask = mask; Call("glClear(" + N(mask) + ")"); }
// No call text is recorded, so tests read clearColour instead.
void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    const float c[4] = {r, g, b, a};
    std::memcpy(state.clearColour, c, sizeof(c));
}
// enabled holds only the current set, so enabling twice and disabling once leaves the capability
// off, while calls still shows all three.
void Enable(GLenum cap) { state.enabled.insert(cap); Call("glEnable(" + N(cap) + ")"); }
void Disable(GLenum cap) { state.enabled.erase(cap); Call("glDisable(" + N(cap) + ")"); }
void CullFace(GLenum mode) { Call("glCullFace(" + N(mode) + ")"); }
void DepthFunc(GLenum func) { Call("glDepthFunc(" + N(func) + ")"); }

// Copies the whole contents of the buffer attribute 0 was pointed at, and for indexed draws the
// whole bound element buffer. Offsets, strides and first are ignored. Later buffer changes leave a
// recorded draw as it was, and with attribute 0 disabled vertices stays empty.
void RecordDraw(GLenum mode, int count, bool indexed, GLenum type)
{
    Draw draw{mode, count, indexed, type, state.currentProgram, {}, {}};
    if (state.attributes[0].enabled)
        draw.vertices = state.buffers[state.attributes[0].buffer];
    if (indexed)
        draw.indices = state.buffers[state.elementBuffer];
    state.draws.push_back(draw);
}
// first appears only in the call text, not in the Draw.
void DrawArrays(GLenum mode, GLint first, GLsizei count)
{
    Call("glDrawArrays(" + N(mode) + "," + N(first) + "," + N(count) + ")");
    RecordDraw(mode, count, false, 0);
}
// The offset pointer is printed as its integer value.
void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* offset)
{
    Call("glDrawElements(" + N(mode) + "," + N(count) + "," + N(type) + "," +
         N(reinterpret_cast<long long>(offset)) + ")");
    RecordDraw(mode, count, true, type);
}
// Queued errors come back oldest first, one per call, then 0, so calling until 0 drains everything
// a test pushed.
GLenum GetError()
{
    if (state.pendingErrors.empty())
        return 0;
    const GLenum e = state.pendingErrors.front();
    state.pendingErrors.erase(state.pendingErrors.begin());
    return e;
}
// The extension string comes from State so a test can withhold features; an unknown name gives
// null, and the fixed texts are static so their pointers stay valid.
const GLubyte* GetString(GLenum name)
{
    static const char* const renderer = "Fake Renderer";
    static const char* const version = "3.0 Fake";
    static const char* const vendor = "Fake Vendor";
    const char* text = name == gl::EXTENSIONS ? state.extensions
                       : name == gl::RENDERER ? renderer
                       : name == gl::VERSION  ? version
                       : name == gl::VENDOR   ? vendor
                                              : nullptr;
    return reinterpret_cast<const GLubyte*>(text);
}
// Only the anisotropy limit is answered; any other name leaves *out as the caller set it.
void GetFloatv(GLenum name, GLfloat* out)
{
    if (name == gl::MAX_TEXTURE_MAX_ANISOTROPY_EXT)
        *out = state.maxAnisotropy;
}
// Only MAX_TEXTURE_SIZE is answered, the same limit TexImage2D checks.
void GetIntegerv(GLenum name, GLint* out)
{
    if (name == gl::MAX_TEXTURE_SIZE)
        *out = state.maxTextureSize;
}
void GenTextures(GLsizei n, GLuint* out)
{
    for (int i = 0; i < n; ++i) {
        out[i] = NewName();
        // operator[] creates an empty 0 x 0 texture, so the name exists before any image is given.
        state.textures[out[i]];
    }
}
// One call text per deleted name, so deleting three names at once records three texts.
void DeleteTextures(GLsizei n, const GLuint* names)
{
    for (int i = 0; i < n; ++i) {
        state.textures.erase(names[i]);
        Call("glDeleteTextures(" + N(names[i]) + ")");
    }
}
// Binding is per active unit; the target is ignored and the name is not checked.
void BindTexture(GLenum target, GLuint name) { state.boundTexture[state.activeUnit] = name; }
// operator[] creates an entry for a name it lacks, even 0, so parameters set with nothing bound
// land on texture 0.
Texture* Bound() { return &state.textures[state.boundTexture[state.activeUnit]]; }
// Integer parameters are stored as float so tests read both kinds from one map.
void TexParameteri(GLenum target, GLenum name, GLint value) { Bound()->parameters[name] = static_cast<float>(value); }
void TexParameterf(GLenum target, GLenum name, GLfloat value) { Bound()->parameters[name] = value; }
void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels)
{
    // Recorded before validation, so a rejected upload still shows in calls.
    Call("glTexImage2D(" + N(width) + "," + N(height) + ")");
    // A side outside 0..maxTextureSize queues 0x0501, which ErrorString reports as "invalid
    // value", and leaves the bound texture unchanged.
    if (width < 0 || height < 0 || width > state.maxTextureSize || height > state.maxTextureSize) {
        state.pendingErrors.push_back(0x0501);
        return;
    }
    Texture* t = Bound();
    t->width = width;
    t->height = height;
    t->mipmapped = false;
    // Always 4 bytes per texel, whatever level, format and type say: a 2 x 3 image takes 24 bytes,
    // left zero when pixels is null.
    t->texels.assign(static_cast<size_t>(width) * height * 4, 0);
    if (pixels)
        std::memcpy(t->texels.data(), pixels, t->texels.size());
}
void GetTexImage(GLenum target, GLint level, GLenum format, GLenum type, void* pixels)
{
    // pixels must hold width * height * 4 bytes; level, format and type are ignored.
    const Texture* t = Bound();
    std::memcpy(pixels, t->texels.data(), t->texels.size());
}
void GetTexLevelParameteriv(GLenum target, GLint level, GLenum name, GLint* out)
{
    // Any name other than TEXTURE_WIDTH yields the height.
    const Texture* t = Bound();
    *out = name == gl::TEXTURE_WIDTH ? t->width : t->height;
}
void DisableClientState(GLenum array) {}

// GLU: scales to powers of two, as GLU does, and keeps level 0.
GLint Build2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type,
                     const void* data)
{
    Call("gluBuild2DMipmaps(" + N(width) + "," + N(height) + ")");
    Texture* t = Bound();
    // No maxTextureSize check here, and the result is always 0.
    const int w = PowerOfTwo(width), h = PowerOfTwo(height);
    const unsigned char* source = static_cast<const unsigned char*>(data);
    t->texels.assign(static_cast<size_t>(w) * h * 4, 0);
    // Nearest-sample rescale: for a 3 x 2 source, w = 4 and h = 2, and target column x reads
    // source column x * 3 / 4, so columns 0, 0, 1, 2; rows map the same way through height / h.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::memcpy(&t->texels[(y * w + x) * 4], source + ((y * height / h) * width + x * width / w) * 4, 4);
    t->width = w;
    t->height = h;
    t->mipmapped = true;
    return 0;
}
const GLubyte* ErrorString(GLenum error)
{
    // Only the one error code this fake queues has a text; any other code gives null.
    return error == 0x0501 ? reinterpret_cast<const GLubyte*>("invalid value") : nullptr;
}

// Multitexturing.
void ActiveTexture(GLenum unit) { state.activeUnit = unit - gl::TEXTURE0; }
void ClientActiveTexture(GLenum unit) {}

// Buffers.
void GenBuffers(GLsizei n, GLuint* out)
{
    for (int i = 0; i < n; ++i) {
        out[i] = NewName();
        // Each name starts as an empty buffer, so MapBuffer on it returns null until BufferData
        // sizes it.
        state.buffers[out[i]];
    }
}
// Any target other than ARRAY_BUFFER is treated as the element buffer.
unsigned int& Target(GLenum target) { return target == gl::ARRAY_BUFFER ? state.arrayBuffer : state.elementBuffer; }
void BindBuffer(GLenum target, GLuint name) { Target(target) = name; }
void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    std::vector<unsigned char>& b = state.buffers[Target(target)];
    // Filled with a fixed byte first, so with null data the contents are that byte rather than
    // zero.
    b.assign(static_cast<size_t>(size), 0xCD);
    if (data)
        std::memcpy(b.data(), data, b.size());
    // Usage is kept per buffer name; BufferData is not counted in bufferUploads.
    state.bufferUsage[Target(target)] = usage;
}
void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    std::vector<unsigned char>& b = state.buffers[Target(target)];
    // A range past the current size is refused with 0x0501: offset 8 with size 8 on a 12-byte
    // buffer leaves both bytes and count unchanged.
    if (offset < 0 || offset + size > static_cast<GLsizeiptr>(b.size())) {
        state.pendingErrors.push_back(0x0501);
        return;
    }
    std::memcpy(b.data() + offset, data, static_cast<size_t>(size));
    // Each accepted partial upload counts once for the bound buffer.
    ++state.bufferUploads[Target(target)];
}
void DeleteBuffers(GLsizei n, const GLuint* names)
{
    // Bindings are left as they were, so later use through Target recreates an empty entry via
    // operator[].
    for (int i = 0; i < n; ++i)
        state.buffers.erase(names[i]);
}
void* MapBuffer(GLenum target, GLenum access)
{
    std::vector<unsigned char>& b = state.buffers[Target(target)];
    // Returns the buffer's own storage, so writes through the pointer land directly in
    // state.buffers.
    return b.empty() ? nullptr : b.data();
}
// Contents are never dropped; unmapLosesContents only turns the result into 0.
GLboolean UnmapBuffer(GLenum target) { return state.unmapLosesContents ? 0 : 1; }

// Shaders.
void GetObjectParameterivARB(GLuint, GLenum, GLint*) {}
void GetInfoLogARB(GLuint, GLsizei, GLsizei*, GLchar*) {}
GLuint CreateProgram()
{
    // Drawn from the shared counter, so a program's name never equals a shader's.
    const GLuint name = NewName();
    state.programs[name];
    return name;
}
void DeleteProgram(GLuint program) { state.programs.erase(program); Call("glDeleteProgram(" + N(program) + ")"); }
GLuint CreateShader(GLenum type)
{
    const GLuint name = NewName();
    // Types are written here but not consulted by compiling or linking in this file.
    state.shaderTypes[name] = type;
    return name;
}
void ShaderSource(GLuint shader, GLsizei count, const GLchar* const* text, const GLint* lengths)
{
    // Only the first string is kept and lengths are ignored, so it must be NUL-terminated and a
    // source split across strings counts as its first part.
    state.shaderSources[shader] = text[0];
}
// Has no effect; each status or log query decides success afresh through Compiles.
void CompileShader(GLuint shader) {}
// A shader with no source counts as empty and fails, as does any source containing "#error".
bool Compiles(GLuint shader)
{
    const std::string& source = state.shaderSources[shader];
    return !source.empty() && source.find("#error") == std::string::npos;
}
void AttachShader(GLuint program, GLuint shader) { state.programs[program].shaders.push_back(shader); }
void LinkProgram(GLuint program)
{
    Program& p = state.programs[program];
    // Fails when failLinks is set or nothing is attached; shader compile status plays no part.
    p.linked = !state.failLinks && !p.shaders.empty();
    // Cleared first, so after a failed link every uniform lookup gives -1.
    p.uniforms.clear();
    if (!p.linked)
        return;
    // Locations run 0, 1, 2 in attach order, then declaration order, a repeated name keeping its
    // first: "uniform mat4 m; uniform vec4 c;" then "uniform vec4 c; uniform float t;" gives m 0,
    // c 1, t 2.
    int location = 0;
    for (GLuint shader : p.shaders)
        for (const std::string& name : UniformNames(state.shaderSources[shader]))
            if (!p.uniforms.count(name))
                p.uniforms[name] = location++;
}
// Every query name reports the compile result.
void GetShaderiv(GLuint shader, GLenum name, GLint* out) { *out = Compiles(shader) ? 1 : 0; }
void CopyLog(const std::string& text, GLsizei size, GLsizei* length, GLchar* log)
{
    // Truncates to size - 1 characters and always writes the terminator, so size must be at least
    // 1; length, when given, excludes the terminator.
    const GLsizei n = std::min<GLsizei>(static_cast<GLsizei>(text.size()), size - 1);
    std::memcpy(log, text.data(), static_cast<size_t>(n));
    log[n] = 0;
    if (length)
        *length = n;
}
void GetShaderInfoLog(GLuint shader, GLsizei size, GLsizei* length, GLchar* log)
{
    CopyLog(Compiles(shader) ? "" : "0:1: bad source", size, length, log);
}
void GetProgramInfoLog(GLuint program, GLsizei size, GLsizei* length, GLchar* log)
{
    CopyLog(state.programs[program].linked ? "" : "link failed", size, length, log);
}
void ValidateProgram(GLuint) {}
// Every query name reports the link result; ValidateProgram never changes it.
void GetProgramiv(GLuint program, GLenum name, GLint* out) { *out = state.programs[program].linked ? 1 : 0; }
void UseProgram(GLuint program) { state.currentProgram = program; Call("glUseProgram(" + N(program) + ")"); }
GLint GetUniformLocation(GLuint program, const GLchar* name)
{
    const Program& p = state.programs[program];
    const auto it = p.uniforms.find(name);
    return it == p.uniforms.end() ? -1 : it->second;
}
// Always -1, so attribute locations must come from BindAttribLocation.
GLint GetAttribLocation(GLuint, const GLchar*) { return -1; }
void SetUniform(GLint location, std::vector<float> values)
{
    // Stored under the program in use, not the one the location came from; location -1 is dropped.
    if (location >= 0)
        state.uniforms[{state.currentProgram, location}] = values;
}
void Uniform4f(GLint l, GLfloat x, GLfloat y, GLfloat z, GLfloat w) { SetUniform(l, {x, y, z, w}); }
void Uniform3f(GLint l, GLfloat x, GLfloat y, GLfloat z) { SetUniform(l, {x, y, z}); }
void Uniform2f(GLint l, GLfloat x, GLfloat y) { SetUniform(l, {x, y}); }
void Uniform1f(GLint l, GLfloat x) { SetUniform(l, {x}); }
void Uniform1i(GLint l, GLint x) { SetUniform(l, {static_cast<float>(x)}); }
void UniformMatrix4fv(GLint l, GLsizei count, GLboolean transpose, const GLfloat* v)
{
    // count and transpose are ignored; exactly 16 floats are read from v.
    SetUniform(l, std::vector<float>(v, v + 16));
}
// 3 x 3 matrices are not recorded.
void UniformMatrix3fv(GLint, GLsizei, GLboolean, const GLfloat*) {}
void VertexAttrib3f(GLuint, GLfloat, GLfloat, GLfloat) {}
void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                         const void* pointer)
{
    Attribute& a = state.attributes[index];
    a.components = size;
    a.stride = stride;
    a.offset = reinterpret_cast<long long>(pointer);
    // Captures the array buffer bound at this moment, which RecordDraw later copies for attribute
    // 0; index must be below 16.
    a.buffer = state.arrayBuffer;
}
void EnableVertexAttribArray(GLuint index) { state.attributes[index].enabled = true; }
void DisableVertexAttribArray(GLuint index) { state.attributes[index].enabled = false; }
void BindAttribLocation(GLuint program, GLuint index, const GLchar* name)
{
    // Kept per program, but GetAttribLocation does not read it.
    state.programs[program].attributes[name] = index;
}

// Framebuffers.
void GenFramebuffers(GLsizei n, GLuint* out) { for (int i = 0; i < n; ++i) out[i] = NewName(); }
void GenRenderbuffers(GLsizei n, GLuint* out) { for (int i = 0; i < n; ++i) out[i] = NewName(); }
// One text per call whatever n is.
void DeleteFramebuffers(GLsizei n, const GLuint* names) { Call("glDeleteFramebuffers"); }
void DeleteRenderbuffers(GLsizei n, const GLuint* names) { Call("glDeleteRenderbuffers"); }
void BindFramebuffer(GLenum target, GLuint name) { state.framebuffer = name; Call("glBindFramebuffer(" + N(name) + ")"); }
void FramebufferTexture2D(GLenum, GLenum, GLenum, GLuint, GLint) {}
void BindRenderbuffer(GLenum, GLuint) {}
void RenderbufferStorage(GLenum, GLenum, GLsizei, GLsizei) {}
void FramebufferRenderbuffer(GLenum, GLenum, GLenum, GLuint) {}
// Every framebuffer is reported complete.
GLenum CheckFramebufferStatus(GLenum) { return gl::FRAMEBUFFER_COMPLETE; }

int SwapIntervalEXT(int interval)
{
    // Kept for tests to read; always reports success.
    state.swapInterval = interval;
    return 1;
}
// The pointer stays valid until wglExtensions changes or Install runs.
const char* GetExtensionsStringARB(void*) { return state.wglExtensions.c_str(); }

// Looks entry points up by name, as wglGetProcAddress does.
void* GetProcAddress(const char* name)
{
    // Checked before the table, so a test can withhold one function even when the extension string
    // offers it.
    if (state.missingEntryPoints.count(name))
        return nullptr;
    // Built once on first use; any other name, including the 1.1 and GLU functions Install assigns
    // directly, gives null.
    static const std::map<std::string, void*> table = {
#define ENTRY(gl, fake) {#gl, reinterpret_cast<void*>(&fake)}
        ENTRY(glActiveTexture, ActiveTexture), ENTRY(glClientActiveTexture, ClientActiveTexture),
        ENTRY(glGenBuffers, GenBuffers), ENTRY(glBindBuffer, BindBuffer), ENTRY(glBufferData, BufferData),
        ENTRY(glBufferSubData, BufferSubData), ENTRY(glDeleteBuffers, DeleteBuffers),
        ENTRY(glMapBuffer, MapBuffer), ENTRY(glUnmapBuffer, UnmapBuffer),
        ENTRY(glGetObjectParameterivARB, GetObjectParameterivARB), ENTRY(glGetInfoLogARB, GetInfoLogARB),
        ENTRY(glCreateProgram, CreateProgram), ENTRY(glDeleteProgram, DeleteProgram),
        ENTRY(glCreateShader, CreateShader), ENTRY(glShaderSource, ShaderSource),
        ENTRY(glCompileShader, CompileShader), ENTRY(glAttachShader, AttachShader),
        ENTRY(glLinkProgram, LinkProgram), ENTRY(glGetShaderiv, GetShaderiv),
        ENTRY(glGetShaderInfoLog, GetShaderInfoLog), ENTRY(glGetProgramInfoLog, GetProgramInfoLog),
        ENTRY(glValidateProgram, ValidateProgram), ENTRY(glGetProgramiv, GetProgramiv),
        ENTRY(glUseProgram, UseProgram), ENTRY(glGetUniformLocation, GetUniformLocation),
        ENTRY(glGetAttribLocation, GetAttribLocation), ENTRY(glUniform4f, Uniform4f), ENTRY(glUniform3f, Uniform3f),
        ENTRY(glUniform2f, Uniform2f), ENTRY(glUniform1f, Uniform1f), ENTRY(glUniform1i, Uniform1i),
        ENTRY(glUniformMatrix4fv, UniformMatrix4fv), ENTRY(glUniformMatrix3fv, UniformMatrix3fv),
        ENTRY(glVertexAttrib3f, VertexAttrib3f), ENTRY(glVertexAttribPointer, VertexAttribPointer),
        ENTRY(glEnableVertexAttribArray, EnableVertexAttribArray),
        ENTRY(glDisableVertexAttribArray, DisableVertexAttribArray),
        ENTRY(glBindAttribLocation, BindAttribLocation), ENTRY(glGenFramebuffers, GenFramebuffers),
        ENTRY(glGenRenderbuffers, GenRenderbuffers), ENTRY(glDeleteFramebuffers, DeleteFramebuffers),
        ENTRY(glDeleteRenderbuffers, DeleteRenderbuffers), ENTRY(glBindFramebuffer, BindFramebuffer),
        ENTRY(glFramebufferTexture2D, FramebufferTexture2D), ENTRY(glBindRenderbuffer, BindRenderbuffer),
        ENTRY(glRenderbufferStorage, RenderbufferStorage),
        ENTRY(glFramebufferRenderbuffer, FramebufferRenderbuffer),
        ENTRY(glCheckFramebufferStatus, CheckFramebufferStatus), ENTRY(wglSwapIntervalEXT, SwapIntervalEXT),
        ENTRY(wglGetExtensionsStringARB, GetExtensionsStringARB),
#undef ENTRY
    };
    const auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
}

} // namespace

// Install points State::extensions at this text; a test that needs a feature absent assigns a
// shorter string after Install.
const char* const allExtensions = "GL_ARB_multitexture GL_ARB_vertex_buffer_object GL_ARB_shading_language_100 "
                                  "GL_ARB_shader_objects GL_EXT_framebuffer_object WGL_EXT_swap_control";

int State::Count(const std::string& call) const
{
    // Exact text match, so "glEnable(1)" and "glEnable(2)" are counted apart.
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

State& Install()
{
    // Resets recorded values and driver options alike; extensions must be set after it, since the
    // reset makes it null.
    state = State();
    state.extensions = allExtensions;
    // Entries not assigned below keep their OglApi defaults and are reached only through
    // getProcAddress.
    ogl = OglApi();
    ogl.glClear = Clear;
    ogl.glClearColor = ClearColor;
    ogl.glEnable = Enable;
    ogl.glDisable = Disable;
    ogl.glCullFace = CullFace;
    ogl.glDepthFunc = DepthFunc;
    ogl.glDrawArrays = DrawArrays;
    ogl.glDrawElements = DrawElements;
    ogl.glGetError = GetError;
    ogl.glGetString = GetString;
    ogl.glGetFloatv = GetFloatv;
    ogl.glGetIntegerv = GetIntegerv;
    ogl.glGenTextures = GenTextures;
    ogl.glDeleteTextures = DeleteTextures;
    ogl.glBindTexture = BindTexture;
    ogl.glTexParameteri = TexParameteri;
    ogl.glTexParameterf = TexParameterf;
    ogl.glTexImage2D = TexImage2D;
    ogl.glGetTexImage = GetTexImage;
    ogl.glGetTexLevelParameteriv = GetTexLevelParameteriv;
    ogl.glDisableClientState = DisableClientState;
    ogl.gluBuild2DMipmaps = Build2DMipmaps;
    ogl.gluErrorString = ErrorString;
    ogl.getProcAddress = GetProcAddress;
    return state;
}

State& Get()
{
    return state;
}

} // namespace fakegl
