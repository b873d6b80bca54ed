# cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name -P EmbedFile.cmake
#   a binary file as `std::span<const unsigned char> zv::SYMBOL()`
# cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name -DNAMESPACE=zv::shaders -DTEXT=ON -P EmbedFile.cmake
#   a text file as `const std::string_view NAMESPACE::SYMBOL`
# Either way the program never opens the file at run time.
if(TEXT)
  file(READ "${INPUT}" _text)
  if(_text MATCHES "[^\t\n\r -~]")
    message(FATAL_ERROR "${INPUT}: only printable ASCII is embedded as text, so every GLSL compiler takes it")
  endif()
  if(_text MATCHES "\\)embedded\"")
    message(FATAL_ERROR "${INPUT}: holds the text )embedded\" that ends the generated string")
  endif()
  file(WRITE "${OUTPUT}"
    "// Generated from ${INPUT}; do not edit.\n"
    "#include <string_view>\n"
    "namespace ${NAMESPACE} {\n"
    "extern const std::string_view ${SYMBOL};\n"
    "const std::string_view ${SYMBOL} = R\"embedded(${_text})embedded\";\n"
    "} // namespace ${NAMESPACE}\n")
  return()
endif()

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
