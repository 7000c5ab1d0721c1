// Telling an OpenGL renderer that draws on the processor (Mesa's llvmpipe,
// softpipe and swrast under Xvfb or without a graphics card, Windows' GDI
// Generic) from one backed by a graphics card. On such a renderer each
// full-screen draw costs the processor more than our own scalers do.
#pragma once

struct SDL_Renderer;

// True when glGetString(GL_RENDERER)'s text names a software rasteriser.
bool IsSoftwareGlName(const char* glRenderer);

// True when renderer is SDL's "opengl" or "opengles2" renderer and its
// OpenGL draws in software. Call right after creating the renderer, while
// its context is the current one.
bool RendererDrawsOnProcessor(SDL_Renderer* renderer);
