#pragma once
// The art's pictures decoded without libpng: a large background is inflated in one go by
// libdeflate and its rows unfiltered in place, in about a third of libpng's time, so a scene of
// many pictures is whole sooner. Only the kind of PNG the art is drawn in is read here (8 bits a
// channel, RGB or RGBA, not interlaced); anything else, or anything damaged, is left to SDL_image,
// which decodes it or says why it cannot.

#include <SDL.h>
#include <string>

namespace engine {

// The picture as a fresh RGBA32 surface, or nullptr when this reader does not take the file
// (another kind of PNG, something else under a picture's name, a file cut short or damaged).
SDL_Surface* decodePngQuickly(const std::string& path);

} // namespace engine
