#pragma once
// The HTTP library (libmicrohttpd.so.12), loaded when `serve` starts and
// never before: the menu and the commands that print start without it and
// the libraries behind it (GnuTLS, which reads its configuration as it is
// loaded, and its own seven). Only its header is read at build time, for
// its types and constants; the functions the server uses are looked up
// once, by name, and called through this table.

#include <microhttpd.h>

#include <string>

namespace sw {

struct HttpLibrary {
  decltype(&::MHD_start_daemon) MHD_start_daemon;
  decltype(&::MHD_stop_daemon) MHD_stop_daemon;
  decltype(&::MHD_get_daemon_info) MHD_get_daemon_info;
  decltype(&::MHD_get_connection_info) MHD_get_connection_info;
  decltype(&::MHD_lookup_connection_value) MHD_lookup_connection_value;
  decltype(&::MHD_get_connection_values) MHD_get_connection_values;
  decltype(&::MHD_get_connection_values_n) MHD_get_connection_values_n;
  decltype(&::MHD_create_response_from_buffer) MHD_create_response_from_buffer;
  decltype(&::MHD_add_response_header) MHD_add_response_header;
  decltype(&::MHD_queue_response) MHD_queue_response;
  decltype(&::MHD_destroy_response) MHD_destroy_response;
};

// The library's name for dlopen.
inline constexpr const char* kHttpLibraryFile = "libmicrohttpd.so.12";

// The library's functions, or why it cannot be used (it is not installed,
// or lacks a function the server calls), in one line that names the
// Debian package.
struct HttpLibraryLoad {
  HttpLibrary functions{};
  bool loaded = false;
  std::string missing;
};

// Loads `file` and looks its functions up.
HttpLibraryLoad LoadHttpLibraryFrom(const char* file);

// kHttpLibraryFile, loaded and looked up the first time it is asked for
// (from any thread); every later call answers the same.
const HttpLibraryLoad& LoadHttpLibrary();

}  // namespace sw
