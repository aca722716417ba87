# corvel_add_test(<name> SOURCES <files...> LIBRARIES <libs...>)
#
# One GoogleTest executable and one CTest entry per test program: under Wine
# every process start costs a second, so cases are not split into their own
# CTest entries.
function(corvel_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock GTest::gtest_main corvel_warnings)
  corvel_optimise_for_speed(${name})
  add_test(NAME ${name} COMMAND ${name})
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
