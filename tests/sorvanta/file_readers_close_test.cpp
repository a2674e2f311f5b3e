// Readers and writers that open a file by name close it on every way out, also when a refused file or
// a bad element ends the run through the clean-up exit and the exit hook throws, as the test and fuzz
// harnesses' hooks do. Each case is replayed many times with only a few descriptors to spare: a reader
// or writer that kept its file open would soon find no descriptor and answer that it cannot open it.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "front_test_support.h"

namespace {

using sorvanta_test::TempDir;
using sorvanta_test::write_file;

struct ReplayEnded {
  int status;
};

[[noreturn]] void throw_from_exit(int status) {
  front_test::SignalGuard::give_back(status);
  throw ReplayEnded{status};
}

/// The descriptor limit below which just `spare` descriptors are free (a new file takes the lowest
/// free one; descriptors at or above the limit stay open).
rlim_t limit_leaving(int spare) {
  std::set<int> open;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    open.insert(std::atoi(entry.path().filename().c_str()));
  int fd = 0;
  for (int free = 0;; ++fd)
    if (open.count(fd) == 0 && ++free == spare) break;
  return (rlim_t)fd + 1;
}

/// While alive: the clean-up exit throws, the soft descriptor limit leaves `spare` descriptors free,
/// and standard output goes to a scratch file, from which `replay` hands back what each
/// run printed (no descriptor is opened for that). All three are put back when it goes.
class ShortOfDescriptors {
 public:
  explicit ShortOfDescriptors(int spare) : log_(std::tmpfile()), saved_stdout_(dup(1)) {
    std::fflush(stdout);
    dup2(fileno(log_), 1);
    set_clean_up_exit_hook(throw_from_exit);
    getrlimit(RLIMIT_NOFILE, &saved_limit_);
    rlimit low = saved_limit_;
    low.rlim_cur = std::min(limit_leaving(spare), saved_limit_.rlim_cur);
    setrlimit(RLIMIT_NOFILE, &low);
  }
  ~ShortOfDescriptors() {
    setrlimit(RLIMIT_NOFILE, &saved_limit_);
    set_clean_up_exit_hook(front_test::SignalGuard::give_back);  // the fixture's hook
    std::fflush(stdout);
    dup2(saved_stdout_, 1);
    close(saved_stdout_);
    std::fclose(log_);
  }
  ShortOfDescriptors(const ShortOfDescriptors&) = delete;
  ShortOfDescriptors& operator=(const ShortOfDescriptors&) = delete;

  /// Runs `run` (a throw from the clean-up exit ends it) and returns what it printed.
  std::string replay(const std::function<void()>& run) {
    std::fflush(stdout);
    const off_t from = lseek(1, 0, SEEK_CUR);
    try {
      run();
    } catch (const ReplayEnded&) {
    }
    std::fflush(stdout);
    const off_t to = lseek(1, 0, SEEK_CUR);
    std::string text((size_t)std::max<off_t>(to - from, 0), '\0');
    if (!text.empty() && pread(fileno(log_), &text[0], text.size(), from) != (ssize_t)text.size())
      text.clear();
    return text;
  }

 private:
  FILE* log_;
  int saved_stdout_;
  rlimit saved_limit_;
};

/// A file `name` holding `text`, handed to `run`, which ends the run for `reason`.
struct RefusedFile {
  const char* user;  ///< the reader or writer, for messages and the file's name
  std::string text;
  std::function<void(const std::string&)> run;
  const char* reason;
};

/// Every case, replayed 40 times with 8 descriptors to spare, ends each time for its own reason and
/// never for want of a descriptor.
void expect_refused_for_their_own_reason(const std::vector<RefusedFile>& cases) {
  const int kReplays = 40, kSpare = 8;
  TempDir dir;
  suppress_prompts = YES;  // messages once, on standard output
  for (const RefusedFile& c : cases) {
    const std::string name = dir.file(std::string(c.user) + "-refused");
    write_file(name, c.text);
    std::vector<std::string> printed;
    {
      ShortOfDescriptors scarce(kSpare);
      for (int r = 0; r < kReplays; ++r) {
        reset_front_for_tests();
        printed.push_back(scarce.replay([&] { c.run(name); }));
      }
    }
    reset_front_for_tests();
    int refused = 0;
    for (const std::string& out : printed) {
      bool opened = true;
      for (const char* failed : {"cannot open", "can't open", "Unable to open"})
        opened = opened && out.find(failed) == std::string::npos;
      if (opened && out.find(c.reason) != std::string::npos) ++refused;
    }
    EXPECT_EQ(refused, kReplays) << c.user << ": " << c.reason << "\nlast replay printed:\n"
                                 << printed.back();
  }
}

class FileReadersCloseTest : public FrontSetUpTest {};
class FileWritersCloseTest : public FrontSetUpTest {};

void read_vtk_into_new_interface(const std::string& name) {
  SURFACE* s = NULL;
  read_vtk_surface(make_interface(3), 1, 2, name.c_str(), &s);
}

void read_facets_without_interface(const std::string& name) {
  SURFACE* s = NULL;
  read_sdl_surface(NULL, 1, 2, name.c_str(), &s);
}

/// A restart run of SV_StartUp from `name`.
void restart_from(const std::string& name) {
  FRONT_BASIC_DATA basic = front_test::check_case_record();
  basic.RestartRun = YES;
  std::snprintf(basic.restart_name, sizeof(basic.restart_name), "%s", name.c_str());
  Front front = front_test::zero_front();
  SV_StartUp(&front, &basic);
}

/// The stripped copy's name of a commented file, in a buffer that holds the file's name but not the
/// copy's.
void strip_into_short_buffer(const std::string& name) {
  std::vector<char> buffer(name.size() + 2);
  stripcomm(buffer.data(), buffer.size(), name.c_str());
}

void read_time_control(const std::string& name) {
  Front front = front_test::zero_front();
  SV_ReadTimeControl(name.c_str(), &front);
}

void read_curve_between_nodes(const std::string& name) {
  make_interface(2);
  double a[2] = {0, 0}, b[2] = {1, 1};
  read_curve_from_file(1, 2, make_node(Point(a)), make_node(Point(b)), name);
}

/// A curve of one bond in a new plane interface that claims 7 points.
CURVE* curve_with_wrong_count() {
  make_interface(2);
  double a[2] = {0, 0}, b[2] = {1, 1};
  CURVE* c = make_curve(1, 2, make_node(Point(a)), make_node(Point(b)));
  c->num_points = 7;
  return c;
}

}  // namespace

TEST_F(FileReadersCloseTest, RefusedFilesReplayedShortOfDescriptorsAreRefusedForTheirOwnReason) {
  const char* const kVtkPoints = "POINTS 4 double\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n";
  const std::string kTimeData = "Time Data\nt = 1\nj = 2\ndt = 3\n";
  expect_refused_for_their_own_reason({
      // A fuzzer's VTK file: float points, then neither "CELLS" nor "POLYGONS".
      {"vtk",
       "# vt\nASDA\xf4"
       "A\nPOINTS 4 float\n0 0 -0\n1 0 0\n0 1 0\n0 \n3 0 3 12 (2\n3'3\n",
       read_vtk_into_new_interface, "cannot find \"POLYGONS\""},
      {"vtk", "POINTS 1 int\n0 0 0\n", read_vtk_into_new_interface, "cannot find \"float\""},
      {"vtk", std::string(kVtkPoints) + "CELLS 2 10\n3 0 1 2\n4 0 1 2 3\n", read_vtk_into_new_interface,
       "Cannot handle POLYGONS greater than 4"},
      // A whole facet file, read where there is no interface to make its surface in.
      {"sdl", "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n", read_facets_without_interface,
       "interface is NULL"},
      {"restart", "t = 1\nj = 2\ndt = 3\n", restart_from, "can't read Time Data from restart file"},
      {"restart", kTimeData + "#Interface 1 Dimension 2 Remap Geometry BOGUS\n", restart_from,
       "illegal or unavailable geometry"},
      {"stripcomm", "label: 1\n", strip_into_short_buffer, "too long"},
      // The keyword files and the curve file reader (whose refusal is a warning) closed their files
      // before; they hold them in the same owner now.
      {"keyword", "Max time: 1\n", read_time_control, "Cannot find string Max step:"},
      {"curve", "0 0\n1 x\n", read_curve_between_nodes, "number 4 is not a finite number"},
  });
}

// The tecplot writers given a name open their own file; a curve whose point count disagrees with its
// bonds ends the run after the file is open, written alone or as part of its interface.
TEST_F(FileWritersCloseTest, WritersEndedByABadCurveReplayedShortOfDescriptorsEndForTheirOwnReason) {
  const char* const kWrongCount = "num of points in curve is wrong";
  expect_refused_for_their_own_reason({
      {"tecplot_curve", "",
       [](const std::string& name) { tecplot_curve(name.c_str(), NULL, curve_with_wrong_count()); },
       kWrongCount},
      {"tecplot_interface", "",
       [](const std::string& name) {
         curve_with_wrong_count();
         tecplot_interface(name.c_str(), current_interface());
       },
       kWrongCount},
  });
}
