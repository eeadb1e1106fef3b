// Reading and saving where the game runs: a save the game holds open is
// neither read nor changed where its sharing forbids it, the message says
// why and nothing is left behind; a save replaces the file in one rename
// with its attributes; devices and folders are never replaced; and names
// beyond the ANSI code page work throughout.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Errors.h"
#include "data/FileIO.h"
#include "data/SaveFile.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::SaveFixture;
using test::TempDir;

std::vector<std::wstring> FolderNames(const fs::path& folder) {
  std::vector<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().wstring());
  std::sort(names.begin(), names.end());
  return names;
}

// A handle another program would hold: share is what it lets others do.
class Held {
 public:
  Held(const fs::path& path, DWORD share)
      : FHandle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~Held() { Release(); }
  bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }
  void Release() {
    if (Valid()) CloseHandle(FHandle);
    FHandle = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE FHandle;
};

class WindowsFiles : public ::testing::Test {
 protected:
  fs::path Save(const fs::path& folder) {
    SaveFixture fixture(sfRoster, 41);
    fixture.AddPlayer(0, "Ann", "First").AddPlayer(3, "Bo", "Fourth");
    return fixture.Write(folder, "r.ros");
  }
  TempDir Dir;
};

TEST_F(WindowsFiles, ASaveHeldOpenIsLeftAsItWasAndTheMessageSaysWhy) {
  struct Case {
    const char* Sharing;
    DWORD Share;
    bool Readable;
  };
  // A save reads the file first, to see whether another program changed it.
  // Without delete sharing the check before writing finds the program; with
  // it the temporary file is written and the rename over the open file fails.
  for (const Case& c : {Case{"none", 0, false}, Case{"read", FILE_SHARE_READ, true},
                        Case{"everything", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true}}) {
    SCOPED_TRACE(c.Sharing);
    const fs::path path = Save(Dir.Path());
    const std::string name = path.string();
    const std::vector<uint8_t> before = ReadBytes(path);
    SaveFile save(name);
    save.Players.Items(0)->Jersey = 44;

    Held game(path, c.Share);
    ASSERT_TRUE(game.Valid());
    if (c.Readable) {
      EXPECT_EQ(ReadWholeFile(name), before);
    } else {
      try {
        ReadWholeFile(name);
        ADD_FAILURE() << "read";
      } catch (const FileError& e) {
        EXPECT_EQ(e.FileName(), name);
        EXPECT_EQ(e.Reason(), "it is open in another program, which does not let it be read (close the game or "
                              "the program that has it open)");
      }
    }
    try {
      save.Save();
      ADD_FAILURE() << "saved";
    } catch (const FileError& e) {
      EXPECT_EQ(e.FileName(), name);
      EXPECT_EQ(std::string(e.what()), c.Readable ? "Cannot save file \"" + name + "\". It is open in another program, "
                                                    "which does not let it be changed (close the game or the program "
                                                    "that has it open)"
                                                  : "Cannot open file \"" + name + "\". It is open in another program, "
                                                    "which does not let it be read (close the game or the program "
                                                    "that has it open)");
    }
    game.Release();
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::wstring>{L"r.ros"});

    // The edits were kept: once the program lets go, the save goes through.
    save.Save();
    EXPECT_EQ(SaveFile(name).Players.Items(0)->Jersey, 44);
    fs::remove(path);
  }
}

TEST_F(WindowsFiles, ASaveIsANewFileRenamedOverTheOldOneWithItsAttributes) {
  const fs::path path = Save(Dir.Path());
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  const auto fileIndex = [&] {
    const HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  };
  const uint64_t before = fileIndex();
  SaveFile save(path.string());
  save.Players.Items(1)->Jersey = 9;
  save.Save();

  EXPECT_NE(fileIndex(), before) << "written in place";
  EXPECT_EQ(GetFileAttributesW(path.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
            DWORD{FILE_ATTRIBUTE_HIDDEN});
  EXPECT_EQ(SaveFile(path.string()).Players.Items(1)->Jersey, 9);
  EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::wstring>{L"r.ros"});
}

TEST_F(WindowsFiles, DevicesAndFoldersAreNeverReplaced) {
  fs::create_directory(Dir / "folder.ros");
  for (const auto& [name, reason] :
       {std::pair{std::string("NUL"), "it is not a regular file (it is a character device)"},
        std::pair{(Dir / "folder.ros").string(), "it is not a regular file (it is a folder)"}}) {
    SCOPED_TRACE(name);
    try {
      ReadWholeFile(name);
      ADD_FAILURE() << "read";
    } catch (const FileError& e) {
      EXPECT_EQ(e.FileName(), name);
      EXPECT_EQ(e.Reason(), reason);
    }
  }
  // Output to NUL is wanted, and NUL stays the device.
  WriteFileAtomically("NUL", std::vector<uint8_t>{'h', 'i'});
  EXPECT_THROW(WriteFileAtomically((Dir / "folder.ros").string(), std::vector<uint8_t>{'h', 'i'}), FileError);
  EXPECT_TRUE(fs::is_directory(Dir / "folder.ros"));
}

TEST_F(WindowsFiles, NamesBeyondTheAnsiCodePageWork) {
  // Latin, Greek and Chinese letters: no single code page holds them all.
  const fs::path folder = Dir.Path() / PathFromUtf8("K\xC3\xA4" "der \xCE\xA9 \xE4\xB8\xAD");
  fs::create_directory(folder);
  const std::string name = Utf8FromPath(Save(folder));
  SaveFile save(name);
  save.Players.Items(0)->Jersey = 31;
  save.Save();
  EXPECT_EQ(SaveFile(name).Players.Items(0)->Jersey, 31);
  EXPECT_EQ(FolderNames(folder), std::vector<std::wstring>{L"r.ros"});

  const std::string missing = Utf8FromPath(folder / PathFromUtf8("\xE4\xB8\xAD.ros"));
  try {
    SaveFile gone(missing);
    ADD_FAILURE() << "opened";
  } catch (const FileError& e) {
    EXPECT_EQ(e.FileName(), missing);
  }
}

}  // namespace
}  // namespace qvl
