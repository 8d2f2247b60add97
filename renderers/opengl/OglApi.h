/*
 * Declares GL scalar types, enum constants, a struct of function pointers grouped by the API level
 * or extension that supplies each entry, the single instance of that struct, and an error check. A
 * null pointer means the entry was never loaded, so optional entries must be tested before a call,
 * as CheckGLError does with glGetError and gluErrorString.
 */
#pragma once
#include <string>

// The OpenGL, WGL and GLU entry points the OpenGL backend calls, held in one process-wide table.
// The backend's logic only ever calls through this table, so it compiles without the GL headers
// and can be driven by a recording table in the unit tests. The Windows binding fills the
// OpenGL 1.1 and GLU entries from the libraries it links; everything later is fetched by name
// through getProcAddress by the extension loaders.
namespace braxGame {

// These types are declared here instead of taken from the GL headers. Their widths must match the
// driver's, or calls through the table would pass arguments wrongly.
typedef unsigned int GLenum;
typedef unsigned int GLuint;
typedef int GLint;
typedef int GLsizei;
typedef unsigned int GLbitfield;
// GLboolean is one byte, which is why IndexBuffer_ogl tests glUnmapBuffer's result against 0
// rather than against true.
typedef unsigned char GLboolean;
typedef unsigned char GLubyte;
typedef float GLfloat;
typedef char GLchar;
typedef long long GLsizeiptr;
typedef long long GLintptr;

namespace gl {
// Each value is the OpenGL enum number for its name and is passed unchanged to the driver. The
// three buffer bits are distinct single bits that can be ORed into one glClear mask.
const GLenum DEPTH_BUFFER_BIT = 0x100;
const GLenum STENCIL_BUFFER_BIT = 0x400;
const GLenum COLOR_BUFFER_BIT = 0x4000;
const GLenum TRIANGLES = 0x0004;
const GLenum LEQUAL = 0x0203;
const GLenum BACK = 0x0405;
const GLenum CULL_FACE = 0x0B44;
const GLenum MAX_TEXTURE_SIZE = 0x0D33;
const GLenum DEPTH_TEST = 0x0B71;
const GLenum TEXTURE_2D = 0x0DE1;
const GLenum TEXTURE_WIDTH = 0x1000;
const GLenum TEXTURE_HEIGHT = 0x1001;
const GLenum UNSIGNED_BYTE = 0x1401;
const GLenum UNSIGNED_SHORT = 0x1403;
const GLenum UNSIGNED_INT = 0x1405;
const GLenum FLOAT = 0x1406;
const GLenum DEPTH_COMPONENT = 0x1902;
const GLenum RGBA = 0x1908;
const GLenum VENDOR = 0x1F00;
const GLenum RENDERER = 0x1F01;
const GLenum VERSION = 0x1F02;
const GLenum EXTENSIONS = 0x1F03;
const GLenum NEAREST = 0x2600;
const GLenum LINEAR = 0x2601;
const GLenum NEAREST_MIPMAP_NEAREST = 0x2700;
const GLenum LINEAR_MIPMAP_LINEAR = 0x2703;
const GLenum TEXTURE_MAG_FILTER = 0x2800;
const GLenum TEXTURE_MIN_FILTER = 0x2801;
const GLenum VERTEX_ARRAY = 0x8074;
const GLenum NORMAL_ARRAY = 0x8075;
const GLenum COLOR_ARRAY = 0x8076;
const GLenum TEXTURE_COORD_ARRAY = 0x8078;
const GLenum RGBA8 = 0x8058;
const GLenum TEXTURE0 = 0x84C0;
// The EXT values belong to the anisotropic filtering extension and are accepted only by drivers
// that expose it.
const GLenum TEXTURE_MAX_ANISOTROPY_EXT = 0x84FE;
const GLenum MAX_TEXTURE_MAX_ANISOTROPY_EXT = 0x84FF;
const GLenum TEXTURE_CUBE_MAP = 0x8513;
const GLenum ARRAY_BUFFER = 0x8892;
const GLenum ELEMENT_ARRAY_BUFFER = 0x8893;
const GLenum WRITE_ONLY = 0x88B9;
const GLenum STREAM_DRAW = 0x88E0;
const GLenum STATIC_DRAW = 0x88E4;
const GLenum DYNAMIC_DRAW = 0x88E8;
const GLenum FRAGMENT_SHADER = 0x8B30;
const GLenum VERTEX_SHADER = 0x8B31;
const GLenum COMPILE_STATUS = 0x8B81;
const GLenum LINK_STATUS = 0x8B82;
const GLenum VALIDATE_STATUS = 0x8B83;
const GLenum GEOMETRY_SHADER = 0x8DD9;
// These are results of glCheckFramebufferStatus; any value other than FRAMEBUFFER_COMPLETE means
// the framebuffer cannot be rendered to.
const GLenum FRAMEBUFFER_COMPLETE = 0x8CD5;
const GLenum FRAMEBUFFER_INCOMPLETE_ATTACHMENT = 0x8CD6;
const GLenum FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT = 0x8CD7;
const GLenum FRAMEBUFFER_INCOMPLETE_DIMENSIONS = 0x8CD9;
const GLenum FRAMEBUFFER_INCOMPLETE_FORMATS = 0x8CDA;
const GLenum FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER = 0x8CDB;
const GLenum FRAMEBUFFER_INCOMPLETE_READ_BUFFER = 0x8CDC;
const GLenum FRAMEBUFFER_UNSUPPORTED = 0x8CDD;
const GLenum COLOR_ATTACHMENT0 = 0x8CE0;
const GLenum DEPTH_ATTACHMENT = 0x8D00;
const GLenum FRAMEBUFFER = 0x8D40;
const GLenum RENDERBUFFER = 0x8D41;
} // namespace gl

// Being a plain aggregate of function pointers, `= {}` zero-fills every member, so a newly added
// entry stays null until some loader assigns it.
struct OglApi {
    // OpenGL 1.1 (opengl32).
    void (*glClear)(GLbitfield mask);
    void (*glClearColor)(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    void (*glEnable)(GLenum cap);
    void (*glDisable)(GLenum cap);
    void (*glCullFace)(GLenum mode);
    void (*glDepthFunc)(GLenum func);
    void (*glDrawArrays)(GLenum mode, GLint first, GLsizei count);
    void (*glDrawElements)(GLenum mode, GLsizei count, GLenum type, const void* indices);
    GLenum (*glGetError)();
    const GLubyte* (*glGetString)(GLenum name);
    void (*glGetFloatv)(GLenum name, GLfloat* out);
    void (*glGetIntegerv)(GLenum name, GLint* out);
    void (*glGenTextures)(GLsizei n, GLuint* out);
    void (*glDeleteTextures)(GLsizei n, const GLuint* names);
    void (*glBindTexture)(GLenum target, GLuint name);
    void (*glTexParameteri)(GLenum target, GLenum name, GLint value);
    void (*glTexParameterf)(GLenum target, GLenum name, GLfloat value);
    void (*glTexImage2D)(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const void* pixels);
    void (*glGetTexImage)(GLenum target, GLint level, GLenum format, GLenum type, void* pixels);
    void (*glGetTexLevelParameteriv)(GLenum target, GLint level, GLenum name, GLint* out);
    void (*glDisableClientState)(GLenum array);

    // GLU (glu32).
    GLint (*gluBuild2DMipmaps)(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                               GLenum type, const void* data);
    // Turns an error code into readable text; CheckGLError logs the bare number when this entry is
    // null.
    const GLubyte* (*gluErrorString)(GLenum error);

    // Looks an entry point up by name in the current context's driver (wglGetProcAddress).
    void* (*getProcAddress)(const char* name);

    // Multitexturing.
    void (*glActiveTexture)(GLenum unit);
    // glActiveTexture selects the unit for binds and texture parameters, while this call selects
    // the unit the legacy client-side texture-coordinate array calls apply to.
    void (*glClientActiveTexture)(GLenum unit);

    // Vertex buffer objects.
    void (*glGenBuffers)(GLsizei n, GLuint* out);
    void (*glBindBuffer)(GLenum target, GLuint name);
    // size is in bytes, and null data allocates storage without filling it, as IndexBuffer_ogl
    // does before mapping.
    void (*glBufferData)(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
    void (*glBufferSubData)(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
    void (*glDeleteBuffers)(GLsizei n, const GLuint* names);
    // Returns null on failure. The pointer is valid only until glUnmapBuffer on the same target,
    // and the buffer must not be drawn from while mapped.
    void* (*glMapBuffer)(GLenum target, GLenum access);
    // Returns zero when the store was corrupted during the mapping, and the data must then be
    // uploaded again.
    GLboolean (*glUnmapBuffer)(GLenum target);

    // Shader objects.
    void (*glGetObjectParameterivARB)(GLuint object, GLenum name, GLint* out);
    void (*glGetInfoLogARB)(GLuint object, GLsizei size, GLsizei* length, GLchar* log);
    GLuint (*glCreateProgram)();
    void (*glDeleteProgram)(GLuint program);
    GLuint (*glCreateShader)(GLenum type);
    // When lengths is null, each string is read up to its terminating zero.
    void (*glShaderSource)(GLuint shader, GLsizei count, const GLchar* const* text, const GLint* lengths);
    void (*glCompileShader)(GLuint shader);
    void (*glAttachShader)(GLuint program, GLuint shader);
    void (*glLinkProgram)(GLuint program);
    void (*glGetShaderiv)(GLuint shader, GLenum name, GLint* out);
    void (*glGetShaderInfoLog)(GLuint shader, GLsizei size, GLsizei* length, GLchar* log);
    void (*glGetProgramInfoLog)(GLuint program, GLsizei size, GLsizei* length, GLchar* log);
    void (*glValidateProgram)(GLuint program);
    void (*glGetProgramiv)(GLuint program, GLenum name, GLint* out);
    void (*glUseProgram)(GLuint program);
    GLint (*glGetUniformLocation)(GLuint program, const GLchar* name);
    GLint (*glGetAttribLocation)(GLuint program, const GLchar* name);
    void (*glUniform4f)(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
    void (*glUniform3f)(GLint location, GLfloat x, GLfloat y, GLfloat z);
    void (*glUniform2f)(GLint location, GLfloat x, GLfloat y);
    void (*glUniform1f)(GLint location, GLfloat x);
    void (*glUniform1i)(GLint location, GLint x);
    // With transpose false, values are read column by column, sixteen floats per matrix for each
    // of count matrices.
    void (*glUniformMatrix4fv)(GLint location, GLsizei count, GLboolean transpose, const GLfloat* values);
    void (*glUniformMatrix3fv)(GLint location, GLsizei count, GLboolean transpose, const GLfloat* values);
    void (*glVertexAttrib3f)(GLuint index, GLfloat x, GLfloat y, GLfloat z);
    // While an array buffer is bound, pointer is a byte offset into that buffer rather than a
    // client address.
    void (*glVertexAttribPointer)(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                  const void* pointer);
    void (*glEnableVertexAttribArray)(GLuint index);
    void (*glDisableVertexAttribArray)(GLuint index);
    // A binding takes effect only at the program's next glLinkProgram.
    void (*glBindAttribLocation)(GLuint program, GLuint index, const GLchar* name);

    // Framebuffer objects.
    void (*glGenFramebuffers)(GLsizei n, GLuint* out);
    void (*glGenRenderbuffers)(GLsizei n, GLuint* out);
    void (*glDeleteFramebuffers)(GLsizei n, const GLuint* names);
    void (*glDeleteRenderbuffers)(GLsizei n, const GLuint* names);
    void (*glBindFramebuffer)(GLenum target, GLuint name);
    void (*glFramebufferTexture2D)(GLenum target, GLenum attachment, GLenum texTarget, GLuint texture, GLint level);
    void (*glBindRenderbuffer)(GLenum target, GLuint name);
    void (*glRenderbufferStorage)(GLenum target, GLenum format, GLsizei width, GLsizei height);
    void (*glFramebufferRenderbuffer)(GLenum target, GLenum attachment, GLenum rbTarget, GLuint renderbuffer);
    // Reports on the framebuffer bound to target, returning one of the status values declared
    // above.
    GLenum (*glCheckFramebufferStatus)(GLenum target);

    // WGL extensions.
    int (*wglSwapIntervalEXT)(int interval);
    // The device context is taken as an untyped pointer, so this header needs no Windows types.
    const char* (*wglGetExtensionsStringARB)(void* deviceContext);
};

// The one entry-point table of the process; every pointer null until loaded.
extern OglApi ogl;

// Logs every pending OpenGL error, one line each, naming the place; true when there was one.
bool CheckGLError(const std::string& location);

} // namespace braxGame
