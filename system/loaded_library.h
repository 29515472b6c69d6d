#pragma once
// A shared library opened when a feature first needs it, its functions
// looked up by name into a table of pointers. It is never closed: what the
// program keeps of it (threads running in it, its own state) lasts until
// the program ends.

#include <dlfcn.h>

#include <string>

namespace sw {

struct LoadedLibrary {
  void* handle = nullptr;  // null: the file could not be opened
  std::string absent;      // the first name looked up and not found

  // Looks `name` up and stores it in `function`; false (and the name noted
  // in `absent` when it is the first) when the library lacks it.
  template <class Function>
  bool Find(const char* name, Function& function) {
    void* const found = dlsym(handle, name);
    if (found == nullptr) {
      if (absent.empty()) absent = name;
      return false;
    }
    function = reinterpret_cast<Function>(found);
    return true;
  }
};

inline LoadedLibrary OpenLibrary(const char* file) { return {dlopen(file, RTLD_NOW | RTLD_LOCAL), {}}; }

// What the user is told: "HTTP library missing (Debian package
// libmicrohttpd12)", or "... lacks NAME (a newer Debian package ...)".
inline std::string LibraryMissing(const std::string& what, const char* package) {
  return what + " missing (Debian package " + package + ")";
}
inline std::string LibraryLacks(const std::string& what, const LoadedLibrary& library, const char* package) {
  return what + " lacks " + library.absent + " (a newer Debian package " + package + ")";
}

}  // namespace sw
