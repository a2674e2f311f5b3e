// The front-tracking adapter: stepping to a requested time (the cut last step, nothing for the current
// time, the step-count limit, a step too short to move the time, steps the advance shortens at large
// times), retrieval of the first interior curve with truncated coordinates and its bounds check with the
// "mcurves.m" dump, the redistributors the setup selects, callback failures reaching the caller, adapters
// run in turn, and a circle moved by a constant normal speed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../sorvanta/front_shortening_advance.h"
#include "../sorvanta/front_test_support.h"
#include "Logger.h"
#include "MovingBoundarySetup.h"
#include "NoFileRoom.h"
#include "TavroFront.h"
#include "ThrowsBeginning.h"

using front_step_test::shortenCutSteps;
using front_step_test::shortening;
using spatial::TavroFront;
using spatial::TGeoLimit;
using tavro_util::Logger;

namespace {

/// Circles of the level function: the front is the boundary of their union.
struct TavroFrontCircle {
  double cx, cy, r;
};

/// Level of the union of circles; moves each front point at `speed` along the outward normal of the
/// circle it lies on (the exact normal, independent of the library's normal estimate), counting calls.
class TavroFrontCallbacks : public spatial::SorvantaLevel, public spatial::SorvantaVelocity {
 public:
  explicit TavroFrontCallbacks(std::vector<TavroFrontCircle> circles, double speed = 1.0)
      : circles_(std::move(circles)), speed_(speed) {}
  double level(double* x) const override {
    double l = HUGE_VAL;
    for (const TavroFrontCircle& c : circles_) l = std::min(l, std::hypot(x[0] - c.cx, x[1] - c.cy) - c.r);
    return l;
  }
  int velocity(Front*, POINT* p, HYPER_SURF_ELEMENT*, HYPER_SURF*, double* v) const override {
    ++calls;
    if (!failure.empty()) throw failure;
    const double* x = Coords(p);
    const TavroFrontCircle* nearest = &circles_.front();
    for (const TavroFrontCircle& c : circles_)
      if (std::fabs(std::hypot(x[0] - c.cx, x[1] - c.cy) - c.r) <
          std::fabs(std::hypot(x[0] - nearest->cx, x[1] - nearest->cy) - nearest->r))
        nearest = &c;
    const double dx = x[0] - nearest->cx, dy = x[1] - nearest->cy, r = std::hypot(dx, dy);
    v[0] = speed_ * dx / r;
    v[1] = speed_ * dy / r;
    return 0;
  }
  mutable int calls = 0;
  std::string failure;  ///< thrown by velocity when not empty

 private:
  std::vector<TavroFrontCircle> circles_;
  double speed_;
};

/// A setup of 20 x 20 nodes, one front cell per node, redistribution every 5 steps with equal bonds.
/// The front's domain is periodic with buffer zones of 4 cells: test circles keep their images out.
moving_boundary::MovingBoundarySetup tavroFrontSetup(unsigned mode = 2, unsigned version = 2) {
  moving_boundary::MovingBoundarySetup setup;
  setup.numNodes = IndexVect(20, 20);
  setup.frontToNodeRatio = 1.0;
  setup.maxTime = 100.0;
  setup.redistributionMode = mode;
  setup.redistributionVersion = version;
  setup.redistributionFrequency = 5;
  return setup;
}

/// Fresh front library and set-up records before and after each test, logger level, runtime switches
/// and signal dispositions restored.
class TavroFrontTest : public ::testing::Test {
 protected:
  void SetUp() override { TavroFront<int>::resetForTests(); }
  void TearDown() override {
    TavroFront<int>::resetForTests();
    TavroFront<double>::resetForTests();
    Logger::instance.set(level_);
    unset_debug();
  }

  std::vector<TGeoLimit<double>> limits_{TGeoLimit<double>(-10, 10), TGeoLimit<double>(-10, 10)};

 private:
  const Logger::Level level_ = Logger::instance.currentLevel();
  sorvanta_test::RuntimeStateGuard runtime_;
  front_test::SignalGuard signals_;
};

/// Interior curves of the adapter's interface and the bonds of each.
std::vector<int> tavroFrontBondCounts(Front* front) {
  std::vector<int> counts;
  for (CURVE** c = front->interf->curves; c && *c; ++c)
    if (!is_bdry(*c)) {
      int n = 0;
      for (BOND* b = (*c)->first; b != nullptr; b = b->next) ++n;
      counts.push_back(n);
    }
  return counts;
}

/// The first interior curve of the adapter's interface.
CURVE* tavroFrontFirstInterior(Front* front) {
  for (CURVE** c = front->interf->curves; c && *c; ++c)
    if (!is_bdry(*c)) return *c;
  return nullptr;
}

double tavroFrontMeanRadius(const std::vector<spatial::TPoint<double, 2>>& points) {
  double sum = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) sum += std::hypot(points[i][0], points[i][1]);
  return sum / (points.size() - 1);
}

}  // namespace

TEST_F(TavroFrontTest, StepsToTheRequestedTimeAndNotToTheCurrentOne) {
  TavroFrontCallbacks cb({{0, 0, 1.5}});
  TavroFront<double> front(limits_, tavroFrontSetup(), cb, cb);
  Front* fr = front.c_ptr();
  EXPECT_EQ(fr->time, 0.0);
  EXPECT_EQ(fr->step, 0);
  EXPECT_GT(cb.calls, 0);  // the zero-length step at construction asked for velocities
  const double dt = fr->dt;
  ASSERT_GT(dt, 0.0);

  Logger::instance.set(Logger::debug);
  testing::internal::CaptureStdout();
  const int calls = cb.calls;
  EXPECT_FALSE(front.propagateTo(0.0));
  EXPECT_FALSE(front.propagateTo(-1.0));
  EXPECT_FALSE(front.propagateTo(std::nan("")));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(fr->step, 0);
  EXPECT_EQ(cb.calls, calls);

  // Slightly above the current time: one step cut to end there.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(front.propagateTo(dt / 3));
  std::ostringstream line;
  line << "SV: time=" << dt / 3 << ", step=1, next dt=" << fr->dt << "\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), line.str());
  EXPECT_EQ(fr->step, 1);
  EXPECT_EQ(fr->time, dt / 3);
  EXPECT_NEAR(fr->dt, dt, 1e-12 * dt);  // grown from the step before the cut (constant speed)
  Logger::instance.set(Logger::info);

  // A step falling short of the time by a rounding amount ends there; a real shortfall takes a step.
  const double t2 = fr->time + fr->dt * (1 + 1e-14);
  EXPECT_TRUE(front.propagateTo(t2));
  EXPECT_EQ(fr->step, 2);
  EXPECT_EQ(fr->time, t2);
  const double t4 = fr->time + fr->dt * (1 + 1e-5);
  EXPECT_TRUE(front.propagateTo(t4));
  EXPECT_EQ(fr->step, 4);
  EXPECT_EQ(fr->time, t4);
  EXPECT_NEAR(fr->dt, dt, 1e-12 * dt);

  // Several steps, the last cut to end exactly at the time.
  const double t7 = fr->time + 2.5 * fr->dt;
  EXPECT_TRUE(front.propagateTo(t7));
  EXPECT_EQ(fr->step, 7);
  EXPECT_EQ(fr->time, t7);
  EXPECT_FALSE(front.propagateTo(t7));
}

TEST_F(TavroFrontTest, AStepThatSumsToARoundingErrorShortOfTheTimeMovesTheFrontOnceToIt) {
  TavroFrontCallbacks cb({{0, 0, 1.5}});
  TavroFront<double> front(limits_, tavroFrontSetup(), cb, cb);
  Front* fr = front.c_ptr();
  fr->time = 99.95;
  fr->dt = 0.04999999999990479;  // the next step: 99.95 + dt falls 9e-14 short of 100
  const int step = fr->step;
  const double before = tavroFrontMeanRadius(front.retrieveFront());
  ASSERT_TRUE(front.propagateTo(100.0));
  EXPECT_EQ(fr->time, 100.0);
  EXPECT_EQ(fr->step, step + 1);
  EXPECT_NEAR(tavroFrontMeanRadius(front.retrieveFront()) - before, 0.05, 0.01) << "moved as far as the time";
}

TEST_F(TavroFrontTest, AFrontARoundingErrorShortOfTheTimeReachesItWithoutMovingOn) {
  TavroFrontCallbacks cb({{0, 0, 1.5}});
  TavroFront<double> front(limits_, tavroFrontSetup(0), cb, cb);  // no redistribution moves the points
  Front* fr = front.c_ptr();
  const double dt = fr->dt;
  for (double time : {100.0, 1e6, 0.9}) {
    for (int ulps : {1, 2, 4}) {
      SCOPED_TRACE(testing::Message() << ulps << " rounding errors below " << time);
      double start = time;
      for (int k = 0; k < ulps; ++k) start = std::nextafter(start, 0.0);
      fr->time = start;
      const double before = tavroFrontMeanRadius(front.retrieveFront());
      testing::internal::CaptureStdout();
      ASSERT_TRUE(front.propagateTo(time));
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no warning of a target behind the time
      EXPECT_EQ(fr->time, time);
      EXPECT_NEAR(tavroFrontMeanRadius(front.retrieveFront()), before, 1e-9)
          << "moved no further than the time";
      EXPECT_NEAR(fr->dt, dt, 1e-12 * dt) << "the next step is a whole one";
    }
  }
}

/// The largest stable step of a front whose `max_front_time_step` is tavroFrontFixedStepBound, whatever
/// its speed.
double tavroFrontStepBound = 0;

double tavroFrontFixedStepBound(Front*, double*) {
  return tavroFrontStepBound;
}

// A step below half a rounding error of the time cannot move it: the adapter stepped without moving
// the time until its step limit of a million. The run ends with the library's error instead, as for
// every failure of the library's loop.
TEST_F(TavroFrontTest, AStepTooShortToMoveTheTimeEndsTheRun) {
  TavroFrontCallbacks cb({{0, 0, 1.5}});
  TavroFront<double> front(limits_, tavroFrontSetup(), cb, cb);
  Front* fr = front.c_ptr();
  tavroFrontStepBound = 1e-8;
  fr->max_front_time_step = tavroFrontFixedStepBound;
  Time_step_factor(fr) = 1.0;
  fr->time = 999999999.9;
  fr->dt = 1e-8;
  fr->max_step = fr->step + 1000;  // a loop that cannot move the time fails the test instead of hanging it
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        front.propagateTo(1e9);
      },
      testing::ExitedWithCode(255),
      "ERROR in SV_TimeControlFilter\\(\\), time step 1e-08 is too short to move time 999999999.9\n");
}

// From 180.604 no double step sums to 450.3: 180.604 + 269.696 rounds up to 450.30000000000007 and the
// double below rounds down to 450.29999999999995. The step landed on the time stopped there, a rounding
// error short, and a second step of that rounding error followed: one step now reaches the time.
TEST_F(TavroFrontTest, ATimeThatNoStepSumsToIsReachedExactly) {
  TavroFrontCallbacks cb({{0, 0, 1.5}});
  TavroFront<double> front(limits_, tavroFrontSetup(), cb, cb);
  Front* fr = front.c_ptr();
  tavroFrontStepBound = 300;
  fr->max_front_time_step = tavroFrontFixedStepBound;
  Time_step_factor(fr) = 1.0;
  fr->time = 180.604;
  fr->dt = 300;
  const int step = fr->step;
  ASSERT_TRUE(front.propagateTo(450.3));
  EXPECT_EQ(fr->time, 450.3);
  EXPECT_EQ(fr->step, step + 1);
}

namespace {

// At a large time, a step cut to the time asked and shortened by the advance (to a thousandth of it, or
// less) was followed by twice that step, too short to move the time while the largest stable step still
// moves it: the run ended with "too short to move time". Every time asked is now reached, exactly, and
// every step moves the time.
struct ShortenedStepCase {
  const char* label;
  double start, bound, interval;
  int calls;
  double fraction;
  bool every_attempt;
  double limit = HUGE_VAL;  // the advance refuses every step over it
};

void PrintTo(const ShortenedStepCase& c, std::ostream* os) {
  *os << c.label;
}

class TavroFrontShortenedStepTest : public TavroFrontTest,
                                    public ::testing::WithParamInterface<ShortenedStepCase> {
 protected:
  void TearDown() override {
    shortening = front_step_test::ShorteningAdvance{};
    TavroFrontTest::TearDown();
  }
};

TEST_P(TavroFrontShortenedStepTest, EveryTimeAskedIsReachedAndEveryStepMovesTheTime) {
  const ShortenedStepCase& c = GetParam();
  TavroFrontCallbacks cb({{0, 0, 1.5}});
  TavroFront<double> front(limits_, tavroFrontSetup(), cb, cb);
  Front* fr = front.c_ptr();
  tavroFrontStepBound = c.bound;
  fr->max_front_time_step = tavroFrontFixedStepBound;
  Time_step_factor(fr) = 1.0;
  fr->time = c.start;
  fr->dt = c.bound;
  shortenCutSteps(fr, c.fraction, c.every_attempt, c.limit);
  for (int k = 1; k <= c.calls; ++k) {
    const double time = c.start + k * c.interval;
    ASSERT_TRUE(front.propagateTo(time)) << time;
    EXPECT_EQ(fr->time, time);
  }
  EXPECT_GE(shortening.shortened, c.limit < HUGE_VAL ? 1 : c.calls);
  EXPECT_EQ(shortening.unmoved, 0) << "steps of length zero";
  EXPECT_EQ(shortening.offered_again, 0) << "a refused step offered again";
  EXPECT_LE(fr->dt, c.bound);
}

INSTANTIATE_TEST_SUITE_P(
    LargeTimes, TavroFrontShortenedStepTest,
    ::testing::Values(
        // Ten whole steps and a cut of 2e-8, a fiftieth of the largest stable step, to each time.
        ShortenedStepCase{"At1e6", 1e6, 1e-6, 1.002e-5, 3, 1e-3, false},
        ShortenedStepCase{"EveryAttemptAt1e6", 1e6, 1e-6, 1e-5, 3, 1e-3, true},
        ShortenedStepCase{"At100ToABillionth", 100, 1e-6, 1e-5, 3, 1e-9, false},
        // An advance whose stable step is the bound refuses a step cut to the time asked that is a
        // rounding error longer, and asks for the part it can take; the retry stopped a rounding error
        // short of the time, the refused step was offered again until the run ended.
        ShortenedStepCase{"LimitedToTheBound", 0, 0.01, 0.1, 10, 1, false, 0.01},
        ShortenedStepCase{"LimitedToTheBoundAt1000", 1000, 0.03, 0.3, 10, 1, false, 0.03},
        // A limit below the bound: after a limited step the next, twice it, is refused, and the part
        // asked for rounds back to the step refused.
        ShortenedStepCase{"LimitedBelowTheBound", 0, 0.05, 0.1, 8, 1, false, 0.01},
        ShortenedStepCase{"LimitedBelowTheBoundAt1000", 1000, 0.3, 0.3, 10, 1, false, 0.111},
        ShortenedStepCase{"LimitedBelowTheBoundAt1e6", 1e6, 0.3, 0.3, 10, 1, false, 0.03}),
    [](const ::testing::TestParamInfo<ShortenedStepCase>& info) { return info.param.label; });

}  // namespace

TEST_F(TavroFrontTest, TheStepLimitStopsBeforeTheTimeWithAWarning) {
  TavroFrontCallbacks cb({{0, 0, 3}}, 0.5);
  TavroFront<double> front(limits_, tavroFrontSetup(), cb, cb);
  front.c_ptr()->max_step = 3;
  Logger::instance.set(Logger::warn);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(front.propagateTo(20.0));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("TavroFront reached its step limit 3 at time ", 0), 0u) << out;
  EXPECT_NE(out.find(" before time 20\n"), std::string::npos) << out;
  EXPECT_LT(front.c_ptr()->time, 20.0);
  EXPECT_EQ(front.c_ptr()->step, 3);
}

TEST_F(TavroFrontTest, StreamVariantWritesTheFrontAfterEachMove) {
  TavroFrontCallbacks cb({{0, 0, 5}});
  TavroFront<int> front(limits_, tavroFrontSetup(), cb, cb);
  const size_t n = front.retrieveFront().size();
  Logger::instance.set(Logger::debug);
  testing::internal::CaptureStdout();
  std::ostringstream out;
  EXPECT_TRUE(front.propagateTo(0.5, out));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no log line
  EXPECT_EQ(front.c_ptr()->time, 0.5);
  std::istringstream lines(out.str());
  std::string line;
  size_t count = 0;
  while (std::getline(lines, line)) {
    if (count == 0) {
      EXPECT_EQ(line.rfind("0,0,", 0), 0u) << line;  // step and time before the first move
    }
    ++count;
  }
  EXPECT_GE(count, n);
  EXPECT_FALSE(front.propagateTo(0.5, out));
}

TEST_F(TavroFrontTest, RetrievesTheFirstInteriorCurveClosedWithItsNormals) {
  TavroFrontCallbacks cb({{-3, 0, 2}, {4, 1, 1.5}});
  TavroFront<double> front(limits_, tavroFrontSetup(), cb, cb);
  const std::vector<int> bonds = tavroFrontBondCounts(front.c_ptr());
  ASSERT_EQ(bonds.size(), 2u);
  const std::vector<spatial::TPoint<double, 2>> first = front.retrieveFront();
  const std::vector<std::vector<spatial::TPoint<double, 2>>> all = front.retrieveCurves();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(first, all[0]);
  EXPECT_EQ(first, front.retrieveSurf());
  for (size_t k = 0; k < 2; ++k) {
    ASSERT_EQ(all[k].size(), static_cast<size_t>(bonds[k] + 1));
    EXPECT_EQ(all[k].front(), all[k].back());
  }
  // Which circle comes first is the library's order; its points and outward normals fit it.
  const TavroFrontCircle c = (first[0][0] < 0) ? TavroFrontCircle{-3, 0, 2} : TavroFrontCircle{4, 1, 1.5};
  for (const spatial::TPoint<double, 2>& p : first)
    EXPECT_NEAR(std::hypot(p[0] - c.cx, p[1] - c.cy), c.r, 0.1);
  EXPECT_EQ(front.describe(), "Sorvanta provided front");
  std::ostringstream persisted;
  front.registerType();
  front.persist(persisted);
  EXPECT_EQ(persisted.str(), "");
}

TEST_F(TavroFrontTest, RetrievedPointsCarryOutwardUnitNormals) {
  TavroFrontCallbacks cb({{0, 0, 4}});
  TavroFront<double> front(limits_, tavroFrontSetup(), cb, cb);
  for (double t : {0.0, 0.5}) {
    if (t > 0) {
      ASSERT_TRUE(front.propagateTo(t));
    }
    for (const spatial::TPoint<double, 2>& p : front.retrieveFront()) {
      const std::array<double, 2>& n = p.frontNormal();
      const double r = std::hypot(p[0], p[1]);
      EXPECT_NEAR(std::hypot(n[0], n[1]), 1.0, 1e-12) << t;
      EXPECT_GT((n[0] * p[0] + n[1] * p[1]) / r, 0.95) << t;
    }
  }
}

TEST_F(TavroFrontTest, IntCoordinatesAreTruncatedTowardZero) {
  TavroFrontCallbacks cb({{0, 0, 5}});
  TavroFront<int> front(limits_, tavroFrontSetup(), cb, cb);
  CURVE* c = tavroFrontFirstInterior(front.c_ptr());
  ASSERT_NE(c, nullptr);
  POINT* p = c->first->start;
  const struct {
    double x, y;
    int ix, iy;
  } rows[] = {{-0.5, 0.5, 0, 0}, {-3.7, 9.9, -3, 9}, {9.99, -9.99, 9, -9}, {-10, 10, -10, 10}};
  for (const auto& row : rows) {
    Coords(p)[0] = row.x;
    Coords(p)[1] = row.y;
    const std::vector<spatial::TPoint<int, 2>> points = front.retrieveFront();
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front()[0], row.ix) << row.x;
    EXPECT_EQ(points.front()[1], row.iy) << row.y;
  }
}

TEST_F(TavroFrontTest, AFirstPointOutOfBoundsDumpsTheCurvesAndThrows) {
  std::remove("mcurves.m");
  for (int circles : {1, 2}) {
    SCOPED_TRACE(circles);
    TavroFrontCallbacks cb(circles == 1 ? std::vector<TavroFrontCircle>{{0, 0, 5}}
                                        : std::vector<TavroFrontCircle>{{-3, 0, 2}, {4, 1, 1.5}});
    {
      TavroFront<int> front(limits_, tavroFrontSetup(), cb, cb);
      CURVE* first = tavroFrontFirstInterior(front.c_ptr());
      ASSERT_NE(first, nullptr);
      Coords(first->first->start)[0] = 10.5;  // truncated to 10: inside
      EXPECT_NO_THROW(front.retrieveFront());
      Coords(first->first->start)[0] = 11.5;
      Coords(first->first->start)[1] = -2.25;
      testing::internal::CaptureStdout();
      EXPECT_TRUE(throwsBeginning<std::logic_error>(
          [&] { front.retrieveFront(); },
          "Multi curve sorvanta's first set, first point 11,-2 out of bounds X{-10,10}\n , Y{-10,10}\n\n at "
          "ZERororu/Solver/src/TavroFront:"));
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "got " + std::to_string(circles) + " curves \n");
    }
    std::ifstream script("mcurves.m");
    ASSERT_TRUE(script.good());
    const std::string text((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
    size_t plots = 0;
    for (size_t at = text.find("plot(plotPolygonsMatrix"); at != std::string::npos;
         at = text.find("plot(plotPolygonsMatrix", at + 1))
      ++plots;
    EXPECT_EQ(plots, static_cast<size_t>(circles));
    EXPECT_NE(text.find("plotPolygonsMatrix(1,1) = 11;"), std::string::npos);
    EXPECT_NE(text.find("'+y'"), std::string::npos);
    std::remove("mcurves.m");
    TavroFront<int>::resetForTests();
  }
}

TEST_F(TavroFrontTest, CurvesDumpWithoutFileRoomIsReportedAndTheFailureStillThrown) {
  TavroFrontCallbacks cb({{0, 0, 5}});
  const std::string printed = file_room::printedWithoutFileRoom([&] {
    TavroFront<int> front(limits_, tavroFrontSetup(), cb, cb);
    Coords(tavroFrontFirstInterior(front.c_ptr())->first->start)[0] = 11.5;
    front.retrieveFront();
  });
  std::remove("mcurves.m");
  EXPECT_EQ(printed.substr(0, printed.find("threw: ")), "got 1 curves \n" + file_room::tooLarge("mcurves.m"));
  EXPECT_NE(printed.find("threw: Multi curve sorvanta's first set, first point 11,"), std::string::npos);
}

TEST_F(TavroFrontTest, NoInteriorCurveGivesAnEmptyFront) {
  TavroFrontCallbacks cb({{50, 50, 1}});  // the level is positive over the whole domain
  TavroFront<int> front(limits_, tavroFrontSetup(), cb, cb);
  EXPECT_TRUE(front.retrieveFront().empty());
  EXPECT_TRUE(front.retrieveCurves().empty());
  EXPECT_TRUE(front.propagateTo(0.5));
}

TEST_F(TavroFrontTest, RedistributorsFollowTheSetup) {
  TavroFrontCallbacks cb({{0, 0, 5}});
  // The library's start-up choices, left alone by an unknown mode.
  REDISTRIBUTION_PARAMS startUp;
  {
    TavroFront<int> front(limits_, tavroFrontSetup(7, 1), cb, cb);
    startUp = front.c_ptr()->Redist;
    EXPECT_EQ(startUp.redistribution_mode, 7);
    EXPECT_EQ(startUp.frequency[0], 5);
    EXPECT_EQ(startUp.frequency[1], 5);
    EXPECT_EQ(startUp.frequency[2], 5);
  }
  typedef int (*CurveRedist)(Front*, int*);
  typedef int (*OneCurveRedist)(Front*, CURVE*, int);
  const struct {
    unsigned mode, version;
    CurveRedist curve;
    OneCurveRedist forward, backward;
    bool cleared;  // node redistributor, rectangle redistribution, angles and length cleared
  } rows[] = {
      {0, 2, nullptr, nullptr, nullptr, true},
      {1, 1, expansion_redistribute, nullptr, nullptr, true},
      {1, 2, expansion_redistribute, nullptr, nullptr, true},
      {2, 1, full_redistribute, full_inc_redist_cur, full_dec_redist_cur, false},
      {2, 2, full_redistribute, equi_curve_redistribute, backward_equi_curve_redistribute, false},
      {2, 3, full_redistribute, startUp.forward_cur_redist, startUp.backward_cur_redist, false},
      {9, 2, startUp.curve_redist_func, startUp.forward_cur_redist, startUp.backward_cur_redist, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.mode << "/" << row.version);
    TavroFront<int> front(limits_, tavroFrontSetup(row.mode, row.version), cb, cb);
    const REDISTRIBUTION_PARAMS& r = front.c_ptr()->Redist;
    EXPECT_EQ(r.redistribution_mode, static_cast<int>(row.mode));
    EXPECT_EQ(r.curve_redist_options.full_curve_redist_version, static_cast<int>(row.version));
    EXPECT_EQ(r.curve_redist_func, row.curve);
    EXPECT_EQ(r.forward_cur_redist, row.forward);
    EXPECT_EQ(r.backward_cur_redist, row.backward);
    if (row.cleared) {
      EXPECT_EQ(r.node_redistribute, nullptr);
      EXPECT_EQ(r.use_rect_bdry_redistribution, NO);
      EXPECT_EQ(r.cos_big_angle[0], 0.0);
      EXPECT_EQ(r.cos_big_angle[1], 0.0);
      EXPECT_EQ(r.length, 0.0);
    } else {
      EXPECT_EQ(r.node_redistribute, startUp.node_redistribute);
      EXPECT_EQ(r.use_rect_bdry_redistribution, startUp.use_rect_bdry_redistribution);
      EXPECT_EQ(r.cos_big_angle[0], startUp.cos_big_angle[0]);
    }
    EXPECT_EQ(r.delete_small_loops, startUp.delete_small_loops);
    EXPECT_EQ(r.delete_fold_back_bonds, startUp.delete_fold_back_bonds);
    EXPECT_EQ(r.delete_exterior_curves, startUp.delete_exterior_curves);
    EXPECT_EQ(r.delete_phys_remn_on_bdry, startUp.delete_phys_remn_on_bdry);
    EXPECT_EQ(r.delete_point_adjacent_to_node, startUp.delete_point_adjacent_to_node);
    EXPECT_EQ(r.frequency[2], 5);
  }
}

namespace {

int tavroFrontPlainCalls = 0;
void* tavroFrontPlainParams = &tavroFrontPlainCalls;

double tavroFrontPlainLevel(void* params, double* x) {
  tavroFrontPlainParams = params;
  return std::hypot(x[0], x[1]) - 4.0;
}

int tavroFrontPlainVelocity(void* params, Front*, POINT*, HYPER_SURF_ELEMENT*, HYPER_SURF*, double* v) {
  ++tavroFrontPlainCalls;
  EXPECT_EQ(params, nullptr);
  v[0] = 0.5;
  v[1] = 0.0;
  return 0;
}

}  // namespace

TEST_F(TavroFrontTest, PlainCallbacksGetNoParameters) {
  tavroFrontPlainCalls = 0;
  TavroFront<double> front(limits_, tavroFrontSetup(), tavroFrontPlainLevel, tavroFrontPlainVelocity);
  EXPECT_EQ(tavroFrontPlainParams, nullptr);
  EXPECT_GT(tavroFrontPlainCalls, 0);
  EXPECT_TRUE(front.propagateTo(1.0));
  double cx = 0;
  const std::vector<spatial::TPoint<double, 2>> points = front.retrieveFront();
  for (size_t i = 0; i + 1 < points.size(); ++i) cx += points[i][0];
  EXPECT_NEAR(cx / (points.size() - 1), 0.5, 1e-9);  // translated by 0.5
  for (const spatial::TPoint<double, 2>& p : points) EXPECT_NEAR(std::hypot(p[0] - 0.5, p[1]), 4.0, 0.05);
}

TEST_F(TavroFrontTest, VelocityFailuresReachTheCallerUnchanged) {
  TavroFrontCallbacks cb({{0, 0, 5}});
  cb.failure = "velocity failed here";
  try {
    TavroFront<int> front(limits_, tavroFrontSetup(), cb, cb);
    ADD_FAILURE() << "constructed";
  } catch (const std::string& s) {
    EXPECT_EQ(s, "velocity failed here");
  }
  TavroFront<int>::resetForTests();
  cb.failure.clear();
  TavroFront<int> front(limits_, tavroFrontSetup(), cb, cb);
  cb.failure = "later";
  try {
    front.propagateTo(1.0);
    ADD_FAILURE() << "propagated";
  } catch (const std::string& s) {
    EXPECT_EQ(s, "later");
  }
}

TEST_F(TavroFrontTest, AdaptersRunInTurn) {
  TavroFrontCallbacks cb({{0, 0, 5}});
  std::vector<std::vector<spatial::TPoint<double, 2>>> fronts;
  for (int run = 0; run < 3; ++run) {
    if (run == 2) TavroFront<double>::resetForTests();
    TavroFront<double> front(limits_, tavroFrontSetup(), cb, cb);
    EXPECT_TRUE(front.propagateTo(0.75));
    fronts.push_back(front.retrieveFront());
  }
  EXPECT_EQ(fronts[1], fronts[0]);
  EXPECT_EQ(fronts[2], fronts[0]);
}

TEST_F(TavroFrontTest, ACircleMovedAlongItsNormalGrowsBySpeedTimesTime) {
  const double r0 = 4.0, speed = 1.5, h = 0.5;  // 40 front cells over 20 units
  TavroFrontCallbacks cb({{0, 0, r0}}, speed);
  moving_boundary::MovingBoundarySetup setup = tavroFrontSetup();
  setup.frontToNodeRatio = 2.0;
  TavroFront<double> front(limits_, setup, cb, cb);
  EXPECT_NEAR(tavroFrontMeanRadius(front.retrieveFront()), r0, h / 4);
  for (double t : {0.5, 1.0, 1.5, 2.0}) {
    ASSERT_TRUE(front.propagateTo(t));
    const std::vector<spatial::TPoint<double, 2>> points = front.retrieveFront();
    EXPECT_NEAR(tavroFrontMeanRadius(points), r0 + speed * t, h / 2) << t;
    for (const spatial::TPoint<double, 2>& p : points)
      EXPECT_NEAR(std::hypot(p[0], p[1]), r0 + speed * t, h) << t;
  }
}

TEST_F(TavroFrontTest, RefusesFrontGridsThatAreNoPositiveInt) {
  TavroFrontCallbacks cb({{0, 0, 5}});
  const struct {
    int nodes;
    double ratio;
  } rows[] = {{0, 5.0}, {20, 0.01}, {20, -1.0}, {20, std::nan("")}, {1 << 20, 1e4}};
  for (const auto& row : rows) {
    moving_boundary::MovingBoundarySetup setup = tavroFrontSetup();
    setup.numNodes = IndexVect(20, row.nodes);
    setup.frontToNodeRatio = row.ratio;
    EXPECT_TRUE(throwsBeginning<std::invalid_argument>([&] { TavroFront<int> front(limits_, setup, cb, cb); },
                                                       "TavroFront front cells along "))
        << row.nodes << " " << row.ratio;
  }
  EXPECT_EQ(cb.calls, 0);
}
