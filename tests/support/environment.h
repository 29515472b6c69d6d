#pragma once
// The environment a test starts a program with: the test's own, with some
// variables set and some removed.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sw::test {

// A value of nullopt removes the variable. Entries as "NAME=value". Unless
// `changes` says otherwise, the program finds no printers.conf (neither the
// user's nor the machine's) and no STRIPEWRIGHT_PROFILE, so that what is
// on the machine running the tests never reaches them.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;
std::vector<std::string> EnvironmentWith(const EnvironmentChanges& changes);

// What execve takes: pointers to the strings (which must outlive them),
// then a null.
std::vector<char*> ExecArray(const std::vector<std::string>& strings);

}  // namespace sw::test
