// The options of `stripewright serve`.

#include "app/serve_command.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

// The second call mixes both spellings, --name value and --name=value, so each must leave the
// argument after it in its place. An empty fault means that the arguments were accepted.
TEST(ServeCommandTest, OptionsAndTheirValues) {
  const ServeSettings none = ParseServeArguments({});
  EXPECT_EQ(none.listen, "127.0.0.1:8639");
  EXPECT_FALSE(none.state_dir);
  EXPECT_FALSE(none.token_file);
  // 1 << 20 is 1048576 bytes, the limit when --max-body is not given.
  EXPECT_EQ(none.limits.max_body, 1u << 20);

  const ServeSettings all =
      ParseServeArguments({"--listen", "0.0.0.0:80", "--state-dir=/var/lib/sw", "--token-file", "/etc/sw-token",
                           "--max-labels", "50", "--max-body=4096", "--max-connections", "3",
                           "--client-timeout", "2", "--listen", "[::1]:0"});
  EXPECT_EQ(all.fault, "");
  EXPECT_EQ(all.listen, "[::1]:0");  // the last one counts
  EXPECT_EQ(all.state_dir, "/var/lib/sw");
  EXPECT_EQ(all.token_file, "/etc/sw-token");
  EXPECT_EQ(all.max_labels, 50u);
  EXPECT_EQ(all.limits.max_body, 4096u);
  EXPECT_EQ(all.limits.max_connections, 3u);
  EXPECT_EQ(all.limits.client_seconds, 2u);
  EXPECT_TRUE(ParseServeArguments({"--listen", "x", "--help"}).help);
}

// An option in last place lacks a value, while the -1 after --client-timeout is taken as its value
// and then refused as a number. Only a part of each message is matched, so the wording around it
// is free to change.
TEST(ServeCommandTest, FaultsAreNamed) {
  struct Case {
    std::vector<std::string> arguments;
    const char* says;
  } cases[] = {
      {{"--printer", "/dev/lp0"}, "unknown option '--printer'"},
      {{"print"}, "unknown option 'print'"},
      {{"--listen"}, "--listen needs a value"},
      {{"--max-labels", "0"}, "--max-labels takes a number"},
      {{"--max-labels", "12x"}, "--max-labels takes a number"},
      {{"--max-body", "100"}, "--max-body takes a number of bytes from 1024"},
      {{"--max-connections=0"}, "--max-connections takes a number"},
      {{"--client-timeout", "-1"}, "--client-timeout takes a number"},
  };
  for (const Case& c : cases) {
    const ServeSettings settings = ParseServeArguments(c.arguments);
    EXPECT_NE(settings.fault.find(c.says), std::string::npos) << c.arguments[0] << ": " << settings.fault;
  }
}

}  // namespace
}  // namespace sw
