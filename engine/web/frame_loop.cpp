// In a page the browser drives the frames: one call per animation frame, paced by the
// browser, never a blocking loop, which a page cannot have. The browser stops calling
// frames while the tab is hidden, so hiding runs the background step at once, from the
// page's own event, instead of waiting for a frame that would only come on return.

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <vector>

#include "drawing_resolution.hpp"
#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "engine/file_utils.hpp"
#include "engine/log.hpp"
#include "engine/picture_decoder.hpp"
#include "engine/platform_controls.hpp"
#include "engine/scene.hpp"
#include "frame_loop.hpp"

namespace engine {
namespace {

// The page's scripts (web/page/page.js, web/saves.js) define these; a page without them
// still plays.
EM_JS(void, pageKeepSaves, (), {
  if (Module["keepSaves"]) Module["keepSaves"]();
});
EM_JS(void, pageGameStarted, (), {
  if (Module["gameStarted"]) Module["gameStarted"]();
});
EM_JS(void, pageParentsControls, (int shown), {
  if (Module["parentsControls"]) Module["parentsControls"](!!shown);
});
EM_JS(void, pageSceneShown, (const char* name), {
  if (Module["sceneShown"]) Module["sceneShown"](UTF8ToString(name));
});
EM_JS(void, pageGameEnded, (), {
  if (Module["gameEnded"]) Module["gameEnded"]();
});
EM_JS(void, pageStartRefused, (int status), {
  if (Module["gameExited"]) Module["gameExited"](status);
});

// What one frame may spend on its own work and on decoding ahead, in milliseconds, so that
// the browser still has time to put it on the screen within the 16.7 ms of a frame. A frame
// that is late already decodes nothing.
constexpr double kFrameWorkMs = 12;
// Without threads a picture that is not ready costs the frame that loads it, so a page keeps
// room for the station's pictures (about 35 MB) together with those of the stop to come.
constexpr size_t kPageBudgetBytes = 56u << 20;

// Keeps the canvas at the resolution chosen. The window's size stays the page's own points
// times a factor, so that SDL maps fingers and the mouse into it as before and the game's
// view turns them into design points exactly, whatever the canvas holds.
void applyDrawingResolution(const DrawingResolution& resolution) {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  double cssWidth = 0, cssHeight = 0;
  if (window == nullptr ||
      emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) !=
          EMSCRIPTEN_RESULT_SUCCESS ||
      cssWidth <= 0 || cssHeight <= 0)
    return;
  const double ratio = emscripten_get_device_pixel_ratio();
  // SDL multiplies the window's size by the device's pixel ratio for the canvas.
  const double width = resolution.canvasWidth(cssWidth, ratio) / ratio;
  const int windowWidth = static_cast<int>(std::lround(width));
  const int windowHeight = static_cast<int>(std::lround(width * cssHeight / cssWidth));
  int nowWidth = 0, nowHeight = 0;
  SDL_GetWindowSize(window, &nowWidth, &nowHeight);
  if (windowWidth > 0 && windowHeight > 0 && (nowWidth != windowWidth || nowHeight != windowHeight))
    SDL_SetWindowSize(window, windowWidth, windowHeight);
}

DrawingResolution& drawingResolution() {
  static DrawingResolution resolution;
  return resolution;
}

// The loading screen waits at most this long for the first scene's pictures; what is left
// is decoded as the scene goes on.
constexpr double kLongestOpeningMs = 1500;
// A device whose frames all run long still decodes a picture every few frames, or the queue
// would wait for the switch.
constexpr int kMostFramesWithoutDecoding = 4;

double lastFrameAt = 0;
double openingSince = 0;
bool openingFirstScene = true;
int framesWithoutDecoding = 0;

void oneFrame(void* loop) {
  const double start = emscripten_get_now();
  if (openingFirstScene) {
    // Before the first scene opens, its pictures are decoded a slice a frame while the page
    // still shows its loading screen, rather than all in the one frame that opens it.
    PictureDecoder& decoder = PictureDecoder::instance();
    if (openingSince == 0) openingSince = start;
    if (decoder.queuedCount() > 0 && start - openingSince < kLongestOpeningMs) {
      decoder.decodeQueuedWithin(kFrameWorkMs / 1000);
      return;
    }
    // A first scene whose art is still on its way keeps the loading screen up until it is here.
    if (Director::instance().switchWaiting()) return;
    openingFirstScene = false;
    pageGameStarted();
  }
  if (lastFrameAt > 0) {
    const size_t before = drawingResolution().step();
    drawingResolution().frameShown(start - lastFrameAt);
    if (drawingResolution().step() != before)
      log("drawing at %.2f times the design size (frames %s)",
          DrawingResolution::kScales[drawingResolution().step()],
          drawingResolution().step() > before ? "ran late" : "were calm");
  }
  lastFrameAt = start;
  applyDrawingResolution(drawingResolution());
  if (static_cast<FrameLoop*>(loop)->frame()) {
    // The page has no threads: the next scene's pictures are decoded here, in what is left of
    // the frame, instead of all at once in the frame that opens it.
    // Then their textures, so that a scene of many pictures does not make them all in its
    // first frame.
    PictureDecoder& decoder = PictureDecoder::instance();
    const double spent = emscripten_get_now() - start;
    if (spent < kFrameWorkMs || ++framesWithoutDecoding >= kMostFramesWithoutDecoding) {
      decoder.decodeQueuedWithin(std::max(0.0, kFrameWorkMs - spent) / 1000);
      framesWithoutDecoding = 0;
    }
    if (const double now = emscripten_get_now() - start; now < kFrameWorkMs)
      decoder.uploadWithin(SDL_GetRenderer(SDL_GL_GetCurrentWindow()), (kFrameWorkMs - now) / 1000);
    // The browser decodes sounds off the main thread but hands each back on it, a copy of its
    // samples between two frames: one at a time, asked for in spare time.
    if (emscripten_get_now() - start < kFrameWorkMs) AudioEngine::instance().prepareNextEffect();
    return;
  }
  emscripten_cancel_main_loop();
  log("the game has ended");
  pageGameEnded();
}

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void* loop) {
  auto* frames = static_cast<FrameLoop*>(loop);
  if (event->hidden) {
    frames->toBackground();
    pageKeepSaves();
  } else {
    frames->toForeground();
  }
  return EM_FALSE;
}

// The start's steps still to run, the next first; they live as long as the page.
std::vector<StartStep>& startSteps() {
  static auto* steps = new std::vector<StartStep>();
  return *steps;
}
size_t nextStartStep = 0;

// One step of the start in a frame of the loading screen. Each runs with no loop of the
// browser's set, so that the last, which starts the game's own frames, may set theirs.
void oneStartStep(void*) {
  emscripten_cancel_main_loop();
  auto& steps = startSteps();
  if (nextStartStep >= steps.size()) return;
  const StartStep step = std::move(steps[nextStartStep++]);
  if (nextStartStep < steps.size())
    emscripten_set_main_loop_arg(oneStartStep, nullptr, 0, EM_FALSE);
  if (const int status = step(); status != 0) {
    emscripten_cancel_main_loop();
    steps.clear();
    pageStartRefused(status);
  }
}

} // namespace

int runStartSteps(std::vector<StartStep> steps) {
  startSteps() = std::move(steps);
  nextStartStep = 0;
  // Returns to the browser through an unwind, as the game's frames do; the first step runs in
  // the next frame.
  emscripten_set_main_loop_arg(oneStartStep, nullptr, 0, EM_TRUE);
  return 0;
}

void runFrameLoop(FrameLoop& loop) {
  PictureDecoder::instance().setBudgetBytes(kPageBudgetBytes);
  PictureDecoder::instance().setTexturesWaitForSlices(true);
  // SDL's own handler only queues the change as a window event for the next frame.
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
  emscripten_set_visibilitychange_callback(&loop, EM_FALSE, visibilityChanged);
  FileUtils::instance().setSavedFilesChangedHook(pageKeepSaves);
  // A page, installed or not, has no way to start the game again once it ends.
  Director::instance().setQuitAllowed(false);
  setPlatformControlsHandler([](bool shown) { pageParentsControls(shown ? 1 : 0); });
  // The page lets a new build take over only between games.
  Director::instance().addSceneChangeObserver(
      [](Scene& scene) { pageSceneShown(scene.contentClassName().c_str()); });
  // Returns to the browser through an unwind: the callers' frames stay in memory, untouched,
  // so the loop and the application they hold live on for the page's life.
  emscripten_set_main_loop_arg(oneFrame, &loop, 0, EM_TRUE);
}

} // namespace engine

// The page's tests ask which step of the drawing resolution is in force (0 the finest) and
// may choose one, as a device that keeps falling behind would.
extern "C" {
EMSCRIPTEN_KEEPALIVE int train_game_drawing_step() {
  return static_cast<int>(engine::drawingResolution().step());
}
EMSCRIPTEN_KEEPALIVE void train_game_set_drawing_step(int step) {
  engine::drawingResolution().setStep(static_cast<size_t>(std::max(0, step)));
  engine::applyDrawingResolution(engine::drawingResolution());
}
}
