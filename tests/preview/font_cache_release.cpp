// The preview tests draw text through cairo and fontconfig, which keep their
// fonts until the process ends; giving them back after the last test keeps
// the leak checker's report to the code under test.

#include <gtest/gtest.h>

#include "preview/paper_renderer.h"

namespace sw::preview {
namespace {

class ReleaseFontCachesAtEnd : public testing::Environment {
 public:
  void TearDown() override { ReleaseFontCaches(); }
};

[[maybe_unused]] testing::Environment* const kReleaseFontCaches =
    testing::AddGlobalTestEnvironment(new ReleaseFontCachesAtEnd);

}  // namespace
}  // namespace sw::preview
