# Turns manifest.txt into a C++ source, so the program carries its manifest with it.
#   cmake -DINPUT=manifest.txt -DOUTPUT=manifest_data.cpp -P embed_manifest.cmake
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.new
  "// Built from assets/manifest.txt by embed_manifest.cmake.\n"
  "extern const unsigned char trainAssetsManifestData[];\n"
  "extern const unsigned long trainAssetsManifestSize;\n"
  "const unsigned char trainAssetsManifestData[] = {\n${bytes}0};\n"
  "const unsigned long trainAssetsManifestSize = ${size};\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
