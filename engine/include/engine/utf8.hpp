#pragma once
// Walking UTF-8 text by its letters (code points): what a typed name, a catalogue's words
// and the drawn text all need, done once. Text from outside is never trusted to be
// well-formed; every function here takes any bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// What stands for a byte that belongs to no well-formed letter.
constexpr char32_t kReplacement = 0xFFFD;

// Whether the byte carries on a letter (10xxxxxx) rather than starting one.
constexpr bool continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The code points of the text; a byte that does not belong to a well-formed sequence (cut
// short, overlong, a surrogate, beyond U+10FFFF) is one U+FFFD.
std::u32string decode(std::string_view text);
// Whether the whole text is well-formed.
bool isWellFormed(std::string_view text);
// The code point's bytes, added at the end of `out`.
void append(char32_t point, std::string& out);

// The nearest place at or before `at` that starts a letter, so a cut there splits none
// (0 when the text holds no start before it).
size_t letterStart(std::string_view text, size_t at);
// Where the letter that starts at `at` ends: past its continuing bytes.
size_t letterEnd(std::string_view text, size_t at);
// Takes the last letter off the text, all its bytes.
void dropLastLetter(std::string& text);

} // namespace engine::utf8
