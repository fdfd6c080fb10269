# Fuzz build: clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer.
# Only the libraries the fuzz targets link are configured (see the top-level CMakeLists.txt);
# the packages are found as in the ordinary build (Debian's, not instrumented).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "PRAXOLITE_FUZZ needs clang (configure with CC=clang CXX=clang++)")
endif()
include(PraxoliteDependencies)
set(PRAXOLITE_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_compile_options(${PRAXOLITE_SANITIZERS} -fsanitize=fuzzer-no-link -g -O1)
add_link_options(${PRAXOLITE_SANITIZERS})
add_compile_definitions(PRAXOLITE_FUZZ_BUILD)
