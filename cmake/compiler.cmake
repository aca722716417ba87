# Warnings and platform link settings shared by every target of the project.
add_library(corvel_warnings INTERFACE)
target_compile_options(corvel_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wconversion -Wno-sign-conversion)

# On in the presets scripts/test builds, so a new warning fails the run there;
# off by default, so a newer compiler's new warnings do not stop a build by hand.
option(CORVEL_WARNINGS_AS_ERRORS "Treat warnings in the project's own code as errors" OFF)
if(CORVEL_WARNINGS_AS_ERRORS)
  target_compile_options(corvel_warnings INTERFACE -Werror)
endif()

if(WIN32)
  # Windows 7 is the oldest system the program targets; the SDK macros follow it.
  # Only our own targets get them (through corvel_warnings): third-party
  # code keeps its own settings.
  target_compile_definitions(corvel_warnings INTERFACE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE
                             _WIN32_WINNT=0x0601 WINVER=0x0601)
  # One self-contained executable: no libgcc, libstdc++ or winpthread DLL beside it.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # A trap of GCC 12 at -Os in C++23 (see below): it may leave the inline
  # std::type_info::operator== out of line (make_shared's control block calls
  # it), and that copy clashes with libstdc++'s own definition in this static
  # link ("multiple definition of std::type_info::operator=="). The file the
  # linker names then makes its shared state with `new` instead (see
  # shell/win32/backend/webview_host.cpp).
else()
  # Our copies of inline functions, the standard library's templates among
  # them, stay inside our executables. An executable's exported definition
  # takes the place of a shared library's own copy, so the web engine's
  # shared_ptr releases would run our code; in the sanitizer build that code
  # checks the dynamic type of the engine's control blocks, which carry no
  # RTTI, and UBSan stops the program when the engine frees one.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fvisibility-inlines-hidden>)
endif()

# The shipped program should stay small (it mostly waits for the web view):
# the optimised GCC builds, Windows' and Linux's, optimise for size, put each
# function and datum in a section of its own, and let the linker drop
# whatever nothing refers to. On Linux this takes the program's resident code
# from about 1.15 MiB to 0.7 MiB. The sanitizer and fuzzing builds keep their
# own settings.
set(corvel_size_optimised $<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:Release,RelWithDebInfo>>)
add_compile_options($<${corvel_size_optimised}:-Os> $<${corvel_size_optimised}:-ffunction-sections>
                    $<${corvel_size_optimised}:-fdata-sections>)
add_link_options($<${corvel_size_optimised}:LINKER:--gc-sections>)

# Test and benchmark programs' own sources are not shipped: they build at -O2
# on Windows, where GCC inlines the type_info comparison that GoogleTest's
# and Google Benchmark's type checks use, so the trap above stays out of them.
function(corvel_optimise_for_speed target)
  if(WIN32)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O2>)
  endif()
endfunction()

# Link flags that make a Windows GUI executable (no console) whose PE header
# names 6.0 as operating-system and subsystem version.
function(corvel_windows_gui_executable target)
  if(WIN32)
    target_link_options(${target} PRIVATE -mwindows
      -Wl,--major-os-version,6 -Wl,--minor-os-version,0
      -Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,0)
  endif()
endfunction()
