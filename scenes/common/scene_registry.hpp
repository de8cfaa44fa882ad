#pragma once
// The scenes open one another by what they are, not by their classes: the app tells this
// registry how each is made at start-up (app/scene_names.cpp), so a scene folder never
// includes another one only to open its scene.

#include "engine/scene.hpp"

namespace scenes {

enum class SceneId {
  Title,
  Hub,               // the hub mid-journey
  NewJourneyHub,     // the hub of a new journey, with the start button and the shop
  WhoIsPlaying,      // a card for each child of the device
  WhoIsPlayingOrHub, // the cards with brothers and sisters, the hub with one child
  Bag,
  Chair,
  Puzzle,
  Food,
  Energy,
  Results,
  Depot,
};

using SceneMaker = engine::ScenePtr (*)();

void setSceneMaker(SceneId id, SceneMaker make);
// A new scene of that kind; none, with a log line, when the app never said how to make it.
engine::ScenePtr makeScene(SceneId id);

} // namespace scenes
