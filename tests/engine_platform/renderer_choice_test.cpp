// The desktop's choice of renderer: the accelerated one on a real GPU, SDL's software one where
// OpenGL draws on the CPU or is missing, and whatever SDL_RENDER_DRIVER asks for.

#include <gtest/gtest.h>

#include <string>

#include "renderer_choice.hpp"

namespace {

struct ChoiceCase {
  const char* forced;     // SDL_RENDER_DRIVER, empty when not set
  const char* glRenderer; // what OpenGL says it is
  bool software;
  const char* named; // the log line names it
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << "forced '" << c.forced << "', OpenGL '" << c.glRenderer << "'";
}

class Choice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, TakesTheCheapestPathUnlessToldOtherwise) {
  const ChoiceCase c = GetParam();
  bool asked = false;
  const engine::RendererChoice choice = engine::decideRenderer(c.forced, [&] {
    asked = true;
    return std::string(c.glRenderer);
  });
  EXPECT_EQ(choice.software, c.software);
  EXPECT_NE(choice.logLine.find(c.named), std::string::npos) << choice.logLine;
  EXPECT_EQ(choice.logLine.rfind("renderer: ", 0), 0u) << choice.logLine;
  EXPECT_EQ(asked, std::string(c.forced).empty()) << "OpenGL is asked only when nothing is forced";
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, Choice,
    testing::Values(
        ChoiceCase{"", "llvmpipe (LLVM 15.0.6, 256 bits)", true, "llvmpipe"},
        ChoiceCase{"", "softpipe", true, "softpipe"},
        ChoiceCase{"", "Google SwiftShader", true, "SwiftShader"},
        ChoiceCase{"", "Mesa X11 Software Rasterizer", true, "Software Rasterizer"},
        ChoiceCase{"", "", true, "no OpenGL"},
        ChoiceCase{"", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false, "Intel"},
        ChoiceCase{"", "NVIDIA GeForce GTX 1050/PCIe/SSE2", false, "accelerated"},
        // Forced either way, whatever the machine has.
        ChoiceCase{"software", "NVIDIA GeForce GTX 1050/PCIe/SSE2", true, "SDL_RENDER_DRIVER"},
        ChoiceCase{"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", false, "accelerated"}));

} // namespace
