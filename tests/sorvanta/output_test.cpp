// Blocked output: the header chain written by foutput, walks forward and back, title search,
// appending and erasing blocks, refusals, registry clean-up on close, and output directories.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::read_file;
using sorvanta_test::stream_contents;
using sorvanta_test::TempDir;
using sorvanta_test::write_file;

// Builds the expected header: two offsets, next then previous, each padded to nine characters,
// with -1 where there is no neighbour. The fixed width gives 23 characters, so a link can be
// rewritten in place without moving the text after it.
std::string header(long next, long prev) {
  char text[BLOCK_HEADER_LENGTH + 1];
  std::snprintf(text, sizeof(text), "\n#%9ld %9ld\n#", next, prev);
  return text;
}

/// Writes blocks with the given texts into a new file and returns the offsets of their headers.
std::vector<long> write_blocks(FILE* file, const std::vector<std::string>& texts) {
  // Each offset is taken before foutput runs, so it points at the header's leading newline and not
  // at the block's text.
  std::vector<long> offsets;
  for (const std::string& text : texts) {
    offsets.push_back(std::ftell(file));
    EXPECT_EQ(foutput(file), YES);
    std::fputs(text.c_str(), file);
  }
  std::fflush(file);
  return offsets;
}

// Each test gets its own temporary directory and a file name inside it; the tests open and close
// the stream themselves, often more than once on the same file.
class BlockedOutput : public testing::Test {
 protected:
  // Must stay declared before name_, whose initializer calls it; members are initialized in
  // declaration order.
  TempDir dir_;
  std::string name_ = dir_.file("blocks");
};

TEST_F(BlockedOutput, HeadersLinkEveryBlockBothWays) {
  FILE* file = std::fopen(name_.c_str(), "w+");
  const std::vector<long> at = write_blocks(file, {"first\n", "second\n", "third\n"});
  Fclose(file);
  const std::string text = read_file(name_);
  // With 23-character headers the blocks start at 0, 23 + 6 = 29 and 29 + 23 + 7 = 59. The first
  // header can hold 29 only if the second foutput went back and replaced its -1.
  EXPECT_EQ(text.substr(at[0], BLOCK_HEADER_LENGTH), header(at[1], -1));
  EXPECT_EQ(text.substr(at[1], BLOCK_HEADER_LENGTH), header(at[2], at[0]));
  EXPECT_EQ(text.substr(at[2], BLOCK_HEADER_LENGTH), header(-1, at[1]));
  EXPECT_EQ(text.substr(at[2] + BLOCK_HEADER_LENGTH), "third\n");
}

TEST_F(BlockedOutput, ChainIsWalkedForwardAndBack) {
  FILE* file = std::fopen(name_.c_str(), "w+");
  const std::vector<long> at = write_blocks(file, {"one\n", "two\n", "three\n"});
  // The walk starts from the beginning of the file, so the first next_output lands in the first
  // block rather than the second.
  std::rewind(file);
  EXPECT_EQ(check_output(file), YES);
  for (long offset : at) {
    ASSERT_EQ(next_output(file), YES);
    // A step leaves the stream just past the header, ready to read the block's text.
    EXPECT_EQ(std::ftell(file), offset + BLOCK_HEADER_LENGTH);
  }
  EXPECT_EQ(is_end_output(file), YES);
  // A refused step must not lose the place: the walk back below starts from the last block.
  EXPECT_EQ(next_output(file), NO);
  // The stream already stands in block 2, so the first step back reaches block 1.
  for (int i = 1; i >= 0; --i) {
    ASSERT_EQ(prev_output(file), YES);
    EXPECT_EQ(std::ftell(file), at[i] + BLOCK_HEADER_LENGTH);
  }
  EXPECT_EQ(is_start_output(file), YES);
  EXPECT_EQ(prev_output(file), NO);
  Fclose(file);
}

TEST_F(BlockedOutput, TitleSearchLooksAtTheFirstLineOfEachBlock) {
  FILE* file = std::fopen(name_.c_str(), "w+");
  // The title also appears here, but on the second line of the block, so the search must pass it
  // over.
  write_blocks(file, {"INTRO\nthe MACHINE PARAMETERS follow\n"});
  // This writes a block of its own, which is the one the first search has to find.
  print_machine_parameters(file);
  write_blocks(file, {"LAST BLOCK\n"});
  std::rewind(file);
  const char* line = next_output_line_containing_string(file, "MACHINE PARAMETERS");
  ASSERT_NE(line, nullptr);
  EXPECT_STREQ(line, "#MACHINE PARAMETERS\n");
  // The second search goes on from where the first one stopped.
  line = next_output_line_containing_string(file, "LAST");
  ASSERT_NE(line, nullptr);
  EXPECT_STREQ(line, "LAST BLOCK\n");
  const long position = std::ftell(file);
  EXPECT_EQ(next_output_line_containing_string(file, "MISSING"), nullptr);
  // A failed search puts the stream back where it was, so the caller can try another title.
  EXPECT_EQ(std::ftell(file), position);
  Fclose(file);
}

TEST_F(BlockedOutput, PlainFilesAreSearchedLineByLine) {
  write_file(name_, "alpha\nbeta gamma\n");
  FILE* file = std::fopen(name_.c_str(), "r");
  EXPECT_EQ(check_output(file), NO);
  // Without block headers any line may match, and the whole line comes back, not just the matching
  // part.
  EXPECT_STREQ(next_output_line_containing_string(file, "gam"), "beta gamma\n");
  // The search runs forward only: "alpha" is on the first line, already behind the stream.
  EXPECT_EQ(next_output_line_containing_string(file, "alpha"), nullptr);
  Fclose(file);
}

TEST_F(BlockedOutput, ReopenedFileContinuesItsChain) {
  FILE* file = std::fopen(name_.c_str(), "w+");
  const std::vector<long> at = write_blocks(file, {"one\n", "two\n"});
  Fclose(file);
  // The new stream has no link to the old one, so foutput has to recover the chain from the
  // headers in the file.
  file = std::fopen(name_.c_str(), "r+");
  std::fseek(file, 0L, SEEK_END);
  const long third = std::ftell(file);
  EXPECT_EQ(foutput(file), YES);
  std::fputs("three\n", file);
  Fclose(file);
  const std::string text = read_file(name_);
  // The old last block now points at the new one instead of holding -1, while its back link is
  // unchanged.
  EXPECT_EQ(text.substr(at[1], BLOCK_HEADER_LENGTH), header(third, at[0]));
  EXPECT_EQ(text.substr(third, BLOCK_HEADER_LENGTH), header(-1, at[1]));
}

TEST_F(BlockedOutput, AppendAndEraseMoveTheEndOfTheChain) {
  FILE* file = std::fopen(name_.c_str(), "w+");
  const std::vector<long> at = write_blocks(file, {"one\n", "two\n", "three\n"});
  Fclose(file);
  file = std::fopen(name_.c_str(), "r+");
  // Erasing the last block also has to reset the next link of the block before it, or the chain
  // would lead to an offset that holds no block.
  EXPECT_EQ(erase_last_foutput(file), YES);
  Fclose(file);
  EXPECT_EQ(read_file(name_).substr(at[1], BLOCK_HEADER_LENGTH), header(-1, at[0]));

  file = std::fopen(name_.c_str(), "r+");
  // Leaves the stream where the next block belongs, so the ftell below gives the offset of the new
  // header.
  EXPECT_EQ(append_output(file), YES);
  const long fourth = std::ftell(file);
  EXPECT_EQ(foutput(file), YES);
  std::fputs("four\n", file);
  std::rewind(file);
  int blocks = 0;
  while (next_output(file) == YES) ++blocks;
  // "one", "two" and "four" remain; a count of 4 would mean the erased block was still linked.
  EXPECT_EQ(blocks, 3);
  Fclose(file);
  EXPECT_EQ(read_file(name_).substr(at[1], BLOCK_HEADER_LENGTH), header(fourth, at[0]));
}

// Linking means going back to rewrite an earlier header, which a pipe does not allow, so foutput
// refuses it before writing anything.
TEST_F(BlockedOutput, PipesAndPlainFilesTakeNoBlocks) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  FILE* writer = fdopen(fds[1], "w");
  EXPECT_EQ(foutput(writer), NO);
  // The write end must be closed before the read below: with it open, an empty pipe would block
  // instead of returning 0.
  Fclose(writer);
  char buffer[4];
  EXPECT_EQ(read(fds[0], buffer, sizeof(buffer)), 0);
  close(fds[0]);

  write_file(name_, "plain text\n");
  FILE* file = std::fopen(name_.c_str(), "r+");
  EXPECT_EQ(append_output(file), NO);
  EXPECT_EQ(erase_last_foutput(file), NO);
  Fclose(file);
  // Both refusals must leave the bytes as they were.
  EXPECT_EQ(read_file(name_), "plain text\n");
}

TEST_F(BlockedOutput, RefusesOffsetsBeyondNineDigits) {
  FILE* file = std::fopen(name_.c_str(), "w+");
  write_blocks(file, {"one\n"});
  // 1000000000 has ten digits. Printed in a nine-wide field it would lengthen the header and break
  // its fixed size.
  ASSERT_EQ(std::fseek(file, 1000000000L, SEEK_SET), 0);
  EXPECT_EQ(foutput(file), NO);
  Fclose(file);
  // Seeking past the end writes nothing by itself, so the file keeps its length, and the first
  // block's next link must still be -1.
  EXPECT_EQ(read_file(name_), header(-1, -1) + "one\n");
}

// A newly opened stream can get the same FILE address as one just closed. If the old entry
// survived the close, the plain file would be taken for a blocked one, so the two are opened in
// turn and checked each time.
TEST_F(BlockedOutput, ClosedInputFilesLeaveNoStaleRegistryEntry) {
  const std::string blocked = dir_.file("blocked");
  FILE* file = std::fopen(blocked.c_str(), "w+");
  write_blocks(file, {"one\n"});
  Fclose(file);
  write_file(name_, "plain\n");
  char* names[] = {const_cast<char*>(blocked.c_str()), const_cast<char*>(name_.c_str()), nullptr};
  // The two numbers index names: the file to open, then the one to close. Nothing is open yet,
  // hence -1.
  IO_TYPE* io = open_close_file(names, 0, -1, NO);
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(check_output(io->file), YES);
  io = open_close_file(names, 1, 0, NO);
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(check_output(io->file), NO);
  io = open_close_file(names, 0, 1, NO);
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(check_output(io->file), YES);
  EXPECT_EQ(open_close_file(nullptr, 0, 0, NO), nullptr);
}

// How a written stream is closed: the stream, what is written to it, the result and the message.
struct WrittenClose {
  // Also used as the test's name, with spaces turned into underscores.
  const char* name;
  const char* path;  // opened with `mode`; empty for the test's own file
  const char* mode;
  // What close_written_file returns; the owned run has no result to compare.
  int result;
  const char* message;  // printed after "WARNING in w(), can't write <path>: "; empty for none
};

// The failures arise at different points. /dev/full opens normally and refuses the bytes when the
// buffer is flushed, so the error shows only at the close; a stream opened for reading refuses the
// fputs itself.
const WrittenClose kWrittenCloses[] = {
    {"whole", "", "w", 0, ""},
    {"full device", "/dev/full", "w", EOF, "No space left on device"},
    {"read only", "/dev/null", "r", EOF, "Bad file descriptor"},
};

class WrittenCloseTest : public testing::TestWithParam<WrittenClose> {};

TEST_P(WrittenCloseTest, ResultAndMessageSayWhetherTheFileWasWrittenWhole) {
  const WrittenClose& c = GetParam();
  TempDir dir;
  const std::string path = (c.path[0] != '\0') ? c.path : dir.file("written");
  // Each case runs twice, through the function and through the owner object, which must print the
  // same message.
  for (bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "owned" : "closed");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    FILE* file = std::fopen(path.c_str(), c.mode);
    ASSERT_NE(file, nullptr);
    std::fputs("text\n", file);
    int result = 0;
    if (owned) {
      // The stream is closed when held leaves this block, so the message is printed before the
      // captured output is collected.
      OwnedFile held(file, path, "WARNING in w(), ");
    } else {
      result = close_written_file(file, path.c_str(), "WARNING in w(), ");
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    if (!owned) {
      EXPECT_EQ(result, c.result);
    }
    EXPECT_EQ(printed, (c.message[0] != '\0')
                           ? "WARNING in w(), can't write " + path + ": " + c.message + "\n"
                           : std::string());
  }
  if (c.path[0] == '\0') {
    // Only the test's own file can be read back; the devices keep nothing.
    EXPECT_EQ(read_file(path), "text\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, WrittenCloseTest, testing::ValuesIn(kWrittenCloses),
                         [](const testing::TestParamInfo<WrittenClose>& info) {
                           std::string name = info.param.name;
                           // Test names may hold only letters, digits and underscores, so "full
                           // device" becomes "full_device".
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

// A stream kept open is checked at each flush: a failure is reported once, and a stream whose write
// failed gives EOF at its close also through Fclose.
TEST(WrittenStream, EachFailureIsReportedOnceAndTheCloseSaysItToo) {
  FILE* file = std::fopen("/dev/full", "w");
  ASSERT_NE(file, nullptr);
  std::fputs("frame\n", file);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The text is still in the buffer here; the check flushes it and so meets the error.
  EXPECT_EQ(check_written_file(file, "/dev/full", "W: "), EOF);
  // Nothing new has been written since, so the same failure is not reported again.
  EXPECT_EQ(check_written_file(file, "/dev/full", "W: "), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "W: can't write /dev/full: No space left on device\n");
  testing::internal::GetCapturedStderr();
  std::fputs("frame\n", file);
  // The result of this flush is dropped on purpose of the check below: the close must still tell
  // that a write failed.
  std::fflush(file);
  EXPECT_EQ(Fclose(file), EOF);
}

TEST(CreateDirectory, MakesEveryMissingComponent) {
  TempDir dir;
  // The test works with relative paths and changes the process-wide directory, so it goes back at
  // the end, before the temporary directory is destroyed.
  const std::string previous = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  ASSERT_EQ(mkdir("a", 0755), 0);
  // The first component exists already, and the doubled and trailing slashes must not count as
  // empty names.
  EXPECT_EQ(create_directory("a/b//c/", NO), YES);
  struct stat st;
  EXPECT_EQ(stat("a/b/c", &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(create_directory((dir.path() + "/x/y").c_str(), YES), YES);
  EXPECT_EQ(stat((dir.path() + "/x/y").c_str(), &st), 0);
  EXPECT_EQ(create_directory("", NO), YES);

  write_file("file", "");
  // stat() follows the link and finds nothing, so the component looks missing; mkdir() then fails
  // because the link's own name is taken. A regular file in the path fails earlier, in stat()
  // itself.
  ASSERT_EQ(symlink("nowhere", "dangling"), 0);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(create_directory("file/sub", YES), NO);
  EXPECT_EQ(create_directory("dangling/sub", YES), NO);
  const std::string warnings = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_THAT(warnings,
              testing::HasSubstr("WARNING in create_directory(), stat() failed for path file/sub.\n"));
  EXPECT_THAT(warnings,
              testing::HasSubstr("WARNING in create_directory(), mkdir() failed for path dangling.\n"));
  ASSERT_EQ(chdir(previous.c_str()), 0);
}

}  // namespace
