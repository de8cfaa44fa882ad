/*
 * Settles whether SDL renders in software or accelerated, and logs the reason.
 * chooseDesktopRenderer reads SDL_RENDER_DRIVER and passes it to decideRenderer with the OpenGL
 * probe, which runs only when no driver was forced. A software decision takes effect through SDL
 * hints, so it has to be made before the window and renderer are created. In a browser page the
 * answer is fixed and nothing is probed.
 */
#include "renderer_choice.hpp"

#include <SDL.h>
#include <algorithm>
#include <cctype>

#include "engine/log.hpp"

namespace engine {

namespace {

std::string lowerCase(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char above 127 can be.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

#if !defined(__EMSCRIPTEN__)
// OpenGL's renderer string through a hidden window of its own; empty without OpenGL.
std::string openGLRendererName() {
  SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (probe == nullptr) return "";
  std::string name;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    if (auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
      // Needs the context created above to be current; the text is copied because it belongs to
      // that context, deleted next.
      if (const unsigned char* text = getString(kGlRenderer))
        name = reinterpret_cast<const char*>(text);
    }
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return name;
}
#endif

} // namespace

// Matches anywhere in the name and in any case: "Gallium on LLVMpipe" counts. An empty name gives
// false, so decideRenderer tests for that first.
bool isSoftwareRasteriser(const std::string& glRenderer) {
  const std::string name = lowerCase(glRenderer);
  for (const char* rasteriser :
       {"llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast", "gdi generic"}) {
    if (name.find(rasteriser) != std::string::npos) return true;
  }
  return false;
}

RendererChoice decideRenderer(const std::string& forcedDriver,
                              const std::function<std::string()>& askOpenGL) {
  RendererChoice choice;
  if (!forcedDriver.empty()) {
    choice.software = lowerCase(forcedDriver) == "software";
    choice.logLine = std::string("renderer: ") + (choice.software ? "software" : "accelerated") +
                     ", as SDL_RENDER_DRIVER=" + forcedDriver + " asks";
    return choice;
  }
  // An empty function is treated like a machine without OpenGL.
  const std::string glRenderer = askOpenGL ? askOpenGL() : "";
  if (glRenderer.empty()) {
    choice.software = true;
    choice.logLine = "renderer: software on a plain window framebuffer (no OpenGL here)";
  } else if (isSoftwareRasteriser(glRenderer)) {
    choice.software = true;
    choice.logLine = "renderer: software on a plain window framebuffer (OpenGL here is " +
                     glRenderer + ", which draws on the CPU)";
  } else {
    choice.logLine = "renderer: accelerated (OpenGL: " + glRenderer + ")";
  }
  return choice;
}

#if defined(__EMSCRIPTEN__)
RendererChoice chooseDesktopRenderer() {
  // In a page the browser's WebGL is the path; no second canvas is made to ask it.
  RendererChoice browser{false, "renderer: accelerated (the browser's WebGL)"};
  log("%s", browser.logLine.c_str());
  return browser;
}
#else
RendererChoice chooseDesktopRenderer() {
  const char* forced = SDL_getenv("SDL_RENDER_DRIVER");
  RendererChoice choice = decideRenderer(forced ? forced : "", openGLRendererName);
  if (choice.software) {
    // SDL_SetHint does not override an environment variable set for the same hint, so a user's own
    // setting still wins.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Unless asked otherwise, the window's own framebuffer, not an OpenGL texture behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  log("%s", choice.logLine.c_str());
  return choice;
}
#endif

} // namespace engine
