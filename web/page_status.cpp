// What the page and its tests may ask the running game, by name from JavaScript
// (Module._train_game_...). Each answers from the game's own state, never from the page's.

#include <SDL.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "autoplay/rules.hpp"
#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/director.hpp"
#include "engine/picture_decoder.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "scenes/parents/parents_corner.hpp"
#include "store/game_state.hpp"
#include "store/kv_store.hpp"
#include "store/profiles.hpp"
#include "store/progress.hpp"
#include "words/words.hpp"

namespace {
engine::Vec2 cornerButtonMiddle(int tag) {
  const auto* corner = parents::ParentsCorner::current();
  const auto box = corner ? corner->button(tag) : nullptr;
  if (!box) return {-1, -1};
  const engine::Size size = box->contentSize();
  return box->convertToWorldSpace({size.width / 2, size.height / 2});
}

// The letters of a line of UTF-8, as the engine keeps it (already clean).
std::vector<Uint32> lettersOf(const std::string& utf8) {
  std::vector<Uint32> letters;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    Uint32 letter = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
      letter = (letter << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    letters.push_back(letter);
    i += length;
  }
  return letters;
}

// The picture drawn last (so on top) at a point of the world, in the order the scene draws.
void topPictureAt(const engine::Node& node, engine::Vec2 point, const engine::Node*& found) {
  if (!node.isVisible() || node.opacity() == 0) return;
  const auto& children = node.children();
  size_t index = 0;
  for (; index < children.size() && children[index]->localZOrder() < 0; ++index)
    topPictureAt(*children[index], point, found);
  if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node);
      sprite && sprite->texture()) {
    const engine::Size size = sprite->contentSize();
    const engine::Vec2 a = sprite->convertToWorldSpace({0, 0});
    const engine::Vec2 b = sprite->convertToWorldSpace({size.width, size.height});
    if (point.x >= std::min(a.x, b.x) && point.x <= std::max(a.x, b.x) &&
        point.y >= std::min(a.y, b.y) && point.y <= std::max(a.y, b.y))
      found = sprite;
  }
  for (; index < children.size(); ++index) topPictureAt(*children[index], point, found);
}

// The game's fonts as they are in the folder now, opened afresh: the page may have put another
// in place since the last look.
class FontsInFolder {
public:
  FontsInFolder() {
    if (!TTF_WasInit() && TTF_Init() != 0) return;
    for (const char* name : {engine::kRegularFont, engine::kFallbackFont, engine::kDevanagariFont})
      if (TTF_Font* font = TTF_OpenFont((engine::fontFolder() + "/" + name).c_str(), 16))
        fonts_.push_back(font);
  }
  ~FontsInFolder() {
    for (TTF_Font* font : fonts_) TTF_CloseFont(font);
  }
  FontsInFolder(const FontsInFolder&) = delete;
  FontsInFolder& operator=(const FontsInFolder&) = delete;

  // How many letters of a line none of the fonts has: they would show as boxes.
  int lettersWithoutGlyph(const std::string& utf8) const {
    int missing = 0;
    for (const Uint32 letter : lettersOf(utf8))
      if (std::none_of(fonts_.begin(), fonts_.end(),
                       [letter](TTF_Font* font) { return TTF_GlyphIsProvided32(font, letter); }))
        ++missing;
    return missing;
  }

private:
  std::vector<TTF_Font*> fonts_;
};
} // namespace

extern "C" {

// 1 while the background music plays (not paused, not stopped).
EMSCRIPTEN_KEEPALIVE int train_game_music_playing() {
  return engine::AudioEngine::instance().isBackgroundMusicPlaying() ? 1 : 0;
}

// The game's clock in seconds; it stands still while the game is in the background.
EMSCRIPTEN_KEEPALIVE double train_game_time() { return engine::gameTime(); }

// The coins in the saved progress.
EMSCRIPTEN_KEEPALIVE int train_game_money() { return progress::money(); }

// Any number in the saved progress by its key (the train in use, a first-play flag, ...).
EMSCRIPTEN_KEEPALIVE int train_game_saved_number(const char* key) {
  return key ? dm_readint(key) : 0;
}

// The child playing now (1 is the first child), and a new child as the corner's "Add a
// child" makes one: its number, or 0 when four are there already.
EMSCRIPTEN_KEEPALIVE int train_game_playing_child() { return profiles::activeSlot(); }
EMSCRIPTEN_KEEPALIVE int train_game_add_child() {
  const auto child = profiles::add();
  return child ? child->slot : 0;
}

// Whether a backup's stores, written by the page into `folder` (one name a line in `names`),
// may replace the progress: "" when they may, otherwise why not, for a parent.
EMSCRIPTEN_KEEPALIVE const char* train_game_check_backup(const char* folder, const char* names) {
  static std::string why;
  std::vector<std::string> files;
  std::string all = names ? names : "";
  for (size_t start = 0; start <= all.size();) {
    const size_t end = std::min(all.find('\n', start), all.size());
    if (end > start) files.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  why = profiles::checkBackup(folder ? folder : "", files);
  return why.c_str();
}

// The language the device speaks (the parents' corner's, and a child's until a parent
// chooses another): the first of the browser's languages the game has words for.
EMSCRIPTEN_KEEPALIVE const char* train_game_device_language() {
  return words::deviceLanguage().c_str();
}

// The clips of the sound effects played lately (a spoken line as heard, in the child's
// language where the page has its voices), one a line, the last one last.
EMSCRIPTEN_KEEPALIVE const char* train_game_effects_heard() {
  static std::string heard;
  heard.clear();
  for (const auto& path : engine::AudioEngine::instance().playedEffects()) heard += path + "\n";
  return heard.c_str();
}

// The games still ahead on this journey, in the order the child will play them, one scene
// class a line: the page fetches their art in that order.
EMSCRIPTEN_KEEPALIVE const char* train_game_journey_games() {
  static std::string games;
  games.clear();
  for (const int number : basicNumArr)
    if (number >= 0 && number < autoplay::kGames)
      games += std::string(autoplay::sceneClassOf(static_cast<autoplay::Game>(number))) + "\n";
  return games.c_str();
}

// Every child's name as the picker shows it, one a line: the page fetches the large font for
// Chinese, Japanese and Korean only when a name needs it.
EMSCRIPTEN_KEEPALIVE const char* train_game_child_names() {
  static std::string names;
  names.clear();
  for (const auto& child : profiles::children()) names += profiles::shownName(child) + "\n";
  return names.c_str();
}

// The language the child plays in and the one the parents' corner speaks, one a line: the page
// fetches the fonts of their scripts only when one of them needs them.
EMSCRIPTEN_KEEPALIVE const char* train_game_languages() {
  static std::string languages;
  languages = words::language() + "\n" + words::deviceLanguage() + "\n";
  return languages.c_str();
}

// Every line of words the engine drew with its fonts on the screen now, one a line: the number
// of its letters that no font of the game has (0: every letter a real glyph, no box, no '?'),
// its box in design points (left, bottom, right, top) and its text, tab apart, so the page's
// tests see a name drawn as it was typed.
EMSCRIPTEN_KEEPALIVE const char* train_game_text_lines() {
  static std::string lines;
  lines.clear();
  const FontsInFolder fonts;
  std::vector<const engine::Node*> waiting;
  if (const auto& scene = engine::Director::instance().runningScene())
    waiting.push_back(scene.get());
  while (!waiting.empty()) {
    const engine::Node* node = waiting.back();
    waiting.pop_back();
    for (const auto& child : node->children()) waiting.push_back(child.get());
    const auto* line = dynamic_cast<const engine::TextLine*>(node);
    if (!line || !line->picture() || !line->isVisibleOnStage()) continue;
    const engine::Size size = line->contentSize();
    const engine::Vec2 low = line->convertToWorldSpace({0, 0});
    const engine::Vec2 high = line->convertToWorldSpace({size.width, size.height});
    char box[96];
    std::snprintf(box, sizeof box, "\t%.0f\t%.0f\t%.0f\t%.0f\t", low.x, low.y, high.x, high.y);
    lines += std::to_string(fonts.lettersWithoutGlyph(line->text())) + box + line->text() + "\n";
  }
  return lines.c_str();
}

// A font the page has just put in the font folder: the engine looks at the folder again at
// once rather than within a second of game time, which stands still while the parents' corner
// is open (where a parent types a name in Chinese and the font for it comes meanwhile).
EMSCRIPTEN_KEEPALIVE void train_game_fonts_arrived() {
  engine::setFontFolder(engine::fontFolder());
}

// The parents' corner, so the page's tests find their way in as a parent does: the page it
// shows (-1 while it is closed), the tag of the gate's right answer (-1 without a gate), and
// the middle of a button by its tag, in design points from the bottom left (-1 without one).
EMSCRIPTEN_KEEPALIVE int train_game_corner_page() {
  const auto* corner = parents::ParentsCorner::current();
  return corner ? static_cast<int>(corner->page()) : -1;
}
EMSCRIPTEN_KEEPALIVE int train_game_corner_gate_tag() {
  const auto* corner = parents::ParentsCorner::current();
  if (!corner || corner->page() != parents::ParentsCorner::Page::Gate) return -1;
  const auto& choices = corner->gateChoices();
  for (size_t i = 0; i < choices.size(); ++i)
    if (choices[i] == corner->gateAnswer())
      return parents::ParentsCorner::kGateChoiceTag + static_cast<int>(i);
  return -1;
}
EMSCRIPTEN_KEEPALIVE double train_game_corner_button_x(int tag) {
  return cornerButtonMiddle(tag).x;
}
EMSCRIPTEN_KEEPALIVE double train_game_corner_button_y(int tag) {
  return cornerButtonMiddle(tag).y;
}

// How many touches reached the game, and how many a listener took (see TouchTally), by name:
// "began", "claimed", "moved", "movedToClaimant", "ended", "endedToClaimant".
EMSCRIPTEN_KEEPALIVE int train_game_touches(const char* what) {
  const auto& tally = engine::Director::instance().eventDispatcher().touchTally();
  const std::string name = what ? what : "";
  if (name == "began") return tally.began;
  if (name == "claimed") return tally.claimed;
  if (name == "moved") return tally.moved;
  if (name == "movedToClaimant") return tally.movedToClaimant;
  if (name == "ended") return tally.ended;
  if (name == "endedToClaimant") return tally.endedToClaimant;
  return -1;
}

// Where the last touch began, in the game's design points (origin bottom left).
EMSCRIPTEN_KEEPALIVE double train_game_last_touch_x() {
  return engine::Director::instance().eventDispatcher().lastTouchBegan().x;
}
EMSCRIPTEN_KEEPALIVE double train_game_last_touch_y() {
  return engine::Director::instance().eventDispatcher().lastTouchBegan().y;
}

// Which picture a finger at a design point (origin bottom left) would land on now: a number
// for the picture on top there (0 for none), the same while the same picture is there. The
// page holds a tap made while the art arrives and gives it to the game only if it would still
// land on what it was aimed at.
EMSCRIPTEN_KEEPALIVE double train_game_picture_at(double x, double y) {
  const auto& scene = engine::Director::instance().runningScene();
  if (!scene) return 0;
  const engine::Node* found = nullptr;
  topPictureAt(*scene, {static_cast<float>(x), static_cast<float>(y)}, found);
  return static_cast<double>(reinterpret_cast<uintptr_t>(found));
}

// Pictures decoded in the spare time of frames, and those decoded in the frame that loaded
// them because they were not ready.
EMSCRIPTEN_KEEPALIVE int train_game_pictures_decoded_ahead() {
  return static_cast<int>(engine::PictureDecoder::instance().decodedInSlices());
}
EMSCRIPTEN_KEEPALIVE int train_game_pictures_decoded_late() {
  return static_cast<int>(engine::PictureDecoder::instance().decodedOnDemand());
}
// Pictures waiting to be decoded, and the bytes of those decoded and kept.
EMSCRIPTEN_KEEPALIVE int train_game_pictures_queued() {
  return static_cast<int>(engine::PictureDecoder::instance().queuedCount());
}
EMSCRIPTEN_KEEPALIVE double train_game_picture_bytes_held() {
  return static_cast<double>(engine::PictureDecoder::instance().bytesHeld());
}

// The platform's back (Android's back button or gesture reaches the page as a step back in
// its history): the same key as SDL's AC Back on a tablet, through the same event queue.
EMSCRIPTEN_KEEPALIVE void train_game_back_key() {
  SDL_Event event{};
  event.key.keysym.sym = SDLK_AC_BACK;
  event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  SDL_PushEvent(&event);
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}
}
