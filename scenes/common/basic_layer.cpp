/*
 * Builds a scene's pictures, buttons, animations and effects, and routes their events back to the
 * layer that asked for them. Each position passes through scenePoint before the new node is hung
 * under the given parent with its z-order and tag. Button presses and finite animations hold the
 * target layer only weakly, so their events are dropped once the layer is gone. A button's menu
 * and its item carry the same tag, which isEnableBtn relies on to find them again.
 */
#include "scenes/common/basic_layer.hpp"

#include <cstdio>

#include "engine/action.hpp"
#include "engine/audio.hpp"
#include "engine/log.hpp"

using engine::Node;

namespace {

constexpr float kDesignHeight = 768;

// The button's press reaches the scene only while the scene is alive.
engine::MenuItemImage::Callback pressReaches(BasicLayer* target) {
  // Captured weakly because the button usually hangs under this very layer: a strong reference
  // would form a cycle and keep both alive. A null target gives an empty reference, so the press
  // does nothing.
  std::weak_ptr<Node> weakTarget = target ? target->weak_from_this() : std::weak_ptr<Node>();
  return [weakTarget](engine::MenuItemImage* item) {
    // The cast holds because the reference was made from a BasicLayer. The lock keeps the layer
    // alive until onBtn returns, even if the press replaces the scene.
    if (auto alive = weakTarget.lock()) static_cast<BasicLayer*>(alive.get())->onBtn(item);
  };
}

} // namespace

// Top-left points are flipped against the fixed design height, so (100, 200) becomes (100, 568);
// any other coordType leaves the point as it is.
engine::Vec2 scenePoint(float x, float y, int coordType) {
  if (coordType == COORD_TOP_LEFT) return {x, kDesignHeight - y};
  return {x, y};
}

engine::SpritePtr BasicLayer::addPicAtCenter(float x, float y, int zOrder, int tag,
                                             const std::string& fileName, Node* parent,
                                             int coordType) {
  auto sprite = engine::Sprite::create(fileName);
  if (!sprite) {
    engine::log("image not found :%s", fileName.c_str());
    return nullptr;
  }
  sprite->setPosition(scenePoint(x, y, coordType));
  // Without a parent the returned pointer is the sprite's only owner, so the caller must keep it.
  if (parent) parent->addChild(sprite, zOrder, tag);
  return sprite;
}

engine::MenuPtr BasicLayer::addBtnAtCenterByTag(float x, float y, int zOrder, int tag,
                                                const std::string& normalImage,
                                                const std::string& selectedImage,
                                                BasicLayer* target, int coordType) {
  return addBtnAtSpriteByTag(x, y, zOrder, tag, normalImage, selectedImage, target, target,
                             coordType);
}

engine::MenuPtr BasicLayer::addBtnAtSpriteByTag(float x, float y, int zOrder, int tag,
                                                const std::string& normalImage,
                                                const std::string& selectedImage, Node* parent,
                                                BasicLayer* target, int coordType) {
  auto item = engine::MenuItemImage::create(normalImage, selectedImage, pressReaches(target));
  if (!item) return nullptr;
  // The item gets the tag as well as the menu: onBtn tells buttons apart by it, and isEnableBtn
  // looks it up at both levels.
  item->setTag(tag);
  auto menu = engine::Menu::createWithItem(item);
  // The menu sits at the parent's origin, so the item's position below reads directly in the
  // parent's coordinates.
  menu->setAnchorPoint({0, 0});
  menu->setPosition(0, 0);
  item->setPosition(scenePoint(x, y, coordType));
  if (parent) parent->addChild(menu, zOrder, tag);
  return menu;
}

// Takes the parent the button was added to, not the menu: the first lookup finds the menu, the
// second the item inside it.
bool BasicLayer::isEnableBtn(int tag, bool enabled, Node* parent) {
  if (!parent) return false;
  auto menu = parent->getChildByTag(tag);
  if (!menu) return false;
  auto item = menu->getChildByTag<engine::MenuItemImage>(tag);
  if (!item) return false;
  item->setEnabled(enabled);
  return true;
}

engine::SpritePtr BasicLayer::addAnimate(float x, float y, int zOrder, int tag,
                                         const std::string& prefix, int frameCount, float delay,
                                         int loops, bool restore, Node* parent, BasicLayer* target,
                                         int coordType) {
  auto& textures = engine::Director::instance().textureCache();
  const std::string firstFrame = prefix + "1.png";
  auto firstTexture = textures.addImage(firstFrame);
  if (!firstTexture) {
    engine::log("image not found :%s", firstFrame.c_str());
    return nullptr;
  }
  const engine::Size frameSize = firstTexture->size();

  auto sprite = engine::Sprite::create();
  // The sprite starts without a picture, so its size comes from the first frame's texture.
  sprite->setContentSize(frameSize);
  sprite->setPosition(scenePoint(x, y, coordType));
  if (parent) parent->addChild(sprite, zOrder, tag);

  // Only the first picture is checked; a later missing one is an empty frame.
  std::vector<engine::SpriteFramePtr> frames;
  for (int i = 1; i <= frameCount; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%d.png", i);
    // Every frame is cut to the first picture's size, so the pictures of one animation should
    // share it.
    auto frame =
        engine::SpriteFrame::create(prefix + name, {0, 0, frameSize.width, frameSize.height});
    frames.push_back(frame);
  }

  // A finite run of L loops fits all L passes into the time of one pass.
  const int passes = loops > 0 ? loops : 1;
  // With delay 3 and 3 loops a frame lasts 3 / 10 / 3 = 0.1 s, so three passes take as long as one
  // pass at 0.3 s.
  const float secondsPerFrame = delay / 10.0f / static_cast<float>(passes);
  auto animation = engine::Animation::create(std::move(frames), secondsPerFrame, passes);
  animation->setRestoreOriginalFrame(restore);

  // Only 0 repeats for ever, and it never calls on_movie_end. A negative count falls into the
  // other branch and plays one pass.
  if (loops == 0) {
    sprite->runAction(engine::repeatForever(engine::animate(animation)));
  } else {
    // Weak for the same reason as in pressReaches: the sprite's running action must not keep the
    // layer alive.
    std::weak_ptr<Node> weakTarget = target ? target->weak_from_this() : std::weak_ptr<Node>();
    sprite->runAction(engine::sequence(
        {engine::animate(animation), engine::callFunc([weakTarget](Node* animated) {
           if (auto alive = weakTarget.lock())
             static_cast<BasicLayer*>(alive.get())->on_movie_end(animated);
         })}));
  }
  return sprite;
}

engine::ParticleSystemPtr BasicLayer::addParticleSystemQuad(float x, float y, int zOrder, int tag,
                                                            const std::string& fileName,
                                                            Node* parent, BasicLayer* /*target*/,
                                                            int coordType) {
  auto effect = engine::ParticleSystem::create(fileName);
  if (!effect) {
    engine::log("image not found :%s", fileName.c_str());
    return nullptr;
  }
  effect->setAutoRemoveOnFinish(true);
  effect->setPosition(scenePoint(x, y, coordType));
  if (parent) parent->addChild(effect, zOrder, tag);
  return effect;
}

void BasicLayer::unloadMusic() {
  // The hub's narration: group and number of clips in it.
  static constexpr struct {
    int group;
    int clips;
  } kNarration[] = {{2, 4}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 4}};
  auto& audio = engine::AudioEngine::instance();
  for (const auto& [group, clips] : kNarration) {
    for (int clip = 1; clip <= clips; ++clip) {
      char path[48];
      // Group 2, clip 1 gives "trainGame/music/002_01.mp3"; the padding must match the file names
      // or the clip stays loaded.
      std::snprintf(path, sizeof path, "trainGame/music/%03d_%02d.mp3", group, clip);
      audio.unloadEffect(path);
    }
  }
}

engine::ScenePtr BasicLayer::wrapInScene(const std::shared_ptr<BasicLayer>& layer) {
  if (!layer) return nullptr;
  auto scene = engine::Scene::create();
  scene->addChild(layer);
  return scene;
}

void BasicLayer::addDriftingClouds(Node* parent, const std::vector<engine::Vec2>& starts) {
  const char* const cloud = "trainGame/start/start_cloud.png";
  // Asked once up front, so that missing art does not make addPicAtCenter log for each start
  // point.
  if (!parent || !engine::Director::instance().textureCache().addImage(cloud)) return;
  // Both ends lie outside the view, so the jump back to the left is not seen. A full crossing is
  // 1304 points, or 130.4 s.
  constexpr float kPointsPerSecond = 10, kOffLeft = -140, kOffRight = 1164;
  for (const engine::Vec2 start : starts) {
    auto picture = addPicAtCenter(start.x, start.y, 0, 0, cloud, parent, COORD_SCENE);
    if (!picture) continue;
    const float y = start.y;
    auto across = engine::repeatForever(engine::sequence(
        {engine::callFunc([y](Node* node) { node->setPosition(kOffLeft, y); }),
         engine::moveTo((kOffRight - kOffLeft) / kPointsPerSecond, {kOffRight, y})}));
    // The first leg covers only what is left of the way, at the same speed: from x = 300 it takes
    // 864 / 10 = 86.4 s. The endless crossing then takes over from the left edge.
    picture->runAction(engine::sequence(
        {engine::moveTo((kOffRight - start.x) / kPointsPerSecond, {kOffRight, y}), across}));
  }
}
