#pragma once
// Draws the placeholder pictures with Cairo: shapes, colours and large labels that say
// what each thing is, so the game can be played and tested before the real art exists.

#include <string>
#include <vector>

#include "assets/manifest.hpp"

namespace generator {

// Where a picture's label was written, in the picture's pixels (origin top left), so a
// check can find the labels the game's layout cuts off or covers.
struct LabelBox {
  std::string text;
  double x = 0, y = 0, w = 0, h = 0;
};

// Writes the picture of one manifest entry (a picture, or one frame of an animation) as a
// PNG file and says where its labels went. Returns false and fills error when it cannot
// be written.
bool drawPicture(const assets::ManifestEntry& entry, const std::string& file,
                 std::vector<LabelBox>& labels, std::string& error);

// The file beside trainGame/ that lists every label of the pack: one line each,
// "PATH<tab>X Y W H<tab>TEXT".
constexpr const char* kLabelListFile = "placeholder-labels.txt";

// The small pictures a particle effect draws its particles with.
bool drawParticleTexture(const std::string& name, const std::string& file, std::string& error);

} // namespace generator
