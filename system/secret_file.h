#pragma once
// A secret kept in a file of its own (a token), read whole.

#include <string>

namespace sw {

struct SecretFile {
  std::string secret;  // without the line end after it
  std::string error;   // empty when it was read
};

// Reads the secret in `path`: its first line, which must not be empty, of
// a file only its owner may read or write. The messages never show the
// secret.
SecretFile ReadSecretFile(const std::string& path);

}  // namespace sw
