// The window that waits while the game plays in another says why in the device's language.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text.hpp"
#include "harness/harness.hpp"
#include "scenes/profiles/kemo_elsewhere_scene.hpp"
#include "words/words.hpp"

namespace {

// Goes depth first: a child's own text is added before the texts below it. The starting node
// itself is not tested, only its descendants.
void collectTexts(const engine::Node& node, std::vector<std::string>& texts) {
  for (const auto& child : node.children()) {
    if (auto line = std::dynamic_pointer_cast<engine::TextLine>(child))
      texts.push_back(line->text());
    collectTexts(*child, texts);
  }
}

TEST(ElsewhereWords, TheWaitingWindowSaysWhyInTheDevicesLanguage) {
  for (const std::string& code : words::languages()) {
    SCOPED_TRACE(code);
    // Set before the game and its scene are built, so both start in this language.
    words::setDeviceLanguage(code);
    harness::Game game;
    game.start(KemoElsewhereScene::createScene());
    game.advance(1);
    std::vector<std::string> texts;
    collectTexts(*game.layer<KemoElsewhereScene>(), texts);
    // Exactly these two texts in either order: an extra line, or one in another language, fails.
    EXPECT_THAT(texts, testing::UnorderedElementsAre(words::textIn("elsewhere.title", code),
                                                     words::textIn("elsewhere.words", code)));
  }
  // The setting outlives each game, so later tests need English back.
  words::setDeviceLanguage("en");
}

} // namespace
