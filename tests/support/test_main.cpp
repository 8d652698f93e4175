// The test program's entry: every scratch folder of the run lives under one root, gone
// at a normal end; a failed test keeps it and names its own folders.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/paths.h"
#include "tests/support/process.h"

namespace {

class ScratchReport final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    _first = Testing::ScratchFolders().size();
  }
  void OnTestEnd(const ::testing::TestInfo& test) override {
    // What a test sets for the whole process it puts back, or the tests after it would
    // depend on the order they run in.
    if (const auto left = Engine::Paths::AssetRootOverride(); !left.empty()) {
      ADD_FAILURE() << "the test left the asset folder set to " << left;
      Engine::Paths::SetAssetRoot({});
    }
    if (const auto left = Engine::Paths::DataPathOverride(); !left.empty()) {
      ADD_FAILURE() << "the test left the data folder set to " << left;
      Engine::Paths::SetPersistentDataPath({});
    }
    if (!test.result()->Failed()) return;
    Testing::KeepScratch();
    const auto& folders = Testing::ScratchFolders();
    for (std::size_t i = _first; i < folders.size(); ++i)
      std::fprintf(stderr, "  scratch folder of this test: %s\n", folders[i].c_str());
  }
  void OnTestProgramEnd(const ::testing::UnitTest& run) override {
    if (run.Failed()) Testing::KeepScratch();
  }

 private:
  std::size_t _first = 0;
};

}  // namespace

int main(int argc, char** argv) {
  // Before anything else: a crash leaves the root behind, and this line says where.
  std::fprintf(stderr, "scratch folders of this run: %s\n", Testing::ScratchRoot().c_str());
  ::testing::InitGoogleMock(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ScratchReport);
  return RUN_ALL_TESTS();
}
