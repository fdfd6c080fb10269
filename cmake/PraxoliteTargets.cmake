# Target helpers: one library per source folder, one test executable per area.
#
# Sources are collected from the listed folders (not recursively). Files that include
# ITK, Eigen, OpenCASCADE or OpenMesh headers are kept out of the unity batches,
# because those families clash with each other inside one translation unit.

set(PRAXOLITE_ISOLATE_REGEX
    "^[ \t]*#[ \t]*include[ \t]*[<\"](itk|Eigen/|unsupported/Eigen|OpenMesh/|OrvanCAD/geometry/xTriMesh|Standard_|TopoDS|BRep|gp_|Geom|TopExp|TopAbs|STEP|IGES|Poly_|TColgp|Bnd_|Message_|Interface_|ShapeFix|XSControl|BOPAlgo|TopTools)")

function(_praxolite_collect_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS
         ${dir}/*.cpp ${dir}/*.c ${dir}/*.h ${dir}/*.hpp ${dir}/*.ui ${dir}/*.qrc)
    list(APPEND result ${found})
  endforeach()
  list(SORT result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_praxolite_isolate_heavy_sources)
  foreach(src IN LISTS ARGN)
    if(src MATCHES "\\.(cpp|c)$")
      file(STRINGS ${src} hit REGEX "${PRAXOLITE_ISOLATE_REGEX}" LIMIT_COUNT 1)
      if(hit)
        set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON
                                                       SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endif()
  endforeach()
endfunction()

function(_praxolite_use_pch target kind)
  if(NOT PRAXOLITE_PRECOMPILED_HEADERS OR kind STREQUAL "NONE")
    return()
  endif()
  string(TOLOWER "${kind}" kind)
  target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${kind}.h)
endfunction()

# praxolite_library(<name> DIRS <dir>... [PCH QT|VTK|NONE]
#                   [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(praxolite_library name)
  cmake_parse_arguments(A "" "PCH" "DIRS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(NOT A_PCH)
    set(A_PCH QT)
  endif()
  set(dirs)
  foreach(d IN LISTS A_DIRS)
    list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${d})
  endforeach()
  _praxolite_collect_sources(srcs ${dirs})
  _praxolite_isolate_heavy_sources(${srcs})
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  _praxolite_use_pch(${name} ${A_PCH})
endfunction()

# praxolite_test_area(<area> [RENDER] [SERIAL] [TIMEOUT s] [ENV_MODIFICATION op] LIBS <libs>...)
# Called from tests/<area>/CMakeLists.txt: builds that folder's sources into test_<area>.
# SERIAL areas run alone (whole-program runs that time a splash screen or grab the screen). Widget tests run on Qt's offscreen
# platform; RENDER areas need an X server (the test command runs under Xvfb).
function(praxolite_test_area area)
  cmake_parse_arguments(A "RENDER;SERIAL" "PCH;TIMEOUT;ENV_MODIFICATION" "LIBS;DIRS" ${ARGN})
  if(NOT A_DIRS)
    set(A_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT A_PCH)
    set(A_PCH QT)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  _praxolite_collect_sources(srcs ${A_DIRS})
  _praxolite_isolate_heavy_sources(${srcs})
  set(target test_${area})
  string(REPLACE "/" "_" target ${target})
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE praxolite_testsupport ${A_LIBS} GTest::gtest GTest::gmock)
  _praxolite_use_pch(${target} ${A_PCH})
  if(A_RENDER)
    set(platform "QT_QPA_PLATFORM=xcb")
    set(labels "render")
  else()
    set(platform "QT_QPA_PLATFORM=offscreen")
    set(labels "unit")
  endif()
  set(serial FALSE)
  if(A_SERIAL)
    set(serial TRUE)
  endif()
  set(extra)
  if(A_ENV_MODIFICATION)
    set(extra ENVIRONMENT_MODIFICATION "${A_ENV_MODIFICATION}")
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS "${labels}" ENVIRONMENT "${platform}" RUN_SERIAL ${serial} ${extra})
endfunction()

# praxolite_benchmark(<name> SOURCES <files>... LIBS <libs>...)
function(praxolite_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
endfunction()
