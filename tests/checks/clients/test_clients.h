// Opens the files a test writes with the programs their users open them with (GNU Octave, h5dump, VTK's
// readers, the geomview, xgraph and tecplot readers of the tests), through open_with.sh. A missing program
// makes the test a skip, or a failure when the CI variable is set. Also runs other child processes.
#ifndef TAVRO_TEST_CLIENTS_H
#define TAVRO_TEST_CLIENTS_H

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tavro_clients {

/// What open_with.sh ended with: 0 every file loads, 1 some file does not, 77 the program is missing.
struct Opened {
  int status;
  std::string output;  // standard output and error together
};

/// `text` as one word for the shell.
inline std::string shellWord(const std::string& text) {
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

/// Runs the shell command line `command` with no input: its exit status (-1 when it did not exit) and
/// what it printed on standard output and error.
inline Opened runCommand(const std::string& command) {
  const std::string line = command + " </dev/null 2>&1";
  Opened opened{-1, ""};
  std::fflush(nullptr);
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return {-1, "cannot start " + line};
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) opened.output.append(buffer, n);
  const int raw = pclose(pipe);
  opened.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return opened;
}

/// Opens `files` with the program of `kind` (octave, h5dump, vtk, stl, tecplot, oogl, xgraph).
inline Opened openWith(const std::string& kind, const std::vector<std::string>& files) {
  std::string command = shellWord(TAVRO_OPEN_WITH) + " " + kind;
  for (const std::string& file : files) command += " " + shellWord(file);
  return runCommand(command);
}

}  // namespace tavro_clients

/// Expects every file to load in the program of `kind`; skips the rest of the test when the program is
/// missing outside CI (under CI open_with.sh reports a missing program as a failure).
#define TAVRO_EXPECT_OPENS_WITH(kind, ...)                                                        \
  do {                                                                                            \
    const tavro_clients::Opened opened_ = tavro_clients::openWith(kind, __VA_ARGS__);             \
    if (opened_.status == 77) GTEST_SKIP() << opened_.output;                                     \
    EXPECT_EQ(opened_.status, 0) << kind << " cannot open what was written:\n" << opened_.output; \
  } while (0)

#endif  // TAVRO_TEST_CLIENTS_H
