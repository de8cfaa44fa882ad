#pragma once
// Checks an artist's asset folder against the manifest before anyone plays with it.
//
// For every scene it prints the files that are missing or unreadable, and the pictures
// whose size is off from the manifest's by more than the tolerance below. Missing and
// unreadable files fail the check (the game would log "image not found" or stay silent);
// a different size only warns, because the game still runs, but the hit tests use the
// pictures' boxes, so a warned picture may be hard to tap or drop on. Frames of one
// animation that differ in size from its first frame are warned about too: the engine cuts
// every frame to the first frame's size.

#include <ostream>
#include <string>
#include <vector>

#include "assets/manifest.hpp"

namespace assets {

// A picture's width or height may differ from the manifest's by this share (10 %), and by
// at least 2 points, before it is reported.
constexpr double kSizeTolerance = 0.10;
constexpr int kSizeTolerancePoints = 2;

bool sizeWithinTolerance(int expected, int actual);

// root is the folder that holds trainGame/. Returns 0 when nothing required is missing or
// unreadable, 1 otherwise.
int checkAssets(const std::string& root, std::ostream& out);
int checkAssets(const std::string& root, const std::vector<ManifestEntry>& entries,
                std::ostream& out);

// The folder this build writes the placeholder pack to (it holds trainGame/).
std::string builtPackRoot();

// Width and height of a PNG file from its header; false if it is not a readable PNG.
bool readPngSize(const std::string& file, int& width, int& height);

} // namespace assets
