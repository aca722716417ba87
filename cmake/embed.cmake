# Embeds text files (the page-side scripts) into C++ at build time.
#
#   corvel_embed_text(<target> <namespace> <name>=<file> ...)
#
# generates <binary>/embedded/<target>_embedded.hpp declaring
#   inline constexpr std::string_view <namespace>::<name>
# for each file, and adds the generated folder to the target's include path.
# One trailing line feed of each file is dropped, so a script's text ends where
# its last line ends.
function(corvel_embed_text target namespace)
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/embedded")
  set(header "${out_dir}/${target}_embedded.hpp")
  set(files "")
  set(args "")
  foreach(pair IN LISTS ARGN)
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 name)
    list(GET parts 1 file)
    get_filename_component(file "${file}" ABSOLUTE)
    list(APPEND files "${file}")
    list(APPEND args "${name}=${file}")
  endforeach()
  string(REPLACE ";" "|" joined "${args}")
  add_custom_command(
    OUTPUT "${header}"
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${header} -DNAMESPACE=${namespace} "-DENTRIES=${joined}"
            -P "${CORVEL_EMBED_SCRIPT}"
    DEPENDS ${files} "${CORVEL_EMBED_SCRIPT}"
    COMMENT "Embedding text for ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${header}")
  target_include_directories(${target} PRIVATE "${out_dir}")
endfunction()
set(CORVEL_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_text.cmake")
