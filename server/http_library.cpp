#include "server/http_library.h"

#include <dlfcn.h>

namespace sw {
namespace {

// The Debian package that holds the library.
constexpr const char* kRuntimePackage = "libmicrohttpd12";

template <class Function>
bool Find(void* handle, const char* name, Function& function, std::string& missing) {
  void* const found = dlsym(handle, name);
  if (found == nullptr) {
    if (missing.empty()) missing = name;
    return false;
  }
  function = reinterpret_cast<Function>(found);
  return true;
}

}  // namespace

HttpLibraryLoad LoadHttpLibraryFrom(const char* file) {
  HttpLibraryLoad load;
  // Never unloaded: the server's threads run in it until the program ends.
  void* const handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    load.missing = std::string("HTTP library missing (Debian package ") + kRuntimePackage + ")";
    return load;
  }
  HttpLibrary& l = load.functions;
  std::string absent;
#define SW_FIND(name) Find(handle, #name, l.name, absent)
  const bool all = SW_FIND(MHD_start_daemon) & SW_FIND(MHD_stop_daemon) & SW_FIND(MHD_get_daemon_info) &
                   SW_FIND(MHD_get_connection_info) & SW_FIND(MHD_lookup_connection_value) &
                   SW_FIND(MHD_get_connection_values) & SW_FIND(MHD_get_connection_values_n) &
                   SW_FIND(MHD_create_response_from_buffer) &
                   SW_FIND(MHD_add_response_header) & SW_FIND(MHD_queue_response) &
                   SW_FIND(MHD_destroy_response);
#undef SW_FIND
  if (!all) {
    load.missing = "HTTP library lacks " + absent + " (a newer Debian package " + kRuntimePackage + ")";
    return load;
  }
  load.loaded = true;
  return load;
}

const HttpLibraryLoad& LoadHttpLibrary() {
  static const HttpLibraryLoad load = LoadHttpLibraryFrom(kHttpLibraryFile);
  return load;
}

}  // namespace sw
