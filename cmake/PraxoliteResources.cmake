# Lays resources/ out beside the binaries as <build>/Resources, so that the program's
# "<bin>/../Resources/" paths resolve from the executable's folder.
add_custom_target(praxolite_resources ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources ${PRAXOLITE_RESOURCE_DIR}
  COMMENT "Copying run-time resources"
  VERBATIM)
