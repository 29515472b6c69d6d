#include "printer_port/cups_library.h"

#include <map>
#include <memory>

#include "system/loaded_library.h"

namespace sw {
namespace {

// The Debian package that holds the library.
constexpr const char* kRuntimePackage = "libcups2";

CupsLibraryLoad Load(const char* file) {
  CupsLibraryLoad load;
  // Never unloaded: libcups keeps state of its own (its configuration, its
  // TLS library) for the rest of the program.
  LoadedLibrary library = OpenLibrary(file);
  if (library.handle == nullptr) {
    // Short: the reason names the target too, on one screen line.
    load.missing = LibraryMissing("spooler library", kRuntimePackage);
    return load;
  }
  CupsLibrary& l = load.functions;
#define SW_FIND(name) library.Find(#name, l.name)
  const bool all =
      SW_FIND(httpInitialize) & SW_FIND(cupsSetPasswordCB2) & SW_FIND(cupsServer) & SW_FIND(ippPort) &
      SW_FIND(cupsEncryption) & SW_FIND(cupsUser) & SW_FIND(cupsLastErrorString) & SW_FIND(httpConnect2) &
      SW_FIND(httpClose) & SW_FIND(httpSetTimeout) & SW_FIND(httpEncryption) & SW_FIND(httpClearFields) &
      SW_FIND(httpSetField) & SW_FIND(httpSetLength) & SW_FIND(httpSetExpect) & SW_FIND(httpPost) &
      SW_FIND(httpWrite2) & SW_FIND(httpFlushWrite) & SW_FIND(httpWait) & SW_FIND(httpGetFd) &
      SW_FIND(httpUpdate) & SW_FIND(httpGetState) & SW_FIND(httpFlush) & SW_FIND(httpAssembleURI) &
      SW_FIND(ippNew) & SW_FIND(ippNewRequest) & SW_FIND(ippDelete) & SW_FIND(ippLength) &
      SW_FIND(ippSetState) & SW_FIND(ippRead) & SW_FIND(ippWrite) & SW_FIND(ippFindAttribute) &
      SW_FIND(ippGetString) & SW_FIND(ippGetInteger) & SW_FIND(ippGetBoolean) & SW_FIND(ippGetCount) &
      SW_FIND(ippGetStatusCode) & SW_FIND(ippErrorString) & SW_FIND(ippAddString) & SW_FIND(ippAddStrings) &
      SW_FIND(ippAddInteger) & SW_FIND(ippAddBoolean);
#undef SW_FIND
  if (!all) {
    load.missing = LibraryLacks("spooler library", library, kRuntimePackage);
    return load;
  }
  load.loaded = true;
  return load;
}

}  // namespace

const CupsLibraryLoad& LoadCupsLibrary(const char* file) {
  // One answer per library name, looked up once.
  static std::map<std::string, std::unique_ptr<CupsLibraryLoad>> loads;
  // The first request for a name inserts an empty pointer, which the next line fills. A failed
  // load is kept as well, so a library installed later is not noticed until the program restarts.
  std::unique_ptr<CupsLibraryLoad>& load = loads[file];
  if (!load) load = std::make_unique<CupsLibraryLoad>(Load(file));
  return *load;
}

}  // namespace sw
