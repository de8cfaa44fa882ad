#pragma once
// Which SDL renderer the desktop window gets. A real GPU draws fastest through SDL's
// accelerated renderer; but where OpenGL is itself a software rasteriser (llvmpipe, softpipe,
// SwiftShader: virtual machines, thin clients, old laptops, a virtual X server) that path costs
// several cores, and SDL's software renderer on a plain window framebuffer is by far the
// cheapest. SDL's own hint forces either path: SDL_RENDER_DRIVER=software or =opengl (any
// accelerated driver) in the environment is followed as given.

#include <functional>
#include <string>

namespace engine {

struct RendererChoice {
  bool software = false;
  std::string logLine; // one line naming the path taken and why
};

// Whether an OpenGL renderer string names a rasteriser that runs on the CPU.
bool isSoftwareRasteriser(const std::string& glRenderer);

// `forcedDriver`: the renderer driver asked for, empty when none. `askOpenGL` gives OpenGL's
// renderer string (empty when OpenGL cannot be used); it is asked only when nothing is forced.
RendererChoice decideRenderer(const std::string& forcedDriver,
                              const std::function<std::string()>& askOpenGL);

// The desktop's choice, made before its window: reads the environment, asks OpenGL through a
// hidden window, sets SDL's hints to match and logs the line.
RendererChoice chooseDesktopRenderer();

} // namespace engine
