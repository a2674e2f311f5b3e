// Positioned exceptions: message, " at ", project-relative path without extension, ':' and line, then
// one NUL character that what() does not show.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "sourceposition.h"

namespace {

/// Keeps the whole string an exception is constructed from, so the stored NUL can be seen.
struct StoredText {
  explicit StoredText(std::string text) : text(std::move(text)) {}
  std::string text;
};

TEST(SourcePosition, SourcePathDropsOnlyTheLastExtension) {
  const struct {
    const char* file;
    const char* expected;
  } cases[] = {
      {"ZERororu/Solver/src/Polygon.cpp", "ZERororu/Solver/src/Polygon"},
      {"tavrocommons/include/tavroxml.h", "tavrocommons/include/tavroxml"},
      {"dir.d/noext", "dir.d/noext"},
      {"archive.tar.gz", "archive.tar"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(tavro_util::sourcePath(c.file), c.expected) << c.file;
}

TEST(SourcePosition, StoredTextEndsWithPositionAndOneNul) {
  int line = 0;
  try {
    line = __LINE__ + 1;
    THROW_WITH_POSITION(StoredText, "value " << 42 << " refused");
  } catch (const StoredText& e) {
    const std::string visible =
        "value 42 refused at tests/solver/source_position_test:" + std::to_string(line);
    EXPECT_EQ(e.text, visible + '\0');
    return;
  }
  FAIL() << "nothing thrown";
}

TEST(SourcePosition, WhatShowsTheTextUpToTheLine) {
  int line = 0;
  try {
    line = __LINE__ + 1;
    THROW_WITH_POSITION(std::domain_error, "bad " << 1.5);
  } catch (const std::domain_error& e) {
    EXPECT_STREQ(e.what(), ("bad 1.5 at tests/solver/source_position_test:" + std::to_string(line)).c_str());
    return;
  }
  FAIL() << "nothing thrown";
}

}  // namespace
