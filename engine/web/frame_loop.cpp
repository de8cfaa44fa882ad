// In a page the browser drives the frames: one call per animation frame, paced by the
// browser, never a blocking loop, which a page cannot have. The browser stops calling
// frames while the tab is hidden, so hiding runs the background step at once, from the
// page's own event, instead of waiting for a frame that would only come on return.

#include <emscripten.h>
#include <emscripten/html5.h>

#include "../sdl/frame_loop.hpp"
#include "engine/director.hpp"
#include "engine/file_utils.hpp"
#include "engine/log.hpp"
#include "engine/platform_controls.hpp"
#include "engine/scene.hpp"

namespace engine {
namespace {

// The page (web/shell.html) may define these; a page without them still plays.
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

void oneFrame(void* loop) {
  if (static_cast<FrameLoop*>(loop)->frame()) return;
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

} // namespace

void runFrameLoop(FrameLoop& loop) {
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
  pageGameStarted();
  // Returns to the browser through an unwind: the callers' frames stay in memory, untouched,
  // so the loop and the application they hold live on for the page's life.
  emscripten_set_main_loop_arg(oneFrame, &loop, 0, EM_TRUE);
}

} // namespace engine
