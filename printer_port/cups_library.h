#pragma once
// The spooler library (libcups.so.2), loaded the first time a spooler
// target is opened and never before: a program that prints to a device, a
// file or a socket starts without it and its own libraries behind it (TLS,
// Kerberos, service discovery). Only its headers are read at build time,
// for its types and constants; the functions the spooler link uses are
// looked up once, by name, and called through this table.

#include <cups/cups.h>

#include <string>

namespace sw {

struct CupsLibrary {
  decltype(&::httpInitialize) httpInitialize;
  decltype(&::cupsSetPasswordCB2) cupsSetPasswordCB2;
  decltype(&::cupsServer) cupsServer;
  decltype(&::ippPort) ippPort;
  decltype(&::cupsEncryption) cupsEncryption;
  decltype(&::cupsUser) cupsUser;
  decltype(&::cupsLastErrorString) cupsLastErrorString;
  decltype(&::httpConnect2) httpConnect2;
  decltype(&::httpClose) httpClose;
  decltype(&::httpSetTimeout) httpSetTimeout;
  decltype(&::httpEncryption) httpEncryption;
  decltype(&::httpClearFields) httpClearFields;
  decltype(&::httpSetField) httpSetField;
  decltype(&::httpSetLength) httpSetLength;
  decltype(&::httpSetExpect) httpSetExpect;
  decltype(&::httpPost) httpPost;
  decltype(&::httpWrite2) httpWrite2;
  decltype(&::httpFlushWrite) httpFlushWrite;
  decltype(&::httpWait) httpWait;
  decltype(&::httpGetFd) httpGetFd;
  decltype(&::httpUpdate) httpUpdate;
  decltype(&::httpGetState) httpGetState;
  decltype(&::httpFlush) httpFlush;
  decltype(&::httpAssembleURI) httpAssembleURI;
  decltype(&::ippNew) ippNew;
  decltype(&::ippNewRequest) ippNewRequest;
  decltype(&::ippDelete) ippDelete;
  decltype(&::ippLength) ippLength;
  decltype(&::ippSetState) ippSetState;
  decltype(&::ippRead) ippRead;
  decltype(&::ippWrite) ippWrite;
  decltype(&::ippFindAttribute) ippFindAttribute;
  decltype(&::ippGetString) ippGetString;
  decltype(&::ippGetInteger) ippGetInteger;
  decltype(&::ippGetBoolean) ippGetBoolean;
  decltype(&::ippGetCount) ippGetCount;
  decltype(&::ippGetStatusCode) ippGetStatusCode;
  decltype(&::ippErrorString) ippErrorString;
  decltype(&::ippAddString) ippAddString;
  decltype(&::ippAddStrings) ippAddStrings;
  decltype(&::ippAddInteger) ippAddInteger;
  decltype(&::ippAddBoolean) ippAddBoolean;
};

// The library's name for dlopen.
inline constexpr const char* kCupsLibraryFile = "libcups.so.2";

// The library's functions, or why it could not be used (in a reason's
// words: it is not installed, or lacks a function the link needs).
struct CupsLibraryLoad {
  CupsLibrary functions{};
  bool loaded = false;
  std::string missing;
};

// The library `file`, loaded and looked up the first time it is asked for;
// every later call answers the same.
const CupsLibraryLoad& LoadCupsLibrary(const char* file = kCupsLibraryFile);

}  // namespace sw
