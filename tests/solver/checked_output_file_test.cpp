// The checked output file: a file written whole is what a plain file stream writes and says nothing; a
// file that cannot be opened, or whose writes, flush or close fail, is reported once with its name and
// the system's reason, whether it is closed explicitly or by its destructor.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "CheckedOutputFile.h"
#include "NoFileRoom.h"
#include "ScratchDirectoryTest.h"

namespace {

namespace fs = std::filesystem;
using tavro_util::CheckedOutputFile;

class CheckedOutputFileTest : public ScratchDirectoryTest {
 protected:
  CheckedOutputFileTest() : ScratchDirectoryTest("tavro-checked-file") {}
  /// A script of many short lines, each flushed, then one write longer than any stream buffer.
  static void writeScript(std::ostream& os) {
    for (int k = 0; k < 100; k++) os << "p(" << k << ",1) = " << k * 0.5 << ';' << std::endl;
    os << std::string(100000, '%') << '\n';
  }
};

TEST_F(CheckedOutputFileTest, AFileWrittenWholeMatchesAPlainStreamAndSaysNothing) {
  {
    std::ofstream plain("plain.m", std::ios::trunc);
    writeScript(plain);
  }
  std::ofstream("checked.m") << std::string(300000, 'x');  // longer: the open truncates it
  ::testing::internal::CaptureStdout();
  bool whole = false;
  {
    CheckedOutputFile checked("checked.m");
    writeScript(checked);
    whole = checked.close();
  }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(whole);
  EXPECT_EQ(contents("checked.m"), contents("plain.m"));
}

TEST_F(CheckedOutputFileTest, AFailedFileIsReportedOnceWithItsReason) {
  ASSERT_EQ(symlink("/dev/full", "full.m"), 0) << std::strerror(errno);
  fs::create_directory("taken.m");
  struct Case {
    const char* what;
    const char* name;
    std::function<void(std::ostream&)> write;
    bool explicitClose;
    std::string expected;
  };
  const std::string noSpace = std::strerror(ENOSPC);
  const Case cases[] = {
      {"short flushed lines on a full device", "full.m",
       [](std::ostream& os) { os << "hold on;" << std::endl; }, true,
       "WARNING: can't write full.m: " + noSpace + "\n"},
      {"one long write on a full device", "full.m", [](std::ostream& os) { os << std::string(100000, '%'); },
       true, "WARNING: can't write full.m: " + noSpace + "\n"},
      {"unflushed text failing at the close", "full.m", [](std::ostream& os) { os << "hold on;"; }, true,
       "WARNING: can't write full.m: " + noSpace + "\n"},
      {"closed by the destructor only", "full.m", writeScript, false,
       "WARNING: can't write full.m: " + noSpace + "\n"},
      {"a directory in the file's place", "taken.m", writeScript, true,
       "WARNING: can't open taken.m: " + std::string(std::strerror(EISDIR)) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::testing::internal::CaptureStdout();
    {
      CheckedOutputFile file(c.name);
      c.write(file);
      if (c.explicitClose) {
        EXPECT_FALSE(file.close());
      }
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.expected);
  }
}

TEST_F(CheckedOutputFileTest, AFileReopenedAfterAFailureStartsAfresh) {
  ASSERT_EQ(symlink("/dev/full", "full.m"), 0) << std::strerror(errno);
  ::testing::internal::CaptureStdout();
  CheckedOutputFile file("full.m");
  file << "hold on;" << std::endl;
  file.open("good.m");
  file << "hold on;" << std::endl;
  EXPECT_TRUE(file.close());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "WARNING: can't write full.m: " + std::string(std::strerror(ENOSPC)) + "\n");
  EXPECT_EQ(contents("good.m"), "hold on;\n");
}

TEST_F(CheckedOutputFileTest, AFileBeyondTheSizeLimitIsReported) {
  const std::string printed = file_room::printedWithoutFileRoom([] {
    CheckedOutputFile file("limited.m");
    writeScript(file);
  });
  EXPECT_EQ(printed, file_room::tooLarge("limited.m"));
}

}  // namespace
