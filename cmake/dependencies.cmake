# Third-party code, all from Debian packages (scripts/deps installs them).
if(WIN32)
  # The header-only package lives in the build machine's /usr/include, which
  # must not reach the cross compiler's include path: expose just its folder.
  set(nlohmann_dir "${CMAKE_BINARY_DIR}/third_party/nlohmann-include")
  file(MAKE_DIRECTORY "${nlohmann_dir}")
  file(CREATE_LINK /usr/include/nlohmann "${nlohmann_dir}/nlohmann" SYMBOLIC)
  add_library(nlohmann_json INTERFACE)
  target_include_directories(nlohmann_json SYSTEM INTERFACE "${nlohmann_dir}")
  add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
else()
  find_package(nlohmann_json 3.11 REQUIRED)
endif()

if(NOT WIN32)
  find_package(OpenSSL REQUIRED COMPONENTS Crypto)
  # libcrypto's static archive, from which only the SHA-256 functions are
  # linked in (base/src/linux/digest_openssl.cpp says why).
  find_library(CORVEL_LIBCRYPTO_ARCHIVE NAMES libcrypto.a REQUIRED)
  add_library(corvel_libcrypto_archive STATIC IMPORTED)
  set_target_properties(corvel_libcrypto_archive PROPERTIES IMPORTED_LOCATION "${CORVEL_LIBCRYPTO_ARCHIVE}"
                        INTERFACE_INCLUDE_DIRECTORIES "${OPENSSL_INCLUDE_DIR}")
  find_package(PkgConfig REQUIRED)
endif()

# GoogleTest is built from Debian's sources so the same test code runs natively
# and, cross-compiled, under Wine.
if(CORVEL_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/third_party/googletest EXCLUDE_FROM_ALL SYSTEM)
  include(GoogleTest)
endif()

# Google Benchmark: Debian's library natively; for the cross build, Debian's
# source package, unpacked by scripts/deps.
set(CORVEL_HAVE_BENCHMARK OFF)
if(CORVEL_BUILD_BENCHMARKS)
  if(WIN32)
    set(CORVEL_BENCHMARK_SOURCE_DIR "/usr/local/src/corvel-deps/benchmark" CACHE PATH
        "Google Benchmark sources for the cross build")
    if(EXISTS "${CORVEL_BENCHMARK_SOURCE_DIR}/CMakeLists.txt")
      set(BENCHMARK_ENABLE_TESTING OFF CACHE BOOL "" FORCE)
      set(BENCHMARK_ENABLE_GTEST_TESTS OFF CACHE BOOL "" FORCE)
      set(BENCHMARK_ENABLE_INSTALL OFF CACHE BOOL "" FORCE)
      set(BENCHMARK_ENABLE_WERROR OFF CACHE BOOL "" FORCE)
      # Debian's source drops the git lookup; this makes it use its project version.
      set(GIT_VERSION "0.0.0")
      add_subdirectory(${CORVEL_BENCHMARK_SOURCE_DIR} ${CMAKE_BINARY_DIR}/third_party/benchmark EXCLUDE_FROM_ALL SYSTEM)
      set(CORVEL_HAVE_BENCHMARK ON)
    else()
      message(STATUS "Google Benchmark sources not found: Windows benchmarks are not built")
    endif()
  else()
    find_package(benchmark REQUIRED)
    set(CORVEL_HAVE_BENCHMARK ON)
  endif()
endif()
