#pragma once
// The web page's files, built into the program from server/web/ so that the
// page needs nothing from anywhere else.

#include <string_view>

namespace sw {

struct WebAsset {
  std::string_view path;  // "/", "/app.js", "/app.css"
  std::string_view content_type;
  std::string_view body;
};

// The file served at `path`; null when there is none.
const WebAsset* FindWebAsset(std::string_view path);

}  // namespace sw
