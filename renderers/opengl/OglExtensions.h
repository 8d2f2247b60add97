#pragma once

namespace braxGame {

// Result bits of oglext_InitializeExtensions (0 = everything present).
enum OglExtensionResult {
    OGLEXT_NO_EXTENSION_STRING = 0x01,
    OGLEXT_NO_SHADERS = 0x02,
    OGLEXT_NO_FRAMEBUFFERS = 0x04,
    OGLEXT_NO_VBO = 0x08,
    OGLEXT_NO_MULTITEXTURE = 0x10,
    OGLEXT_NO_SWAP_INTERVAL = 0x20,
    WGLEXT_NO_ATTRIBUTE_CONTEXT = 0x40,
};

// Reads the WGL extension string of the device context; 0, 0x01 or 0x40.
int wglext_InitializeExtensions(void* deviceContext);

// Loads the OpenGL entry points beyond 1.1 into the table (the context must be current) and logs
// the driver's identification; returns the bits of the groups that are missing. A group whose
// extension is named but whose entry points did not all load counts as missing.
int oglext_InitializeExtensions();

} // namespace braxGame
