/*
 * Loads libmicrohttpd at run time and fills a table of its functions, so that a missing library
 * becomes a message in the result rather than a program that cannot start.
 */
#include "server/http_library.h"

#include "system/loaded_library.h"

namespace sw {
namespace {

// The Debian package that holds the library.
constexpr const char* kRuntimePackage = "libmicrohttpd12";

}  // namespace

HttpLibraryLoad LoadHttpLibraryFrom(const char* file) {
  HttpLibraryLoad load;
  // Never unloaded: the server's threads run in it until the program ends.
  LoadedLibrary library = OpenLibrary(file);
  if (library.handle == nullptr) {
    load.missing = LibraryMissing("HTTP library", kRuntimePackage);
    return load;
  }
  HttpLibrary& l = load.functions;
#define SW_FIND(name) library.Find(#name, l.name)
  // The single & looks up every name even after one is missing, where && would stop at the first.
  const bool all = SW_FIND(MHD_start_daemon) & SW_FIND(MHD_stop_daemon) & SW_FIND(MHD_get_daemon_info) &
                   SW_FIND(MHD_get_connection_info) & SW_FIND(MHD_lookup_connection_value) &
                   SW_FIND(MHD_get_connection_values) & SW_FIND(MHD_get_connection_values_n) &
                   SW_FIND(MHD_create_response_from_buffer) &
                   SW_FIND(MHD_add_response_header) & SW_FIND(MHD_queue_response) &
                   SW_FIND(MHD_destroy_response);
#undef SW_FIND
  if (!all) {
    load.missing = LibraryLacks("HTTP library", library, kRuntimePackage);
    return load;
  }
  // Set last: until then the table may be only partly filled.
  load.loaded = true;
  return load;
}

const HttpLibraryLoad& LoadHttpLibrary() {
  // Loaded once, on the first call, even with several threads; a failure is kept too and not tried
  // again.
  static const HttpLibraryLoad load = LoadHttpLibraryFrom(kHttpLibraryFile);
  return load;
}

}  // namespace sw
