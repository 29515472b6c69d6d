# Writes the web page's files into one C++ source as raw strings, so the
# program serves them without reading any file. Run by CMake at configure
# time; the files are configure dependencies, so editing one rebuilds.
function(stripewright_web_assets output)
  set(assets
    "/|text/html|index.html"
    "/app.js|text/javascript|app.js"
    "/app.css|text/css|app.css")
  set(source "// Made by server/web_assets.cmake from server/web/: do not edit.\n")
  string(APPEND source "#include \"server/web_assets.h\"\n\n#include <array>\n\nnamespace sw {\nnamespace {\n\n")
  string(APPEND source "constexpr std::array<WebAsset, 3> kAssets{{\n")
  foreach(asset IN LISTS assets)
    string(REPLACE "|" ";" parts "${asset}")
    list(GET parts 0 path)
    list(GET parts 1 type)
    list(GET parts 2 file)
    set(full "${PROJECT_SOURCE_DIR}/server/web/${file}")
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${full}")
    file(READ "${full}" body)
    string(FIND "${body}" ")SWWEB\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "${full} holds the raw string's end marker")
    endif()
    string(APPEND source "    {\"${path}\", \"${type}\", R\"SWWEB(${body})SWWEB\"},\n")
  endforeach()
  string(APPEND source "}};\n\n}  // namespace\n\nconst WebAsset* FindWebAsset(std::string_view path) {\n")
  string(APPEND source "  for (const WebAsset& asset : kAssets) {\n    if (asset.path == path) return &asset;\n  }\n")
  string(APPEND source "  return nullptr;\n}\n\n}  // namespace sw\n")
  # Written only when it changed, so a configure alone rebuilds nothing.
  file(WRITE "${output}.new" "${source}")
  configure_file("${output}.new" "${output}" COPYONLY)
endfunction()
