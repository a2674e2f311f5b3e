// Helpers for the runtime-layer tests: a scratch directory, standard input fed from a text, and
// guards that put process-wide switches back as they were.
#ifndef SORVANTA_TEST_SUPPORT_H
#define SORVANTA_TEST_SUPPORT_H

#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "sorvutil.h"

namespace sorvanta_test {

/// A fresh directory under the system's temporary directory, removed with its contents.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sorvanta-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/// The four bytes of a float or int in big-endian order, as the binary plot files write them.
inline std::string big_endian(const void* value) {
  const char* b = static_cast<const char*>(value);
  return hardware_is_little_endian() ? std::string{b[3], b[2], b[1], b[0]} : std::string(b, 4);
}
inline std::string be_float(float f) {
  return big_endian(&f);
}
inline std::string be_int(int n) {
  return big_endian(&n);
}

inline std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const std::string& name, const std::string& text) {
  std::ofstream out(name, std::ios::binary);
  out << text;
}

/// Everything written to `file` so far, read from its start; the position is kept.
inline std::string stream_contents(FILE* file) {
  std::fflush(file);
  const long position = std::ftell(file);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::getc(file)) != EOF;) text += static_cast<char>(c);
  std::fseek(file, position, SEEK_SET);
  return text;
}

/// Feeds standard input from `text` while alive.
class StdinFeed {
 public:
  // The text sits in an unnamed temporary file, so nothing is left behind even by a death-test
  // child that never runs the destructor.
  explicit StdinFeed(const std::string& text) {
    FILE* input = std::tmpfile();
    if (input == NULL) throw std::runtime_error("StdinFeed: no temporary file");
    std::fwrite(text.data(), 1, text.size(), input);
    std::fflush(input);
    std::rewind(input);
    __fpurge(stdin);
    saved_ = dup(0);
    dup2(fileno(input), 0);
    std::fclose(input);
    std::clearerr(stdin);
  }
  ~StdinFeed() {
    __fpurge(stdin);
    dup2(saved_, 0);
    close(saved_);
    std::clearerr(stdin);
  }

 private:
  int saved_;
};

/// Restores the debugging record and the runtime's global switches when it goes.
class RuntimeStateGuard {
 public:
  RuntimeStateGuard()
      : debug_(DbParams),
        vmalloc_(vmalloc_debug_on),
        prompts_(suppress_prompts),
        fgetstring_(fgetstring_debug),
        binary_(binary_output),
        comm_(allow_pp_comm) {}
  ~RuntimeStateGuard() {
    DbParams = debug_;
    vmalloc_debug_on = vmalloc_;
    suppress_prompts = prompts_;
    fgetstring_debug = fgetstring_;
    binary_output = binary_;
    allow_pp_comm = comm_;
  }

 private:
  DEBUG_PARAMS debug_;
  int vmalloc_, prompts_, fgetstring_, binary_, comm_;
};

/// Sends standard output to standard error, so that a death test's expectation sees both.
inline void stdout_to_stderr() {
  std::fflush(stdout);
  dup2(2, 1);
}

}  // namespace sorvanta_test

#endif
