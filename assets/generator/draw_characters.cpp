// The animal friends who ride the train and play in the mini-games.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "families.hpp"
#include "paint.hpp"

namespace generator {

namespace {

// ---- Characters -----------------------------------------------------------------------

// An animal friend: body and head in its colour, ears, face, and its name underneath.
// The motion decides the pose of each frame, so every animation is seen to play.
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
  // The name stands a little above the picture's bottom, which some scenes put at the
  // screen's edge.
  double nameHeight = std::max(16.0, c.h * 0.15), margin = std::max(2.0, c.h * 0.05);
  double areaH = c.h - nameHeight - margin - 2;
  // An arm reaches 0.56 units from the middle, and a shake moves the figure by 6% of the
  // width: at most 0.72 of the width keeps both hands inside the picture.
  double unit = std::min(c.w * 0.72, areaH * 0.78);
  double dx = 0, dy = 0, tilt = 0, arm = 0.35;
  bool eyesShut = false, happy = false, upset = false, cheering = false;
  // Every pose mixes the sine and the cosine of the frame's phase, so no two frames of a
  // loop look the same.
  double s = std::sin(2 * kPi * c.t), k = std::cos(2 * kPi * c.t);
  if (c.motion == "bounce") {
    dy = -std::abs(std::sin(2 * kPi * c.t)) * areaH * 0.08;
    tilt = 0.05 * k;
  } else if (c.motion == "blink") {
    dx = k * c.w * 0.03;
    dy = s * areaH * 0.025;
    eyesShut = c.frames > 0 && c.frame == c.frames / 2 + 1;
  } else if (c.motion == "wave") {
    arm = 1.1 + 0.5 * s;
    tilt = 0.05 * s;
    dx = k * c.w * 0.02;
  } else if (c.motion == "jump") {
    // The first frame doubles as the seated or standing picture, so it only smiles. The last
    // lands back in that pose: a scene may leave it standing under the still picture, and the
    // joy must leave with its moment.
    const bool landed = c.frame <= 1 || c.frame == c.frames;
    dy = landed ? 0 : -std::sin(kPi * c.done) * areaH * 0.14;
    happy = true;
    arm = landed ? 0.35 : 0.5 + 0.8 * c.done;
    cheering = !landed;
  } else if (c.motion == "shake") {
    // The first frame is also the standing picture of the luggage game: a calm face.
    dx = s * c.w * 0.06;
    tilt = 0.06 * k;
    upset = c.frame > 1;
  }
  double cx = c.w / 2 + dx, headR = unit * 0.28, bodyRx = unit * 0.32, bodyRy = unit * 0.3;
  double bodyCy = areaH - bodyRy - 2 + dy, headCy = bodyCy - bodyRy - headR * 0.7;
  Rgb line = darker(c.color, 0.55);

  cairo_save(cr);
  cairo_translate(cr, cx, bodyCy);
  cairo_rotate(cr, tilt);
  cairo_translate(cr, -cx, -bodyCy);
  // Arms: the right one carries the motion (a wave, or both up for joy).
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, unit * 0.09);
  setColor(cr, darker(c.color, 0.15));
  double shoulderY = bodyCy - bodyRy * 0.4;
  cairo_move_to(cr, cx + bodyRx * 0.8, shoulderY);
  cairo_line_to(cr, cx + bodyRx * 0.8 + std::cos(-arm) * unit * 0.3,
                shoulderY + std::sin(-arm) * unit * 0.3);
  double leftArm = happy && c.frame > 1 ? arm : 0.35;
  cairo_move_to(cr, cx - bodyRx * 0.8, shoulderY);
  cairo_line_to(cr, cx - bodyRx * 0.8 - std::cos(-leftArm) * unit * 0.3,
                shoulderY + std::sin(-leftArm) * unit * 0.3);
  cairo_stroke(cr);
  // Body, ears and head.
  cairo_save(cr);
  cairo_translate(cr, cx, bodyCy);
  cairo_scale(cr, bodyRx, bodyRy);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  fillStroke(cr, c.color, line, std::max(1.5, unit * 0.025));
  cairo_save(cr);
  cairo_translate(cr, cx, bodyCy + bodyRy * 0.1);
  cairo_scale(cr, bodyRx * 0.6, bodyRy * 0.6);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  setColor(cr, lighter(c.color, 0.55));
  cairo_fill(cr);
  for (double side : {-1.0, 1.0}) {
    cairo_arc(cr, cx + side * headR * 0.7, headCy - headR * 0.75, headR * 0.32, 0, 2 * kPi);
    fillStroke(cr, c.color, line, std::max(1.5, unit * 0.02));
  }
  cairo_arc(cr, cx, headCy, headR, 0, 2 * kPi);
  fillStroke(cr, c.color, line, std::max(1.5, unit * 0.025));
  // Face.
  double eyeY = headCy - headR * 0.12, eyeDx = headR * 0.38, eyeR = std::max(1.5, headR * 0.13);
  setColor(cr, kInk);
  cairo_set_line_width(cr, std::max(1.2, headR * 0.08));
  for (double side : {-1.0, 1.0}) {
    double ex = cx + side * eyeDx;
    if (eyesShut || happy) {
      cairo_move_to(cr, ex - eyeR, eyeY);
      cairo_line_to(cr, ex + eyeR, eyeY);
      cairo_stroke(cr);
    } else if (upset) {
      cairo_move_to(cr, ex - eyeR, eyeY - eyeR);
      cairo_line_to(cr, ex + eyeR, eyeY + eyeR);
      cairo_move_to(cr, ex + eyeR, eyeY - eyeR);
      cairo_line_to(cr, ex - eyeR, eyeY + eyeR);
      cairo_stroke(cr);
    } else {
      setColor(cr, kWhite);
      cairo_arc(cr, ex, eyeY, eyeR * 1.5, 0, 2 * kPi);
      cairo_fill(cr);
      setColor(cr, kInk);
      cairo_arc(cr, ex, eyeY, eyeR, 0, 2 * kPi);
      cairo_fill(cr);
    }
  }
  double mouthY = headCy + headR * 0.38;
  if (upset)
    cairo_arc_negative(cr, cx, mouthY + headR * 0.2, headR * 0.25, -0.3, -kPi + 0.3);
  else
    cairo_arc(cr, cx, mouthY - headR * 0.15, headR * (happy ? 0.35 : 0.25), 0.3, kPi - 0.3);
  cairo_stroke(cr);
  cairo_restore(cr);
  // Joy and trouble are also spelt out, for testers who look at a still frame.
  if (cheering) fitText(cr, "YAY", c.w * 0.82, c.h * 0.1, c.w * 0.3, c.h * 0.1, {0.2, 0.65, 0.2});
  if (upset) fitText(cr, "X", c.w * 0.85, c.h * 0.1, c.w * 0.2, c.h * 0.12, {0.85, 0.1, 0.1});
  // The name, always in the same place, so it reads while the figure moves.
  roundRect(cr, 2, c.h - nameHeight - margin, c.w - 4, nameHeight, nameHeight / 2);
  fillStroke(cr, kWhite, line, 1.5);
  fitText(cr, c.label, c.w / 2, c.h - nameHeight / 2 - margin, c.w * 0.9, nameHeight * 0.78,
          darker(c.color, 0.35));
}

} // namespace

void addCharactersDrawers(DrawerTable& table) { table["character"] = drawCharacter; }

} // namespace generator
