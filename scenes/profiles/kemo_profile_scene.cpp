/*
 * Draws one card per child and turns a press on a card into a change of child. The touch listener
 * keeps the slot the finger landed on, pressCard shows that card sunk, and a lift on the same card
 * calls choose, which hands over through profiles::playAs and then replaces the scene. Slot 0
 * stands for "no card" throughout. playAs needs its steps in order, because the play clock must be
 * settled before the child changes and the settings loaded after.
 */
#include "scenes/profiles/kemo_profile_scene.hpp"

#include <algorithm>

#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "scenes/common/applied_settings.hpp"
#include "scenes/common/drawn_text.hpp"
#include "scenes/common/scene_registry.hpp"
#include "scenes/journey/play_clock.hpp"
#include "store/game_state.hpp"
#include "store/profiles.hpp"
#include "store/settings.hpp"

namespace {

constexpr engine::Color3B kSky{126, 200, 240};
constexpr engine::Color3B kCard{255, 248, 225};
constexpr engine::Color3B kCardEdge{255, 193, 7};
constexpr engine::Color3B kCardPressed{255, 236, 179};
constexpr float kPressDrop = 8;
constexpr engine::Color3B kInk{62, 39, 35};

constexpr float kCardWidth = 220, kCardHeight = 330, kCardGap = 30, kCardBottom = 170;

// The card of each child, left to right, centred on the screen.
engine::Rect cardRect(size_t index, size_t count) {
  // The count must be at least 1, as count - 1 is unsigned; both callers ask from inside a loop
  // over the children. Two cards make a row of 470, so they start at 277 and 527. Four take 970 of
  // the 1024 points, the most that fit at this size.
  const float row =
      static_cast<float>(count) * kCardWidth + static_cast<float>(count - 1) * kCardGap;
  const float left = (1024 - row) / 2 + static_cast<float>(index) * (kCardWidth + kCardGap);
  return {left, kCardBottom, kCardWidth, kCardHeight};
}

} // namespace

std::shared_ptr<KemoProfileScene> KemoProfileScene::create() {
  return BasicLayer::createLayer<KemoProfileScene>();
}

engine::ScenePtr KemoProfileScene::createScene() { return BasicLayer::wrapInScene(create()); }

engine::ScenePtr KemoProfileScene::createSceneOrHub() {
  // An empty list goes to the hub too, not only a single child.
  if (profiles::children().size() > 1) return createScene();
  return scenes::makeScene(scenes::SceneId::Hub);
}

void KemoProfileScene::onEnterTransitionDidFinish() {
  BasicLayer::onEnterTransitionDidFinish();
  engine::AudioEngine::instance().playEffect(kQuestionVoice);
  addChild(drawn::makeBox({0, 0, 1024, 768}, kSky), 0);
  // The question asked in a picture, over the cards: the child playing may not read yet.
  addPicAtCenter(512, 640, 1, kQuestionTag, kQuestionPicture, this, COORD_SCENE);

  const auto children = profiles::children();
  for (size_t i = 0; i < children.size(); ++i) {
    const profiles::Profile& child = children[i];
    const engine::Rect card = cardRect(i, children.size());
    // Six points larger on each side and one layer lower, so only a border of it shows around the
    // card.
    auto edge = drawn::makeBox(
        {card.origin.x - 6, card.origin.y - 6, card.size.width + 12, card.size.height + 12},
        kCardEdge);
    addChild(edge, 1);
    auto box = drawn::makeBox(card, kCard);
    // pressCard finds the face to recolour by this tag; the card's other parts must not carry it.
    addChild(box, 2, kCardTag + child.slot);
    auto& parts = cardParts[child.slot];
    parts = {edge, box};
    if (auto animal = addPicAtCenter(card.midX(), card.midY() + 30, 3, 0,
                                     profiles::picturePath(child.picture), this, COORD_SCENE)) {
      // As big as the card allows, whatever size the art comes in.
      const engine::Size size = animal->contentSize();
      if (size.width > 0 && size.height > 0)
        animal->setScale(std::min((kCardWidth - 30) / size.width, 230 / size.height));
      parts.push_back(animal);
    }
    // A long name gets smaller letters rather than running off the card.
    const std::string name = profiles::shownName(child);
    const float height = drawn::fittedHeight(name, 34, kCardWidth - 20);
    auto shownName = drawn::makeText(name, {card.midX(), card.origin.y + 34}, height, kInk,
                                     drawn::Align::Centre);
    addChild(shownName, 3);
    parts.push_back(shownName);
  }

  auto listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  // The callbacks hold the scene weakly, so the listener does not keep it alive and they do
  // nothing once it is gone.
  std::weak_ptr<KemoProfileScene> weak =
      std::static_pointer_cast<KemoProfileScene>(shared_from_this());
  // The list is captured by copy, so the touch areas stay those of the cards drawn. The gaps
  // between cards give 0.
  auto slotAt = [children](engine::Vec2 point) {
    for (size_t i = 0; i < children.size(); ++i)
      if (cardRect(i, children.size()).containsPoint(point)) return children[i].slot;
    return 0;
  };
  listener->onTouchBegan = [weak, slotAt](const engine::Touch& touch) {
    if (auto scene = weak.lock()) {
      scene->touchedSlot = slotAt(touch.location);
      scene->pressCard(scene->touchedSlot, true);
    }
    // Taken even when the finger lands beside the cards: touchedSlot is then 0, and the lift
    // chooses nothing.
    return true;
  };
  listener->onTouchMoved = [weak, slotAt](const engine::Touch& touch) {
    if (auto scene = weak.lock())
      scene->pressCard(scene->touchedSlot, slotAt(touch.location) == scene->touchedSlot);
  };
  // A card counts when the finger went down and came up on it.
  listener->onTouchEnded = [weak, slotAt](const engine::Touch& touch) {
    // Held until the end of the callback, so the scene is still there for the last line after
    // choose has replaced it.
    auto scene = weak.lock();
    if (!scene) return;
    scene->pressCard(scene->touchedSlot, false);
    const int slot = slotAt(touch.location);
    if (slot != 0 && slot == scene->touchedSlot) scene->choose(slot);
    scene->touchedSlot = 0;
  };
  listener->onTouchCancelled = [weak](const engine::Touch&) {
    if (auto scene = weak.lock()) {
      scene->pressCard(scene->touchedSlot, false);
      scene->touchedSlot = 0;
    }
  };
  engine::Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                        this);
}

void KemoProfileScene::choose(int slot) {
  // A second tap before the hub arrives must not hand over twice.
  if (chosen) return;
  chosen = true;
  engine::AudioEngine::instance().playEffect("trainGame/music/button.mp3");
  // The handover comes before sceneForChild, which is given no slot and so has to be asked once
  // the new child is in place.
  profiles::playAs(slot);
  engine::Director::instance().replaceScene(journey::sceneForChild());
}

void KemoProfileScene::pressCard(int slot, bool down) {
  const int wanted = down ? slot : 0;
  // Parts are moved by a step from where they are, so each sinking needs exactly one rise. Without
  // this check every small move of the finger would push the card down another 8 points.
  if (wanted == pressedSlot) return;
  auto move = [this](int which, float drop, engine::Color3B face) {
    const auto found = cardParts.find(which);
    // Slot 0 has no parts, so the same two moves below serve a first press, a release and a change
    // of card.
    if (found == cardParts.end()) return;
    for (const auto& part : found->second) {
      part->setPosition(part->position().x, part->position().y - drop);
      if (part->tag() == kCardTag + which)
        if (auto box = std::dynamic_pointer_cast<engine::Sprite>(part)) box->setColor(face);
    }
  };
  move(pressedSlot, -kPressDrop, kCard);
  move(wanted, kPressDrop, kCardPressed);
  pressedSlot = wanted;
}

void KemoProfileScene::onBtn(engine::Node* /*sender*/) {}

void KemoProfileScene::on_movie_end(engine::Node* /*sender*/) {}

void KemoProfileScene::onExit() {
  BasicLayer::onExit();
  engine::AudioEngine::instance().unloadEffect(kQuestionVoice);
  engine::Director::instance().eventDispatcher().removeEventListenersForTarget(this);
  removeAllChildren(true);
  // These are shared pointers to the same nodes, which would outlive removeAllChildren; they go
  // before the frames are swept, so frames used only here count as unused.
  cardParts.clear();
  auto& director = engine::Director::instance();
  director.spriteFrameCache().removeUnusedSpriteFrames();
  director.textureCache().removeAllTextures();
}

namespace profiles {

bool playAs(int slot) {
  // Checked before the clock is touched, so an unknown slot changes nothing.
  if (!find(slot)) return false;
  // The seconds played so far belong to the child who played them.
  journey::refreshPlayClock();
  if (!play(slot)) return false;
  // load is given no slot, so it must follow play to read the new child's settings.
  applySettings(settings::load());
  journey::childChanged();
  return true;
}

} // namespace profiles
