# Compiler, linker and build-speed settings shared by every target.

option(PRAXOLITE_TESTS "Build the unit tests" ON)
option(PRAXOLITE_BENCHMARKS "Build the benchmarks under bench/" ON)
option(PRAXOLITE_UNITY "Compile sources in unity batches" ON)
# Precompiled headers: each target gets its own (200-300 MB on disk, ~10 s to build),
# which only pays off for targets of several dozen sources; unity batches already
# share the header parsing. Off by default.
option(PRAXOLITE_PRECOMPILED_HEADERS "Use precompiled headers" OFF)
option(PRAXOLITE_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
# AddressSanitizer and UndefinedBehaviorSanitizer over every target (scripts/sanitize.sh
# builds and runs the geometry tests this way in a build folder of their own).
option(PRAXOLITE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# ThreadSanitizer over every target (scripts/tsan.sh runs the cloud client's threads this way).
option(PRAXOLITE_TSAN "Build with ThreadSanitizer" OFF)

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# "Fast" is the default: light optimisation, no debug information, assertions kept.
# It keeps a clean build on two cores short; use Debug for a debugger session.
set(CMAKE_CXX_FLAGS_FAST "-O1 -g0" CACHE STRING "Flags of the Fast build type")
set(CMAKE_C_FLAGS_FAST "-O1 -g0" CACHE STRING "Flags of the Fast build type")
set(CMAKE_EXE_LINKER_FLAGS_FAST "" CACHE STRING "")
set(CMAKE_SHARED_LINKER_FLAGS_FAST "" CACHE STRING "")
set(CMAKE_MODULE_LINKER_FLAGS_FAST "" CACHE STRING "")
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Fast CACHE STRING "Build type" FORCE)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=mold" PRAXOLITE_HAS_MOLD)
if(PRAXOLITE_HAS_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# Qt's signal keywords clash with oneTBB; code uses Q_SIGNALS, Q_SLOTS and Q_EMIT.
add_compile_definitions(QT_NO_KEYWORDS QT_DEPRECATED_WARNINGS_SINCE=0x050F00)
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-deprecated-declarations
                    $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-copy>)

if(PRAXOLITE_SANITIZE)
  set(praxolite_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${praxolite_sanitizers})
  add_link_options(${praxolite_sanitizers})
endif()
if(PRAXOLITE_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=thread)
endif()

set(CMAKE_UNITY_BUILD ${PRAXOLITE_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 10)

# Everything that runs lands in bin/, so that "<bin>/../Resources/" is the resource folder.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH "${CMAKE_BINARY_DIR}/lib")
set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib")
set(PRAXOLITE_RESOURCE_DIR ${CMAKE_BINARY_DIR}/Resources)

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTORCC ON)
