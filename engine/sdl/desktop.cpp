#include "engine/desktop.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "engine/events.hpp"
#include "engine/frame_steps.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/renderer.hpp"
#include "engine/text_input.hpp"
#include "frame_loop.hpp"
#include "renderer_choice.hpp"

namespace engine {

static_assert(kKeyBack == SDLK_ESCAPE && kKeyBackspace == SDLK_BACKSPACE &&
                  kKeyAcBack == SDLK_AC_BACK && kKeyReturn == SDLK_RETURN &&
                  kKeyKeypadEnter == SDLK_KP_ENTER,
              "the keys the game hears are SDL's key codes");

namespace {

constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;
// After a stall (a dragged window, a debugger) the game resumes instead of jumping ahead.
constexpr double kLongestFrame = 0.25;
constexpr int kMouseFinger = 0;

DesktopFrameHook& frameHook() {
  static DesktopFrameHook hook;
  return hook;
}

void requestSurface(const SurfaceAttributes& attributes) {
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.red);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.green);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blue);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alpha);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depth);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencil);
}

// SDL's finger ids are large numbers; the game sees small ones, the mouse being 0.
class FingerIds {
public:
  int idFor(SDL_FingerID finger) {
    const auto found = ids_.find(finger);
    if (found != ids_.end()) return found->second;
    int id = 1;
    while (std::any_of(ids_.begin(), ids_.end(),
                       [id](const auto& entry) { return entry.second == id; }))
      ++id;
    ids_.emplace(finger, id);
    return id;
  }
  void release(SDL_FingerID finger) { ids_.erase(finger); }

private:
  std::map<SDL_FingerID, int> ids_;
};

class DesktopLoop final : public FrameLoop {
public:
  DesktopLoop(Application& app, SDL_Window* window, SDL_Renderer* renderer)
      : app_(app), window_(window), sdl_(renderer) {}

  void run() {
    last_ = SDL_GetPerformanceCounter();
    runFrameLoop(*this);
  }

  bool frame() override {
    Director& director = Director::instance();
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    if (director.hasEnded()) return false;

    const Uint64 now = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    steps_.elapse(std::min(kLongestFrame, static_cast<double>(now - last_) / ticksPerSecond));
    last_ = now;
    // Whole steps, as the tests take them: the game plays alike whatever the screen's rate.
    const double interval = FrameSteps::interval();
    while (steps_.stepDue() && !director.hasEnded()) {
      director.mainLoopStep(static_cast<float>(interval));
      steps_.stepTaken(interval);
    }
    draw();
    return !director.hasEnded();
  }

private:
  void draw() {
    View* view = Director::instance().view();
    if (view == nullptr) return;
    Renderer renderer(sdl_, *view);
    renderer.clear();
    Director::instance().drawScene(renderer);
    if (frameHook()) frameHook()(window_, sdl_);
    renderer.present();
  }

  void toBackground() override {
    if (inBackground_) return;
    inBackground_ = true;
    app_.applicationDidEnterBackground();
  }

  void toForeground() override {
    if (!inBackground_) return;
    inBackground_ = false;
    app_.applicationWillEnterForeground();
  }

  // Raw events go to the engine's input, which turns them into the game's; only what is SDL's
  // own (its made-up mouse, its finger ids, its window) is sorted out here.
  void handle(const SDL_Event& event) {
    Input& input = Director::instance().input();
    switch (event.type) {
    case SDL_QUIT:
      Director::instance().end();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      toBackground();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      toForeground();
      break;
    case SDL_WINDOWEVENT:
      handleWindow(event.window);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Touch screens also send made-up mouse events; their finger events count instead.
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
        input.pointerDown(kMouseFinger, mousePixel(event.button.x, event.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID && (event.motion.state & SDL_BUTTON_LMASK))
        input.pointerMoved(kMouseFinger, mousePixel(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
        input.pointerUp(kMouseFinger, mousePixel(event.button.x, event.button.y));
      break;
    case SDL_FINGERDOWN:
      input.pointerDown(fingerIds_.idFor(event.tfinger.fingerId), fingerPixel(event.tfinger));
      break;
    case SDL_FINGERMOTION:
      input.pointerMoved(fingerIds_.idFor(event.tfinger.fingerId), fingerPixel(event.tfinger));
      break;
    case SDL_FINGERUP:
      input.pointerUp(fingerIds_.idFor(event.tfinger.fingerId), fingerPixel(event.tfinger));
      fingerIds_.release(event.tfinger.fingerId);
      break;
    case SDL_TEXTINPUT:
      input.textTyped(event.text.text);
      break;
    case SDL_KEYDOWN:
      input.keyDown(event.key.keysym.sym, event.key.repeat != 0);
      break;
    case SDL_KEYUP:
      input.keyUp(event.key.keysym.sym);
      break;
    default:
      break;
    }
  }

  static Vec2 mousePixel(Sint32 x, Sint32 y) {
    return {static_cast<float>(x), static_cast<float>(y)};
  }

  // A finger comes as a share of the window: it is measured against the window size the view
  // knows, which changes in the events' own order. The window's size now may already be a
  // newer one (a page that changed its drawing resolution in this frame), whose change the
  // view hears of only after the fingers that came before it.
  Vec2 fingerPixel(const SDL_TouchFingerEvent& finger) const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    Size window{static_cast<float>(width), static_cast<float>(height)};
    if (View* view = Director::instance().view(); view && view->windowSize().width > 0)
      window = view->windowSize();
    return {finger.x * window.width, finger.y * window.height};
  }

  void handleWindow(const SDL_WindowEvent& window) {
    switch (window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (View* view = Director::instance().view())
        view->setWindowSize({static_cast<float>(window.data1), static_cast<float>(window.data2)});
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      toBackground();
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      toForeground();
      break;
    default:
      break;
    }
  }

  Application& app_;
  SDL_Window* window_;
  SDL_Renderer* sdl_;
  FingerIds fingerIds_;
  FrameSteps steps_;
  Uint64 last_ = 0;
  bool inBackground_ = false;
};

} // namespace

void setDesktopFrameHook(DesktopFrameHook hook) { frameHook() = std::move(hook); }

// Without a display SDL falls back to drivers that draw nowhere; a child would see nothing,
// so those count as no display unless someone asked for them by name.
bool drawsNowhere() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  const std::string current = driver;
  if (current != "offscreen" && current != "dummy") return false;
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  return requested == nullptr || current != requested;
}

int runDesktop(Application& app) {
  Director& director = Director::instance();
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  // Held here, as the application is by its caller: in a page the frames go on after the
  // start has returned to the browser, with this frame of the stack left as it was.
  std::optional<DesktopLoop> loop;
  // The start in steps, each a piece of the wait behind a page's loading screen.
  std::vector<StartStep> steps;
  steps.emplace_back([] {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || drawsNowhere()) {
      log("No display available; try --headless SECONDS");
      SDL_Quit();
      return 1;
    }
    return 0;
  });
  steps.emplace_back([&app] {
    // The drawing surface's attributes are set before the window and its surface exist.
    requestSurface(app.surfaceAttributes());
    AudioEngine::instance().setDevice(makeMixerAudioDevice());
    return 0;
  });
  for (auto& launch : app.launchSteps())
    steps.emplace_back([launch = std::move(launch)] {
      if (launch()) return 0;
      log("the game did not start");
      AudioEngine::instance().setDevice(nullptr);
      SDL_Quit();
      return 1;
    });
  steps.emplace_back([&director, &window] {
    if (director.view() == nullptr) director.setView(std::make_shared<View>("My Game"));
    // Decided before the window exists: the software path also wants a plain framebuffer.
    chooseDesktopRenderer();
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // The design area is stretched to the window; smooth scaling keeps the art soft.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    window = SDL_CreateWindow(director.view()->title().c_str(), SDL_WINDOWPOS_CENTERED,
                              SDL_WINDOWPOS_CENTERED, kWindowWidth, kWindowHeight,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    return 0;
  });
  steps.emplace_back([&director, &window, &renderer] {
    renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (renderer == nullptr) {
      log("No display available; try --headless SECONDS");
      log("(%s)", SDL_GetError());
      if (window) SDL_DestroyWindow(window);
      director.reset();
      AudioEngine::instance().setDevice(nullptr);
      SDL_Quit();
      return 1;
    }
    // Making the renderer may rebuild the window (hidden, then shown again); that is no
    // trip to the background, so those events are dropped before the window appears.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    SDL_ShowWindow(window);
    // SDL takes text from the start on a desktop; only a field asks for it here.
    stopTextInput();
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    director.view()->setWindowSize({static_cast<float>(width), static_cast<float>(height)});
    return 0;
  });
  steps.emplace_back([&app, &window, &renderer, &loop] {
    loop.emplace(app, window, renderer);
    loop->run();
    return 0;
  });
  const int status = runStartSteps(std::move(steps));
  if (status != 0) return status;

  director.reset();
  AudioEngine::instance().setDevice(nullptr);
  // Pictures still held anywhere let go of their window copies, which go with the renderer.
  Texture::releaseRendererTextures(renderer);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

} // namespace engine
