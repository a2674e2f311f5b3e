// Shared fixtures of the front-layer tests: every test starts and ends with the front and interface
// layers' process-wide state reset; builders make front interfaces, fill states and make the
// start-up records the callers use; helpers write and read prints. FrontSetUpTest also resets the
// start-up's state and puts back the runtime switches and the fatal-signal dispositions that a
// start-up changes; a fatal signal that the start-up routed to the clean-up exit goes back to the
// handler the test had.
#ifndef SORVANTA_TESTS_FRONT_TEST_SUPPORT_H
#define SORVANTA_TESTS_FRONT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "fatal_signal_guard.h"
#include "front.h"
#include "intfc_dialogue_support.h"
#include "intfc_test_support.h"
#include "sorvanta_test_support.h"

class FrontIntfcTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_front_intfc_for_tests(); }
  void TearDown() override {
    reset_front_intfc_for_tests();
    unset_debug();
  }
};

/// Bytes of a test state: two doubles.
constexpr size_t kState16 = 2 * sizeof(double);

/// A new current interface of `dim` dimensions whose records carry states of `sizest` bytes.
inline INTERFACE* front_interface(int dim, size_t sizest) {
  f_set_interface_hooks(dim, nullptr);
  set_size_of_intfc_state(sizest);
  return make_interface(dim);
}

inline double* values(Locstate s) {
  return static_cast<double*>(s);
}

inline void fill_state(Locstate s, std::initializer_list<double> v) {
  int k = 0;
  for (double x : v) values(s)[k++] = x;
}

/// Expects the two values of the test state s to be (v0, v1), naming s on a failure.
#define EXPECT_STATE_VALUES(s, v0, v1)       \
  do {                                       \
    const double* got_ = values(s);          \
    EXPECT_NEAR(got_[0], (v0), 1e-12) << #s; \
    EXPECT_NEAR(got_[1], (v1), 1e-12) << #s; \
  } while (0)

/// Gives the left and right states of p the values (l0, l1) and (r0, r1).
inline void fill_point_states(POINT* p, double l0, double l1, double r0, double r1) {
  fill_state(left_state(p), {l0, l1});
  fill_state(right_state(p), {r0, r1});
}

namespace front_test {

/// How often `what` occurs in `text` (a run's printout: the retried steps, say).
inline int occurrences(const std::string& text, const char* what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

/// The basic-data record of the two-dimensional check case: -2.5..2.5 both ways, 640 cells each way,
/// type 1 on every side, no states.
inline FRONT_BASIC_DATA check_case_record() {
  FRONT_BASIC_DATA basic;
  std::memset(&basic, 0, sizeof(basic));
  SV_Init(0, NULL, &basic);
  basic.dim = 2;
  for (int i = 0; i < 2; ++i) {
    basic.L[i] = -2.5;
    basic.U[i] = 2.5;
    basic.gmax[i] = 640;
    basic.boundary_types[i][0] = basic.boundary_types[i][1] = 1;
  }
  basic.size_of_intfc_state = 0;
  return basic;
}

/// The basic-data record of the unit cube with n cells each way, every side of type `side_type` and
/// states of `sizest` bytes.
inline FRONT_BASIC_DATA unit_cube_record(int n, int side_type, int sizest = 0) {
  FRONT_BASIC_DATA basic = check_case_record();
  basic.dim = 3;
  for (int i = 0; i < 3; ++i) {
    basic.L[i] = 0;
    basic.U[i] = 1;
    basic.gmax[i] = n;
    basic.boundary_types[i][0] = basic.boundary_types[i][1] = side_type;
  }
  basic.size_of_intfc_state = sizest;
  return basic;
}

/// The name of tracking code 1 to 6 in the names of the tests' rows.
inline const char* tracking_code_name(int code) {
  static const char* names[] = {"",      "GridFree", "GridBased",       "ThreeComponent",
                                "Mixed", "Hybrid",   "LocallyGridBased"};
  return code >= 1 && code <= 6 ? names[code] : "";
}

/// Starts `front` on the square [lo, hi]^2 with n cells each way and the side types `types` (x lower,
/// x upper, y lower, y upper).
inline void start_square_front(Front* front, double lo, double hi, int n, const std::vector<int>& types) {
  FRONT_BASIC_DATA basic = check_case_record();
  for (int i = 0; i < 2; ++i) {
    basic.L[i] = lo;
    basic.U[i] = hi;
    basic.gmax[i] = n;
    basic.boundary_types[i][0] = types[2 * i];
    basic.boundary_types[i][1] = types[2 * i + 1];
  }
  SV_StartUp(front, &basic);
}

/// Restarts the zero-filled `front` from the save print `file` as the check case does: the command line
/// "-d 2 -r file" through SV_Init, then the start-up on the square [lo, hi]^2 with n cells each way.
inline void restart_square_front(Front* front, const std::string& file, double lo, double hi, int n) {
  std::vector<std::string> words = {"example", "-d", "2", "-r", file};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  FRONT_BASIC_DATA basic = check_case_record();
  SV_Init((int)words.size(), argv.data(), &basic);
  EXPECT_EQ(basic.RestartRun, YES);
  for (int i = 0; i < 2; ++i) {
    basic.L[i] = lo;
    basic.U[i] = hi;
    basic.gmax[i] = n;
  }
  SV_StartUp(front, &basic);
}

/// Makes the started front's interface from the level hypersurfaces of f, physical, between
/// components `neg` (where f is negative) and `pos`.
inline void init_level_intfc(Front* front, LEVEL_FUNC f, POINTER params, COMPONENT neg = 1,
                             COMPONENT pos = 2) {
  LEVEL_FUNC_PACK pack = {};
  pack.neg_component = neg;
  pack.pos_component = pos;
  pack.func = f;
  pack.func_params = params;
  pack.wave_type = FIRST_PHYSICS_WAVE_TYPE;
  SV_InitIntfc(front, &pack);
}

/// start_square_front, then the level curves of f (init_level_intfc).
inline void start_level_front(Front* front, double lo, double hi, int n, const std::vector<int>& types,
                              LEVEL_FUNC f, POINTER params) {
  start_square_front(front, lo, hi, n, types);
  init_level_intfc(front, f, params);
}

/// Starts `front` on the unit cube with n cells each way, every side of type `side` and no states,
/// then the level surface of f (init_level_intfc).
inline void start_level_front3d(Front* front, int n, int side, LEVEL_FUNC f, POINTER params) {
  FRONT_BASIC_DATA basic = unit_cube_record(n, side);
  SV_StartUp(front, &basic);
  init_level_intfc(front, f, params);
}

/// A zero-filled front.
inline Front zero_front() {
  Front front;
  std::memset(&front, 0, sizeof(front));
  return front;
}

/// A front over the square [-half, half]^dim with cells of side h, a general redistribution spacing of
/// 0.75 cells and the default time-step control; its interface is set by the test.
struct GridFront {
  RECT_GRID grid{};
  Front front = zero_front();
  GridFront(int dim, double h, double half = 8.0) {
    double L[MAXD] = {0, 0, 0}, U[MAXD] = {0, 0, 0};
    int gmax[MAXD] = {0, 0, 0};
    for (int i = 0; i < dim; ++i) {
      L[i] = -half;
      U[i] = half;
      gmax[i] = (int)std::lround(2 * half / h);
    }
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, dim, remap_info(), &grid);
    front.rect_grid = &grid;
    front.Redist.spacing[0] = front.Redist.spacing[1] = 0.75;
    front.Tstep.time_step_factor = 0.75;
    front.Tstep.apply_cfl_at_nodes = YES;
    front.Tstep.frac_floor = 0.75;
    front.Tstep.frac_ceil = 1.25;
  }
  GridFront(const GridFront&) = delete;
  GridFront& operator=(const GridFront&) = delete;
};

/// A two-dimensional GridFront over a new current interface with states of kState16 bytes, the
/// front's grid as the interface's computational grid.
struct StatedGridFront : GridFront {
  INTERFACE* intfc;
  explicit StatedGridFront(double h) : GridFront(2, h), intfc(front_interface(2, kState16)) {
    set_computational_grid(intfc, &grid);
    front.interf = intfc;
    front.sizest = kState16;
  }
};

}  // namespace front_test

/// The whole front layer reset, as before a start-up, with the runtime switches and signal
/// dispositions restored at the end. A fatal signal after a start-up ends the test as it would have
/// without the start-up, not through the clean-up exit.
class FrontSetUpTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_front_for_tests(); }
  void TearDown() override {
    reset_front_for_tests();
    unset_debug();
  }

 private:
  /// The clean-up exit's hook for the test's span: signals go back to the handlers signals_ kept.
  struct SignalsGivenBack {
    SignalsGivenBack() { set_clean_up_exit_hook(front_test::SignalGuard::give_back); }
    ~SignalsGivenBack() { set_clean_up_exit_hook(nullptr); }
  };
  sorvanta_test::RuntimeStateGuard runtime_;
  front_test::SignalGuard signals_;
  SignalsGivenBack given_back_;
};

/// The front hooks installed in every dimension, and the runtime's switches restored at the end.
class FrontTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    for (int dim = 1; dim <= 3; ++dim) f_set_interface_hooks(dim, NULL);
  }
  sorvanta_test::RuntimeStateGuard guard_;
};

/// FrontTest with a stated grid front of unit spacing over the current interface.
class StatedFrontTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    g_ = new front_test::StatedGridFront(1.0);
    intfc_ = g_->intfc;
  }
  void TearDown() override {
    delete g_;
    FrontTest::TearDown();
  }
  Front* front() { return &g_->front; }
  front_test::StatedGridFront* g_ = nullptr;
  INTERFACE* intfc_ = nullptr;
};

/// Links after *rp a problem of `intfc` with the given new nodes (no old nodes), leaving *rp on it.
inline RPROBLEM* raise_rproblem(RPROBLEM** rp, const std::vector<NODE*>& nodes, INTERFACE* intfc,
                                Front* front) {
  std::vector<NODE*> pairs;
  for (NODE* n : nodes) {
    pairs.push_back(n);
    pairs.push_back(NULL);
  }
  pairs.push_back(NULL);
  augment_rproblem_list(rp, pairs.data(), 0.1, 1.0, NULL, intfc, front, NULL);
  return *rp;
}

/// A file holding `text`, positioned at its start; the caller closes it.
inline FILE* file_with(const std::string& text) {
  FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  return file;
}

/// What `print` writes to a file, as text.
template <class Print>
std::string printed(Print print) {
  FILE* file = std::tmpfile();
  print(file);
  std::string text = sorvanta_test::stream_contents(file);
  Fclose(file);  // also out of the output registries, which a later stream at this address would inherit
  return text;
}

/// The interface printed in `text`, read with the given state size for the new interface.
inline INTERFACE* read_interface_from(const std::string& text, size_t sizest) {
  FILE* file = file_with(text);
  IO_TYPE io;
  determine_io_type(file, &io);
  set_size_of_intfc_state(sizest);
  int grids_read = -1;
  INTERFACE* intfc = read_print_interface(nullptr, &io, NO, &grids_read);
  std::fclose(file);
  return intfc;
}

#endif
