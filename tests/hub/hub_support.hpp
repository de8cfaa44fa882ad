#pragma once
// Shared by the hub tests: starting a hub visit in a given state of the
// journey, finding its buttons and pictures, and reading what was played.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio.hpp"
#include "engine/menu.hpp"
#include "engine/scene.hpp"
#include "engine/sprite.hpp"
#include "harness/harness.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/game_state.hpp"
#include "store/kv_store.hpp"

namespace hub_test {

constexpr double kFrame = 1.0 / 60;

// A game that has not started the hub by itself.
inline harness::Options withoutLaunch(int64_t calendarBase = 1'800'000'000) {
  return harness::withoutLaunch(calendarBase);
}

// A visit of the journey at the platform, with the order of games still to play.
inline std::shared_ptr<KemoChooseScene> visit(harness::Game& game, int atPlatform,
                                              std::vector<int> gamesLeft = {0, 1, 2, 3, 4}) {
  platform = atPlatform;
  basicNumArr = std::move(gamesLeft);
  gFirst = 0;
  game.start(KemoChooseScene::createScene(false));
  return game.layer<KemoChooseScene>();
}

// The running scene's class name ("KemoChooseScene"), or "" with none.
inline std::string runningClass(const harness::Game& game) { return game.runningClass(); }

// The button item of a button made by the placement functions (menu and item share the tag).
inline std::shared_ptr<engine::MenuItemImage> button(const engine::Node* parent, int tag) {
  if (!parent) return nullptr;
  auto menu = parent->getChildByTag(tag);
  return menu ? menu->getChildByTag<engine::MenuItemImage>(tag) : nullptr;
}

// Presses and releases a button in the middle of its picture.
inline void press(harness::Game& game, const engine::MenuItemImage& item) {
  game.tapNode(item);
  game.frame();
}

// Taps the middle of a node's box in the hub's points (the hub fills the screen).
inline void tapBox(harness::Game& game, const engine::Node& node) {
  const engine::Rect box = node.boundingBox();
  game.tap(box.midX(), box.midY());
  game.frame();
}

inline std::vector<std::string> effectsSince(const harness::Game& game, size_t from) {
  std::vector<std::string> played;
  const auto& history = game.audio();
  for (size_t i = from; i < history.size(); ++i)
    if (history[i].kind == engine::AudioRequest::Kind::PlayEffect)
      played.push_back(history[i].path);
  return played;
}

inline bool played(const harness::Game& game, const std::string& path, size_t from = 0) {
  const auto effects = effectsSince(game, from);
  return std::find(effects.begin(), effects.end(), path) != effects.end();
}

// The file a sprite shows now (a full path), or "" for an empty sprite.
inline std::string shownFile(const engine::Sprite& sprite) {
  const auto& frame = sprite.spriteFrame();
  return frame && frame->texture() ? frame->texture()->path() : "";
}

inline bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The hub's children with the tag, in drawing order.
inline std::vector<engine::NodePtr> childrenTagged(const engine::Node& parent, int tag) {
  std::vector<engine::NodePtr> found;
  for (const auto& child : parent.children())
    if (child->tag() == tag) found.push_back(child);
  return found;
}

// Names the cases of a table by their `name` field.
struct ByName {
  template <class Case> std::string operator()(const testing::TestParamInfo<Case>& param) const {
    return param.param.name;
  }
};

} // namespace hub_test
