/*
 * Checks how the default print queue is chosen from two names and a list of option files. The
 * names come first, in order, and the files are searched after them. The fixture writes small
 * option files into a fresh folder and removes it after the test.
 */
#include "printer_port/user_default_queue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sw {
namespace {

namespace fs = std::filesystem;

class UserDefaultQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stripewright-lpoptions-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so pattern must be a writable string
    // and holds the real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string File(const std::string& name, const std::string& text) {
    const fs::path path = folder_ / name;
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(path) << text;
    return path.string();
  }
  fs::path folder_;
};

TEST_F(UserDefaultQueueTest, IsFoundAsLpFindsIt) {
  // The Dest line is passed over, and labels/4x6 counts as labels, without the part after the
  // slash.
  const std::string user = File("user", "Dest other copies=2\nDefault labels/4x6 media=Custom\n");
  const std::string system = File("system", "Default office\n");
  const std::string missing = (folder_ / "missing").string();
  EXPECT_EQ(UserDefaultQueue("dock", "shelf", {user, system}), "dock");
  // An empty name counts as not set.
  EXPECT_EQ(UserDefaultQueue("", "shelf", {user, system}), "shelf");
  // PRINTER=lp names no queue on many systems.
  EXPECT_EQ(UserDefaultQueue(nullptr, "lp", {user, system}), "labels");
  EXPECT_EQ(UserDefaultQueue(nullptr, nullptr, {missing, system}), "office");
  // A missing file is skipped, and without a Default line the answer is empty.
  EXPECT_EQ(UserDefaultQueue(nullptr, nullptr, {missing, File("none", "Dest x\n")}), "");
}

}  // namespace
}  // namespace sw
