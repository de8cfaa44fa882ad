/*
 * Flattens the running scene's node tree into a list of named pictures and answers lookups by name
 * on it. look() walks the tree once; find(), all() and matching() then read only that snapshot, so
 * a caller needs a fresh look() after the scene changes. readNumber() stands apart: it takes
 * position and digit pairs its caller has gathered.
 */
#include "autoplay/stage.hpp"

#include <algorithm>
#include <cmath>

#include "engine/director.hpp"
#include "engine/sprite.hpp"

namespace autoplay {
namespace {

constexpr float kScreenWidth = 1024;
constexpr float kScreenHeight = 768;

std::string pictureName(const engine::Sprite& sprite) {
  const auto texture = sprite.texture();
  if (!texture) return {};
  const std::string& path = texture->path();
  // Cuts at the last occurrence, so "/data/trainGame/a/b.png" becomes "trainGame/a/b.png"; a path
  // without it stays whole.
  const auto from = path.rfind("trainGame/");
  return from == std::string::npos ? path : path.substr(from);
}

void collect(const engine::NodePtr& node, std::vector<Picture>& into) {
  // A hidden or fully transparent node drops its whole subtree, whereas a sprite that is unnamed
  // or off the screen is left out alone and its children are still visited.
  if (!node->isVisible() || node->opacity() == 0) return;
  if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node.get())) {
    std::string name = pictureName(*sprite);
    if (!name.empty()) {
      const engine::Size size = node->contentSize();
      const engine::Vec2 low = node->convertToWorldSpace({0, 0});
      const engine::Vec2 high = node->convertToWorldSpace({size.width, size.height});
      // A mirrored node swaps its corners in world space; corners at x 300 and 200 still give an
      // origin of 200 and a width of 100.
      const engine::Rect box(std::min(low.x, high.x), std::min(low.y, high.y),
                             std::abs(high.x - low.x), std::abs(high.y - low.y));
      const engine::Vec2 middle{box.midX(), box.origin.y + box.size.height / 2};
      if (middle.x >= 0 && middle.x <= kScreenWidth && middle.y >= 0 && middle.y <= kScreenHeight)
        into.push_back({std::move(name), middle, box, node});
    }
  }
  // Drawing order: children below zero first, the node, then the rest; for reading the
  // screen the tree order is close enough.
  for (const auto& child : node->children()) collect(child, into);
}

} // namespace

Stage Stage::look() {
  Stage stage;
  if (const auto& scene = engine::Director::instance().runningScene())
    collect(scene, stage.pictures_);
  return stage;
}

std::optional<Picture> Stage::find(const std::string& ending) const {
  for (const auto& picture : pictures_) {
    // The length test comes first because the unsigned subtraction below would wrap for a name
    // shorter than the ending.
    if (picture.name.size() >= ending.size() &&
        picture.name.compare(picture.name.size() - ending.size(), ending.size(), ending) == 0)
      return picture;
  }
  return std::nullopt;
}

std::vector<Picture> Stage::all(const std::string& part) const {
  std::vector<Picture> found;
  for (const auto& picture : pictures_)
    if (picture.name.find(part) != std::string::npos) found.push_back(picture);
  return found;
}

std::vector<Picture> Stage::matching(const std::regex& pattern, std::vector<int>* numbers,
                                     std::vector<std::string>* words) const {
  std::vector<Picture> found;
  for (const auto& picture : pictures_) {
    std::smatch match;
    if (!std::regex_search(picture.name, match, pattern)) continue;
    found.push_back(picture);
    // The number is read from the last group and the word from the first. The last group must hold
    // digits, since std::stoi throws otherwise; a pattern without groups gives 0 and an empty
    // word.
    if (numbers) numbers->push_back(match.size() > 1 ? std::stoi(match[match.size() - 1]) : 0);
    if (words) words->push_back(match.size() > 1 ? match[1].str() : std::string());
  }
  return found;
}

std::optional<int> readNumber(std::vector<std::pair<float, int>> digitsByX) {
  if (digitsByX.empty()) return std::nullopt;
  // Pairs sort by x first, so (300, 5), (100, 1), (200, 0) are read as 1, 10, 105.
  std::sort(digitsByX.begin(), digitsByX.end());
  int number = 0;
  for (const auto& [x, digit] : digitsByX) number = number * 10 + digit;
  return number;
}

} // namespace autoplay
