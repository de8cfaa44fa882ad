// A real SDL window on a virtual X server: the desktop loop draws the scene,
// the test reads the window's pixels back, sends mouse, key and window events
// through SDL's queue and checks what the game received.

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/application.hpp"
#include "engine/desktop.hpp"
#include "engine/director.hpp"
#include "engine/events.hpp"
#include "engine/log.hpp"
#include "engine/renderer.hpp"
#include "engine/scene.hpp"
#include "engine/sprite.hpp"
#include "engine/text_input.hpp"
#include "window_events.hpp"

namespace {

using engine::Director;
using engine::Vec2;
using namespace window_test;

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// 100 by 100: red on the left half, blue on the right.
std::string writeTestPicture() {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("window-test-" + std::to_string(getpid()) + ".png"))
                               .string();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < 100; ++y) {
    auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < 100; ++x) {
      row[x * 4 + 0] = x < 50 ? 255 : 0;
      row[x * 4 + 1] = 0;
      row[x * 4 + 2] = x < 50 ? 0 : 255;
      row[x * 4 + 3] = 255;
    }
  }
  IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  return path;
}

Rgb readPixel(SDL_Renderer* renderer, int x, int y) {
  uint8_t bytes[4] = {};
  const SDL_Rect one{x, y, 1, 1};
  SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, bytes, 4);
  return {bytes[0], bytes[1], bytes[2]};
}

// Launches like the game does: its own view, the frame interval, one scene with a sprite and
// listeners that write down what arrives.
class WindowApp : public engine::Application {
public:
  explicit WindowApp(std::string picture) : picture_(std::move(picture)) {}

  bool applicationDidFinishLaunching() override {
    auto& director = Director::instance();
    if (director.view() == nullptr) director.setView(std::make_shared<engine::View>("My Game"));
    director.view()->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    director.setAnimationInterval(1.0 / 60);
    auto scene = engine::Scene::create();
    auto sprite = engine::Sprite::create(picture_);
    if (sprite) {
      sprite->setAnchorPoint({0, 0});
      sprite->setPosition(0, 0); // the bottom-left 100 by 100 design points
      scene->addChild(sprite);
    }
    auto touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](const engine::Touch& touch) {
      began.push_back(touch.location);
      return true;
    };
    touches->onTouchEnded = [this](const engine::Touch& touch) { ended.push_back(touch.location); };
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::KeyCode key) { pressed.push_back(key); };
    keys->onKeyReleased = [this](engine::KeyCode key) { released.push_back(key); };
    keys->onTextInput = [this](const std::string& text) { typed.push_back(text); };
    keys->onTextEdit = [this](engine::TextEdit edit) { edits.push_back(edit); };
    director.eventDispatcher().addEventListenerWithSceneGraphPriority(touches, scene.get());
    director.eventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene.get());
    director.runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override {
    ++backgrounds;
    Director::instance().stopAnimation();
  }
  void applicationWillEnterForeground() override {
    ++foregrounds;
    Director::instance().startAnimation();
  }

  std::vector<Vec2> began, ended;
  std::vector<int> pressed, released;
  std::vector<std::string> typed;
  std::vector<engine::TextEdit> edits;
  int backgrounds = 0, foregrounds = 0;

private:
  std::string picture_;
};

TEST(Window, DrawsTheSceneAndTurnsSdlEventsIntoGameInput) {
  holdGraphicsLibrariesOpen();
  engine::setLogToStderr(true);
  const std::string picture = writeTestPicture();
  WindowApp app(picture);

  std::string title;
  bool resizable = false;
  std::string batching;
  std::string rendererName;
  int frames = 0;
  int step = 0;
  Rgb fullSizeLeft{}, fullSizeRight{}, fullSizeOutside{}, halfSizeLeft{}, halfSizeRight{};
  int resizedWidth = 0, resizedHeight = 0;
  bool textInputOn = false, textInputStaysOn = true;

  engine::setDesktopFrameHook([&](SDL_Window* window, SDL_Renderer* renderer) {
    ++frames;
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    switch (step) {
    case 0: // the first frame at 1024 by 768: the sprite fills pixels 0..99 of the bottom rows
      title = SDL_GetWindowTitle(window);
      resizable = (SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE) != 0;
      if (const char* hint = SDL_GetHint(SDL_HINT_RENDER_BATCHING)) batching = hint;
      if (SDL_RendererInfo info{}; SDL_GetRendererInfo(renderer, &info) == 0)
        rendererName = info.name;
      fullSizeLeft = readPixel(renderer, 25, outputHeight - 50);
      fullSizeRight = readPixel(renderer, 75, outputHeight - 50);
      fullSizeOutside = readPixel(renderer, 150, outputHeight - 50);
      SDL_SetWindowSize(window, 512, 192);
      ++step;
      break;
    case 1: // waits for the window to take its new size
      if (outputWidth == 512 && outputHeight == 192) {
        resizedWidth = outputWidth;
        resizedHeight = outputHeight;
        // Stretched: 100 design points are 50 pixels wide and 25 high.
        halfSizeLeft = readPixel(renderer, 12, 192 - 12);
        halfSizeRight = readPixel(renderer, 37, 192 - 12);
        pushMouse(SDL_MOUSEBUTTONDOWN, 256, 48); // design (512, 576)
        pushMouse(SDL_MOUSEBUTTONUP, 128, 144);  // design (256, 192)
        // Only the back keys reach the game: a child's stray keys do not.
        for (SDL_Keycode sym : {SDLK_a, SDLK_ESCAPE, SDLK_RETURN, SDLK_SPACE, SDLK_AC_BACK, SDLK_q,
                                SDLK_BACKSPACE, SDLK_F4, SDLK_AC_HOME})
          pushKey(sym);
        // Typing reaches nobody while no field takes text.
        pushText("no");
        // Twice each: the game hears of each change once.
        pushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
        pushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
        pushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
        pushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
        ++step;
      }
      break;
    case 2: // a field takes text: Backspace and Return edit it, other keys still do nothing
      engine::startTextInput({100, 600, 400, 80});
      textInputOn = SDL_IsTextInputActive() == SDL_TRUE;
      pushText("小明");
      for (SDL_Keycode sym : {SDLK_BACKSPACE, SDLK_a, SDLK_RETURN}) pushKey(sym);
      ++step;
      break;
    case 3:
      engine::stopTextInput();
      textInputStaysOn = SDL_IsTextInputActive() == SDL_TRUE;
      pushKey(SDLK_BACKSPACE); // the back key again
      ++step;
      break;
    case 4: {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      ++step;
      break;
    }
    default:
      break;
    }
    // However the window behaves, the test ends.
    if (frames > 600) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  });

  const int exitCode = engine::runDesktop(app);
  engine::setDesktopFrameHook({});
  std::filesystem::remove(picture);

  ::testing::Test::RecordProperty("renderer", rendererName);
  std::printf("drawn by the %s renderer\n", rendererName.c_str());
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(title, "My Game");
  EXPECT_TRUE(resizable);
  EXPECT_EQ(batching, "1"); // asked for, so SDL batches even where it would not by default
  EXPECT_EQ(fullSizeLeft, (Rgb{255, 0, 0}));
  EXPECT_EQ(fullSizeRight, (Rgb{0, 0, 255}));
  EXPECT_EQ(fullSizeOutside, (Rgb{0, 0, 0}));
  ASSERT_EQ(step, 5) << "the window never took its new size";
  EXPECT_EQ(resizedWidth, 512);
  EXPECT_EQ(resizedHeight, 192);
  EXPECT_EQ(halfSizeLeft, (Rgb{255, 0, 0}));
  EXPECT_EQ(halfSizeRight, (Rgb{0, 0, 255}));

  ASSERT_EQ(app.began.size(), 1u);
  EXPECT_NEAR(app.began[0].x, 512, 0.5);
  EXPECT_NEAR(app.began[0].y, 576, 0.5);
  ASSERT_EQ(app.ended.size(), 1u);
  EXPECT_NEAR(app.ended[0].x, 256, 0.5);
  EXPECT_NEAR(app.ended[0].y, 192, 0.5);
  const std::vector<int> backKeys{SDLK_ESCAPE, SDLK_AC_BACK, SDLK_BACKSPACE, SDLK_BACKSPACE};
  EXPECT_EQ(app.pressed, backKeys);
  EXPECT_EQ(app.released, backKeys);
  EXPECT_TRUE(textInputOn);
  EXPECT_FALSE(textInputStaysOn);
  EXPECT_EQ(app.typed, (std::vector<std::string>{"小明"}));
  EXPECT_EQ(app.edits,
            (std::vector<engine::TextEdit>{engine::TextEdit::DeleteBack, engine::TextEdit::Done}));
  EXPECT_EQ(app.backgrounds, 1);
  EXPECT_EQ(app.foregrounds, 1);
}

} // namespace
