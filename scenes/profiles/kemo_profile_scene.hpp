#pragma once
// Who is playing? Each child of the device is a big card with its animal
// (and the name a parent typed, for the grown-ups); one tap on a card and
// that child's own train, coins and journey come up. A voice asks the
// question, so a child who cannot read knows what to do. With one child the
// game never shows this: it starts straight in the hub as it always has.

#include <map>
#include <memory>
#include <vector>

#include "engine/events.hpp"
#include "scenes/common/basic_layer.hpp"

class KemoProfileScene : public BasicLayer {
public:
  static std::shared_ptr<KemoProfileScene> create();
  static engine::ScenePtr createScene();
  // The picker when the device has several children, else the hub as the title leads to it.
  static engine::ScenePtr createSceneOrHub();

  // Each card's box is tagged kCardTag + the child's slot.
  static constexpr int kCardTag = 100;
  static constexpr const char* kQuestionVoice = "trainGame/music/profile_who.mp3";
  // The question, asked by a picture above the cards, tagged kQuestionTag.
  static constexpr const char* kQuestionPicture = "trainGame/parents/profile_who.png";
  static constexpr int kQuestionTag = 40;

  void onEnterTransitionDidFinish() override;
  void onExit() override;
  void onBtn(engine::Node* sender) override;
  void on_movie_end(engine::Node* sender) override;

private:
  void choose(int slot);
  // A card sinks in and brightens the moment a finger lands on it, and comes back when the
  // finger leaves or lifts; only a lift on the card it landed on chooses.
  void pressCard(int slot, bool down);

  // Everything drawn of each child's card (edge, box, animal, name), by slot.
  std::map<int, std::vector<engine::NodePtr>> cardParts;
  int pressedSlot = 0;
  int touchedSlot = 0;
  bool chosen = false;
};

namespace profiles {
// Hands the device over to another child: the play counted so far goes to the child who
// played it, then that child's store, settings and play clock take over. False when there
// is no such child.
bool playAs(int slot);
} // namespace profiles
