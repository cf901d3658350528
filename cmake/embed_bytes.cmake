# Writes OUTPUT, a C++ source that holds the bytes of INPUT as
# kadotag::frontend::kProgramIconBytes.
# Usage: cmake -DINPUT=file -DOUTPUT=file.cpp -P embed_bytes.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}"
  "// Made by cmake/embed_bytes.cmake from ${INPUT}.\n"
  "#include <cstddef>\n\n"
  "namespace kadotag::frontend {\n\n"
  "extern const unsigned char kProgramIconBytes[] = {\n${bytes}\n};\n"
  "extern const std::size_t kProgramIconSize = ${size};\n\n"
  "}  // namespace kadotag::frontend\n")
