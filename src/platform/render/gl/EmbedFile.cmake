# cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name -P EmbedFile.cmake
# Turns a binary file into a C++ source holding its bytes, so the program never opens it at run time.
file(READ "${INPUT}" _hex HEX)
string(LENGTH "${_hex}" _hex_length)
math(EXPR _size "${_hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" _bytes "${_bytes}")
file(WRITE "${OUTPUT}"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include <cstddef>\n"
  "#include <span>\n"
  "namespace zv {\n"
  "namespace {\n"
  "constexpr unsigned char kBytes[${_size}] = {\n${_bytes}\n};\n"
  "} // namespace\n"
  "std::span<const unsigned char> ${SYMBOL}() { return {kBytes, sizeof(kBytes)}; }\n"
  "} // namespace zv\n")
