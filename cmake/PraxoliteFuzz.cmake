# Fuzz build: clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer.
# Only the libraries the fuzz targets link are configured (see the top-level CMakeLists.txt).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "PRAXOLITE_FUZZ needs clang (configure with CC=clang CXX=clang++)")
endif()
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Xml)
find_package(ZLIB REQUIRED)
# GDCM for the DICOM reader target (Debian's build, not instrumented).
find_package(GDCM REQUIRED)
add_library(praxolite_gdcm INTERFACE)
target_include_directories(praxolite_gdcm SYSTEM INTERFACE ${GDCM_INCLUDE_DIRS})
target_link_libraries(praxolite_gdcm INTERFACE gdcmMSFF gdcmDSED gdcmCommon gdcmDICT)
add_library(praxolite::gdcm ALIAS praxolite_gdcm)
set(PRAXOLITE_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_compile_options(${PRAXOLITE_SANITIZERS} -fsanitize=fuzzer-no-link -g -O1)
add_link_options(${PRAXOLITE_SANITIZERS})
