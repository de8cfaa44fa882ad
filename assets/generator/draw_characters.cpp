// The animal friends who ride the train and play in the mini-games: eight animals, each its own
// shape (a fox's tail, an elephant's trunk, a bird's beak, a rabbit's ears...), drawn in one
// style. Every animation is a real movement of the animal: a happy jump for a right answer, a
// puzzled tilt and shrug for a wrong one, a wave, a sit-down, a quiet breath while waiting.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "animals.hpp"
#include "families.hpp"
#include "paint.hpp"
#include "style.hpp"

namespace generator {

namespace {

// ---- How the animal holds itself in this frame ------------------------------------------

enum class Eyes { Open, Shut, Happy, LookUp };
enum class Mouth { Smile, Grin, Oh, None };

struct Pose {
  double lift = 0;                        // share of the figure's height it is off the ground
  double tilt = 0;                        // radians, the whole figure about its feet
  double headTilt = 0;                    // radians, the head alone about the neck
  double squash = 1;                      // height factor (the width follows the other way)
  double armLeft = 0.25, armRight = 0.25; // radians out from hanging down
  Eyes eyes = Eyes::Open;
  Mouth mouth = Mouth::Smile;
  bool wondering = false; // a little question curl beside the head
  bool sitting = false;
};

Pose poseOf(const Canvas& c) {
  Pose pose;
  const double s = std::sin(2 * kPi * c.t), k = std::cos(2 * kPi * c.t);
  const bool moving = c.frame > 1; // the first frame of every animation is the quiet picture
  if (c.motion == "blink") {
    // Waiting: a slow breath and one blink in the middle of the loop.
    pose.squash = 1 + 0.025 * s;
    pose.tilt = 0.02 * k;
    if (c.frames > 0 && c.frame == c.frames / 2 + 1) pose.eyes = Eyes::Shut;
  } else if (c.motion == "wave") {
    pose.armRight = moving ? 1.9 + 0.4 * s : 0.25;
    pose.tilt = 0.04 * s;
    pose.mouth = moving ? Mouth::Grin : Mouth::Smile;
  } else if (c.motion == "bounce") {
    pose.lift = 0.08 * std::abs(s);
    pose.squash = 1 - 0.05 * std::abs(k);
    pose.tilt = 0.03 * k;
  } else if (c.motion == "jump") {
    // Right: up with both paws in the air, eyes closed with joy, and down again.
    if (moving) {
      const double arc = std::sin(kPi * c.done);
      pose.lift = 0.16 * arc;
      pose.squash = arc > 0.2 ? 1.04 : 0.93; // stretched in the air, squashed at take-off
      pose.armLeft = pose.armRight = 0.6 + 2.0 * arc;
      pose.eyes = Eyes::Happy;
      pose.mouth = Mouth::Grin;
    }
  } else if (c.motion == "shake") {
    // Wrong: a gentle "hmm?", the head tilts, the shoulders shrug, the eyes look up.
    if (moving) {
      const double lean = std::sin(kPi * c.done);
      pose.headTilt = 0.3 * lean + 0.04 * s;
      pose.tilt = -0.04 * lean;
      pose.armLeft = pose.armRight = 0.25 + 1.05 * lean;
      pose.squash = 1 - 0.03 * lean;
      pose.eyes = Eyes::LookUp;
      pose.mouth = Mouth::Oh;
      pose.wondering = lean > 0.3;
    }
  } else if (c.motion == "sit") {
    // Sits down in the seat and gives a little happy bounce there. The last frame is the
    // seated picture again: the seat game leaves it under that picture, and the joy must
    // leave with its moment.
    pose.sitting = true;
    if (moving && c.frame != c.frames) {
      const double hop = std::sin(kPi * c.done);
      pose.lift = 0.05 * std::abs(std::sin(2 * kPi * c.done));
      pose.armLeft = pose.armRight = 0.3 + 1.6 * hop;
      pose.eyes = hop > 0.3 ? Eyes::Happy : Eyes::Open;
      pose.mouth = Mouth::Grin;
    }
  }
  return pose;
}

// ---- Drawing pieces, in figure units: feet on y = 0, up is negative -----------------------

struct Ink {
  cairo_t* cr;
  Rgb fill;
  double line; // outline width in figure units
};

void ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

void shape(const Ink& ink, Rgb fill) {
  fillStroke(ink.cr, fill, style::outline(ink.fill), ink.line);
}

void blob(const Ink& ink, double x, double y, double rx, double ry, Rgb fill) {
  ellipse(ink.cr, x, y, rx, ry);
  shape(ink, fill);
}

void patch(cairo_t* cr, double x, double y, double rx, double ry, Rgb fill) {
  ellipse(cr, x, y, rx, ry);
  setColor(cr, fill);
  cairo_fill(cr);
}

// A paw on an arm hinged at the shoulder: hanging down at 0, straight up at pi.
void arm(const Ink& ink, double shoulderX, double shoulderY, double side, double raise,
         double length, double thickness, Rgb fill) {
  cairo_save(ink.cr);
  cairo_translate(ink.cr, shoulderX, shoulderY);
  cairo_rotate(ink.cr, -side * raise);
  ellipse(ink.cr, 0, length * 0.5, thickness, length * 0.55);
  shape(ink, fill);
  cairo_restore(ink.cr);
}

void face(const Ink& ink, const Pose& pose, double x, double y, double size) {
  cairo_t* cr = ink.cr;
  const double eyeDx = size * 0.36, eyeR = size * 0.11;
  setColor(cr, kInk);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, std::max(ink.line, size * 0.07));
  for (double side : {-1.0, 1.0}) {
    const double ex = x + side * eyeDx;
    switch (pose.eyes) {
    case Eyes::Shut:
      cairo_move_to(cr, ex - eyeR, y);
      cairo_line_to(cr, ex + eyeR, y);
      cairo_stroke(cr);
      break;
    case Eyes::Happy: // little arches, the way children draw a laugh
      cairo_arc(cr, ex, y + eyeR * 0.4, eyeR, kPi * 1.1, kPi * 1.9);
      cairo_stroke(cr);
      break;
    case Eyes::Open:
    case Eyes::LookUp: {
      setColor(cr, kWhite);
      cairo_arc(cr, ex, y, eyeR * 1.45, 0, 2 * kPi);
      cairo_fill(cr);
      const double look = pose.eyes == Eyes::LookUp ? eyeR * 0.55 : 0;
      setColor(cr, kInk);
      cairo_arc(cr, ex + look * 0.6, y - look, eyeR, 0, 2 * kPi);
      cairo_fill(cr);
      setColor(cr, kWhite);
      cairo_arc(cr, ex + look * 0.6 + eyeR * 0.35, y - look - eyeR * 0.35, eyeR * 0.3, 0, 2 * kPi);
      cairo_fill(cr);
      setColor(cr, kInk);
      break;
    }
    }
    patch(cr, x + side * size * 0.6, y + size * 0.32, size * 0.14, size * 0.09, style::kCheek);
    setColor(cr, kInk);
  }
  const double mouthY = y + size * 0.38;
  switch (pose.mouth) {
  case Mouth::Smile:
    cairo_arc(cr, x, mouthY - size * 0.12, size * 0.2, 0.35, kPi - 0.35);
    cairo_stroke(cr);
    break;
  case Mouth::Grin:
    cairo_arc(cr, x, mouthY - size * 0.1, size * 0.24, 0, kPi);
    cairo_close_path(cr);
    setColor(cr, {0.75, 0.25, 0.3});
    cairo_fill_preserve(cr);
    setColor(cr, kInk);
    cairo_stroke(cr);
    break;
  case Mouth::Oh:
    ellipse(cr, x + size * 0.05, mouthY, size * 0.08, size * 0.1);
    cairo_stroke(cr);
    break;
  case Mouth::None:
    break;
  }
}

// A little question curl beside the head: curious, not scolding.
void wonder(const Ink& ink, double x, double y, double size) {
  cairo_t* cr = ink.cr;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, size * 0.12);
  setColor(cr, {0.35, 0.45, 0.8});
  cairo_arc(cr, x, y, size * 0.3, kPi * 1.0, kPi * 2.35);
  cairo_line_to(cr, x + size * 0.02, y + size * 0.55);
  cairo_stroke(cr);
  cairo_arc(cr, x + size * 0.02, y + size * 0.85, size * 0.08, 0, 2 * kPi);
  cairo_fill(cr);
}

// ---- The eight animals --------------------------------------------------------------------

// Where the head sits, for the pose's head tilt and the question curl.
struct Head {
  double x, y, size;
};

void feet(const Ink& ink, const Pose& pose, double spread, double size, Rgb fill) {
  for (double side : {-1.0, 1.0}) {
    if (pose.sitting)
      blob(ink, side * spread * 0.8, -size * 0.6, size * 1.2, size * 0.7, fill);
    else
      blob(ink, side * spread, -size * 0.55, size * 1.25, size * 0.6, fill);
  }
}

void tiltHead(cairo_t* cr, const Head& head, double neckY, double tilt) {
  cairo_translate(cr, head.x, neckY);
  cairo_rotate(cr, tilt);
  cairo_translate(cr, -head.x, -neckY);
}

void drawBear(const Ink& ink, const Pose& pose, Rgb color) {
  const Rgb belly = lighter(color, 0.5);
  feet(ink, pose, 0.32, 0.2, darker(color, 0.1));
  arm(ink, -0.5, -0.95, -1, pose.armLeft, 0.5, 0.16, color);
  arm(ink, 0.5, -0.95, 1, pose.armRight, 0.5, 0.16, color);
  blob(ink, 0, -0.62, 0.6, 0.58, color);
  patch(ink.cr, 0, -0.55, 0.36, 0.38, belly);
  const Head head{0, -1.55, 0.5};
  cairo_save(ink.cr);
  tiltHead(ink.cr, head, -1.15, pose.headTilt);
  for (double side : {-1.0, 1.0}) {
    blob(ink, side * 0.38, -1.95, 0.17, 0.17, color);
    patch(ink.cr, side * 0.38, -1.95, 0.08, 0.08, belly);
  }
  blob(ink, 0, head.y, 0.52, 0.47, color);
  blob(ink, 0, -1.4, 0.22, 0.16, belly);
  patch(ink.cr, 0, -1.46, 0.08, 0.05, kInk);
  face(ink, pose, 0, -1.62, 0.42);
  cairo_restore(ink.cr);
}

void drawRabbit(const Ink& ink, const Pose& pose, Rgb color) {
  const Rgb inner = lighter(style::kCheek, 0.3);
  feet(ink, pose, 0.26, 0.22, lighter(color, 0.3));
  blob(ink, 0.42, -0.35, 0.15, 0.15, kWhite); // the cotton tail
  arm(ink, -0.36, -0.8, -1, pose.armLeft, 0.4, 0.12, color);
  arm(ink, 0.36, -0.8, 1, pose.armRight, 0.4, 0.12, color);
  blob(ink, 0, -0.52, 0.44, 0.5, color);
  patch(ink.cr, 0, -0.45, 0.26, 0.32, lighter(color, 0.55));
  const Head head{0, -1.3, 0.45};
  cairo_save(ink.cr);
  tiltHead(ink.cr, head, -0.95, pose.headTilt);
  // Long ears, one bent a little: the rabbit is known by them.
  for (double side : {-1.0, 1.0}) {
    cairo_save(ink.cr);
    cairo_translate(ink.cr, side * 0.2, -1.62);
    cairo_rotate(ink.cr, side * 0.12);
    blob(ink, 0, -0.5, 0.14, 0.55, color);
    patch(ink.cr, 0, -0.5, 0.07, 0.42, inner);
    cairo_restore(ink.cr);
  }
  blob(ink, 0, head.y, 0.42, 0.38, color);
  patch(ink.cr, 0, -1.2, 0.06, 0.04, {0.85, 0.4, 0.5});
  face(ink, pose, 0, -1.34, 0.36);
  cairo_restore(ink.cr);
}

void drawFox(const Ink& ink, const Pose& pose, Rgb color) {
  cairo_t* cr = ink.cr;
  const Rgb white = lighter(color, 0.85);
  // The big bushy tail curls up beside the body, its tip white.
  cairo_move_to(cr, 0.25, -0.25);
  cairo_curve_to(cr, 1.25, -0.1, 1.35, -1.1, 0.95, -1.45);
  cairo_curve_to(cr, 0.8, -0.95, 0.6, -0.7, 0.3, -0.65);
  cairo_close_path(cr);
  shape(ink, color);
  cairo_move_to(cr, 1.08, -1.1);
  cairo_curve_to(cr, 1.12, -1.3, 1.05, -1.4, 0.95, -1.45);
  cairo_curve_to(cr, 0.9, -1.3, 0.88, -1.2, 0.86, -1.05);
  cairo_close_path(cr);
  shape(ink, white);
  feet(ink, pose, 0.24, 0.18, darker(color, 0.45));
  arm(ink, -0.36, -0.85, -1, pose.armLeft, 0.42, 0.11, color);
  arm(ink, 0.36, -0.85, 1, pose.armRight, 0.42, 0.11, color);
  blob(ink, 0, -0.55, 0.4, 0.52, color);
  patch(cr, 0, -0.5, 0.22, 0.34, white);
  const Head head{0, -1.35, 0.45};
  cairo_save(cr);
  tiltHead(cr, head, -1.0, pose.headTilt);
  // Tall pointed ears.
  for (double side : {-1.0, 1.0}) {
    cairo_move_to(cr, side * 0.16, -1.6);
    cairo_line_to(cr, side * 0.42, -2.2);
    cairo_line_to(cr, side * 0.52, -1.45);
    cairo_close_path(cr);
    shape(ink, color);
  }
  // A head wide at the cheeks and narrowing to the snout.
  cairo_move_to(cr, -0.55, -1.45);
  cairo_curve_to(cr, -0.5, -1.8, 0.5, -1.8, 0.55, -1.45);
  cairo_curve_to(cr, 0.5, -1.15, 0.15, -1.0, 0, -0.98);
  cairo_curve_to(cr, -0.15, -1.0, -0.5, -1.15, -0.55, -1.45);
  cairo_close_path(cr);
  shape(ink, color);
  cairo_move_to(cr, -0.3, -1.25);
  cairo_curve_to(cr, -0.15, -1.05, 0.15, -1.05, 0.3, -1.25);
  cairo_curve_to(cr, 0.15, -1.0, -0.15, -1.0, -0.3, -1.25);
  setColor(cr, white);
  cairo_fill(cr);
  patch(cr, 0, -1.03, 0.07, 0.05, kInk);
  face(ink, pose, 0, -1.45, 0.36);
  cairo_restore(cr);
}

void drawElephant(const Ink& ink, const Pose& pose, Rgb color) {
  cairo_t* cr = ink.cr;
  feet(ink, pose, 0.38, 0.24, darker(color, 0.1));
  arm(ink, -0.58, -0.9, -1, pose.armLeft, 0.48, 0.17, color);
  arm(ink, 0.58, -0.9, 1, pose.armRight, 0.48, 0.17, color);
  blob(ink, 0, -0.6, 0.7, 0.58, color);
  const Head head{0, -1.45, 0.55};
  cairo_save(cr);
  tiltHead(cr, head, -1.05, pose.headTilt);
  // Big round ears far out to the sides.
  for (double side : {-1.0, 1.0}) {
    blob(ink, side * 0.68, -1.5, 0.42, 0.46, color);
    patch(cr, side * 0.7, -1.5, 0.26, 0.3, lighter(style::kCheek, 0.4));
  }
  blob(ink, 0, head.y, 0.5, 0.46, color);
  // The trunk hangs from between the eyes and curls up at its end.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 0, -1.35);
  cairo_curve_to(cr, 0.05, -0.95, 0.1, -0.75, 0.38, -0.82);
  cairo_set_line_width(cr, 0.22 + ink.line * 2);
  setColor(cr, style::outline(color));
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 0.22);
  setColor(cr, color);
  cairo_stroke(cr);
  face(ink, pose, 0, -1.55, 0.4);
  cairo_restore(cr);
}

void drawBird(const Ink& ink, const Pose& pose, Rgb color) {
  cairo_t* cr = ink.cr;
  // A fan of tail feathers behind, sticking out to one side.
  for (double fan : {-0.5, -0.15, 0.2}) {
    cairo_save(cr);
    cairo_translate(cr, -0.35, -0.35);
    cairo_rotate(cr, fan - 1.2);
    blob(ink, 0, -0.4, 0.1, 0.42, darker(color, 0.2));
    cairo_restore(cr);
  }
  feet(ink, pose, 0.25, 0.16, style::kBeak);
  // Wings instead of arms, held a little open.
  arm(ink, -0.5, -1.05, -1, pose.armLeft + 0.45, 0.62, 0.17, darker(color, 0.15));
  arm(ink, 0.5, -1.05, 1, pose.armRight + 0.45, 0.62, 0.17, darker(color, 0.15));
  // One round egg of a body with the head in it, and a crest of three feathers.
  const Head head{0, -1.35, 0.5};
  cairo_save(cr);
  tiltHead(cr, head, -0.9, pose.headTilt);
  for (double lean : {-0.35, 0.0, 0.35}) {
    cairo_save(cr);
    cairo_translate(cr, lean * 0.3, -1.85);
    cairo_rotate(cr, lean);
    blob(ink, 0, -0.18, 0.08, 0.22, darker(color, 0.2));
    cairo_restore(cr);
  }
  cairo_restore(cr);
  blob(ink, 0, -0.88, 0.6, 0.88, color);
  patch(cr, 0, -0.6, 0.38, 0.5, lighter(color, 0.6));
  cairo_save(cr);
  tiltHead(cr, head, -0.9, pose.headTilt);
  // The beak points out to the front.
  cairo_move_to(cr, -0.14, -1.2);
  cairo_line_to(cr, 0.14, -1.2);
  cairo_line_to(cr, 0, -0.98);
  cairo_close_path(cr);
  shape(ink, style::kBeak);
  face(ink, pose, 0, -1.38, 0.4);
  cairo_restore(cr);
}

void drawFrog(const Ink& ink, const Pose& pose, Rgb color) {
  cairo_t* cr = ink.cr;
  // Wide and low: legs bent out to the sides.
  for (double side : {-1.0, 1.0}) {
    blob(ink, side * 0.72, -0.22, 0.32, 0.22, darker(color, 0.1));
    blob(ink, side * 0.92, -0.06, 0.26, 0.09, darker(color, 0.1));
  }
  arm(ink, -0.6, -0.6, -1, pose.armLeft, 0.36, 0.12, color);
  arm(ink, 0.6, -0.6, 1, pose.armRight, 0.36, 0.12, color);
  blob(ink, 0, -0.42, 0.66, 0.4, color);
  patch(cr, 0, -0.36, 0.44, 0.26, lighter(color, 0.55));
  const Head head{0, -0.98, 0.5};
  cairo_save(cr);
  tiltHead(cr, head, -0.7, pose.headTilt);
  blob(ink, 0, head.y, 0.82, 0.4, color);
  // Eyes that sit on top of the head like two hills.
  for (double side : {-1.0, 1.0}) blob(ink, side * 0.42, -1.33, 0.24, 0.22, color);
  Pose topEyes = pose;
  topEyes.mouth = Mouth::None;
  face(ink, topEyes, 0, -1.33, 1.15);
  // The frog's wide smile goes right across.
  setColor(cr, kInk);
  cairo_set_line_width(cr, std::max(ink.line, 0.05));
  if (pose.mouth == Mouth::Oh) {
    ellipse(cr, 0.05, -0.86, 0.08, 0.07);
  } else {
    cairo_arc(cr, 0, -1.05, 0.45, 0.45, kPi - 0.45);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

void drawGiraffe(const Ink& ink, const Pose& pose, Rgb color) {
  cairo_t* cr = ink.cr;
  const Rgb spot = darker(mix(color, {0.8, 0.45, 0.1}, 0.6), 0.1);
  // Long legs under a short body.
  for (double side : {-1.0, 1.0}) {
    cairo_rectangle(cr, side * 0.28 - 0.08, -0.75, 0.16, 0.7);
    shape(ink, color);
    blob(ink, side * 0.28, -0.07, 0.12, 0.08, darker(color, 0.5));
  }
  blob(ink, 0, -0.9, 0.5, 0.3, color);
  patch(cr, -0.2, -0.95, 0.1, 0.08, spot);
  patch(cr, 0.15, -0.85, 0.09, 0.07, spot);
  arm(ink, 0.42, -1.0, 1, pose.armRight, 0.35, 0.09, color);
  arm(ink, -0.42, -1.0, -1, pose.armLeft, 0.35, 0.09, color);
  const Head head{0.12, -2.45, 0.32};
  cairo_save(cr);
  tiltHead(cr, head, -1.2, pose.headTilt * 0.6);
  // The long neck goes up from the front of the body.
  cairo_move_to(cr, -0.05, -1.05);
  cairo_line_to(cr, 0.0, -2.35);
  cairo_line_to(cr, 0.26, -2.35);
  cairo_line_to(cr, 0.3, -1.05);
  cairo_close_path(cr);
  shape(ink, color);
  patch(cr, 0.12, -1.5, 0.07, 0.08, spot);
  patch(cr, 0.14, -1.95, 0.06, 0.07, spot);
  for (double side : {-1.0, 1.0}) {
    cairo_move_to(cr, head.x + side * 0.1, -2.65);
    cairo_line_to(cr, head.x + side * 0.13, -2.85);
    cairo_set_line_width(cr, 0.05);
    setColor(cr, style::outline(color));
    cairo_stroke(cr);
    blob(ink, head.x + side * 0.13, -2.88, 0.05, 0.05, spot);
    blob(ink, head.x + side * 0.34, -2.6, 0.1, 0.05, color);
  }
  blob(ink, head.x, head.y, 0.3, 0.27, color);
  blob(ink, head.x + 0.05, -2.33, 0.18, 0.1, lighter(color, 0.5));
  face(ink, pose, head.x, -2.5, 0.26);
  cairo_restore(cr);
}

void drawDinosaur(const Ink& ink, const Pose& pose, Rgb color) {
  cairo_t* cr = ink.cr;
  const Rgb plates = mix(color, style::kBeak, 0.55);
  // A long tail sweeping out behind, and plates along the back.
  cairo_move_to(cr, -0.3, -0.25);
  cairo_curve_to(cr, -0.8, -0.2, -1.2, -0.2, -1.45, -0.05);
  cairo_curve_to(cr, -1.1, -0.45, -0.8, -0.7, -0.35, -0.85);
  cairo_close_path(cr);
  shape(ink, color);
  for (int i = 0; i < 4; ++i) {
    const double x = -0.5 + 0.12 * i, y = -0.7 - 0.28 * i;
    cairo_move_to(cr, x - 0.14, y + 0.06);
    cairo_line_to(cr, x - 0.3, y - 0.12);
    cairo_line_to(cr, x + 0.02, y - 0.14);
    cairo_close_path(cr);
    shape(ink, plates);
  }
  feet(ink, pose, 0.3, 0.2, darker(color, 0.15));
  arm(ink, -0.45, -0.9, -1, pose.armLeft, 0.36, 0.11, color);
  arm(ink, 0.45, -0.9, 1, pose.armRight, 0.36, 0.11, color);
  blob(ink, 0, -0.62, 0.55, 0.6, color);
  patch(cr, 0.05, -0.55, 0.32, 0.42, lighter(color, 0.55));
  const Head head{0.15, -1.55, 0.5};
  cairo_save(cr);
  tiltHead(cr, head, -1.15, pose.headTilt);
  // A long rounded snout pointing forward.
  blob(ink, 0.15, head.y, 0.45, 0.4, color);
  blob(ink, 0.48, -1.45, 0.32, 0.24, color);
  patch(cr, 0.66, -1.5, 0.03, 0.03, kInk);
  face(ink, pose, 0.12, -1.62, 0.38);
  cairo_restore(cr);
}

// How far each animal reaches from the middle of its feet, in figure units: half its width
// and its height (the fox's tail, the elephant's ears and the giraffe's neck make them differ).
struct Reach {
  double left, right, height;
};

struct Kind {
  std::string_view name;
  void (*draw)(const Ink&, const Pose&, Rgb);
  Reach reach;
};

constexpr Kind kKinds[] = {
    {"bear", drawBear, {0.85, 0.85, 2.15}},     {"rabbit", drawRabbit, {0.7, 0.7, 2.75}},
    {"fox", drawFox, {0.7, 1.3, 2.25}},         {"elephant", drawElephant, {1.15, 1.15, 2.0}},
    {"bird", drawBird, {1.25, 0.95, 2.1}},      {"frog", drawFrog, {1.2, 1.2, 1.6}},
    {"giraffe", drawGiraffe, {0.7, 0.7, 2.95}}, {"dinosaur", drawDinosaur, {1.5, 0.85, 2.1}},
};

const Kind& kindOf(const Canvas& c) {
  const std::string_view wanted = animalKind(c.label);
  for (const Kind& kind : kKinds)
    if (kind.name == wanted) return kind;
  return kKinds[0];
}

// An animal friend in its pose for this frame. No name tag: a child knows it by its shape.
void drawCharacter(const Canvas& c) {
  cairo_t* cr = c.cr;
  if (c.shape == "peek") {
    // The results' mascot: its place is shared with the stars and the big words, so the
    // figure stands in the top left of its picture, above them and beside the ribbon.
    Canvas corner = c;
    corner.shape.clear();
    corner.w = c.w * 0.39;
    corner.h = c.h * 0.36;
    cairo_save(cr);
    cairo_translate(cr, 0, c.h * 0.02);
    drawCharacter(corner);
    cairo_restore(cr);
    return;
  }
  const Kind& kind = kindOf(c);
  const Pose pose = poseOf(c);
  // Room above for the highest jump and beside for the widest shrug, so nothing is cut off.
  const double margin = std::max(2.0, c.h * 0.04);
  const double width = kind.reach.left + kind.reach.right + 0.5;
  const double height = kind.reach.height * 1.22 + 0.2;
  const double unit = std::min((c.w - 2 * margin) / width, (c.h - 2 * margin) / height);
  const double feetX = c.w / 2 + (kind.reach.left - kind.reach.right) / 2 * unit;
  const double feetY = c.h - margin - 0.08 * unit;

  cairo_save(cr);
  cairo_translate(cr, feetX, feetY - pose.lift * kind.reach.height * unit);
  cairo_rotate(cr, pose.tilt);
  cairo_scale(cr, unit / std::sqrt(pose.squash), unit * pose.squash);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const Ink ink{cr, c.color, style::outlineWidth(kind.reach.height * unit) / unit};
  kind.draw(ink, pose, c.color);
  if (pose.wondering)
    wonder(ink, kind.reach.right * 0.75, -kind.reach.height * 0.98, kind.reach.height * 0.16);
  cairo_restore(cr);
}

// ---- The title: the train and the mascot waiting by the line --------------------------------

void drawTrain(cairo_t* cr, double x, double y, double size) {
  // x, y: the front wheel's bottom; size: the engine's height. One engine and one carriage.
  const double line = style::outlineWidth(size * 2);
  const Rgb red{0.86, 0.3, 0.28}, blue{0.3, 0.55, 0.85}, wheel{0.25, 0.25, 0.3};
  auto box = [&](double bx, double by, double bw, double bh, Rgb fill) {
    roundRect(cr, bx, by, bw, bh, style::cornerRadius(bw, bh) * 0.6);
    fillStroke(cr, fill, style::outline(fill), line);
  };
  const double u = size;
  // The carriage behind.
  box(x - 2.35 * u, y - 0.95 * u, 1.15 * u, 0.75 * u, blue);
  for (double wx : {-2.2, -1.7})
    box(x + wx * u, y - 0.85 * u, 0.34 * u, 0.3 * u, lighter(style::kSky, 0.3));
  // The engine: boiler, cab, chimney, with a smile on its front.
  box(x - 1.0 * u, y - 0.75 * u, 1.15 * u, 0.55 * u, red);
  box(x - 1.1 * u, y - 1.2 * u, 0.5 * u, 1.0 * u, red);
  box(x - 1.0 * u, y - 1.1 * u, 0.3 * u, 0.3 * u, lighter(style::kSky, 0.3));
  box(x - 0.2 * u, y - 1.05 * u, 0.2 * u, 0.32 * u, {0.3, 0.3, 0.35});
  for (double wx : {-2.1, -1.45, -0.8, -0.2}) {
    cairo_arc(cr, x + wx * u, y - 0.16 * u, 0.16 * u, 0, 2 * kPi);
    fillStroke(cr, wheel, darker(wheel, 0.4), line);
  }
  setColor(cr, kInk);
  cairo_set_line_width(cr, line);
  cairo_arc(cr, x - 0.05 * u, y - 0.5 * u, 0.1 * u, 0.2, kPi - 0.2);
  cairo_stroke(cr);
  cairo_arc(cr, x - 0.15 * u, y - 0.6 * u, 0.03 * u, 0, 2 * kPi);
  cairo_arc(cr, x + 0.05 * u, y - 0.6 * u, 0.03 * u, 0, 2 * kPi);
  cairo_fill(cr);
}

void drawTitleScreen(const Canvas& c) {
  cairo_t* cr = c.cr;
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, c.h);
  cairo_pattern_add_color_stop_rgb(sky, 0, style::kSkyHigh.r, style::kSkyHigh.g, style::kSkyHigh.b);
  cairo_pattern_add_color_stop_rgb(sky, 0.75, style::kSky.r, style::kSky.g, style::kSky.b);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  // Rolling hills, the line along them and the grass in front.
  setColor(cr, mix(style::kGrass, style::kSky, 0.45));
  for (int i = 0; i < 4; ++i) {
    cairo_arc(cr, c.w * (0.12 + 0.3 * i), c.h * 0.86, c.w * 0.2, kPi, 2 * kPi);
    cairo_fill(cr);
  }
  setColor(cr, style::kGrass);
  cairo_rectangle(cr, 0, c.h * 0.8, c.w, c.h * 0.2);
  cairo_fill(cr);
  setColor(cr, {0.5, 0.35, 0.25});
  cairo_rectangle(cr, 0, c.h * 0.9, c.w, c.h * 0.015);
  cairo_fill(cr);
  for (double x = 10; x < c.w; x += 40) {
    cairo_rectangle(cr, x, c.h * 0.885, 14, c.h * 0.035);
    cairo_fill(cr);
  }
  drawTrain(cr, c.w * 0.36, c.h * 0.89, c.h * 0.17);
  // The mascot stands on the grass and waves the child in.
  Canvas mascot = c;
  mascot.label = "Vesk";
  mascot.color = {0.15, 0.65, 0.6};
  mascot.motion = "wave";
  mascot.shape.clear();
  mascot.frame = 4;
  mascot.frames = 15;
  mascot.t = 0.2;
  mascot.w = c.w * 0.26;
  mascot.h = c.h * 0.42;
  cairo_save(cr);
  cairo_translate(cr, c.w * 0.7, c.h * 0.5);
  drawCharacter(mascot);
  cairo_restore(cr);
  // The name, for whoever holds the child: the child needs only the big play button.
  fitText(cr, c.label, c.w / 2, c.h * 0.12, c.w * 0.7, c.h * 0.12, darker(c.color, 0.6));
  fitText(cr, c.sub, c.w / 2, c.h * 0.22, c.w * 0.45, c.h * 0.05, darker(c.color, 0.5));
}

// A soft cloud that drifts across the title's sky.
void drawCloud(const Canvas& c) {
  cairo_t* cr = c.cr;
  const double r = c.h * 0.3;
  setColor(cr, style::kCloud, 0.9);
  cairo_arc(cr, c.w * 0.3, c.h * 0.6, r, 0, 2 * kPi);
  cairo_arc(cr, c.w * 0.52, c.h * 0.42, r * 1.3, 0, 2 * kPi);
  cairo_arc(cr, c.w * 0.72, c.h * 0.6, r * 0.95, 0, 2 * kPi);
  cairo_fill(cr);
  roundRect(cr, c.w * 0.2, c.h * 0.55, c.w * 0.62, c.h * 0.35, c.h * 0.17);
  cairo_fill(cr);
}

// A star of the night sky over the depot, glowing up and fading down once a loop.
void drawTwinkle(const Canvas& c) {
  cairo_t* cr = c.cr;
  const double glow = 0.5 + 0.5 * std::sin(kPi * c.t);
  const double r = std::min(c.w, c.h) / 2;
  cairo_pattern_t* halo = cairo_pattern_create_radial(c.w / 2, c.h / 2, 0, c.w / 2, c.h / 2, r);
  cairo_pattern_add_color_stop_rgba(halo, 0, style::kStar.r, style::kStar.g, style::kStar.b,
                                    0.55 * glow);
  cairo_pattern_add_color_stop_rgba(halo, 1, style::kStar.r, style::kStar.g, style::kStar.b, 0);
  cairo_set_source(cr, halo);
  cairo_paint(cr);
  cairo_pattern_destroy(halo);
  starPath(cr, c.w / 2, c.h / 2 + 1, r * (0.3 + 0.3 * glow));
  setColor(cr, style::kStar);
  cairo_fill(cr);
}

// The sleeping train's breath: three soft z's that rise and fade, one after the other.
void drawSnore(const Canvas& c) {
  cairo_t* cr = c.cr;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int i = 0; i < 3; ++i) {
    const double age = std::fmod(c.t + i / 3.0, 1.0); // 0 just breathed out, 1 gone
    const double size = c.w * (0.12 + 0.12 * age);
    const double x = c.w * (0.2 + 0.5 * age), y = c.h * (0.85 - 0.6 * age);
    cairo_set_line_width(cr, std::max(2.0, size * 0.18));
    setColor(cr, {0.85, 0.9, 1.0}, std::sin(kPi * age));
    cairo_move_to(cr, x - size / 2, y - size / 2);
    cairo_line_to(cr, x + size / 2, y - size / 2);
    cairo_line_to(cr, x - size / 2, y + size / 2);
    cairo_line_to(cr, x + size / 2, y + size / 2);
    cairo_stroke(cr);
  }
}

// "Not enough coins", shown rather than written: the train waiting on top of the tall stack it
// costs. The shop builds both stacks of coins over this picture from the child's real money.
// "Who is playing?" without words: a big question in a speech bubble between two friends who
// wonder too, their heads tilted towards it.
void drawWho(const Canvas& c) {
  cairo_t* cr = c.cr;
  const double bubbleW = c.w * 0.34, bubbleH = c.h * 0.74;
  const double left = (c.w - bubbleW) / 2, top = c.h * 0.04;
  const Rgb paper = kWhite, edge{0.27, 0.35, 0.39};
  roundRect(cr, left, top, bubbleW, bubbleH, style::cornerRadius(bubbleW, bubbleH));
  cairo_move_to(cr, c.w / 2 - c.h * 0.08, top + bubbleH - 2);
  cairo_line_to(cr, c.w / 2, c.h * 0.96);
  cairo_line_to(cr, c.w / 2 + c.h * 0.08, top + bubbleH - 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  fillStroke(cr, paper, edge, style::outlineWidth(c.h) * 1.5);
  const Ink curl{cr, paper, 0};
  const double mark = bubbleH * 0.78;
  wonder(curl, c.w / 2 - mark * 0.02, top + bubbleH * 0.18 + mark * 0.3, mark);
  struct Friend {
    const Kind* kind;
    double x, tilt;
    Rgb colour;
  };
  const Friend friends[] = {{&kKinds[1], c.w * 0.16, 0.28, {0.94, 0.38, 0.57}},
                            {&kKinds[0], c.w * 0.84, -0.28, {0.55, 0.43, 0.39}}};
  for (const Friend& one : friends) {
    Pose pose;
    pose.headTilt = one.tilt;
    pose.eyes = Eyes::LookUp;
    pose.mouth = Mouth::Oh;
    const double unit = c.h * 0.9 / (one.kind->reach.height * 1.1);
    cairo_save(cr);
    cairo_translate(cr, one.x, c.h * 0.97);
    cairo_scale(cr, unit, unit);
    one.kind->draw(Ink{cr, one.colour, style::outlineWidth(c.h) / unit}, pose, one.colour);
    cairo_restore(cr);
  }
}

void drawShortOfCoins(const Canvas& c) { drawTrain(c.cr, c.w * 0.8, c.h * 0.26, c.h * 0.24); }

} // namespace

void drawAnimal(cairo_t* cr, std::string_view kind, double feetX, double feetY, double height,
                Rgb colour, bool happy) {
  const Kind* drawn = &kKinds[0];
  for (const Kind& each : kKinds)
    if (each.name == kind) drawn = &each;
  Pose pose;
  if (happy) {
    pose.eyes = Eyes::Happy;
    pose.mouth = Mouth::Grin;
    pose.armLeft = pose.armRight = 1.4;
  }
  const double unit = height / (drawn->reach.height * 1.05);
  cairo_save(cr);
  cairo_translate(cr, feetX, feetY);
  cairo_scale(cr, unit, unit);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  drawn->draw(Ink{cr, colour, style::outlineWidth(height) / unit}, pose, colour);
  cairo_restore(cr);
}

void addCharactersDrawers(DrawerTable& table) {
  table["shortOfCoins"] = drawShortOfCoins;
  table["who"] = drawWho;
  table["twinkle"] = drawTwinkle;
  table["snore"] = drawSnore;
  table["character"] = drawCharacter;
  table["titleScreen"] = drawTitleScreen;
  table["cloud"] = drawCloud;
}

} // namespace generator
