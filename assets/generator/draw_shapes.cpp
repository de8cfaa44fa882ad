// The common shapes: scene backgrounds, panels, buttons, badges, coins, cards and frames.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "families.hpp"
#include "paint.hpp"

namespace generator {

namespace {

void drawScene(const Canvas& c) {
  cairo_t* cr = c.cr;
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, c.h);
  cairo_pattern_add_color_stop_rgb(sky, 0, lighter(c.color, 0.3).r, lighter(c.color, 0.3).g,
                                   lighter(c.color, 0.3).b);
  cairo_pattern_add_color_stop_rgb(sky, 1, c.color.r, c.color.g, c.color.b);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  // Soft rounded hills at the bottom and a few clouds give the eye depth without detail.
  setColor(cr, darker(c.color, 0.15), 0.6);
  for (int i = 0; i < 4; ++i) {
    cairo_arc(cr, c.w * (0.1 + 0.3 * i), c.h + 40, c.w * 0.22, kPi, 2 * kPi);
    cairo_fill(cr);
  }
  setColor(cr, kWhite, 0.5);
  for (int i = 0; i < 3; ++i) {
    double x = c.w * (0.2 + 0.3 * i), y = c.h * (0.18 + 0.06 * (i % 2));
    cairo_arc(cr, x, y, 26, 0, 2 * kPi);
    cairo_arc(cr, x + 30, y - 10, 30, 0, 2 * kPi);
    cairo_arc(cr, x + 62, y, 24, 0, 2 * kPi);
    cairo_fill(cr);
  }
  if (c.shape == "title") { // the title screen shows its name large, above the play button
    // Both stay above the play button, which reaches up to a third of the height.
    fitText(cr, c.label, c.w / 2, c.h * 0.14, c.w * 0.8, c.h * 0.14, darker(c.color, 0.6));
    fitText(cr, c.sub, c.w / 2, c.h * 0.255, c.w * 0.5, c.h * 0.055, darker(c.color, 0.5));
    return;
  }
  // The scene's name (label=) is for whoever reads the pack: the child sees no words.
}

void drawPanel(const Canvas& c) {
  double m = std::max(2.0, std::min(c.w, c.h) * 0.04);
  roundRect(c.cr, m, m, c.w - 2 * m, c.h - 2 * m, std::min(c.w, c.h) * 0.12);
  fillStroke(c.cr, c.color, darker(c.color, 0.45), m);
  fitText(c.cr, c.label, c.w / 2, c.h / 2, c.w * 0.8, c.h * 0.4, textOn(c.color));
}

void drawOutline(const Canvas& c) {
  double m = 6;
  roundRect(c.cr, m, m, c.w - 2 * m, c.h - 2 * m, 22);
  setColor(c.cr, c.color);
  cairo_set_line_width(c.cr, 10);
  cairo_stroke(c.cr);
}

void drawButton(const Canvas& c) {
  cairo_t* cr = c.cr;
  cairo_save(cr);
  scaleAbout(cr, c.w / 2, c.h / 2, motionScale(c));
  double m = std::max(2.0, std::min(c.w, c.h) * 0.06);
  double drop = c.selected ? m * 0.6 : 0;
  Rgb face = pressed(c, c.color);
  if (!c.selected) { // a shadow under a raised button; a pressed one sits on it
    roundRect(cr, m, m * 1.8, c.w - 2 * m, c.h - 2.6 * m, c.h * 0.25);
    setColor(cr, darker(c.color, 0.6), 0.8);
    cairo_fill(cr);
  }
  roundRect(cr, m, m + drop, c.w - 2 * m, c.h - 2.6 * m, c.h * 0.25);
  fillStroke(cr, face, darker(face, 0.45), m * 0.7);
  if (c.frames > 0) { // a shine that runs across a living button
    cairo_save(cr);
    roundRect(cr, m, m + drop, c.w - 2 * m, c.h - 2.6 * m, c.h * 0.25);
    cairo_clip(cr);
    setColor(cr, kWhite, 0.35);
    double x = -c.w * 0.2 + c.t * c.w * 1.3;
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + c.w * 0.12, 0);
    cairo_line_to(cr, x - c.w * 0.05, c.h);
    cairo_line_to(cr, x - c.w * 0.17, c.h);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  const double middle = (c.h - 1.6 * m) / 2 + m * 0.6 + drop;
  if (c.icon.empty()) {
    fitText(cr, c.label, c.w / 2, middle, c.w * 0.78, c.h * 0.5, textOn(face));
  } else if (c.label.empty()) {
    drawIcon(cr, c.icon, c.w / 2, middle, std::min(c.w * 0.6, c.h * 0.62), textOn(face));
  } else { // a price: the coin, then its number
    const double size = c.h * 0.56;
    drawIcon(cr, c.icon, m + size * 0.75, middle, size, textOn(face));
    const double left = m + size * 1.4;
    fitText(cr, c.label, (left + c.w - m * 1.5) / 2, middle, c.w - m * 1.5 - left, c.h * 0.5,
            textOn(face));
  }
  cairo_restore(cr);
}

void drawRound(const Canvas& c) {
  cairo_t* cr = c.cr;
  if (c.shape == "top") { // a tall touch area whose button shows only in its top strip
    Rgb face = pressed(c, c.color);
    double strip = std::min(c.h, c.w * 0.5), drop = c.selected ? 2 : 0;
    roundRect(cr, 3, 3 + drop, c.w - 6, strip - 6, strip / 2);
    fillStroke(cr, face, darker(face, 0.45), 3);
    if (!drawIcon(cr, c.icon, c.w / 2, strip / 2 + drop, strip * 0.7, textOn(face)))
      fitText(cr, c.label, c.w / 2, strip / 2 + drop, c.w * 0.5, strip * 0.55, textOn(face));
    return;
  }
  double r = std::min(c.w, c.h) / 2 * 0.94 - 1; // room for the outline
  Rgb face = pressed(c, c.color);
  double drop = c.selected ? r * 0.04 : 0;
  cairo_arc(cr, c.w / 2, c.h / 2 + drop, r, 0, 2 * kPi);
  fillStroke(cr, face, darker(face, 0.45), std::max(2.0, r * 0.08));
  if (c.shape == "play") { // the title's play button: a picture only, nothing to read
    setColor(cr, kWhite);
    cairo_move_to(cr, c.w / 2 - r * 0.32, c.h / 2 - r * 0.52 + drop);
    cairo_line_to(cr, c.w / 2 + r * 0.56, c.h / 2 + drop);
    cairo_line_to(cr, c.w / 2 - r * 0.32, c.h / 2 + r * 0.52 + drop);
    cairo_close_path(cr);
    cairo_fill(cr);
    return;
  }
  if (c.label == "PLAY") { // the play triangle, large enough for a small finger
    setColor(cr, kWhite);
    cairo_move_to(cr, c.w / 2 - r * 0.3, c.h / 2 - r * 0.45 + drop);
    cairo_line_to(cr, c.w / 2 + r * 0.5, c.h / 2 + drop);
    cairo_line_to(cr, c.w / 2 - r * 0.3, c.h / 2 + r * 0.45 + drop);
    cairo_close_path(cr);
    cairo_fill(cr);
    fitText(cr, c.label, c.w / 2, c.h / 2 + r * 0.72 + drop, r, r * 0.2, kWhite);
  } else if (!drawIcon(cr, c.icon, c.w / 2, c.h / 2 + drop, r * 1.2, textOn(face))) {
    fitText(cr, c.label, c.w / 2, c.h / 2 + drop, r * 1.3, r * 0.9, textOn(face));
  }
}

void drawBadge(const Canvas& c) {
  Rgb face = pressed(c, c.color);
  roundRect(c.cr, 3, 3, c.w - 6, c.h - 6, c.h * 0.2);
  fillStroke(c.cr, face, kWhite, 4);
  if (!drawIcon(c.cr, c.icon, c.w / 2, c.h / 2, c.h * 0.72, textOn(face)))
    fitText(c.cr, c.label, c.w / 2, c.h / 2, c.w * 0.8, c.h * 0.5, textOn(face));
}

void drawGlyph(const Canvas& c) {
  fitText(c.cr, c.label, c.w / 2, c.h / 2, c.w * 0.92, c.h * 0.86, c.color);
}

// A train's card: its engine in its colour, and its price in coins when it has one
// (the train's name, label=, is for whoever reads the pack).
void drawCard(const Canvas& c) {
  cairo_t* cr = c.cr;
  roundRect(cr, 4, 4, c.w - 8, c.h - 8, 24);
  fillStroke(cr, lighter(c.color, 0.55), c.color, 8);
  const std::string& price = c.entry.attribute("price");
  const double size = c.h * 0.7;
  if (price.empty()) {
    drawIcon(cr, c.icon, c.w / 2, c.h / 2, size, c.color);
    return;
  }
  drawIcon(cr, c.icon, c.w * 0.22, c.h / 2, size, c.color);
  drawIcon(cr, "coin", c.w * 0.44, c.h / 2, size * 0.8, kWhite);
  fitText(cr, price, c.w * 0.7, c.h / 2, c.w * 0.4, c.h * 0.5, darker(c.color, 0.3));
}

void drawCoin(const Canvas& c) {
  cairo_t* cr = c.cr;
  double r = c.label.empty() ? std::min(c.w, c.h) / 2 - 2 : std::min(c.h / 2 - 4, c.w * 0.16);
  double cx = c.label.empty() ? c.w / 2 : r + 6;
  cairo_arc(cr, cx, c.h / 2, r, 0, 2 * kPi);
  fillStroke(cr, c.color, darker(c.color, 0.4), std::max(1.5, r * 0.12));
  {
    UnlistedLabels partOfTheCoin;
    fitText(cr, "C", cx, c.h / 2, r, r * 1.1, darker(c.color, 0.5));
  }
  if (c.label.empty()) return;
  double left = cx + r + 8, width = c.w - left - 6;
  if (c.sub.empty()) {
    fitText(cr, c.label, left + width / 2, c.h / 2, width, c.h * 0.45, kInk);
  } else {
    fitText(cr, c.label, left + width / 2, c.h * 0.32, width, c.h * 0.3, kInk);
    fitText(cr, c.sub, left + width / 2, c.h * 0.68, width, c.h * 0.3, kInk);
  }
}

void drawRing(const Canvas& c) {
  double r = std::min(c.w, c.h) / 2 - 6;
  cairo_arc(c.cr, c.w / 2, c.h / 2, r, 0, 2 * kPi);
  setColor(c.cr, c.color, 0.9);
  cairo_set_line_width(c.cr, 10);
  cairo_stroke(c.cr);
  cairo_arc(c.cr, c.w / 2, c.h / 2, 6, 0, 2 * kPi);
  cairo_fill(c.cr);
}

void drawSwatch(const Canvas& c) {
  roundRect(c.cr, 4, 4, c.w - 8, c.h - 8, 14);
  fillStroke(c.cr, c.color, luminance(c.color) > 0.8 ? Rgb{0.5, 0.5, 0.5} : kWhite, 5);
}

// A picture alone, where a short word stood.
void drawIconPicture(const Canvas& c) {
  drawIcon(c.cr, c.icon, c.w / 2, c.h / 2, std::min(c.w, c.h) * 0.9, c.color);
}

void drawBubble(const Canvas& c) {
  cairo_t* cr = c.cr;
  Rgb line{0.35, 0.35, 0.4};
  if (c.shape == "left") { // the speaker stands below and to the left
    double tail = c.h * 0.18, base = c.h - 4 - tail, x = c.w * 0.2;
    roundRect(cr, 4, 4, c.w - 8, c.h - 8 - tail, c.h * 0.2);
    cairo_move_to(cr, x - 18, base - 2);
    cairo_line_to(cr, x - 26, c.h - 4);
    cairo_line_to(cr, x + 18, base - 2);
  } else { // the speaker stands to the right
    double tail = 30, edge = c.w - 4 - tail;
    roundRect(cr, 4, 4, edge - 4, c.h - 8, c.h * 0.2);
    cairo_move_to(cr, edge - 2, c.h * 0.45);
    cairo_line_to(cr, c.w - 4, c.h * 0.62);
    cairo_line_to(cr, edge - 2, c.h * 0.7);
  }
  fillStroke(cr, c.color, line, 4);
}

void drawRail(const Canvas& c) {
  cairo_t* cr = c.cr;
  setColor(cr, c.color);
  for (double x = 8; x < c.w; x += 22) {
    cairo_rectangle(cr, x, c.h * 0.2, 8, c.h * 0.6);
    cairo_fill(cr);
  }
  setColor(cr, {0.45, 0.45, 0.5});
  cairo_rectangle(cr, 0, c.h * 0.3, c.w, 4);
  cairo_rectangle(cr, 0, c.h * 0.62, c.w, 4);
  cairo_fill(cr);
}

// A frame of the given thickness with a see-through middle.
void drawFrame(const Canvas& c) {
  cairo_t* cr = c.cr;
  // The name in the top band; the sides stay thin, so what the scene puts near the edges
  // (the money on the right, the dress button on the left) sits inside the frame.
  double band = 36, side = 16;
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(cr, 0, 0, c.w, c.h);
  roundRect(cr, side, band, c.w - 2 * side, c.h - band - side, 24);
  setColor(cr, c.color);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  roundRect(cr, side, band, c.w - 2 * side, c.h - band - side, 24);
  setColor(cr, lighter(c.color, 0.5));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

} // namespace

void addShapesDrawers(DrawerTable& table) {
  table["scene"] = drawScene;
  table["panel"] = drawPanel;
  table["outline"] = drawOutline;
  table["button"] = drawButton;
  table["round"] = drawRound;
  table["badge"] = drawBadge;
  table["glyph"] = drawGlyph;
  table["card"] = drawCard;
  table["coin"] = drawCoin;
  table["ring"] = drawRing;
  table["swatch"] = drawSwatch;
  table["icon"] = drawIconPicture;
  table["bubble"] = drawBubble;
  table["rail"] = drawRail;
  table["frame"] = drawFrame;
}

} // namespace generator
