# Windows release links: let --gc-sections drop unused functions.
#
# ld's default PE script keeps every input .pdata section (KEEP), and each
# .pdata entry refers to its function, so every function of every object
# pulled into the link stayed, used or not (all of libstdc++'s string
# instantiations, for one). The script used here is ld's own default,
# printed by this ld, with that one KEEP taken off; everything else,
# .xdata included, is kept as before. .xdata must stay a root: it names the
# personality routines and, through .data$.LDFCM*, the type_info of catch
# clauses, which may have no other reference. ld forces every .pdata section
# into the output anyway and clears the entries of dropped functions (begin
# and end 0, sorted first); such an entry covers no address, so the
# system's unwinder never picks it.
#
# Sets `out_var` to the script's path, or to "" (with a message) when this
# ld's default script does not have the expected line.
function(corvel_pe_section_gc_script out_var)
  set(${out_var} "" PARENT_SCOPE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-prog-name=ld
                  OUTPUT_VARIABLE linker OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${linker} --verbose OUTPUT_VARIABLE verbose RESULT_VARIABLE failed)
  string(FIND "${verbose}" "==================================================" first)
  string(FIND "${verbose}" "==================================================" last REVERSE)
  set(keep "KEEP(*(.pdata*))")
  string(FIND "${verbose}" "${keep}" keep_at)
  if(failed OR first EQUAL -1 OR last LESS_EQUAL first OR keep_at EQUAL -1)
    message(STATUS "ld's default script has no ${keep}: unused functions stay in Windows programs")
    return()
  endif()
  math(EXPR begin "${first} + 50")
  math(EXPR length "${last} - ${begin}")
  string(SUBSTRING "${verbose}" ${begin} ${length} script)
  string(REPLACE "${keep}" "*(.pdata*)" script "${script}")
  set(path "${CMAKE_BINARY_DIR}/pe-section-gc.ld")
  file(WRITE "${path}" "/* ld's default script with .pdata no longer kept (cmake/pe_section_gc.cmake). */\n${script}")
  set(${out_var} "${path}" PARENT_SCOPE)
endfunction()

if(WIN32)
  corvel_pe_section_gc_script(corvel_pe_gc_script)
  if(corvel_pe_gc_script)
    add_link_options($<$<CONFIG:Release>:LINKER:-T,${corvel_pe_gc_script}>)
  endif()
endif()
