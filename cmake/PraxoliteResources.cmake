# Lays resources/ out beside the binaries as <build>/Resources, so that the program's
# "<bin>/../Resources/" paths resolve from the executable's folder.
add_custom_target(praxolite_resources ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources ${PRAXOLITE_RESOURCE_DIR}
  COMMENT "Copying run-time resources"
  VERBATIM)

# Fonts come from Debian's font packages (scripts/install-deps.sh) rather than from the
# repository. Helvetica Neue is commercial: Liberation Sans, a free font with Helvetica's
# metrics, is installed under the Helvetica Neue file names the program loads.
set(_roboto_dir /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF)
set(_liberation_dir /usr/share/fonts/truetype/liberation2)
set(_font_copies
  "${_liberation_dir}/LiberationSans-Bold.ttf|HelveticaNeue-Bold.otf"
  "${_liberation_dir}/LiberationSans-Regular.ttf|HelveticaNeue-Light.otf"
  "${_liberation_dir}/LiberationSans-Bold.ttf|HelveticaNeue-Medium.otf"
  "${_liberation_dir}/LiberationSans-Regular.ttf|HelveticaNeue-Roman.otf")
foreach(style Black BlackItalic Bold BoldItalic Italic Light LightItalic Medium MediumItalic Regular Thin ThinItalic)
  list(APPEND _font_copies "${_roboto_dir}/Roboto-${style}.ttf|Roboto-${style}.ttf")
endforeach()
add_custom_command(TARGET praxolite_resources POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PRAXOLITE_RESOURCE_DIR}/fonts VERBATIM)
foreach(copy IN LISTS _font_copies)
  string(REPLACE "|" ";" copy "${copy}")
  list(GET copy 0 _font_source)
  list(GET copy 1 _font_name)
  if(EXISTS ${_font_source})
    add_custom_command(TARGET praxolite_resources POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_font_source} ${PRAXOLITE_RESOURCE_DIR}/fonts/${_font_name}
      VERBATIM)
  else()
    message(WARNING "Font ${_font_source} is missing: run scripts/install-deps.sh")
  endif()
endforeach()
