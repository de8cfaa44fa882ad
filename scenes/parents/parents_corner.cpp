#include "scenes/parents/parents_corner.hpp"

#include "engine/director.hpp"
#include "engine/platform_controls.hpp"
#include "engine/text.hpp"
#include "engine/text_input.hpp"
#include "scenes/common/drawn_text.hpp"
#include "words/words.hpp"

namespace parents {

namespace {

// Above everything the hub, its map and its shop show.
constexpr int kCornerZ = 10000;

// Held weakly because the stage owns the corner. When the node is destroyed the pointer expires by
// itself, so current() cannot return a dangling one.
std::weak_ptr<ParentsCorner>& openCorner() {
  static std::weak_ptr<ParentsCorner> corner;
  return corner;
}

} // namespace

std::shared_ptr<ParentsCorner> ParentsCorner::open(engine::Node& host, Closed onClosed) {
  if (current()) return nullptr;
  auto corner = std::make_shared<ParentsCorner>();
  corner->onClosed_ = std::move(onClosed);
  corner->setContentSize({1024, 768});
  host.addChild(corner, kCornerZ);
  openCorner() = corner;

  auto& director = engine::Director::instance();
  // The game's clock stands still behind the corner, as it does in the background.
  if (director.isAnimating()) {
    director.stopAnimation();
    corner->stoppedClock_ = true;
  }
  std::weak_ptr<ParentsCorner> weak = corner;
  // Coming back from the background starts the clock again; the corner stops it once more.
  corner->frameObserver_ = director.addFrameObserver([weak] {
    auto open = weak.lock();
    if (!open || open->closed_) return;
    auto& clock = engine::Director::instance();
    if (clock.isAnimating()) {
      clock.stopAnimation();
      open->stoppedClock_ = true;
    }
  });

  corner->listener_ = engine::EventListenerTouchOneByOne::create();
  corner->listener_->setSwallowTouches(true);
  corner->listener_->onTouchBegan = [weak](const engine::Touch& touch) {
    auto open = weak.lock();
    return open && open->onTouchBegan(touch);
  };
  corner->listener_->onTouchEnded = [weak](const engine::Touch& touch) {
    if (auto open = weak.lock()) open->onTouchEnded(touch);
  };
  corner->listener_->onTouchCancelled = [weak](const engine::Touch&) {
    if (auto open = weak.lock()) open->forgetTouch();
  };
  director.eventDispatcher().addEventListenerWithSceneGraphPriority(corner->listener_,
                                                                    corner.get());
  // A keyboard types the name on the name page; no key does anything else here.
  corner->typing_ = engine::EventListenerKeyboard::create();
  corner->typing_->onTextInput = [weak](const std::string& text) {
    if (auto open = weak.lock()) open->typeName(text);
  };
  corner->typing_->onTextEdit = [weak](engine::TextEdit edit) {
    auto open = weak.lock();
    if (!open || open->page_ != Page::Rename) return;
    if (edit == engine::TextEdit::DeleteBack)
      open->deleteLastLetter();
    else
      open->finishName();
  };
  director.eventDispatcher().addEventListenerWithSceneGraphPriority(corner->typing_, corner.get());
  corner->showPage(Page::Gate);
  return corner;
}

// A closed corner counts as none even while someone still holds a pointer to it. Since close()
// sets closed_ first, onClosed_ already finds no corner open.
ParentsCorner* ParentsCorner::current() {
  auto corner = openCorner().lock();
  return corner && !corner->closed_ ? corner.get() : nullptr;
}

ParentsCorner::~ParentsCorner() {
  if (closed_) return;
  // Taken off the stage without closing (the whole scene went): the clock must not stay stopped.
  auto& director = engine::Director::instance();
  director.removeObserver(frameObserver_);
  if (stoppedClock_) director.startAnimation();
  engine::showPlatformControls(false);
  if (typingName_) engine::stopTextInput();
}

void ParentsCorner::close() {
  if (closed_) return;
  closed_ = true;
  auto keep = std::static_pointer_cast<ParentsCorner>(shared_from_this());
  auto& director = engine::Director::instance();
  director.removeObserver(frameObserver_);
  if (listener_) director.eventDispatcher().removeEventListener(listener_);
  if (typing_) director.eventDispatcher().removeEventListener(typing_);
  if (typingName_) engine::stopTextInput();
  typingName_ = false;
  removeFromParent(true);
  engine::showPlatformControls(false);
  if (stoppedClock_) director.startAnimation();
  if (onClosed_) onClosed_(progressReset_);
}

void ParentsCorner::showPage(Page page) {
  clearPage();
  page_ = page;
  // The platform's own lines (keeping the progress, a backup) share the settings page.
  engine::showPlatformControls(page == Page::Settings);
  // The keyboard (a phone's own, or an input method for Chinese) types only on the name page.
  if (page == Page::Rename && !typingName_) engine::startTextInput(kNameField);
  if (page != Page::Rename && typingName_) engine::stopTextInput();
  typingName_ = page == Page::Rename;
  // Arabic and Hebrew pages read from the right; the name page keeps its A to Z keys in order.
  setLanguage(drawnLanguage(), page != Page::Rename);
  addChild(makeBox({0, 0, 1024, 768}, kPageColour, 250));
  switch (page) {
  case Page::Gate:
    drawGate();
    break;
  case Page::Settings:
    drawSettings();
    break;
  case Page::ConfirmReset:
    drawConfirmReset();
    break;
  case Page::Report:
    drawReport();
    break;
  case Page::Children:
    drawChildren();
    break;
  case Page::Rename:
    drawRename();
    break;
  case Page::ConfirmRemove:
    drawConfirmRemove(false);
    break;
  case Page::ConfirmRemoveAgain:
    drawConfirmRemove(true);
    break;
  case Page::Helps:
    drawHelps();
    break;
  }
  sortTexts();
}

std::string ParentsCorner::drawnLanguage() {
  // A language whose letters the fonts cannot draw yet (a page whose fonts are still to come)
  // would be a page of boxes: English until they are there.
  const std::string wanted = words::deviceLanguage();
  return engine::canDraw(words::textIn("language.name", wanted)) ? wanted : "en";
}

} // namespace parents
