// Runs a writer in a child process in which no file may grow, and hands back what it printed: a file size
// limit of 0 bytes with SIGXFSZ ignored makes every write to a file fail with EFBIG ("File too large"),
// as a full quota does, while this process keeps its own limits.
#ifndef TAVRO_TESTS_SOLVER_NOFILEROOM_H
#define TAVRO_TESTS_SOLVER_NOFILEROOM_H

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <iostream>
#include <string>

namespace file_room {

/// What `write` prints to standard output in a child process without file room, followed by
/// "threw: <what>" when it ends by an exception. The child must end by exiting 0.
inline std::string printedWithoutFileRoom(const std::function<void()>& write) {
  std::cout.flush();
  std::fflush(stdout);
  int ends[2];
  if (pipe(ends) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return "";
  }
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      write();
    } catch (const std::exception& e) {
      std::cout << "threw: " << e.what() << '\n';
    }
    std::cout.flush();
    std::fflush(stdout);
    _exit(0);
  }
  close(ends[1]);
  std::string printed;
  if (child < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
  } else {
    char block[4096];
    for (;;) {
      const ssize_t n = read(ends[0], block, sizeof block);
      if (n > 0) {
        printed.append(block, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  }
  close(ends[0]);
  return printed;
}

/// The report of a file that could not be written whole for want of room.
inline std::string tooLarge(const std::string& name) {
  return "WARNING: can't write " + name + ": " + std::strerror(EFBIG) + "\n";
}

}  // namespace file_room

#endif
