#pragma once
// What a child sees: the pictures on the screen, where they are and what they
// show. Read from the running scene's drawing tree, nothing else.

#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/node.hpp"
#include "engine/types.hpp"

namespace autoplay {

struct Picture {
  std::string name; // the picture's file, from "trainGame/" on
  engine::Vec2 at;  // its middle, in design points
  engine::Rect box; // what it covers, in design points
  std::weak_ptr<engine::Node> node;
  bool sameAs(const Picture& other) const { return node.lock() == other.node.lock(); }
};

class Stage {
public:
  // The visible pictures of the running scene that lie on the screen, in drawing order.
  static Stage look();

  const std::vector<Picture>& pictures() const { return pictures_; }
  // The first (lowest drawn) picture whose name ends with `ending`.
  std::optional<Picture> find(const std::string& ending) const;
  // Every picture whose name contains `part`.
  std::vector<Picture> all(const std::string& part) const;
  // Every picture whose name matches the pattern; `numbers` receives its first group as a
  // number for each.
  std::vector<Picture> matching(const std::regex& pattern, std::vector<int>* numbers = nullptr,
                                std::vector<std::string>* words = nullptr) const;
  bool shows(const std::string& ending) const { return find(ending).has_value(); }

private:
  std::vector<Picture> pictures_;
};

// The number a row of digit pictures shows, left to right; none without digits.
std::optional<int> readNumber(std::vector<std::pair<float, int>> digitsByX);

} // namespace autoplay
