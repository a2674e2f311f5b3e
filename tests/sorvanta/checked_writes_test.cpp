// Writes that do not reach their file: a save print cut short by a file size limit or a full device
// ends the run with the file's name and the system's reason, in text and binary alike; the plot
// writers and the other files beside a save print and in a movie frame say which file failed and why
// and go on, and the writers that give a result give failure.
#include <sys/resource.h>
#include <sys/wait.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "front_test_support.h"

namespace {

using sorvanta_test::TempDir;

const char* const kFull = "/dev/full";

class CheckedWriteTest : public FrontSetUpTest {
 protected:
  void TearDown() override {
    set_binary_output(NO);
    if (front_.interf != NULL) delete_interface(front_.interf);
    FrontSetUpTest::TearDown();
  }
  /// A started two-dimensional front (20 x 20 cells) with one closed curve of `points` points on the
  /// circle of radius 0.5.
  void start_front(int points) {
    if (front_.interf != NULL) {
      delete_interface(front_.interf);
      reset_front_for_tests();
    }
    FRONT_BASIC_DATA basic = front_test::check_case_record();
    basic.gmax[0] = basic.gmax[1] = 20;
    front_ = front_test::zero_front();
    SV_StartUp(&front_, &basic);
    std::vector<std::pair<double, double>> interior;
    for (int k = 1; k < points; ++k) {
      const double a = 2.0 * M_PI * k / points;
      interior.push_back({0.5 * std::cos(a), 0.5 * std::sin(a)});
    }
    NODE* n = node_at(0.5, 0.0);
    CURVE* c = curve_through(n, n, interior);
    wave_type(c->hs) = FIRST_PHYSICS_WAVE_TYPE;
    node_type(n) = CLOSED_NODE;
  }
  /// The size of the save print of step 0 written without a limit.
  std::uintmax_t print_size(int binary) {
    TempDir dir;
    set_binary_output(binary);
    SV_Save(&front_, dir.path().c_str());
    set_binary_output(NO);
    return std::filesystem::file_size(dir.file("intfc-ts0000000"));
  }
  Front front_ = front_test::zero_front();
};

// Caps the size of the files the process writes, with SIGXFSZ ignored: a write beyond the cap fails.
// For the child of a death test only.
void limit_file_size(rlim_t limit) {
  std::signal(SIGXFSZ, SIG_IGN);
  const struct rlimit rl = {limit, limit};
  setrlimit(RLIMIT_FSIZE, &rl);
}

bool failed_exit(int status) {
  return WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

// Under a file size limit of 16 kB, with SIGXFSZ ignored as a quota or a full disk leave a process, a
// save print of about 16.5 kB is cut to the limit: the run ends and says which print and why.
TEST_F(CheckedWriteTest, ASavePrintCutByAFileSizeLimitEndsTheRun) {
  const rlim_t limit = 16384;
  // Curves whose text and binary prints are about 16.5 kB.
  for (auto [binary, points] : {std::pair{NO, 245}, std::pair{YES, 815}}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    start_front(points);
    const std::uintmax_t size = print_size(binary);
    ASSERT_GT(size, limit);
    ASSERT_LT(size, limit + limit / 4);
    TempDir dir;
    EXPECT_EXIT(
        {
          sorvanta_test::stdout_to_stderr();
          limit_file_size(limit);
          set_binary_output(binary);
          SV_Save(&front_, dir.path().c_str());
          std::exit(0);
        },
        failed_exit, "ERROR in print_front_output\\(\\), can't write .*/intfc-ts0000000: File too large");
  }
}

// A save print on a full device ends the run the same way.
TEST_F(CheckedWriteTest, ASavePrintOnAFullDeviceEndsTheRun) {
  start_front(8);
  TempDir dir;
  std::filesystem::create_symlink(kFull, dir.file("intfc-ts0000000"));
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        SV_Save(&front_, dir.path().c_str());
        std::exit(0);
      },
      failed_exit,
      "ERROR in print_front_output\\(\\), can't write .*/intfc-ts0000000: No space left on device");
}

// A print that fits under the limit is written whole and the run goes on.
TEST_F(CheckedWriteTest, ASavePrintUnderTheLimitIsWrittenWhole) {
  start_front(8);
  const std::uintmax_t size = print_size(NO);
  TempDir dir;
  EXPECT_EXIT(
      {
        limit_file_size(size);
        SV_Save(&front_, dir.path().c_str());
        std::exit(std::filesystem::file_size(dir.file("intfc-ts0000000")) == size ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// One writer whose file is linked to the full device: the file's name in `dir` (a directory made for
// it when the name holds one), what writes it, and the message that names it.
struct FullDeviceCase {
  const char* name;
  const char* file;
  std::function<int(Front*, const std::string&)> write;  // the writer's result, or YES for none
  const char* warning;
  int failure;  // the result the writer gives for a file not written whole
};

const FullDeviceCase kFullDeviceCases[] = {
    {"component map", "comp.ts0000000",
     [](Front* f, const std::string& dir) {
       print_front_output(f, dir.c_str());
       return YES;
     },
     "WARNING in print_front_output(), ", YES},
    {"geomview plot", "gv.ts0000000/intfc.list",
     [](Front* f, const std::string& dir) {
       print_front_output(f, dir.c_str());
       return YES;
     },
     "WARNING in gview_plot_intfc2d(), ", YES},
    {"movie frame", "vtk.ts0000000/2d-intfc.vtk",
     [](Front* f, const std::string& dir) {
       show_front_output(f, dir.c_str(), NO);
       return YES;
     },
     "WARNING in vtk_plot_curves(), ", YES},
    {"binary movie frame", "vtk.ts0000000/2d-intfc.vtk",
     [](Front* f, const std::string& dir) {
       show_front_output(f, dir.c_str(), YES);
       return YES;
     },
     "WARNING in vtk_plot_curves(), ", YES},
    {"tecplot curve", "curve.plt",
     [](Front* f, const std::string& dir) {
       return tecplot_curve((dir + "/curve.plt").c_str(), NULL, f->interf->curves[0]);
     },
     "WARNING in tecplot_curve(), ", NO},
    {"tecplot interface", "intfc.plt",
     [](Front* f, const std::string& dir) {
       return tecplot_interface((dir + "/intfc.plt").c_str(), f->interf);
     },
     "WARNING in tecplot_interface(), ", NO},
    {"tecplot box", "box.plt",
     [](Front*, const std::string& dir) {
       const double L[3] = {0, 0, 0}, U[3] = {1, 1, 1};
       return tecplot_box((dir + "/box.plt").c_str(), NULL, L, U);
     },
     "WARNING in tecplot_box(), ", NO},
    {"xgraph nodes", "x_nodes.xg",
     [](Front* f, const std::string& dir) {
       xgraph_interface_nodes(dir.c_str(), "x", f->interf, 2);
       return YES;
     },
     "WARNING in xgraph_interface_nodes(), ", YES},
    {"xgraph range", "range.xg",
     [](Front* f, const std::string& dir) {
       const double centre[2] = {0, 0};
       return xgraph_2d_intfc_within_range((dir + "/range.xg").c_str(), f->interf, centre, YES, 1.0) == 0
                  ? YES
                  : NO;
     },
     "WARNING in xgraph_2d_intfc_within_range(), ", NO},
    {"plot file", "plot.1",
     [](Front* f, const std::string& dir) {
       int one = 1;
       plot_interface(f->interf, (dir + "/plot").c_str(), &one, NULL, "label");
       return YES;
     },
     "WARNING in plot_interface(), ", YES},
};

void PrintTo(const FullDeviceCase& c, std::ostream* os) {
  *os << c.name;
}

class FullDeviceTest : public CheckedWriteTest, public testing::WithParamInterface<FullDeviceCase> {};

TEST_P(FullDeviceTest, TheWriterSaysWhichFileAndWhyAndGoesOn) {
  const FullDeviceCase& c = GetParam();
  start_front(8);
  TempDir dir;
  const std::string file = dir.file(c.file);
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::filesystem::create_symlink(kFull, file);
  testing::internal::CaptureStdout();
  const int result = c.write(&front_, dir.path());
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find(std::string(c.warning) + "can't write " + file + ": No space left on device\n"),
            std::string::npos)
      << printed;
  EXPECT_EQ(result, c.failure);
}

INSTANTIATE_TEST_SUITE_P(Writers, FullDeviceTest, testing::ValuesIn(kFullDeviceCases),
                         [](const testing::TestParamInfo<FullDeviceCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p != '\0'; ++p)
                             if (*p != ' ') name += *p;
                           return name;
                         });

// The writers of a plain file name take it as given: /dev/full itself.
TEST_F(CheckedWriteTest, TecplotWritersToTheFullDeviceSayItAndGiveFailure) {
  start_front(8);
  testing::internal::CaptureStdout();
  const int curve = tecplot_curve(kFull, NULL, front_.interf->curves[0]);
  const int whole = tecplot_interface(kFull, front_.interf);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(curve, NO);
  EXPECT_EQ(whole, NO);
  EXPECT_EQ(printed,
            "WARNING in tecplot_curve(), can't write /dev/full: No space left on device\n"
            "WARNING in tecplot_interface(), can't write /dev/full: No space left on device\n");
}

}  // namespace
