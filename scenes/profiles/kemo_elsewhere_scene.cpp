/*
 * Shows a still picture of two windows side by side, the mascot in the left one and a pause sign
 * in the right, with a title above and words below. It is drawn once the enter transition has
 * finished and taken down in onExit. The button and movie callbacks are empty, so nothing here
 * leads to another scene.
 */
#include "scenes/profiles/kemo_elsewhere_scene.hpp"

#include <algorithm>
#include <string>

#include "engine/director.hpp"
#include "scenes/common/drawn_text.hpp"
#include "store/profiles.hpp"
#include "words/words.hpp"

namespace {

constexpr engine::Color3B kSky{126, 200, 240};
constexpr engine::Color3B kFrame{62, 39, 35};
constexpr engine::Color3B kPane{255, 248, 225};
constexpr engine::Color3B kPaused{189, 189, 189};
constexpr engine::Color3B kInk{62, 39, 35};

constexpr engine::Rect kPlayingWindow{92, 250, 380, 285};
constexpr engine::Rect kThisWindow{552, 250, 380, 285};

// A window: its frame, a title bar and the pane.
void addWindow(BasicLayer& layer, const engine::Rect& pane, engine::Color3B colour, int tag) {
  // The frame reaches 8 points past the pane left, right and below but 40 above, which makes the
  // title bar: a pane from 250 to 535 gets a frame from 242 to 575.
  layer.addChild(drawn::makeBox({pane.origin.x - 8, pane.origin.y - 8, pane.size.width + 16,
                                 pane.size.height + 48},
                                kFrame),
                 1);
  layer.addChild(drawn::makeBox(pane, colour), 2, tag);
}

} // namespace

std::shared_ptr<KemoElsewhereScene> KemoElsewhereScene::create() {
  return BasicLayer::createLayer<KemoElsewhereScene>();
}

engine::ScenePtr KemoElsewhereScene::createScene() { return BasicLayer::wrapInScene(create()); }

void KemoElsewhereScene::onEnterTransitionDidFinish() {
  BasicLayer::onEnterTransitionDidFinish();
  addChild(drawn::makeBox({0, 0, 1024, 768}, kSky), 0);
  // In the device's language: which child would play is not known here.
  const std::string title = words::text("elsewhere.title");
  addChild(drawn::makeText(title, {512, 640}, drawn::fittedHeight(title, 56, 960), kInk,
                           drawn::Align::Centre),
           1);

  // The other window plays: the mascot in it.
  addWindow(*this, kPlayingWindow, kPane, kPlayingWindowTag);
  if (auto mascot = addPicAtCenter(kPlayingWindow.midX(), kPlayingWindow.midY(), 3, 0,
                                   profiles::picturePath(0), this, COORD_SCENE)) {
    const engine::Size size = mascot->contentSize();
    // A size of zero would divide by zero. The smaller ratio keeps the art's shape: 600 by 300
    // takes 0.5, not 0.8, and shows as 300 by 150.
    if (size.width > 0 && size.height > 0)
      mascot->setScale(std::min(300 / size.width, 240 / size.height));
  }
  // This one waits: a pause sign on grey.
  addWindow(*this, kThisWindow, kPaused, kThisWindowTag);
  // The bars run from 702 to 726 and from 758 to 782, centred on the pane's middle at 742.
  for (float x : {kThisWindow.midX() - 40, kThisWindow.midX() + 16})
    addChild(drawn::makeBox({x, kThisWindow.midY() - 70, 24, 140}, kFrame), 3);

  const std::string why = words::text("elsewhere.words");
  addChild(drawn::makeText(why, {512, 170}, drawn::fittedHeight(why, 32, 960), kInk,
                           drawn::Align::Centre),
           1);
}

void KemoElsewhereScene::onBtn(engine::Node* /*sender*/) {}

void KemoElsewhereScene::on_movie_end(engine::Node* /*sender*/) {}

void KemoElsewhereScene::onExit() {
  BasicLayer::onExit();
  // The children go before the shared cache is emptied, so their sprites let go of the pictures
  // first.
  removeAllChildren(true);
  engine::Director::instance().textureCache().removeAllTextures();
}
