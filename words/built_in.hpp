#pragma once
// The words the build put into the program: the list of lines and every catalogue found
// beside it (a new language is a new .po file, no code).

#include <string>

#include "words/catalogue.hpp"

namespace words {

struct EmbeddedFile {
  const char* name;
  const unsigned char* data;
  unsigned long size;
};
extern const EmbeddedFile kEmbeddedFiles[];
extern const unsigned long kEmbeddedFileCount;

// The list and every "CODE.po", read once. What cannot be read is in builtInErrors().
const Catalogue& builtIn();
const std::vector<std::string>& builtInErrors();

} // namespace words
