// A red steam engine on a sky-blue rounded square: the game's icon on a tablet's home screen.
// Drawn at each size rather than scaled, so the small one stays crisp.

#include "web_icons.hpp"

#include <cairo.h>

#include "paint.hpp"

namespace generator {
namespace {

void drawEngine(cairo_t* cr, double s) {
  const Rgb sky{0.37, 0.71, 0.91}, grass{0.65, 0.84, 0.44}, red{0.84, 0.22, 0.2};
  const Rgb dark{0.2, 0.2, 0.25}, yellow{1, 0.82, 0.25};
  // The rounded square leaves room for the platforms' masks (a safe zone of about 80 %).
  roundRect(cr, 0, 0, s, s, s * 0.18);
  setColor(cr, sky);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, s * 0.72, s, s * 0.28);
  setColor(cr, grass);
  cairo_fill(cr);
  // Boiler, cab and roof.
  roundRect(cr, s * 0.2, s * 0.42, s * 0.38, s * 0.22, s * 0.04);
  fillStroke(cr, red, darker(red), s * 0.012);
  roundRect(cr, s * 0.56, s * 0.3, s * 0.24, s * 0.34, s * 0.03);
  fillStroke(cr, red, darker(red), s * 0.012);
  roundRect(cr, s * 0.52, s * 0.26, s * 0.32, s * 0.06, s * 0.02);
  fillStroke(cr, dark, dark, s * 0.01);
  roundRect(cr, s * 0.61, s * 0.35, s * 0.14, s * 0.12, s * 0.02);
  fillStroke(cr, yellow, darker(yellow), s * 0.01);
  // Chimney with a puff of steam.
  cairo_rectangle(cr, s * 0.26, s * 0.28, s * 0.07, s * 0.15);
  setColor(cr, dark);
  cairo_fill(cr);
  cairo_arc(cr, s * 0.3, s * 0.2, s * 0.06, 0, 2 * kPi);
  cairo_arc(cr, s * 0.38, s * 0.15, s * 0.045, 0, 2 * kPi);
  setColor(cr, kWhite, 0.9);
  cairo_fill(cr);
  // Wheels.
  for (double x : {0.3, 0.48, 0.68}) {
    cairo_arc(cr, s * x, s * 0.68, s * 0.07, 0, 2 * kPi);
    fillStroke(cr, dark, kWhite, s * 0.012);
  }
}

bool drawIcon(int size, const std::string& file, std::string& error) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  drawEngine(cr, size);
  cairo_destroy(cr);
  const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = file + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

} // namespace

bool drawWebIcons(const std::string& folder, std::string& error) {
  for (int size : {192, 512})
    if (!drawIcon(size, folder + "/icon-" + std::to_string(size) + ".png", error)) return false;
  return true;
}

} // namespace generator
