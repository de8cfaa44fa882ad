/*
 * Judges picture files by their headers, without decoding a pixel. notARegularFile and
 * pictureProblem answer with a phrase for a message, and an empty string means no objection.
 * pictureProblem asks notARegularFile first, then opens the path, recognises the format by its
 * leading bytes and holds the declared size against kLargestPictureSide; a JPEG goes through
 * jpegSize, as its size has no fixed place. pngIsWhole works apart from these and follows a PNG's
 * chunks to the end of the file.
 */
#include "engine/picture_limits.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {

namespace {

std::string describeKind(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory, not a file";
  if (S_ISFIFO(mode)) return "is a named pipe (FIFO), not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  return "is not a regular file";
}

// Reads up to `count` bytes from the start; a regular file never blocks.
std::vector<unsigned char> readHead(int fd, size_t count) {
  std::vector<unsigned char> head(count);
  size_t got = 0;
  // One read may return less than asked, so it repeats until `count` or the end of the file. An
  // error also ends it, leaving a shorter result: callers check the size before indexing.
  while (got < count) {
    const ssize_t read = ::read(fd, head.data() + got, count - got);
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<size_t>(read);
  }
  head.resize(got);
  return head;
}

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t bigEndian(const unsigned char* bytes, int width) {
  uint32_t value = 0;
  for (int i = 0; i < width; ++i) value = (value << 8) | bytes[i];
  return value;
}

uint32_t bigEndian(const std::vector<unsigned char>& bytes, size_t at, int width) {
  return bigEndian(bytes.data() + at, width);
}

uint32_t littleEndian(const std::vector<unsigned char>& bytes, size_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<size_t>(i)];
  return value;
}

struct Size {
  bool known = false;
  uint32_t width = 0, height = 0;
};

// JPEG keeps its size in the first start-of-frame segment, after any number of others.
Size jpegSize(int fd) {
  const auto head = readHead(fd, 256 * 1024);
  // Past the two bytes of the start marker, which pictureProblem has already matched.
  size_t at = 2;
  // The furthest byte read below is at + 8, so this bound keeps each access inside `head`. A frame
  // header beyond the bytes read leaves the size unknown.
  while (at + 9 < head.size()) {
    if (head[at] != 0xff) return {};
    const unsigned char marker = head[at + 1];
    // Fill bytes of 0xff may precede a marker; moving one byte lets the last of them pair with it.
    if (marker == 0xff) {
      ++at;
      continue;
    }
    const uint32_t length = bigEndian(head, at + 2, 2);
    // 0xc4, 0xc8 and 0xcc fall in the range but are Huffman tables, a reserved marker and
    // arithmetic coding settings.
    const bool startOfFrame =
        marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    // Height is stored before width, after the marker, the length and a precision byte.
    if (startOfFrame) return {true, bigEndian(head, at + 7, 2), bigEndian(head, at + 5, 2)};
    // The length counts its own two bytes but not the marker: 16 moves `at` by 18.
    if (length < 2) return {};
    at += 2 + length;
  }
  return {};
}

} // namespace

std::string notARegularFile(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return "does not exist";
  if (S_ISLNK(status.st_mode)) {
    // lstat described the link itself; stat overwrites `status` with the target, which the last
    // line then judges.
    if (stat(path.c_str(), &status) != 0) {
      if (errno == ELOOP) return "is a symbolic link that loops";
      if (errno == ENOENT) return "is a symbolic link to nothing (its target does not exist)";
      return std::string("is a symbolic link that cannot be followed: ") + std::strerror(errno);
    }
  }
  return S_ISREG(status.st_mode) ? std::string() : describeKind(status.st_mode);
}

std::string pictureProblem(const std::string& path) {
  if (std::string kind = notARegularFile(path); !kind.empty()) return "the file " + kind;
  // Opened without blocking, in case the path changed into a FIFO since the look above.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::string("cannot be opened: ") + std::strerror(errno);
  struct stat status {};
  // Asks the open descriptor, so the answer is about the very file that gets read.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return "the file is not a regular file";
  }
  const auto head = readHead(fd, 32);
  Size size;
  if (head.size() >= 24 && std::memcmp(head.data(), kPngSignature, 8) == 0 &&
      std::memcmp(head.data() + 12, "IHDR", 4) == 0) {
    size = {true, bigEndian(head, 16, 4), bigEndian(head, 20, 4)};
  } else if (head.size() >= 10 && (std::memcmp(head.data(), "GIF87a", 6) == 0 ||
                                   std::memcmp(head.data(), "GIF89a", 6) == 0)) {
    size = {true, littleEndian(head, 6, 2), littleEndian(head, 8, 2)};
  } else if (head.size() >= 26 && head[0] == 'B' && head[1] == 'M') {
    // Rows stored top down have a negative height.
    const auto height = static_cast<int32_t>(littleEndian(head, 22, 4));
    // Negated in 64 bits because -2147483648 has no positive counterpart in 32.
    size = {true, littleEndian(head, 18, 4),
            static_cast<uint32_t>(height < 0 ? -static_cast<int64_t>(height) : height)};
  } else if (head.size() >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff) {
    // readHead continues from the descriptor's position, which the first call moved.
    lseek(fd, 0, SEEK_SET);
    size = jpegSize(fd);
  } else {
    close(fd);
    return head.size() < 8 ? "the file is too short to be a picture"
                           : "the file is not a PNG, JPEG, GIF or BMP picture";
  }
  close(fd);
  if (!size.known) return "the picture's header gives no size";
  if (size.width == 0 || size.height == 0)
    return "the picture's header declares " + std::to_string(size.width) + "x" +
           std::to_string(size.height) + " pixels";
  const uint32_t limit = kLargestPictureSide;
  if (size.width > limit || size.height > limit)
    return "the picture declares " + std::to_string(size.width) + "x" +
           std::to_string(size.height) + " pixels, more than the " + std::to_string(limit) +
           " a side the game decodes";
  return {};
}

// `width` and `height` are set once the header chunk is read, so they may change even when the
// result is false.
bool pngIsWhole(const std::string& path, int& width, int& height) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool whole = false;
  unsigned char head[16];
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && pread(fd, head, 8, 0) == 8 &&
      std::memcmp(head, kPngSignature, 8) == 0) {
    const off_t end = info.st_size;
    off_t at = 8;
    // A picture has a handful of chunks; a file of thousands is left to the decoder.
    for (int chunk = 0; chunk < 4096 && at + 12 <= end; ++chunk) {
      // Sixteen bytes hold the length, the type and, in IHDR, both sides. Twelve are enough, as an
      // empty IEND at the file's end has no more.
      if (pread(fd, head, 16, at) < 12) break;
      const off_t length = bigEndian(head, 4);
      const bool headerChunk = std::memcmp(head + 4, "IHDR", 4) == 0;
      // IHDR must come first and only there. The 12 is the length, type and checksum around the
      // data.
      if ((chunk == 0) != headerChunk || length > end - at - 12) break;
      if (headerChunk) {
        if (length != 13) break;
        width = static_cast<int>(bigEndian(head + 8, 4));
        height = static_cast<int>(bigEndian(head + 12, 4));
      }
      // From 8, the 13-byte IHDR leads to 33.
      at += 12 + length;
      if (std::memcmp(head + 4, "IEND", 4) == 0) {
        // Bytes after IEND make the answer false, as does a side too large for int, which turns
        // negative.
        whole = at == end && width > 0 && height > 0;
        break;
      }
    }
  }
  close(fd);
  return whole;
}

} // namespace engine
