# Script mode helper of corvel_embed_text (see embed.cmake).
string(REPLACE "|" ";" entries "${ENTRIES}")
set(body "")
foreach(entry IN LISTS entries)
  string(FIND "${entry}" "=" eq)
  string(SUBSTRING "${entry}" 0 ${eq} name)
  math(EXPR start "${eq} + 1")
  string(SUBSTRING "${entry}" ${start} -1 file)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  if(hex_length GREATER_EQUAL 2)
    math(EXPR last "${hex_length} - 2")
    string(SUBSTRING "${hex}" ${last} 2 tail)
    if(tail STREQUAL "0a")
      string(SUBSTRING "${hex}" 0 ${last} hex)
    endif()
  endif()
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND body
    "inline constexpr char ${name}_data[${size} + 1] = {${bytes} '\\0'};\n"
    "inline constexpr std::string_view ${name}{${name}_data, ${size}};\n\n")
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from the page-side script files; do not edit.\n"
  "#pragma once\n#include <string_view>\n\nnamespace ${NAMESPACE} {\n\n${body}}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
