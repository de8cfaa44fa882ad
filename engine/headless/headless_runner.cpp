#include <SDL.h>
#include <SDL_image.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/director.hpp"
#include "engine/events.hpp"
#include "engine/frame_steps.hpp"
#include "engine/headless.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/renderer.hpp"

namespace engine {
namespace {

constexpr int kCanvasWidth = 1024;
constexpr int kCanvasHeight = 768;

// One software canvas for the whole process. Textures keep their copy for the renderer that
// drew them, so the renderer must outlive every texture: it is made once and never destroyed.
struct Canvas {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

Canvas& canvas() {
  static Canvas shared = [] {
    Canvas made;
    made.surface =
        SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (made.surface == nullptr) {
      log("cannot make the software canvas: %s", SDL_GetError());
      return made;
    }
    made.renderer = SDL_CreateSoftwareRenderer(made.surface);
    if (made.renderer == nullptr) log("cannot make the software renderer: %s", SDL_GetError());
    return made;
  }();
  return shared;
}

// The PNG in memory first, so the file itself is written with every step checked.
bool encodePng(SDL_Surface* surface, std::string& png) {
  char* bytes = nullptr;
  size_t size = 0;
  FILE* memory = open_memstream(&bytes, &size);
  if (!memory) return false;
  SDL_RWops* out = SDL_RWFromFP(memory, SDL_FALSE);
  const bool encoded = out && IMG_SavePNG_RW(surface, out, 1) == 0;
  const bool closed = std::fclose(memory) == 0;
  if (encoded && closed) png.assign(bytes, size);
  std::free(bytes);
  return encoded && closed;
}

// Writes the bytes to the path, every write and the close checked. A file cut short (a full
// disk) is removed rather than left looking like a picture; a device is never removed.
bool writeWholeFile(const std::string& path, const std::string& bytes, std::string* whyNot) {
  std::string reason;
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) reason = std::strerror(errno);
  struct stat status {};
  const bool regular = file >= 0 && fstat(file, &status) == 0 && S_ISREG(status.st_mode);
  size_t written = 0;
  while (reason.empty() && written < bytes.size()) {
    const ssize_t n = write(file, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      reason = n < 0 ? std::strerror(errno) : "nothing more could be written";
    else
      written += static_cast<size_t>(n);
  }
  if (file >= 0 && close(file) != 0 && reason.empty()) reason = std::strerror(errno);
  if (reason.empty()) return true;
  if (regular) unlink(path.c_str());
  if (whyNot) *whyNot = reason;
  return false;
}

} // namespace

HeadlessRunner::HeadlessRunner() {
  auto view = std::make_shared<View>("My Game", Size{kCanvasWidth, kCanvasHeight});
  view->setDesignResolutionSize(kCanvasWidth, kCanvasHeight, ResolutionPolicy::ExactFit);
  Director::instance().setView(std::move(view));
  Director::instance().input().reset();
  AudioEngine::instance().setDevice(makeSilentAudioDevice());
}

HeadlessRunner::~HeadlessRunner() {
  // The calendar source reads this runner's clock; it must not outlive it.
  if (calendarFixed_) setCalendarSecondsSource({});
}

bool HeadlessRunner::launch(Application& app) {
  // Asked before any drawing surface exists; headless draws in software, so only asked.
  (void)app.surfaceAttributes();
  return app.applicationDidFinishLaunching();
}

void HeadlessRunner::step() {
  const double interval = FrameSteps::interval();
  // Virtual time runs on while the animation is stopped; the director skips the ticks itself.
  Director::instance().mainLoopStep(static_cast<float>(interval));
  virtualTime_ += interval;
  steps_.stepTaken(interval);
}

void HeadlessRunner::frame() {
  step();
  steps_.restart(); // time has moved on by other means: the next advance starts afresh
}

// Whole frames until at least the asked time has passed, as the window's frame loop steps;
// what the last advance ran beyond its time counts towards this one, so many small advances
// add up like one large one.
void HeadlessRunner::advance(double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  steps_.elapse(seconds);
  while (steps_.stepDue() && !Director::instance().hasEnded()) step();
  steps_.dropOwed();
}

void HeadlessRunner::fixCalendarSeconds(int64_t base) {
  calendarFixed_ = true;
  setCalendarSecondsSource(
      [this, base] { return base + static_cast<int64_t>(std::floor(virtualTime_)); });
}

void HeadlessRunner::tap(Vec2 point) {
  touchBegan(point);
  frame();
  touchEnded(point);
  frame();
}

// The same input part as a device's window: a test's touches take the device's way in.
void HeadlessRunner::touchBegan(Vec2 point, int id) {
  ++inputEvents_;
  Director::instance().input().touchBegan(id, point);
}

void HeadlessRunner::touchMoved(Vec2 point, int id) {
  ++inputEvents_;
  Director::instance().input().touchMoved(id, point);
}

void HeadlessRunner::touchEnded(Vec2 point, int id) {
  ++inputEvents_;
  Director::instance().input().touchEnded(id, point);
}

void HeadlessRunner::touchCancelled(int id) {
  ++inputEvents_;
  Director::instance().input().touchCancelled(id);
}

void HeadlessRunner::drag(const std::vector<Vec2>& points, int id) {
  if (points.empty()) return;
  touchBegan(points.front(), id);
  for (size_t i = 1; i < points.size(); ++i) {
    frame();
    touchMoved(points[i], id);
  }
  frame();
  touchEnded(points.back(), id);
  frame();
}

void HeadlessRunner::keyReleased(int key) {
  ++inputEvents_;
  Input& input = Director::instance().input();
  input.keyDown(key);
  input.keyUp(key);
  frame();
}

void HeadlessRunner::typeText(const std::string& utf8) {
  ++inputEvents_;
  Director::instance().input().textTyped(utf8);
  frame();
}

void HeadlessRunner::pressTextEdit(TextEdit edit) {
  ++inputEvents_;
  Director::instance().input().textEdited(edit);
  frame();
}

void HeadlessRunner::enterBackground(Application& app) { app.applicationDidEnterBackground(); }
void HeadlessRunner::enterForeground(Application& app) { app.applicationWillEnterForeground(); }

void HeadlessRunner::renderFrame() {
  Canvas& shared = canvas();
  if (shared.renderer == nullptr) return;
  Director& director = Director::instance();
  const View fallback("My Game", {kCanvasWidth, kCanvasHeight});
  const View& view = director.view() ? *director.view() : fallback;
  Renderer renderer(shared.renderer, view);
  renderer.clear();
  director.drawScene(renderer);
  // Flushes the batched drawing into the surface.
  renderer.present();
  surface_ = shared.surface;
  renderer_ = shared.renderer;
}

bool HeadlessRunner::screenshot(const std::string& pngPath, std::string* whyNot) {
  const auto failed = [&](const std::string& reason) {
    log("cannot write the screenshot %s: %s", pngPath.c_str(), reason.c_str());
    if (whyNot) *whyNot = reason;
    return false;
  };
  renderFrame();
  auto* surface = static_cast<SDL_Surface*>(surface_);
  if (surface == nullptr) return failed("there is no frame to save");
  std::string png;
  if (!encodePng(surface, png)) return failed(IMG_GetError());
  std::string reason;
  return writeWholeFile(pngPath, png, &reason) || failed(reason);
}

uint32_t HeadlessRunner::pixelAt(Vec2 point) const {
  const auto* surface = static_cast<const SDL_Surface*>(surface_);
  if (surface == nullptr) return 0;
  const View* view = Director::instance().view();
  const Size design = view ? view->designResolutionSize() : Size{kCanvasWidth, kCanvasHeight};
  // The pixel that covers the design point; rows count down from the top.
  const int column = static_cast<int>(std::floor(point.x * surface->w / design.width));
  const int row =
      surface->h - 1 - static_cast<int>(std::floor(point.y * surface->h / design.height));
  if (column < 0 || row < 0 || column >= surface->w || row >= surface->h) return 0;
  const auto* bytes =
      static_cast<const uint8_t*>(surface->pixels) + row * surface->pitch + column * 4;
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         uint32_t{bytes[3]};
}

} // namespace engine
