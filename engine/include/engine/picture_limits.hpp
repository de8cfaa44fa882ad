#pragma once
// What the game refuses to open as art before any decoder sees it: anything that is not a
// regular file (a FIFO would block the reading thread for ever), and pictures whose header
// declares more pixels than any screen of the game needs (a few kilobytes can declare
// gigabytes of pixels, and the decoder would try to hold them all).

#include <string>

namespace engine {

// The longest side a picture may have. The largest art of the game is a little over
// 2048 points wide; twice that leaves room for sharper art, and a picture at the limit
// still decodes into 64 MB.
inline constexpr int kLargestPictureSide = 4096;

// Why the path is not a regular file the game can open ("is a directory, not a file",
// "is a symbolic link that loops"), or "" when it is one.
std::string notARegularFile(const std::string& path);

// Why the picture at the path must not be decoded, read from its header only, or "" when it
// may be. The reason names the size the header declares, or what the file is instead.
std::string pictureProblem(const std::string& path);

// Whether the file is a PNG of whole chunks from its signature to its end chunk, which ends
// the file, and its size from its header chunk: a file cut short, or one that is something else
// under a picture's name, is not. What the chunks hold only decoding tells.
bool pngIsWhole(const std::string& path, int& width, int& height);

} // namespace engine
