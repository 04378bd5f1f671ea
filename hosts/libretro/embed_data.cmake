# Writes OUTPUT, a C++ source that holds the bytes of FILES (a |-list) as
# the shipped data built into the core (embedded_data.h), each by its name.
# cmake -DOUTPUT=... -DFILES=... -P embed_data.cmake
string(REPLACE "|" ";" FILES "${FILES}")
set(arrays "")
set(table "")
set(n 0)
foreach(file IN LISTS FILES)
  get_filename_component(name ${file} NAME)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char file${n}[] = {${bytes}};\n")
  string(APPEND table "    {\"${name}\", file${n}, sizeof file${n}},\n")
  math(EXPR n "${n} + 1")
endforeach()
file(WRITE ${OUTPUT}.new "// Made by hosts/libretro/embed_data.cmake from data/: do not edit.
#include \"hosts/libretro/embedded_data.h\"

namespace {
${arrays}}  // namespace

const EmbeddedFile embeddedFiles[] = {
${table}};
const size_t embeddedFileCount = ${n};
")
configure_file(${OUTPUT}.new ${OUTPUT} COPYONLY)
file(REMOVE ${OUTPUT}.new)
