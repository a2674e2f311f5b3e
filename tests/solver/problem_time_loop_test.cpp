// The problem's time loop: steps, the last step cut to the end time, the step shrinking under a fast
// front, clients, progress reports, status lines and how failures leave run().
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "BoundaryNodeSupport.h"
#include "NoFileRoom.h"
#include "ProblemSupport.h"
#include "ReverseLengthException.h"

namespace {

using namespace problem_test;
using moving_boundary::GeometryInfo;
using moving_boundary::MeshElementNode;

/// Records every call of the time loop.
class LoopRecordingClient : public moving_boundary::MovingBoundaryElementClient {
 public:
  explicit LoopRecordingClient(std::string name) : name_(std::move(name)) {}
  std::string outputName() const override { return name_; }
  void time(double t, unsigned int generation, bool last, const GeometryInfo& geometry) override {
    times.emplace_back(t, generation, last);
    frontSizes.push_back(geometry.boundary.size());
    if (onTime) onTime();
  }
  void simulationComplete() override {
    completions++;
    if (onComplete) onComplete();
  }
  void element(const MeshElementNode& node) override {
    elements++;
    EXPECT_TRUE(node.isInside());
  }
  void iterationComplete() override { iterations++; }

  std::vector<std::tuple<double, unsigned, bool>> times;
  std::vector<size_t> frontSizes;
  size_t completions = 0;
  size_t elements = 0;
  size_t iterations = 0;
  std::function<void()> onTime;
  std::function<void()> onComplete;

 private:
  std::string name_;
};

/// Standard output and error of a call, and what it threw (empty: nothing).
struct LoopRunResult {
  std::string out;
  std::string err;
  std::string thrown;
};

class ProblemTimeLoopTest : public ProblemFixture {
 protected:
  void SetUp() override { SimulationMessaging::create(); }

  template <class F>
  static LoopRunResult capture(F call) {
    LoopRunResult r;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    try {
      call();
    } catch (const std::exception& e) {
      r.thrown = e.what();
    } catch (const std::string& s) {
      r.thrown = "string: " + s;
    }
    r.err = ::testing::internal::GetCapturedStderr();
    r.out = ::testing::internal::GetCapturedStdout();
    return r;
  }
  /// The progress markers of `out`, in order.
  static std::vector<std::string> progressMarkers(const std::string& out) {
    std::vector<std::string> found;
    const std::regex marker("\\[\\[\\[progress:([0-9.]+)%\\]\\]\\]");
    for (std::sregex_iterator it(out.begin(), out.end(), marker), end; it != end; ++it)
      found.push_back((*it)[1]);
    return found;
  }
};

TEST_F(ProblemTimeLoopTest, RunsToTheEndWithTheLastStepCut) {
  ProblemFields f;
  f.maxTime = "0.6";
  f.frontTimeStep = "0.25";
  const auto p = make(f);
  LoopRecordingClient timeOnly("t.txt");
  LoopRecordingClient elements("e.txt");
  p->add(static_cast<moving_boundary::MovingBoundaryTimeClient&>(timeOnly));
  p->add(static_cast<moving_boundary::MovingBoundaryTimeClient&>(timeOnly));  // once only
  p->add(elements);
  EXPECT_EQ(p->getOutputFiles(), "t.txt, e.txt, ");

  const LoopRunResult r = capture([&] { p->run(); });
  ASSERT_EQ(r.thrown, "");
  typedef std::tuple<double, unsigned, bool> T;
  const std::vector<T> expected = {T(0, 0, false), T(0.25, 1, false), T(0.5, 2, false), T(0.6, 3, true)};
  ASSERT_EQ(timeOnly.times.size(), expected.size());
  for (size_t k = 0; k < expected.size(); k++) {
    EXPECT_NEAR(std::get<0>(timeOnly.times[k]), std::get<0>(expected[k]), 1e-15) << k;
    EXPECT_EQ(std::get<1>(timeOnly.times[k]), std::get<1>(expected[k])) << k;
    EXPECT_EQ(std::get<2>(timeOnly.times[k]), std::get<2>(expected[k])) << k;
  }
  EXPECT_EQ(std::get<0>(timeOnly.times.back()), 0.6);  // exactly the end time
  EXPECT_EQ(record.times, (std::vector<double>{0.25, 0.5, 0.6}));
  EXPECT_EQ(timeOnly.frontSizes.front(), 65u);
  EXPECT_EQ(timeOnly.completions, 1u);
  EXPECT_EQ(elements.times.size(), 4u);
  EXPECT_EQ(elements.iterations, 4u);
  EXPECT_EQ(elements.completions, 1u);
  EXPECT_EQ(elements.elements % 4, 0u);
  EXPECT_GT(elements.elements, 0u);
  EXPECT_EQ(timeOnly.elements, 0u);

  // Status lines in order; no progress reports asked for, so no "100 % complete".
  const size_t started = r.out.find("Simulation started\n");
  const size_t data = r.out.find("[[[data:0]]]");
  const size_t firstStep = r.out.find("t=0, t_next=0.25, dt=0.25, iteration=1, front has 65 points\n");
  const size_t lastStep = r.out.find("t=0.5, t_next=0.6, dt=0.1, iteration=3, front has 65 points\n");
  const size_t done = r.out.find("[[[progress:100%]]]");
  EXPECT_LT(started, data);
  EXPECT_LT(data, firstStep);
  EXPECT_LT(firstStep, lastStep);
  EXPECT_LT(lastStep, done);
  EXPECT_NE(done, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("100 % complete"), std::string::npos);
  EXPECT_EQ(r.err, "Simulation Complete in Main() ... \n");

  // Zero source, no diffusion, a still front: every inside node keeps its concentration.
  for (const MeshElementNode& node : p->mesh()) {
    if (node.isInside()) {
      EXPECT_NEAR(node.getConcentrations()[0], 1, 1e-12);
    }
  }
}

TEST_F(ProblemTimeLoopTest, NegativeEndTimeNotifiesOnceAndCompletes) {
  ProblemFields f;
  f.maxTime = "-1";
  const auto p = make(f);
  LoopRecordingClient client("c");
  p->add(client);
  const LoopRunResult r = capture([&] { p->run(); });
  ASSERT_EQ(r.thrown, "");
  ASSERT_EQ(client.times.size(), 1u);
  EXPECT_EQ(client.times[0], std::make_tuple(0.0, 0u, false));
  EXPECT_TRUE(record.times.empty());
  EXPECT_EQ(client.completions, 1u);
  EXPECT_NE(r.out.find("Simulation started\n[[[data:0]]]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("[[[progress:100%]]]"), std::string::npos);
}

TEST_F(ProblemTimeLoopTest, FastFrontShrinksTheStepForGood) {
  // Mesh interval 0.2; 0.08 per unit time is 0.4 intervals: limit 0.2 / (2 * 0.08) = 1.25 below the
  // step of 2. The front stops after t = 1, and the step does not grow back.
  ProblemFields f;
  f.maxTime = "5";
  f.frontTimeStep = "2";
  f.velocityX = "0.08*(1>t)";
  const auto p = make(f);
  EXPECT_EQ(p->frontTimeStep(), 2);
  const LoopRunResult r = capture([&] { p->run(); });
  ASSERT_EQ(r.thrown, "");
  ASSERT_EQ(record.times.size(), 4u);
  for (size_t k = 0; k < 4; k++) EXPECT_NEAR(record.times[k], 1.25 * (k + 1), 1e-12) << k;
  EXPECT_EQ(record.times.back(), 5);
  EXPECT_DOUBLE_EQ(p->frontTimeStep(), 1.25);
}

TEST_F(ProblemTimeLoopTest, ProgressReports) {
  ProblemFields f;
  f.maxTime = "1";
  f.frontTimeStep = "0.1";
  const auto p = make(f);
  for (unsigned char bad : {0, 100}) {
    try {
      p->reportProgress(bad);
      ADD_FAILURE() << "accepted " << +bad;
    } catch (const std::domain_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("percent value " + std::to_string(bad) +
                                                " must be between 1 and 99 at "
                                                "ZERororu/Solver/src/MovingBoundaryParabolicProblem:1838",
                                            0),
                0u)
          << e.what();
    }
  }
  p->reportProgress(10, false);
  const LoopRunResult r = capture([&] { p->run(); });
  ASSERT_EQ(r.thrown, "");
  EXPECT_EQ(progressMarkers(r.out),
            (std::vector<std::string>{"10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}));
  // Each report starts a line; the closing marker follows "100 % complete".
  EXPECT_NE(r.out.find("\n[[[progress:10%]]]"), std::string::npos);
  const size_t last = r.out.find("[[[progress:90%]]]");
  const size_t complete = r.out.find("\n100 % complete\n[[[progress:100%]]]");
  EXPECT_LT(last, complete);
  EXPECT_NE(complete, std::string::npos) << r.out;
  // Once running, progress can no longer be set.
  EXPECT_THROW(p->reportProgress(10), std::logic_error);

  // With the time estimate the closing line gives the elapsed time.
  const auto timed = make(f);
  timed->reportProgress(50, true);
  const LoopRunResult t = capture([&] { timed->run(); });
  ASSERT_EQ(t.thrown, "");
  // Reports are due every 5 generations, counted from the generation of the initial notification.
  EXPECT_EQ(progressMarkers(t.out), (std::vector<std::string>{"40", "90", "100"}));
  EXPECT_TRUE(
      std::regex_search(t.out, std::regex("\n100 % complete, elasped time [0-9]{2}:[0-9]{2}:[0-9]{2}\n")))
      << t.out;
}

TEST_F(ProblemTimeLoopTest, FailuresLeaveRun) {
  ProblemFields f;
  f.velocityX = "a";  // species-dependent: the nearest inside node gives a
  {
    // A std::exception is logged with the iteration and time, then rethrown.
    const auto p = make(f);
    LoopRecordingClient client("c");
    client.onTime = [&] { p->reportProgress(5); };
    p->add(client);
    const LoopRunResult r = capture([&] { p->run(); });
    EXPECT_EQ(r.thrown, "Call to reportProgress( ) while simulation is running");
    EXPECT_NE(
        r.out.find(
            "run( ) caught Call to reportProgress( ) while simulation is running at iteration 0, time 0"),
        std::string::npos)
        << r.out;
  }
  {
    // A front that does not reach the step's end ends the run (a = 1 moves the front half a mesh
    // interval in 0.1).
    const auto p = make(f);
    record.refuse = true;
    const LoopRunResult r = capture([&] { p->run(); });
    EXPECT_EQ(r.thrown.rfind("front did not reach time 0.1 from time 0", 0), 0u) << r.thrown;
    EXPECT_NE(r.out.find("run( ) caught front did not reach time 0.1 from time 0"), std::string::npos)
        << r.out;
    record.refuse = false;
  }
  {
    // A string thrown while the front moves (as from a velocity callback) arrives unchanged, unlogged.
    const auto p = make(f);
    record.onStep = [] { throw std::string("velocity failed"); };
    const LoopRunResult r = capture([&] { p->run(); });
    EXPECT_EQ(r.thrown, "string: velocity failed");
    EXPECT_EQ(r.out.find("run( ) caught "), std::string::npos);
    record.onStep = nullptr;
  }
  {
    // A velocity of place and normal only never looks for an inside node, even with none left; the
    // boundary list's nodes are no longer boundary nodes when the front moves.
    ProblemFields still;
    still.velocityX = "x*normalX";
    const auto p = make(still);
    for (MeshElementNode& node : p->impl().getMesh())
      node.setState(moving_boundary::MeshElementStateful::outStable);
    const LoopRunResult r = capture([&] { p->run(); });
    EXPECT_EQ(r.thrown, "MoveFront");
    EXPECT_NE(r.out.find("run( ) caught MoveFront at iteration 1, time 0"), std::string::npos) << r.out;
  }
  {
    // A front so fast that the shrunk step would need more steps than an int counts.
    ProblemFields fast;
    fast.velocityX = "1e12";
    const auto p = make(fast);
    record.times.clear();
    const LoopRunResult r = capture([&] { p->run(); });
    EXPECT_EQ(r.thrown.rfind("front moving at 1e+12 needs more than 2147483647 steps to reach 1", 0), 0u)
        << r.thrown;
    EXPECT_TRUE(record.times.empty());
  }
  {
    // No inside node near the front: the velocity's own text.
    const auto p = make(f);
    for (MeshElementNode& node : p->impl().getMesh())
      node.setState(moving_boundary::MeshElementStateful::outStable);
    const LoopRunResult r = capture([&] { p->run(); });
    EXPECT_EQ(r.thrown.rfind("string: At t=0, did not find an inside neighbor to point [", 0), 0u)
        << r.thrown;
    EXPECT_NE(r.thrown.find(" for extrapolation"), std::string::npos);
    EXPECT_EQ(r.out.find("run( ) caught "), std::string::npos);
  }
}

TEST_F(ProblemTimeLoopTest, AFailingCompletionIsLoggedThenLeavesRun) {
  const struct {
    const char* maxTime;
    const char* caught;
  } rows[] = {{"0.5", "run( ) caught client could not finish at iteration 3, time 0.5\n"},
              {"-1", "run( ) caught client could not finish at iteration 1, time 0\n"}};
  for (const auto& row : rows) {
    ProblemFields f;
    f.maxTime = row.maxTime;
    const auto p = make(f);
    LoopRecordingClient client("c");
    client.onComplete = [] { throw std::runtime_error("client could not finish"); };
    p->add(client);
    const LoopRunResult r = capture([&] { p->run(); });
    EXPECT_EQ(r.thrown, "client could not finish") << row.maxTime;
    EXPECT_EQ(client.completions, 1u) << row.maxTime;
    EXPECT_NE(r.out.find(row.caught), std::string::npos) << r.out;
    // The run ends there: no closing events.
    EXPECT_EQ(r.out.find("[[[progress:100%]]]"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("Simulation Complete"), std::string::npos) << r.err;
  }
}

/// Makes the record that node (5, 5), deep inside the circle, keeps of (6, 5) disagree with the reverse
/// one, so that the first reaction fails; false when the record is not found.
bool breakReverseLength(moving_boundary::MovingBoundaryParabolicProblem& p) {
  MeshElementNode& node = *p.impl().getMesh().query(IndexVect(5, 5));
  for (size_t k = 0; k < 4; k++) {
    moving_boundary::MeshElementNeighbor& n = moving_boundary::NodeTestAccess::interior(node, k);
    if (n.element == p.impl().getMesh().query(IndexVect(6, 5))) {
      n.edgeLength += 2;
      return true;
    }
  }
  return false;
}

TEST_F(ProblemTimeLoopTest, ReverseLengthWritesRleThenRethrows) {
  std::string pattern = ::testing::TempDir() + "problem_rle_XXXXXX";
  char* dir = &pattern[0];
  ASSERT_NE(mkdtemp(dir), nullptr);
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir), 0);
  {
    const auto p = make(ProblemFields());
    ASSERT_TRUE(breakReverseLength(*p));
    bool rethrown = false;
    std::string out;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    try {
      p->run();
    } catch (const moving_boundary::ReverseLengthException&) {
      rethrown = true;
    } catch (...) {
    }
    ::testing::internal::GetCapturedStderr();
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(rethrown);
    EXPECT_NE(out.find("run( ) caught "), std::string::npos);
    std::ifstream rle("rle.m");
    const std::string text((std::istreambuf_iterator<char>(rle)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty());
  }
  std::remove("rle.m");
  EXPECT_EQ(chdir(previous), 0);
  rmdir(dir);
}

// Without room for "rle.m" the script is reported by name and reason, and the failure still leaves run().
TEST_F(ProblemTimeLoopTest, ReverseLengthWithoutFileRoomReportsRleAndRethrows) {
  std::string dir = ::testing::TempDir() + "problem_rle_XXXXXX";
  ASSERT_NE(mkdtemp(&dir[0]), nullptr);
  const std::string printed = file_room::printedWithoutFileRoom([&] {
    if (chdir(dir.c_str()) != 0) return;
    const auto p = make(ProblemFields());
    if (breakReverseLength(*p)) p->run();
  });
  std::filesystem::remove_all(dir);
  EXPECT_THAT(printed, ::testing::HasSubstr(file_room::tooLarge("rle.m")));
  EXPECT_THAT(printed, ::testing::HasSubstr("run( ) caught "));
  EXPECT_THAT(printed, ::testing::HasSubstr("threw: "));
}

TEST(ProblemTimeLoopDeathTest, StatusChannelMustExist) {
  // A fresh process in which nothing created the status channel.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (SimulationMessaging::getInstVar() != nullptr) std::exit(3);
        ProblemFields f;
        const MovingBoundarySetup setup = problemSetup(f);
        ScriptedFront::Record rec;
        MovingBoundaryParabolicProblem p(setup, scriptedCircle(rec));
        try {
          p.run();
        } catch (const char* text) {
          std::fprintf(stderr, "%s\n", text);
          std::exit(rec.times.empty() ? 2 : 4);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(2), "SimulationMessaging is not initialized");
}

}  // namespace
