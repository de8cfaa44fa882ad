// The placeholder pack's labels as the child sees them: every scene is run
// headless through its busiest moments, and each label the generator wrote
// must be whole on the screen and not hidden under a picture drawn after it.

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/scene_names.hpp"
#include "assets/asset_checker.hpp"
#include "assets/manifest.hpp"
#include "engine/director.hpp"
#include "engine/menu.hpp"
#include "engine/scroll_view.hpp"
#include "engine/sprite.hpp"
#include "harness/harness.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/game_state.hpp"
#include "store/kv_store.hpp"

namespace {

using engine::Rect;
using engine::Transform;
using engine::Vec2;

constexpr float kScreenWidth = 1024, kScreenHeight = 768;

struct Label {
  std::string text;
  float x, y, w, h; // in the picture's pixels, from its top left
};

// The generator's list: picture path ("trainGame/...") to the labels on it.
const std::map<std::string, std::vector<Label>>& labelsByPicture() {
  static const auto list = [] {
    std::map<std::string, std::vector<Label>> byPicture;
    std::ifstream in(assets::builtPackRoot() + "/placeholder-labels.txt");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string path, box, text;
      if (!std::getline(fields, path, '\t') || !std::getline(fields, box, '\t') ||
          !std::getline(fields, text))
        continue;
      Label label{text, 0, 0, 0, 0};
      std::istringstream(box) >> label.x >> label.y >> label.w >> label.h;
      byPicture[path].push_back(label);
    }
    return byPicture;
  }();
  return list;
}

std::string packPath(const engine::Sprite& sprite) {
  const auto& frame = sprite.spriteFrame();
  if (!frame || !frame->texture()) return "";
  const std::string& full = frame->texture()->path();
  const size_t at = full.rfind("trainGame/");
  return at == std::string::npos ? "" : full.substr(at);
}

// A sprite as the renderer draws it.
struct Drawn {
  const engine::Sprite* sprite;
  Transform toWorld;
  float opacity;
  bool inScrollingList; // the list's own edge cuts it, by design
};

// The sprites of the scene in drawing order, as Node::visit walks them.
void collect(const engine::Node& node, const Transform& parentToWorld, float parentOpacity,
             bool inList, std::vector<Drawn>& out) {
  if (!node.isVisible()) return;
  const Transform toWorld = node.nodeToParentTransform().then(parentToWorld);
  const float opacity = parentOpacity * static_cast<float>(node.opacity()) / 255.0f;
  inList = inList || dynamic_cast<const engine::ScrollView*>(&node) != nullptr;
  size_t index = 0;
  const auto& children = node.children();
  for (; index < children.size() && children[index]->localZOrder() < 0; ++index)
    collect(*children[index], toWorld, opacity, inList, out);
  if (auto* sprite = dynamic_cast<const engine::Sprite*>(&node))
    out.push_back({sprite, toWorld, opacity, inList});
  for (; index < children.size(); ++index) collect(*children[index], toWorld, opacity, inList, out);
}

// Whether the sprite shows a solid pixel at the screen point.
bool solidAt(const Drawn& drawn, Vec2 screenPoint) {
  const auto& frame = drawn.sprite->spriteFrame();
  SDL_Surface* surface = frame && frame->texture() ? frame->texture()->surface() : nullptr;
  if (!surface || drawn.opacity < 0.5f) return false;
  const Vec2 local = drawn.toWorld.inverse().apply(screenPoint);
  const Rect rect = frame->rect();
  // A frame cut from a larger picture (a letter of the letters picture) shows only its cell.
  if (local.x < 0 || local.y < 0 || local.x >= rect.size.width || local.y >= rect.size.height)
    return false;
  float x = drawn.sprite->isFlippedX() ? rect.size.width - local.x : local.x;
  const int px = static_cast<int>(rect.origin.x + x);
  const int py = static_cast<int>(rect.origin.y + rect.size.height - local.y);
  if (px < 0 || py < 0 || px >= surface->w || py >= surface->h) return false;
  Uint32 value = 0;
  const auto* at = static_cast<const Uint8*>(surface->pixels) + py * surface->pitch +
                   px * surface->format->BytesPerPixel;
  std::memcpy(&value, at, surface->format->BytesPerPixel);
  Uint8 r, g, b, a;
  SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
  return a > 160;
}

// What is wrong with the labels on the screen now, one line each.
std::vector<std::string> labelFaults(const engine::Scene& scene) {
  std::vector<Drawn> drawn;
  collect(scene, Transform{}, 1.0f, false, drawn);
  std::vector<std::string> faults;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const Drawn& d = drawn[i];
    const auto found = labelsByPicture().find(packPath(*d.sprite));
    // Half-faded or half-grown pictures are on their way in or out.
    if (found == labelsByPicture().end() || d.opacity < 0.9f || d.toWorld.scaleX < 0.6f ||
        d.toWorld.scaleY < 0.6f)
      continue;
    const float height = d.sprite->spriteFrame()->rect().size.height;
    for (const Label& label : found->second) {
      const bool flipped = d.sprite->isFlippedX();
      const float width = d.sprite->spriteFrame()->rect().size.width;
      const float left = flipped ? width - label.x - label.w : label.x;
      const Vec2 a = d.toWorld.apply({left, height - label.y - label.h});
      const Vec2 b = d.toWorld.apply({left + label.w, height - label.y});
      const Rect box{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                     std::abs(b.y - a.y)};
      const std::string what = "\"" + label.text + "\" of " + found->first;
      const bool offScreen = box.maxX() <= 0 || box.minX() >= kScreenWidth || box.maxY() <= 0 ||
                             box.minY() >= kScreenHeight;
      if (offScreen) continue; // not shown at all: a list scrolled away, a train not yet in
      if (!d.inScrollingList && (box.minX() < -1 || box.maxX() > kScreenWidth + 1 ||
                                 box.minY() < -1 || box.maxY() > kScreenHeight + 1)) {
        faults.push_back(what + " is cut by the screen's edge");
        continue;
      }
      // Points over the letters; a label is covered when an eighth of them are. A
      // picture as large as half the screen is a layer over the scene (the map
      // over the station, the shop over the map): what it covers is hidden by
      // design, not covered.
      auto coveredBy = [&](const Drawn& over) {
        int covered = 0, points = 0;
        for (int row = 0; row < 4; ++row)
          for (int column = 0; column < 12; ++column, ++points) {
            const Vec2 p{box.minX() + box.size.width * (column + 0.5f) / 12,
                         box.minY() + box.size.height * (row + 0.5f) / 4};
            if (solidAt(over, p)) ++covered;
          }
        return covered * 8 >= points;
      };
      // A hint finger moves over what it points at on purpose.
      auto isPointer = [](const Drawn& over) {
        const auto entry = assets::findAsset(packPath(*over.sprite));
        return entry && entry->attribute("draw") == "finger";
      };
      auto isLayer = [](const Drawn& over) {
        const engine::Size size = over.sprite->contentSize();
        return size.width * over.toWorld.scaleX * size.height * over.toWorld.scaleY >=
               0.4f * kScreenWidth * kScreenHeight;
      };
      bool hidden = false;
      for (size_t j = i + 1; j < drawn.size() && !hidden; ++j)
        hidden = isLayer(drawn[j]) && coveredBy(drawn[j]);
      for (size_t j = i + 1; j < drawn.size() && !hidden; ++j)
        if (!isLayer(drawn[j]) && !isPointer(drawn[j]) && coveredBy(drawn[j])) {
          faults.push_back(what + " is covered by " + packPath(*drawn[j].sprite));
          break;
        }
    }
  }
  return faults;
}

// A fault once for an animation, not once for each of its frames.
std::string withoutFrameNumbers(const std::string& fault) {
  std::string out;
  for (size_t i = 0; i < fault.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(fault[i])) != 0;
    const size_t end = fault.find_first_not_of("0123456789", i);
    if (digit && end != std::string::npos && fault.compare(end, 4, ".png") == 0) {
      i = end - 1;
      continue;
    }
    out += fault[i];
  }
  return out;
}

struct Case {
  std::string name;
  std::function<void(harness::Game&)> setUp; // the state and the scene
};

void inScene(harness::Game& game, const NamedScene& named) { game.start(named.create()); }

std::vector<Case> cases() {
  std::vector<Case> all;
  for (const NamedScene& named : namedScenes()) {
    all.push_back({named.className, [&named](harness::Game& game) {
                     platform = 0;
                     gFirst = 0;
                     sceneNum = 1;
                     gameSucCount = 3;
                     inScene(game, named);
                   }});
  }
  // The states that fill each screen most: money with many digits, the map
  // train standing at a stop, the journey result after a whole journey.
  for (int money : {341, 1472, 99999}) {
    all.push_back({"shop with " + std::to_string(money) + " coins", [money](harness::Game& game) {
                     dm_write("money", money);
                     inScene(game, *findNamedScene("shop"));
                   }});
    all.push_back({"map with " + std::to_string(money) + " coins", [money](harness::Game& game) {
                     dm_write("money", money);
                     platform = 2;
                     basicNumArr = {2, 3, 4};
                     inScene(game, *findNamedScene("hub"));
                   }});
  }
  for (int stop = 1; stop <= 5; ++stop)
    all.push_back({"map at stop " + std::to_string(stop), [stop](harness::Game& game) {
                     platform = stop;
                     basicNumArr = std::vector<int>(static_cast<size_t>(5 - stop), 0);
                     inScene(game, *findNamedScene("hub"));
                   }});
  all.push_back({"journey result", [](harness::Game& game) {
                   sceneNum = 20;
                   moneySum = 250;
                   gameSucCount = 5;
                   inScene(game, *findNamedScene("results"));
                 }});
  for (int played = 1; played <= 5; ++played)
    all.push_back({"result of game " + std::to_string(played), [played](harness::Game& game) {
                     sceneNum = played;
                     gameSucCount = 3;
                     inScene(game, *findNamedScene("results"));
                   }});
  return all;
}

TEST(Labels, EveryLabelIsWholeAndUncoveredThroughEveryScenesBusiestMoments) {
  ASSERT_GT(labelsByPicture().size(), 100u) << "no list of labels beside the pack";
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    harness::Game game(harness::withoutLaunch());
    c.setUp(game);
    std::vector<std::string> seen;
    // Each half second of the first twelve: openings, the map's ride, the
    // results' stars and count-up.
    for (int step = 1; step <= 24; ++step) {
      game.advance(0.5);
      if (!game.scene()) break;
      for (const std::string& fault : labelFaults(*game.scene()))
        if (std::string family = withoutFrameNumbers(fault);
            std::find(seen.begin(), seen.end(), family) == seen.end()) {
          seen.push_back(family);
          ADD_FAILURE() << "at " << step * 0.5 << " s: " << fault;
        }
    }
  }
}

// On both results screens the mascot stands clear of the stars, the big words
// and the coins, drawn over its place.
TEST(Labels, TheResultsMascotIsNotHiddenByWhatComesOverIt) {
  for (int played : {1, 20}) {
    SCOPED_TRACE("sceneNum " + std::to_string(played));
    harness::Game game(harness::withoutLaunch());
    sceneNum = played;
    gameSucCount = 3;
    moneySum = 250;
    game.start(findNamedScene("results")->create());
    game.advance(10);
    std::vector<Drawn> drawn;
    collect(*game.scene(), Transform{}, 1.0f, false, drawn);
    const auto mascot = std::find_if(drawn.begin(), drawn.end(), [](const Drawn& d) {
      return packPath(*d.sprite).find("wonderful_vesk") != std::string::npos;
    });
    ASSERT_NE(mascot, drawn.end());
    const engine::Size size = mascot->sprite->contentSize();
    int solid = 0, hidden = 0;
    for (float y = 0; y < size.height; y += 4)
      for (float x = 0; x < size.width; x += 4) {
        const Vec2 p = mascot->toWorld.apply({x, y});
        if (!solidAt(*mascot, p)) continue;
        ++solid;
        for (auto over = mascot + 1; over != drawn.end(); ++over)
          if (over->sprite->contentSize().width < 1000 && solidAt(*over, p)) {
            ++hidden;
            break;
          }
      }
    ASSERT_GT(solid, 100);
    EXPECT_LT(hidden * 20, solid) << hidden << " of " << solid << " points hidden";
  }
}

// The friends of the games are known by their shapes: no frame of theirs carries a name tag
// or a word that the screen's bottom edge (where the luggage game's friends stand) could shave.
TEST(Labels, TheGamesFriendsCarryNoNameTags) {
  int friends = 0;
  for (const auto& entry : assets::manifest()) {
    if (entry.attribute("draw") != "character") continue;
    ++friends;
    const auto found = labelsByPicture().find(entry.path);
    EXPECT_TRUE(found == labelsByPicture().end() || found->second.empty()) << entry.path;
  }
  EXPECT_GE(friends, 6 * 12);
}

// The check itself finds a label covered and a label off the screen.
TEST(Labels, TheCheckSeesACoveredLabelAndACutOne) {
  harness::Game game(harness::withoutLaunch());
  auto scene = engine::Scene::create();
  auto layer = engine::Node::create();
  scene->addChild(layer);
  auto labelled = engine::Sprite::create("trainGame/start/start_bg.png");
  ASSERT_TRUE(labelled);
  labelled->setAnchorPoint({0, 0});
  layer->addChild(labelled);
  game.start(scene);
  EXPECT_TRUE(labelFaults(*scene).empty());

  // The play button over the game's name, then the picture half off the screen.
  auto cover = engine::Sprite::create("trainGame/start/start_play.png");
  ASSERT_TRUE(cover);
  cover->setPosition(512, 768 - 108);
  layer->addChild(cover);
  EXPECT_THAT(labelFaults(*scene),
              testing::Contains(testing::HasSubstr(
                  "\"Train Journey\" of trainGame/start/start_bg.png is covered by "
                  "trainGame/start/start_play.png")));
  cover->setVisible(false);
  labelled->setPosition(-300, 0);
  EXPECT_THAT(
      labelFaults(*scene),
      testing::Contains(testing::HasSubstr(
          "\"Train Journey\" of trainGame/start/start_bg.png is cut by the screen's edge")));
}

} // namespace
