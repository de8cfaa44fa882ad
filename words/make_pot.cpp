// Writes the translators' template from the list of lines:
//   make_pot LIST OUTPUT
// It fails, naming each, on a line of the list it cannot read.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "words/catalogue.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_pot LIST OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "make_pot: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> errors;
  const auto lines = words::parseLines(text, &errors);
  for (const auto& error : errors) std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
  if (!errors.empty()) return 1;
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << words::makePot(lines, "words/lines.txt");
  if (!out) {
    std::fprintf(stderr, "make_pot: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
