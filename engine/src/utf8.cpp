/*
 * Turns UTF-8 bytes into code points and back, and finds letter boundaries. decode and
 * isWellFormed walk the text through letterAt, stepping by the length it reports; a malformed
 * sequence gives decode a replacement point and ends isWellFormed. letterStart and letterEnd look
 * only at continuation bytes and validate nothing.
 */
#include "engine/utf8.hpp"

#include <algorithm>

namespace engine::utf8 {

namespace {

// The letter that starts at `at`: its code point and length, or nothing well-formed.
struct Letter {
  char32_t point = kReplacement;
  // Malformed input still counts as one byte, so decode moves on and tries again at the very next
  // byte.
  size_t length = 1;
  bool wellFormed = false;
};

Letter letterAt(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1, true};
  size_t extra = 0;
  char32_t point = 0, lowest = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, point = lead & 0x1F, lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, point = lead & 0x0F, lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, point = lead & 0x07, lowest = 0x10000;
  } else {
    return {};
  }
  // The last byte needed is at + extra: a three-byte letter at 5 needs byte 7, so a text of 7
  // bytes cuts it short.
  if (at + extra >= text.size()) return {};
  for (size_t k = 1; k <= extra; ++k) {
    const char next = text[at + k];
    if (!continues(next)) return {};
    point = (point << 6) | (static_cast<unsigned char>(next) & 0x3F);
  }
  // Refuses overlong forms (C0 80 would give 0, below 0x80), surrogates and points past U+10FFFF.
  if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return {};
  return {point, extra + 1, true};
}

} // namespace

std::u32string decode(std::string_view text) {
  std::u32string points;
  for (size_t at = 0; at < text.size();) {
    const Letter letter = letterAt(text, at);
    points.push_back(letter.point);
    at += letter.length;
  }
  return points;
}

bool isWellFormed(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const Letter letter = letterAt(text, at);
    if (!letter.wellFormed) return false;
    at += letter.length;
  }
  return true;
}

// For example, 0x20AC takes three bytes: E2 82 AC.
void append(char32_t point, std::string& out) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

// An `at` at or past the end gives the text's size, with no stepping back.
size_t letterStart(std::string_view text, size_t at) {
  at = std::min(at, text.size());
  while (at > 0 && at < text.size() && continues(text[at])) --at;
  return at;
}

size_t letterEnd(std::string_view text, size_t at) {
  ++at;
  while (at < text.size() && continues(text[at])) ++at;
  return std::min(at, text.size());
}

void dropLastLetter(std::string& text) {
  if (text.empty()) return;
  // Starts from the last byte, since letterStart would return size() unchanged and nothing would
  // be erased.
  text.erase(letterStart(text, text.size() - 1));
}

} // namespace engine::utf8
