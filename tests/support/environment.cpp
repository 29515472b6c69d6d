/*
 * Builds the environment strings for a program under test and the pointer array for execve. The
 * defaults come first and the caller's changes overwrite them by name; the result is the inherited
 * variables that no change names, followed by the changes that have a value.
 */
#include "environment.h"

extern char** environ;

namespace sw::test {

std::vector<std::string> EnvironmentWith(const EnvironmentChanges& given) {
  EnvironmentChanges changes = {{"XDG_CONFIG_HOME", "/nonexistent/stripewright-tests"},
                                {"STRIPEWRIGHT_MACHINE_CONFIG", "/nonexistent/stripewright-tests/printers.conf"},
                                {"STRIPEWRIGHT_PROFILE", std::nullopt}};
  for (const auto& [name, value] : given) changes[name] = value;
  std::vector<std::string> out;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    // A changed name is left out here whether it is set or removed, so the loop below can't add it
    // a second time.
    if (changes.count(name) == 0) out.push_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) out.push_back(name + "=" + *value);
  }
  return out;
}

std::vector<char*> ExecArray(const std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (const std::string& text : strings) out.push_back(const_cast<char*>(text.c_str()));
  out.push_back(nullptr);
  return out;
}

}  // namespace sw::test
