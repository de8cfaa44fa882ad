# Turns the list of lines and the catalogues into a C++ source, so the program carries its
# words with it (the page too, where there is no source tree to read them from).
#   cmake -DWORDS=words -DOUTPUT=words_data.cpp -P embed_words.cmake
file(GLOB catalogues ${WORDS}/*.po)
list(SORT catalogues)
set(body "")
set(table "")
set(index 0)
foreach(file ${WORDS}/lines.txt ${catalogues})
  get_filename_component(name ${file} NAME)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char file${index}[] = {${bytes}0};\n")
  string(APPEND table "    {\"${name}\", file${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new
  "// Built from words/ by embed_words.cmake.\n"
  "#include \"words/built_in.hpp\"\n"
  "namespace {\n${body}} // namespace\n"
  "namespace words {\n"
  "const EmbeddedFile kEmbeddedFiles[] = {\n${table}};\n"
  "const unsigned long kEmbeddedFileCount = ${index};\n"
  "} // namespace words\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
