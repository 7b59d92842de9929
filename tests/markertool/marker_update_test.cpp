/*
 * Runs UpdateMarker against a fake platform that supplies the line and records each save, so path,
 * bytes and result are checked without a clock or a disk. The fake can fail in two ways, by a
 * refused save or a throwing clock, and both must come back as MarkerResult::Failed.
 */
#include "markertool/marker_update.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

// Records what the run asks of the system and answers as told.
class FakePlatform final : public IMarkerPlatform {
 public:
  std::string line = "5.3.2024 13:05:07\r\n";
  bool saveSucceeds = true;
  bool clockThrows = false;
  std::vector<std::wstring> savedPaths;
  std::vector<std::string> savedBytes;

  std::string CurrentMarkerLine() override {
    if (clockThrows) throw std::bad_alloc();
    return line;
  }
  // Being noexcept, a save can report failure only by returning false; the attempt is recorded
  // even then.
  bool SaveMarker(const std::wstring& path, std::string_view bytes) noexcept override {
    savedPaths.push_back(path);
    // Copied into a string, since the view may not outlive the call.
    savedBytes.emplace_back(bytes);
    return saveSucceeds;
  }
};

TEST(UpdateMarker, WritesTheLineNextToTheProgram) {
  FakePlatform platform;
  EXPECT_EQ(UpdateMarker(L"\\\\server\\kvela\\KvelaLocalUpdateRequire.exe", platform), MarkerResult::Done);
  ASSERT_EQ(platform.savedPaths.size(), 1u);
  EXPECT_EQ(platform.savedPaths[0], L"\\\\server\\kvela\\KvelaLocalUpdateRequire.txt");
  EXPECT_EQ(platform.savedBytes[0], "5.3.2024 13:05:07\r\n");
}

// Both calls share one platform, so the last check covers them together.
TEST(UpdateMarker, FailsAndWritesNothingWithoutBackslash) {
  FakePlatform platform;
  EXPECT_EQ(UpdateMarker(L"KvelaLocalUpdateRequire.exe", platform), MarkerResult::Failed);
  EXPECT_EQ(UpdateMarker(L"", platform), MarkerResult::Failed);
  EXPECT_TRUE(platform.savedPaths.empty());
}

TEST(UpdateMarker, SwallowsErrorsAsFailure) {
  FakePlatform refusing;
  refusing.saveSucceeds = false;
  EXPECT_EQ(UpdateMarker(L"C:\\Tool.exe", refusing), MarkerResult::Failed);
  // Exactly one attempt: a refused save is not repeated.
  EXPECT_EQ(refusing.savedPaths.size(), 1u);

  FakePlatform throwing;
  throwing.clockThrows = true;
  EXPECT_EQ(UpdateMarker(L"C:\\Tool.exe", throwing), MarkerResult::Failed);
  // The line is fetched before the save, so a throwing clock leaves nothing written.
  EXPECT_TRUE(throwing.savedPaths.empty());
}

}  // namespace
