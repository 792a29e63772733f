# Writes a C++ source holding a file's bytes as an array.
#   cmake -DINPUT=<file> -DOUTPUT=<source> -DNAME=<symbol> -P embed_bytes.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}.\n#include <stddef.h>\n\n"
  "extern const unsigned char ${NAME}[${size}] = {\n${bytes}};\n"
  "extern const size_t ${NAME}Size = ${size};\n")
