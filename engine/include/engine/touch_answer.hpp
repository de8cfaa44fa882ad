#pragma once
// What a draggable item does the moment a finger meets it: it lifts (a little larger, a soft
// shadow beneath, nothing drawn over its face) while held, settles back when let go, and
// wiggles when it was only tapped. The games keep their own rules of what a touch does; this is
// only how the item answers, so the rules measure an item by its resting box.

#include "engine/events.hpp"
#include "engine/node.hpp"
#include "engine/scroll_view.hpp"

namespace engine {

// How much larger an item looks while a finger holds it.
constexpr float kLiftScale = 1.12f;
// Short enough that a quick second touch finds the item at rest.
constexpr float kSettleSeconds = 0.12f;
constexpr float kWiggleSeconds = 0.4f;
// A finger that stays this close to where it landed, all the way, and lifts within
// kTapSeconds tapped the item rather than dragged it.
constexpr float kTapSlop = ScrollView::kDragThreshold;
constexpr double kTapSeconds = 1.0;
// How far a held button sinks in: menu buttons and the buttons a scene draws itself alike.
constexpr float kPressScale = 0.92f;
// The tag of the shadow a lifted item carries as its child, drawn beneath it.
constexpr int kLiftShadowTag = -1700;

void liftItem(Node& item);   // finger lands: a little larger, soft shadow beneath, face visible
void settleItem(Node& item); // let go: eases back to its own scale, shadow gone
void wiggleItem(Node& item); // tapped, not dragged: a short wiggle, ending at its own scale
bool isLifted(const Node& item);
bool isWiggling(const Node& item);

// A button a scene draws and tests itself (not a menu's) sinks in while held and comes back
// when let go; its resting box stays what a release is tested against.
void pressItem(Node& item);
void unpressItem(Node& item);
bool isPressed(const Node& item);

// The item's own scale, whatever lifting, settling or wiggling shows now.
float restingScaleX(const Node& item);
float restingScaleY(const Node& item);
// The bounding box at the item's own scale: what a game's rules test while it is held.
Rect restingBoundingBox(const Node& item);
// The shadow beneath a lifted item, or none.
NodePtr liftShadowOf(const Node& item);

// The touch never strayed beyond the tap slop of where it began, and was short: any other
// release is a drop.
bool isTap(const Touch& touch);
// Let go of a lifted item: a tap wiggles it, a drag settles it; anything else stays as it is.
void releaseItem(Node& item, const Touch& touch);

} // namespace engine
