# Every third-party package comes from Debian 12. Packages without usable imported
# targets are wrapped in praxolite:: interface targets here, once.

find_package(jsoncpp CONFIG REQUIRED)   # before VTK, which would define JsonCpp::JsonCpp itself
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Xml PrintSupport Multimedia
             MultimediaWidgets Concurrent OpenGL Network Test LinguistTools)
find_package(VTK 9.1 REQUIRED COMPONENTS
  CommonCore CommonDataModel CommonExecutionModel CommonTransforms CommonMath CommonComputationalGeometry
  FiltersCore FiltersGeneral FiltersSources FiltersModeling FiltersGeometry FiltersExtraction
  FiltersHybrid FiltersPoints FiltersTexture
  ImagingCore ImagingGeneral ImagingStencil ImagingMath ImagingMorphological ImagingSources
  IOImage IOGeometry IOLegacy IOXML IOPLY
  RenderingCore RenderingOpenGL2 RenderingVolume RenderingVolumeOpenGL2 RenderingFreeType
  RenderingAnnotation RenderingLOD RenderingImage
  InteractionStyle InteractionWidgets GUISupportQt ViewsInfovis)
find_package(TBB REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Eigen3 3.4 REQUIRED NO_MODULE)
find_package(LibArchive REQUIRED)
find_package(Freetype REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)

# GDCM: plain library names.
find_package(GDCM REQUIRED)
add_library(praxolite_gdcm INTERFACE)
target_include_directories(praxolite_gdcm SYSTEM INTERFACE ${GDCM_INCLUDE_DIRS})
target_link_libraries(praxolite_gdcm INTERFACE gdcmMSFF gdcmDSED gdcmCommon gdcmDICT)
add_library(praxolite::gdcm ALIAS praxolite_gdcm)

# ITK: never found without COMPONENTS; IO factories are registered by hand where used.
find_package(ITK 5 REQUIRED COMPONENTS ITKCommon ITKThresholding ITKConnectedComponents ITKLabelMap
  ITKBinaryMathematicalMorphology ITKMathematicalMorphology ITKDistanceMap ITKImageGrid
  ITKImageIntensity ITKImageFilterBase ITKSmoothing ITKImageStatistics ITKIOImageBase ITKIONRRD ITKVTK)
add_library(praxolite_itk INTERFACE)
target_include_directories(praxolite_itk SYSTEM INTERFACE ${ITK_INCLUDE_DIRS})
target_link_libraries(praxolite_itk INTERFACE ${ITK_LIBRARIES})
add_library(praxolite::itk ALIAS praxolite_itk)

# OpenCASCADE 7.6: no version, no components, no include directory on its targets.
find_package(OpenCASCADE REQUIRED)
add_library(praxolite_occt INTERFACE)
target_include_directories(praxolite_occt SYSTEM INTERFACE ${OpenCASCADE_INCLUDE_DIR})
target_link_libraries(praxolite_occt INTERFACE TKBO TKSTEP TKIGES TKXSBase TKBRep TKTopAlgo TKPrim
  TKMesh TKShHealing TKSTL TKG3d TKG2d TKGeomBase TKGeomAlgo TKernel TKMath)
add_library(praxolite::occt ALIAS praxolite_occt)

find_package(OpenMesh REQUIRED)
add_library(praxolite_openmesh INTERFACE)
target_link_libraries(praxolite_openmesh INTERFACE OpenMeshCore OpenMeshTools)
target_compile_definitions(praxolite_openmesh INTERFACE _USE_MATH_DEFINES)
add_library(praxolite::openmesh ALIAS praxolite_openmesh)

find_package(Bullet REQUIRED CONFIG)
add_library(praxolite_bullet INTERFACE)
target_include_directories(praxolite_bullet SYSTEM INTERFACE ${BULLET_ROOT_DIR}/${BULLET_INCLUDE_DIR})
target_link_libraries(praxolite_bullet INTERFACE BulletCollision LinearMath)
add_library(praxolite::bullet ALIAS praxolite_bullet)

find_package(ALGLIB REQUIRED CONFIG)
add_library(praxolite_alglib INTERFACE)
target_include_directories(praxolite_alglib SYSTEM INTERFACE ${ALGLIB_INCLUDE_DIRS})
target_link_libraries(praxolite_alglib INTERFACE ${ALGLIB_LIB})
add_library(praxolite::alglib ALIAS praxolite_alglib)

find_package(nanoflann REQUIRED)

# The GPU paths are compiled only where the CUDA toolkit exists; at run time they
# fall back to the processor when no device answers.
include(CheckLanguage)
check_language(CUDA)
if(CMAKE_CUDA_COMPILER)
  option(PRAXOLITE_CUDA "Compile the CUDA paths" ON)
else()
  set(PRAXOLITE_CUDA OFF)
endif()
