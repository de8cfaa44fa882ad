/*
 * Turns a manifest entry into a PNG by looking up a drawing routine by name and handing it a
 * canvas with the entry's attributes and frame timing. Labels do not come back through the canvas:
 * they are gathered between beginLabels() and takeLabels(), so the drawer must run between the
 * two. Particle textures skip the table and are painted directly.
 */
#include "draw.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "families.hpp"
#include "paint.hpp"

namespace generator {

namespace {

// Filled on the first call and then reused. addCharactersDrawers() assigns by name, so it replaces
// a drawer of the same name added before it.
const DrawerTable& drawers() {
  static const DrawerTable table = [] {
    DrawerTable all;
    addShapesDrawers(all);
    addHubDrawers(all);
    addCharactersDrawers(all);
    addGamesDrawers(all);
    addPuzzleDrawers(all);
    addResultsDrawers(all);
    addParentsDrawers(all);
    return all;
  }();
  return table;
}

// Cairo keeps a failed creation's status in the surface, so that error also comes out here. On
// success error is left untouched.
bool writeSurface(cairo_surface_t* surface, const std::string& file, std::string& error) {
  cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot write ") + file + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

} // namespace

bool drawPicture(const assets::ManifestEntry& entry, const std::string& file,
                 std::vector<LabelBox>& labels, std::string& error) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, entry.width, entry.height);
  cairo_t* cr = cairo_create(surface);
  int frames = entry.frameCount;
  int frame = frames > 0 ? entry.number : 0;
  // The last two values are the frame's clocks. The loop clock stops short of 1, so a loop does
  // not show its first picture twice; the other reaches 1 on the last frame. Frame 4 of 15 gives
  // 3/15 = 0.2 and 3/14, about 0.21. A still picture gets 0 and 1.
  Canvas canvas{cr,
                entry,
                double(entry.width),
                double(entry.height),
                parseColor(entry.attribute("color"), {0.6, 0.6, 0.65}),
                entry.attribute("label"),
                entry.attribute("sub"),
                entry.attribute("shape"),
                entry.attribute("motion"),
                entry.attribute("icon"),
                entry.hasFlag("selected"),
                frame,
                frames,
                frames > 0 ? double(frame - 1) / frames : 0.0,
                frames > 1 ? double(frame - 1) / (frames - 1) : 1.0};
  auto drawer = drawers().find(entry.attribute("draw", "panel"));
  if (drawer == drawers().end()) {
    error = "line " + std::to_string(entry.line) + ": no drawing named '" +
            entry.attribute("draw") + "'";
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return false;
  }
  // Checked before drawing, so an unknown icon writes no file and leaves labels unchanged.
  if (!canvas.icon.empty() && !isIcon(canvas.icon)) {
    error = "line " + std::to_string(entry.line) + ": no icon named '" + canvas.icon + "'";
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return false;
  }
  beginLabels();
  drawer->second(canvas);
  labels = takeLabels();
  cairo_destroy(cr);
  bool written = writeSurface(surface, file, error);
  cairo_surface_destroy(surface);
  return written;
}

// A name containing "star" anywhere gets a 64-pixel star, any other a 32-pixel round glow.
bool drawParticleTexture(const std::string& name, const std::string& file, std::string& error) {
  const int size = name.find("star") != std::string::npos ? 64 : 32;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  // White, so the effect's start and finish colours tint it.
  cairo_pattern_t* glow =
      cairo_pattern_create_radial(size / 2.0, size / 2.0, 0, size / 2.0, size / 2.0, size / 2.0);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
  if (size == 64) {
    starPath(cr, size / 2.0, size / 2.0 + 2, size / 2.0 - 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
  } else {
    cairo_set_source(cr, glow);
    cairo_paint(cr);
  }
  cairo_pattern_destroy(glow);
  cairo_destroy(cr);
  bool written = writeSurface(surface, file, error);
  cairo_surface_destroy(surface);
  return written;
}

} // namespace generator
