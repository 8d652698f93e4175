#include "framework/core/file_save_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/paths.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"

namespace Quillfen::Core {
namespace {

namespace fs = std::filesystem;

class FileSaveUtilTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir = Testing::FreshFolder("file-save-util");
    Engine::Paths::SetPersistentDataPath(dir);
  }
  void TearDown() override {
    Engine::Paths::SetPersistentDataPath({});
    EngineTest::TearDown();
  }

  static std::string ReadPlain(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  static void WritePlain(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
};

TEST_F(FileSaveUtilTest, EncodingFlagsChooseStoredNameAndContent) {
  struct Case {
    bool encodeName;
    bool encodeData;
    std::string storedName;
    std::string storedContent;
  };
  const Case cases[] = {
      {true, true, "VQBzAGUAcgBEAGEAdABhAA==", "YQBiAGMA"},
      {false, true, "UserData", "YQBiAGMA"},
      {true, false, "VQBzAGUAcgBEAGEAdABhAA==", "abc"},
      {false, false, "UserData", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedName + " / " + c.storedContent);
    fs::remove_all(dir);
    fs::create_directories(dir);
    EXPECT_TRUE(FileSaveUtil::Save("UserData", "abc", c.encodeName, c.encodeData));
    EXPECT_EQ(Entries(), std::vector<std::string>{c.storedName});
    EXPECT_EQ(ReadPlain(dir / c.storedName), c.storedContent);
    EXPECT_EQ(FileSaveUtil::Load("UserData", c.encodeName, c.encodeData), "abc");
  }
  EXPECT_TRUE(logs.empty());
}

TEST_F(FileSaveUtilTest, EmptyNameIsRefusedAndEmptyDataWritesEmptyFile) {
  EXPECT_FALSE(FileSaveUtil::Save("", "abc"));
  EXPECT_TRUE(
      Logged(Engine::LogType::Error, "[Quillfen.Core.FileSaveUtil.Save] 파일명이 비어있습니다."));
  EXPECT_EQ(FileSaveUtil::Load(""), "");
  EXPECT_EQ(FileSaveUtil::LoadBytes(""), std::nullopt);
  EXPECT_TRUE(
      Logged(Engine::LogType::Error, "[Quillfen.Core.FileSaveUtil.Load] 파일명이 비어있습니다."));
  EXPECT_TRUE(Entries().empty());

  EXPECT_TRUE(FileSaveUtil::Save("Empty", ""));
  EXPECT_TRUE(Logged(Engine::LogType::Warning,
                     "[Quillfen.Core.FileSaveUtil.Save] 저장할 정보가 비어있습니다."));
  EXPECT_EQ(ReadPlain(FileSaveUtil::FilePath("Empty")), "");
}

TEST_F(FileSaveUtilTest, LoadOfMissingOrUndecodableFileGivesEmptyText) {
  EXPECT_EQ(FileSaveUtil::Load("Missing"), "");
  EXPECT_EQ(FileSaveUtil::LoadBytes("Missing"), std::nullopt);
  EXPECT_TRUE(logs.empty()) << "a missing file is not an error";

  WritePlain(FileSaveUtil::FilePath("Bad"), "not base64!");
  EXPECT_EQ(FileSaveUtil::Load("Bad"), "");
  EXPECT_TRUE(Logged(Engine::LogType::Error, "[FileSaveUtil - Load] "));
  EXPECT_TRUE(Logged(Engine::LogType::Error, "not Base64 text"));
}

TEST_F(FileSaveUtilTest, LoadAcceptsUtf8ByteOrderMarkBeforeBase64) {
  WritePlain(FileSaveUtil::FilePath("Marked"), "\xEF\xBB\xBFYQBiAGMA\n");
  EXPECT_EQ(FileSaveUtil::Load("Marked"), "abc");
}

TEST_F(FileSaveUtilTest, BytesAreStoredUnchanged) {
  const std::vector<std::byte> bytes = {std::byte{0x00}, std::byte{0xFF}, std::byte{0x0A},
                                        std::byte{0xC3}};
  EXPECT_TRUE(FileSaveUtil::SaveBytes("Blob", bytes));
  EXPECT_EQ(ReadPlain(dir / "QgBsAG8AYgA="), std::string("\x00\xFF\x0A\xC3", 4));
  EXPECT_EQ(FileSaveUtil::LoadBytes("Blob"), bytes);
  EXPECT_TRUE(logs.empty());
}

TEST_F(FileSaveUtilTest, FailedWriteReportsFalseAndKeepsNothingHalfWritten) {
  fs::create_directory(FileSaveUtil::FilePath("Taken"));
  EXPECT_FALSE(FileSaveUtil::Save("Taken", "abc"));
  EXPECT_TRUE(Logged(Engine::LogType::Error, "[FileSaveUtil - Save] "));
  EXPECT_EQ(Entries(), std::vector<std::string>{"VABhAGsAZQBuAA=="}) << "no temporary file left";
}

TEST_F(FileSaveUtilTest, SetAsideKeepsEachDamagedFileUnderItsOwnName) {
  const std::string prefix = "VQBzAGUAcgBEAGEAdABhAA==.damaged-";
  EXPECT_EQ(FileSaveUtil::SetAside("UserData"), std::nullopt);
  WritePlain(FileSaveUtil::FilePath("UserData"), "first");
  const auto first = FileSaveUtil::SetAside("UserData");
  WritePlain(FileSaveUtil::FilePath("UserData"), "second");
  const auto second = FileSaveUtil::SetAside("UserData");
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(first->filename().string().starts_with(prefix)) << *first;
  EXPECT_TRUE(second->filename().string().starts_with(prefix)) << *second;
  EXPECT_EQ(ReadPlain(*first), "first");
  EXPECT_EQ(ReadPlain(*second), "second");
  EXPECT_FALSE(fs::exists(FileSaveUtil::FilePath("UserData")));
}

}  // namespace
}  // namespace Quillfen::Core
