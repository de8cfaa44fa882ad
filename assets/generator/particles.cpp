/*
 * Turns a manifest entry into a particle property list. The entry's style picks a row of fixed
 * numbers, its colour and texture are added, and the values are gathered as ready-made XML text in
 * one sorted map before being written out. An unknown style is reported before the output file is
 * touched.
 */
#include "particles.hpp"

#include <fstream>
#include <map>
#include <sstream>

namespace generator {

namespace {

// The table below fills this by position, so a field that is moved or added here must be moved or
// added in each row too.
struct Effect {
  int maxParticles;
  double duration; // seconds; -1 emits for ever
  double lifespan, lifespanVariance;
  double speed, speedVariance;
  double gravityY;
  double startSize, finishSize;
  double spreadX, spreadY; // how far from the centre particles are born
};

// A burst lasts about a second in all: emission plus the particles' life.
const std::map<std::string, Effect>& effects() {
  // Emission time plus particle life gives the length of an effect: "burst" takes 0.25 + 0.7 =
  // 0.95 seconds, before the variance in life.
  static const std::map<std::string, Effect> table = {
      {"burst", {40, 0.25, 0.7, 0.2, 220, 60, -300, 40, 10, 10, 10}},
      {"small", {24, 0.2, 0.6, 0.15, 160, 50, -250, 30, 8, 6, 6}},
      {"big", {120, 0.6, 1.0, 0.3, 350, 100, -200, 50, 10, 100, 100}},
      {"endless", {40, -1, 1.5, 0.5, 60, 30, 0, 24, 4, 300, 200}},
  };
  return table;
}

// One colour channel from 0 to 1, where `at` is the index of its first hex digit: 1 for red, 3 for
// green, 5 for blue. In "#ff8000" index 3 reads "80", which is 128 / 255 = 0.502. Text of another
// length or without the '#' gives 1.0 for each channel, so white.
double channel(const std::string& color, size_t at) {
  if (color.size() != 7 || color[0] != '#') return 1.0;
  return std::stoi(color.substr(at, 2), nullptr, 16) / 255.0;
}

} // namespace

bool writeParticleFile(const assets::ManifestEntry& entry, const std::string& file,
                       std::string& error) {
  auto style = effects().find(entry.attribute("style", "burst"));
  if (style == effects().end()) {
    error = "line " + std::to_string(entry.line) + ": no particle style '" +
            entry.attribute("style") + "'";
    return false;
  }
  const Effect& e = style->second;
  std::string color = entry.attribute("color", "#ffffff");
  // An angle of 90 with a variance of 180 covers the full circle. Start and finish share the
  // entry's colour, and the alpha going from 1 to 0 makes the particles fade out. The start size
  // varies by a quarter, so 40 gets a variance of 10.
  std::map<std::string, double> reals = {
      {"duration", e.duration},
      {"particleLifespan", e.lifespan},
      {"particleLifespanVariance", e.lifespanVariance},
      {"angle", 90},
      {"angleVariance", 180},
      {"speed", e.speed},
      {"speedVariance", e.speedVariance},
      {"gravityx", 0},
      {"gravityy", e.gravityY},
      {"radialAcceleration", 0},
      {"radialAccelVariance", 0},
      {"tangentialAcceleration", 0},
      {"tangentialAccelVariance", 0},
      {"startParticleSize", e.startSize},
      {"startParticleSizeVariance", e.startSize * 0.25},
      {"finishParticleSize", e.finishSize},
      {"finishParticleSizeVariance", 0},
      {"rotationStart", 0},
      {"rotationStartVariance", 90},
      {"rotationEnd", 180},
      {"rotationEndVariance", 90},
      {"startColorRed", channel(color, 1)},
      {"startColorGreen", channel(color, 3)},
      {"startColorBlue", channel(color, 5)},
      {"startColorAlpha", 1},
      {"startColorVarianceRed", 0},
      {"startColorVarianceGreen", 0.1},
      {"startColorVarianceBlue", 0.1},
      {"startColorVarianceAlpha", 0},
      {"finishColorRed", channel(color, 1)},
      {"finishColorGreen", channel(color, 3)},
      {"finishColorBlue", channel(color, 5)},
      {"finishColorAlpha", 0},
      {"finishColorVarianceRed", 0},
      {"finishColorVarianceGreen", 0},
      {"finishColorVarianceBlue", 0},
      {"finishColorVarianceAlpha", 0},
      {"sourcePositionx", 0},
      {"sourcePositiony", 0},
      {"sourcePositionVariancex", e.spreadX},
      {"sourcePositionVariancey", e.spreadY},
  };
  // Kept apart from the reals because the property list marks the two kinds with different tags.
  std::map<std::string, int> integers = {
      {"maxParticles", e.maxParticles},
      {"emitterType", 0},
      {"blendFuncSource", 770},    // source alpha
      {"blendFuncDestination", 1}, // one: sparkles add up to light
  };
  // One key list in sorted order, so the file is the same on every build.
  std::map<std::string, std::string> values;
  for (const auto& [key, value] : reals) {
    std::ostringstream text;
    // Default stream formatting writes at most six significant digits and no trailing zeros: 0.25
    // stays "0.25" and 128 / 255 becomes "0.501961".
    text << value;
    values[key] = "<real>" + text.str() + "</real>";
  }
  for (const auto& [key, value] : integers)
    values[key] = "<integer>" + std::to_string(value) + "</integer>";
  values["textureFileName"] = "<string>" + entry.attribute("texture") + "</string>";

  std::ofstream out(file, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      << "<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, value] : values) out << "\t<key>" << key << "</key>\n\t" << value << "\n";
  out << "</dict>\n</plist>\n";
  // A file that could not be opened leaves the stream failed through all the writes above, so one
  // check at the end is enough to report it.
  if (!out) {
    error = "cannot write " + file;
    return false;
  }
  return true;
}

} // namespace generator
