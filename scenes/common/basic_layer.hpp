#pragma once
// The base of every scene layer: one-call placement of pictures, buttons,
// frame animations and particle effects by position, z-order and tag; the two
// call-backs every scene answers (button pressed, finite animation ended); and
// the player's saved progress and the random orders the scenes shuffle with.

#include <memory>
#include <string>
#include <vector>

#include "engine/director.hpp"
#include "engine/menu.hpp"
#include "engine/particles.hpp"
#include "engine/scene.hpp"
#include "engine/sprite.hpp"
#include "store/progress.hpp"

// How a placement point is read: scene points (origin bottom left) or
// top-left points (y measured down from the top edge).
enum COORD_TYPE { COORD_SCENE = 0, COORD_TOP_LEFT = 1 };

class BasicLayer : public engine::Layer {
public:
  // A pressed button made by addBtnAtCenterByTag / addBtnAtSpriteByTag; the
  // sender is the button item (its tag tells the buttons apart).
  virtual void onBtn(engine::Node* sender) = 0;
  // A frame animation with a loop count of 1 or more has ended; the sender is its sprite.
  virtual void on_movie_end(engine::Node* sender) = 0;

  // --- placement ----------------------------------------------------------
  // A missing picture logs "image not found :<file>" and gives none.
  static engine::SpritePtr addPicAtCenter(float x, float y, int zOrder, int tag,
                                          const std::string& fileName, engine::Node* parent,
                                          int coordType);
  // The button's menu (same tag as the item), added to the target itself.
  engine::MenuPtr addBtnAtCenterByTag(float x, float y, int zOrder, int tag,
                                      const std::string& normalImage,
                                      const std::string& selectedImage, BasicLayer* target,
                                      int coordType);
  engine::MenuPtr addBtnAtSpriteByTag(float x, float y, int zOrder, int tag,
                                      const std::string& normalImage,
                                      const std::string& selectedImage, engine::Node* parent,
                                      BasicLayer* target, int coordType);
  // Enables or disables the button with the tag under parent; false when there is none.
  static bool isEnableBtn(int tag, bool enabled, engine::Node* parent);
  // Takes the node off the scene (stopping what it runs) and forgets it; nothing without one.
  template <class T> static void removeAndForget(std::shared_ptr<T>& node) {
    if (!node) return;
    node->removeFromParent(true);
    node.reset();
  }
  // Frames prefix + "1.png" .. prefix + frameCount + ".png", each shown delay / 10 s.
  // loops 0 repeats for ever; 1 or more ends with target->on_movie_end(sprite).
  engine::SpritePtr addAnimate(float x, float y, int zOrder, int tag, const std::string& prefix,
                               int frameCount, float delay, int loops, bool restore,
                               engine::Node* parent, BasicLayer* target, int coordType);
  // The effect removes itself when finished; a missing file logs "image not found :<file>".
  static engine::ParticleSystemPtr addParticleSystemQuad(float x, float y, int zOrder, int tag,
                                                         const std::string& fileName,
                                                         engine::Node* parent, BasicLayer* target,
                                                         int coordType);
  // Clouds that cross the sky so slowly that the eye rests on them and goes back to what to
  // touch, one from each start point, at z 0 under parent (a background picture keeps them
  // under everything else). Art without a cloud picture keeps a still sky.
  static void addDriftingClouds(engine::Node* parent, const std::vector<engine::Vec2>& starts);
  // Where the games' clouds start: high in the sky, clear of what a child plays with.
  static inline const std::vector<engine::Vec2> kSkyClouds{{300, 700}, {780, 660}};
  // Unloads the hub's twenty narration clips.
  static void unloadMusic();

  // --- saved progress and random orders ------------------------------------
  static int getTrainKind() { return progress::getTrainKind(); }
  static void setTrainUseKind(int kind) { progress::setTrainUseKind(kind); }
  static void setTrainKind(int kind) { progress::setTrainKind(kind); }
  static void setMoney(int delta) { progress::setMoney(delta); }
  static std::vector<int> trainBuyNumVec() { return progress::trainBuyNumVec(); }
  static bool firstPlay(const std::string& key) { return progress::firstPlay(key); }
  static void setShouFirst(const std::string& key) { progress::setShouFirst(key); }
  static void addGameNum() { progress::addGameNum(); }
  static std::vector<int> getRandValue(int n) { return progress::getRandValue(n); }
  template <class T> static std::vector<T> getRandValue1(std::vector<T> items, int n) {
    return progress::getRandValue1(std::move(items), n);
  }
  static int isChineseOrEnglish() { return progress::isChineseOrEnglish(); }

protected:
  // Two-phase creation shared by every scene class: construct, init, or none.
  template <class T> static std::shared_ptr<T> createLayer() {
    auto layer = std::make_shared<T>();
    if (!layer->init()) return nullptr;
    return layer;
  }
  // Wraps a layer in a scene as its only child (none when the layer is none).
  static engine::ScenePtr wrapInScene(const std::shared_ptr<BasicLayer>& layer);
};

// The point as scene coordinates.
engine::Vec2 scenePoint(float x, float y, int coordType);
