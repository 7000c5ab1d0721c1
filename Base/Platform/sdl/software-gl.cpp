#include "Base/Platform/sdl/software-gl.h"

#include <SDL.h>

#include <cstring>
#include <initializer_list>

// OpenGL's calling convention, which 32-bit Windows sets apart.
#if defined(_WIN32)
#define GL_CALL __stdcall
#else
#define GL_CALL
#endif

namespace {
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, for glGetString
}  // namespace

bool IsSoftwareGlName(const char* glRenderer) {
    if (!glRenderer) return false;
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "Software", "GDI Generic"})
        if (strstr(glRenderer, word)) return true;
    return false;
}

bool RendererDrawsOnProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    if (strcmp(info.name, "opengl") != 0 && strcmp(info.name, "opengles2") != 0) return false;
    if (!SDL_GL_GetCurrentContext()) return false;
    // glGetString has the same signature in OpenGL and OpenGL ES.
    using GetString = const unsigned char*(GL_CALL*)(unsigned);
    GetString getString = (GetString)SDL_GL_GetProcAddress("glGetString");
    return getString && IsSoftwareGlName((const char*)getString(kGlRenderer));
}
