// The window and the headless runner hand their raw input to the engine's one input part, so a
// scene test's touches and keys reach the game exactly as a device's do. A program of its own:
// one window a process.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/application.hpp"
#include "engine/desktop.hpp"
#include "engine/director.hpp"
#include "engine/events.hpp"
#include "engine/headless.hpp"
#include "engine/log.hpp"
#include "engine/scene.hpp"
#include "engine/text_input.hpp"
#include "window_events.hpp"

namespace {

using engine::Director;
using engine::Size;
using engine::Vec2;
using namespace window_test;

// Every event a listener hears, written down in one line each.
class EventLog {
public:
  // Each callback holds a pointer to this log, so no input may be dispatched to the scene once the
  // log is gone.
  void listen(engine::Scene& scene) {
    auto touches = engine::EventListenerTouchOneByOne::create();
    // Returning true claims the touch, and the moved and ended lines depend on that.
    touches->onTouchBegan = [this](const engine::Touch& touch) {
      add("began", touch);
      return true;
    };
    touches->onTouchMoved = [this](const engine::Touch& touch) { add("moved", touch); };
    touches->onTouchEnded = [this](const engine::Touch& touch) { add("ended", touch); };
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::KeyCode key) {
      lines.push_back("pressed " + std::to_string(key));
    };
    keys->onKeyReleased = [this](engine::KeyCode key) {
      lines.push_back("released " + std::to_string(key));
    };
    keys->onTextInput = [this](const std::string& text) { lines.push_back("typed " + text); };
    keys->onTextEdit = [this](engine::TextEdit edit) {
      lines.push_back(edit == engine::TextEdit::Done ? "done" : "delete");
    };
    auto& dispatcher = Director::instance().eventDispatcher();
    dispatcher.addEventListenerWithSceneGraphPriority(touches, &scene);
    dispatcher.addEventListenerWithSceneGraphPriority(keys, &scene);
  }
  std::vector<std::string> lines;

private:
  // The points are compared as text, with no tolerance: a window that lands a fraction of a point
  // away from the headless runner fails the test.
  static std::string point(Vec2 at) {
    return "(" + std::to_string(at.x) + "," + std::to_string(at.y) + ")";
  }
  // Besides where the touch is now, the line holds where it was before and where it began. The
  // second move of the mouse drag should read at (300,500), from (200,600), began (100,700), so a
  // path that loses the touch's history shows up in the comparison.
  void add(const char* phase, const engine::Touch& touch) {
    lines.push_back(std::string(phase) + " " + std::to_string(touch.id) + " at " +
                    point(touch.location) + " from " + point(touch.previousLocation) + " began " +
                    point(touch.startLocation));
  }
};

class LoggingApp : public engine::Application {
public:
  bool applicationDidFinishLaunching() override {
    auto& director = Director::instance();
    // The Director is shared by the whole process, and this class is launched twice in it, so a
    // view that is already there is kept.
    if (director.view() == nullptr) director.setView(std::make_shared<engine::View>("My Game"));
    director.view()->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    auto scene = engine::Scene::create();
    log.listen(*scene);
    director.runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
  EventLog log;
};

// The mask says the left button is held even for the move sent after the release, so the mask
// alone cannot tell the game that such a move is no drag.
void pushMotion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.state = SDL_BUTTON_LMASK;
  event.motion.x = x;
  event.motion.y = y;
  SDL_PushEvent(&event);
}

// SDL gives a finger's place as a share of the window from 0 to 1, counted from the top left.
void pushFinger(Uint32 type, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.touchId = 1;
  event.tfinger.fingerId = 987654321; // SDL's ids are large; the game sees 1
  event.tfinger.x = x;
  event.tfinger.y = y;
  SDL_PushEvent(&event);
}

TEST(Window, ATouchSequenceGivesTheSameEventsAsTheHeadlessRunner) {
  holdGraphicsLibrariesOpen();
  engine::setLogToStderr(true);
  std::vector<std::string> throughTheWindow, throughHeadless;
  {
    LoggingApp window;
    int step = 0;
    int frames = 0;
    Size windowSize;
    // Each step has a frame of its own, so that the events one step queues are handled before the
    // next step switches text input on or off. Queued together, the "no" below could arrive while
    // a field takes text.
    engine::setDesktopFrameHook([&](SDL_Window*, SDL_Renderer*) {
      ++frames;
      if (step == 0) {
        windowSize = Director::instance().view()->windowSize();
        // The mouse, in window pixels from the top left: a drag from (100, 700) to (300, 500).
        pushMouse(SDL_MOUSEBUTTONDOWN, 100, 68);
        pushMotion(200, 168);
        pushMotion(300, 268);
        pushMouse(SDL_MOUSEBUTTONUP, 300, 268);
        // A finger, in shares of the window, while a move of a finger that is not down is none.
        pushMotion(10, 10);
        pushFinger(SDL_FINGERDOWN, 0.25f, 0.5f);
        pushFinger(SDL_FINGERMOTION, 0.5f, 0.5f);
        pushFinger(SDL_FINGERUP, 0.5f, 0.75f);
        // Only Escape and Backspace are back keys here, and each leaves a pressed and a released
        // line. The letter and Return leave none.
        for (SDL_Keycode sym : {SDLK_a, SDLK_ESCAPE, SDLK_RETURN, SDLK_BACKSPACE}) pushKey(sym);
        pushText("no");
        ++step;
      } else if (step == 1) {
        // With a field taking text, Backspace and Return become edits instead of keys, so this
        // step logs "typed ok", "delete" and "done", and nothing for the letter.
        engine::startTextInput({100, 600, 400, 80});
        pushText("ok");
        for (SDL_Keycode sym : {SDLK_BACKSPACE, SDLK_a, SDLK_RETURN}) pushKey(sym);
        // The quit waits for a later frame so that the typing just queued is still heard. Past 600
        // frames it is sent whatever the step, so the loop cannot run on for good.
        ++step;
      } else if (step == 2 || frames > 600) {
        engine::stopTextInput();
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        step = 3;
      }
    });
    EXPECT_EQ(engine::runDesktop(window), 0);
    // The hook refers to variables of this block and must not outlive them.
    engine::setDesktopFrameHook({});
    ASSERT_EQ(step, 3);
    ASSERT_EQ(windowSize, (Size{1024, 768})) << "the design points below are the window's pixels";
    // Copied out because the app and its log end with this block.
    throughTheWindow = window.log.lines;
  }

  {
    LoggingApp headless;
    engine::HeadlessRunner runner;
    ASSERT_TRUE(runner.launch(headless));
    runner.frame();
    // The same drag in design points, whose y counts from the bottom: window row 68 is 768 - 68 =
    // 700, and row 268 is 500.
    runner.touchBegan({100, 700});
    runner.touchMoved({200, 600});
    runner.touchMoved({300, 500});
    runner.touchEnded({300, 500});
    runner.touchMoved({10, 758});
    // The finger's shares turned into points: 0.25 of 1024 is 256, 0.5 of 768 is 384, and 0.75
    // down from the top leaves 768 - 576 = 192.
    runner.touchBegan({256, 384}, 1);
    runner.touchMoved({512, 384}, 1);
    runner.touchEnded({512, 192}, 1);
    // One call stands for the key-down and key-up pair that the window test queues, so it has to
    // log both lines for a back key.
    for (int key : {int{'a'}, engine::kKeyBack, engine::kKeyReturn, engine::kKeyBackspace})
      runner.keyReleased(key);
    runner.typeText("no");
    // No frame runs between these calls, so the runner has to deliver each one at once for the
    // "no" to be dropped and the "ok" to be heard.
    engine::startTextInput({100, 600, 400, 80});
    runner.typeText("ok");
    for (int key : {engine::kKeyBackspace, int{'a'}, engine::kKeyReturn}) runner.keyReleased(key);
    engine::stopTextInput();
    throughHeadless = headless.log.lines;
  }
  Director::instance().reset();

  EXPECT_EQ(throughTheWindow, throughHeadless);
  // Two empty logs would also be equal, so the count is checked too: 4 lines for the mouse, 3 for
  // the finger, 4 for the two back keys and 3 for the typing.
  EXPECT_EQ(throughTheWindow.size(), 14u);
}

} // namespace
