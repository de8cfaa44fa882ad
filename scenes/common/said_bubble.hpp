#pragma once
// What is said, shown too: for a child who cannot hear the voice (deaf, hard
// of hearing, or in a loud room). While the parents' "Show what is said" is
// on, a game's spoken request comes with a bubble (a picture and its word),
// the hub's narration with a one-line caption, and a game's other spoken
// lines with the words in a speech bubble. A bubble comes from the one who
// speaks, by one rule in every game; the hub places its caption where it
// covers nothing the child must touch.

#include <string>

#include "engine/node.hpp"
#include "engine/sprite.hpp"
#include "engine/types.hpp"

namespace said {

inline constexpr int kBubbleTag = 7700;
inline constexpr int kCaptionTag = 7701;

// Where the bubble of a speaker whose box (in the bubble's parent) is `speaker` stands: just
// above its head and centred over it, kept on the screen (below it when the top of the
// screen leaves no room), with the tail's tip over the speaker's middle.
struct BubblePlace {
  engine::Rect box;    // the card, in the parent
  float tipX = 0;      // the tail's tip, from the card's left edge
  bool tailUp = false; // the card is below the speaker and its tail rises from its top
};
BubblePlace placeBubble(const engine::Rect& speaker, engine::Size size);

// The part of a sprite's box (in its parent) that its picture's pixels fill: an animal's
// picture may keep room above its head for a jump. The whole box when the pixels cannot be
// read.
engine::Rect seenBox(const engine::Sprite& sprite);

// The bubble of a request from `speaker` (a child of `parent`), placed by placeBubble on the
// speaker's seen box: the picture scaled to fit, with the pattern picture (if any) over it,
// and the word beside it. It replaces an earlier bubble of the parent. None while the
// setting is off.
engine::NodePtr showBubble(engine::Node& parent, const engine::Sprite& speaker,
                           const std::string& picture, const std::string& word, int zOrder,
                           const std::string& patternPicture = {});
void removeBubble(engine::Node& parent);

// One spoken line as a caption centred on `centre`, gone after `seconds` or when the next
// one comes. None while the setting is off, or for a clip whose words the game does not know.
engine::NodePtr showCaption(engine::Node& parent, engine::Vec2 centre, const std::string& clip,
                            float seconds, int zOrder);

// Where a spoken line stands when no one on the screen says it: along the top, in the middle.
inline constexpr engine::Vec2 kNarratorCentre{512, 728};

// One spoken line of a game in the speech bubble of `speaker` (a child of `parent`), placed by
// placeBubble on its seen box with the tail towards it; as a caption at kNarratorCentre when
// there is no speaker or it is off the screen. Gone after `seconds` or when the next line
// comes; none while the setting is off, or for a clip whose words the game does not know.
engine::NodePtr showLine(engine::Node& parent, const engine::Sprite* speaker,
                         const std::string& clip, float seconds, int zOrder);

// The sentence a voice clip says, from the game's words ("" when it says none).
std::string sentenceOf(const std::string& clip);

} // namespace said
