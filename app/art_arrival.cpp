#include "app/art_arrival.hpp"

#include <utility>

#include "engine/director.hpp"
#include "engine/platform_controls.hpp"
#include "engine/scene.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

void waitForEachScenesArt(std::function<bool(const std::string&)> arrived,
                          std::function<void(const std::string&)> waiting) {
  engine::Director::instance().setSceneGate(
      [arrived = std::move(arrived), waiting = std::move(waiting),
       waitingFor = std::string()](const engine::Scene& next) mutable {
        const std::string sceneClass = next.contentClassName();
        const bool ready = arrived(sceneClass);
        const std::string now = ready ? "" : sceneClass;
        if (now != waitingFor) {
          waitingFor = now;
          if (waiting) waiting(now);
        }
        return ready;
      });
}

#ifdef __EMSCRIPTEN__
namespace {
// A page without the answer (an old page script) has all its art before the game starts.
EM_JS(int, pageSceneArtArrived, (const char* sceneClass), {
  return !Module["sceneArtArrived"] || Module["sceneArtArrived"](UTF8ToString(sceneClass)) ? 1 : 0;
});
EM_JS(void, pageArtAwaited, (const char* sceneClass), {
  if (Module["artAwaited"]) Module["artAwaited"](UTF8ToString(sceneClass));
});
EM_JS(void, pageLanguageChosen, (const char* code), {
  if (Module["languageChosen"]) Module["languageChosen"](UTF8ToString(code));
});
} // namespace

void waitForEachScenesArtInThePage() {
  waitForEachScenesArt(
      [](const std::string& sceneClass) { return pageSceneArtArrived(sceneClass.c_str()) != 0; },
      [](const std::string& sceneClass) { pageArtAwaited(sceneClass.c_str()); });
  // A language's voices come once a child plays in it; until then its lines are heard in English.
  engine::setLanguageChosenHandler(
      [](const std::string& code) { pageLanguageChosen(code.c_str()); });
}
#endif
