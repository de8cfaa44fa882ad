#pragma once
// In a page the art arrives in packages while the game already plays. A scene switch waits
// until the art of the next scene is there, so that no scene opens without its pictures and
// sounds and none of them is remembered as missing; the scene on the stage plays on meanwhile.

#include <functional>
#include <string>

// `arrived` says whether the art of a scene class is there (the page knows which of its
// packages hold it); `waiting` hears the scene class the game waits for whenever that changes,
// and "" once it waits no more.
void waitForEachScenesArt(std::function<bool(const std::string& sceneClass)> arrived,
                          std::function<void(const std::string& sceneClass)> waiting);

#ifdef __EMSCRIPTEN__
// The same, asking the page (web/page/page.js) and telling it back; the page hears too each
// language the game speaks in, and brings its voices.
void waitForEachScenesArtInThePage();
#endif
