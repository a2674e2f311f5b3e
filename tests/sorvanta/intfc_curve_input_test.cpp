// Curves between two nodes from a file of coordinate pairs, from pairs typed at the console, and
// along the graph of a Fourier series: point order, node positions, bond lengths, refused files
// that leave everything as it was, and the console dialogue giving the file's records.
#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "intfc_curve_points.h"
#include "intfc_test_support.h"
#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::RuntimeStateGuard;
using sorvanta_test::StdinFeed;
using sorvanta_test::TempDir;

// Every bond's stored length against the distance of its ends.
void expect_bond_lengths_set(CURVE* c) {
  // The walk starts at first and stops at the bond whose next is NULL, so a bond still linked past
  // the end of the curve would be measured as well.
  for (BOND* b = c->first; b != NULL; b = b->next)
    EXPECT_NEAR(b->length,
                std::hypot(Coords(b->end)[0] - Coords(b->start)[0], Coords(b->end)[1] - Coords(b->start)[1]),
                1e-12);
}

// Fixture for reading one curve between two nodes that already exist. Each read passes components
// 3 and 4, and a successful read moves ns_ and ne_ to the first and last pair of the input.
class CurveInput : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    suppress_prompts = YES;
    intfc_ = make_interface(2);
    // The start positions (-7, -7) and (-9, -9) occur in none of the inputs, so a test can tell
    // from the coordinates whether a read has moved a node.
    ns_ = node_at(-7, -7);
    ne_ = node_at(-9, -9);
  }
  // Writes the text to a file in the temporary directory and reads it back. Output is captured
  // around the call so that a warning can be checked through out; pass NULL when the text printed
  // is of no interest.
  CURVE* read_file(const std::string& text, std::string* out = NULL) {
    sorvanta_test::write_file(dir_.file("curve"), text);
    testing::internal::CaptureStdout();
    CURVE* c = read_curve_from_file(3, 4, ns_, ne_, dir_.file("curve"));
    std::string printed = testing::internal::GetCapturedStdout();
    if (out != NULL) *out = printed;
    return c;
  }
  // The name "stdin" selects the console dialogue instead of a file. The feed has to be in place
  // before the call and lasts until the function returns; the prompts are captured and dropped.
  CURVE* read_console(const std::string& text) {
    StdinFeed input(text);
    testing::internal::CaptureStdout();
    CURVE* c = read_curve_from_file(3, 4, ns_, ne_, "stdin");
    testing::internal::GetCapturedStdout();
    return c;
  }
  RuntimeStateGuard guard_;
  TempDir dir_;
  INTERFACE* intfc_ = NULL;
  NODE* ns_ = NULL;
  NODE* ne_ = NULL;
};

TEST_F(CurveInput, FileLayoutsGiveTheSameCurve) {
  const XYList expected{{0, 0}, {1, 1}, {2, 0}};
  // Line breaks carry no meaning, as numbers pair up in reading order. The last text splits the
  // pair 1 1 over two lines and puts 2 0 behind it, yet gives the same three points.
  for (const char* text :
       {"0 0\n1 1\n2 0\n", "0 0 1 1 2 0", "0 0\n1 1\n2 0\n\n\n  \n", "\n 0\t0\n1\n1 2 0"}) {
    SCOPED_TRACE(text);
    // The previous round moved the nodes and left a curve behind, so the fixture is built again by
    // hand. Without the second SetUp, ns_ and ne_ would still point at nodes of the earlier
    // interface.
    reset_intfc_for_tests();
    SetUp();
    CURVE* c = read_file(text);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(curve_points(c), expected);
    EXPECT_EQ(c->num_points, 3);
    EXPECT_EQ(c->start, ns_);
    EXPECT_EQ(c->end, ne_);
    EXPECT_EQ(Coords(ns_->posn)[0], 0.0);
    EXPECT_EQ(Coords(ne_->posn)[0], 2.0);
    EXPECT_EQ(negative_component(c->hs), 3);
    EXPECT_EQ(positive_component(c->hs), 4);
    EXPECT_NEAR(c->first->length, std::sqrt(2.0), 1e-12);
    expect_bond_lengths_set(c);
  }
}

// Two pairs are just the two nodes with no interior point, so a single bond is both first and
// last. Its length is sqrt(9 + 16) = 5.
TEST_F(CurveInput, TwoPairsGiveOneBond) {
  CURVE* c = read_file("0 0\n3 4\n");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->first, c->last);
  EXPECT_DOUBLE_EQ(c->first->length, 5.0);
}

TEST_F(CurveInput, RefusedFilesLeaveNodesAndInterfaceAsTheyWere) {
  struct Case {
    const char* text;
    const char* warning;
  };
  // The warnings count single numbers from 1, not pairs or lines: in "0 0, 1 x" laid out over two
  // lines, x is number 4. A token must be a number as a whole, which is why 1.5x and 0,0 are
  // refused instead of being read up to the odd character.
  const Case cases[] = {
      {"", "fewer than 2 coordinate pairs"},
      {"0 0\n", "fewer than 2 coordinate pairs"},
      {"0 0\n\n\n", "fewer than 2 coordinate pairs"},
      {"0 0\n1 1\n2\n", "the last pair has no y coordinate"},
      {"0 0\n1 x\n2 0\n", "number 4 is not a finite number"},
      {"0 0\n1 nan\n2 0\n", "number 4 is not a finite number"},
      {"inf 0\n2 0\n", "number 1 is not a finite number"},
      {"0,0\n1,1\n", "number 1 is not a finite number"},
      {"0 0\n1.5x 1\n", "number 3 is not a finite number"},
  };
  // The rounds share one interface without a reset. That works because a refused read adds no
  // curve and moves no node, which the end of each round checks.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    std::string out;
    EXPECT_EQ(read_file(k.text, &out), nullptr);
    EXPECT_THAT(out, testing::HasSubstr("WARNING in read_curve_from_file(), file "));
    EXPECT_THAT(out, testing::HasSubstr(k.warning));
    EXPECT_EQ(size_of_pointers(intfc_->curves), 0);
    // Several texts start with a valid pair, so the start node would already have moved if
    // positions were set while the file was still being read.
    EXPECT_EQ(Coords(ns_->posn)[0], -7.0);
    EXPECT_EQ(Coords(ne_->posn)[1], -9.0);
  }
}

TEST_F(CurveInput, MissingFileEndsTheRun) {
  // A file that can't be opened is fatal, unlike one with bad contents, which returns NULL. The
  // death test matches standard error, so the child first sends its standard output there.
  EXPECT_DEATH(
      {
        sorvanta_test::stdout_to_stderr();
        read_curve_from_file(3, 4, ns_, ne_, dir_.file("absent"));
      },
      "ERROR in make_curve_from_file\\(\\)\nUnable to open .*absent");
}

TEST_F(CurveInput, ConsoleDialogueGivesTheFileCurve) {
  struct Case {
    const char* file;
    const char* console;
  };
  // The console text starts with the number of interior points, followed by the start node, the
  // interior points and the end node. Five pairs therefore need a count of 3, and two pairs a
  // count of 0.
  const Case cases[] = {
      {"0 0\n1 1\n2 0\n", "1\n0 0\n1 1\n2 0\n"},
      {"0.5 -1\n3.5 3\n", "0\n0.5 -1\n3.5 3\n"},
      {"0 0\n1 0\n1 1\n0 1\n-1 0.5\n", "3\n0 0\n1 0\n1 1\n0 1\n-1 0.5\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.console);
    reset_intfc_for_tests();
    SetUp();
    CURVE* from_file = read_file(k.file);
    ASSERT_NE(from_file, nullptr);
    // The points are copied out as plain numbers before the reset, so the comparison further down
    // does not touch from_file again.
    const XYList expected = curve_points(from_file);
    reset_intfc_for_tests();
    SetUp();
    CURVE* typed = read_console(k.console);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(curve_points(typed), expected);
    EXPECT_EQ(typed->num_points, static_cast<int>(expected.size()));
    EXPECT_EQ(typed->start, ns_);
    EXPECT_EQ(typed->end, ne_);
    EXPECT_EQ(negative_component(typed->hs), 3);
    expect_bond_lengths_set(typed);
  }
}

TEST_F(CurveInput, ConsoleInputEndingBeforeTheEndNodeMakesNothing) {
  // Every text stops before the end node's pair. The count of 1000000000 is followed by only two
  // pairs, so the count typed must not be trusted before the points have arrived.
  for (const char* text :
       {"2\n0 0\n1 1\n", "1000000000\n0 0\n1 1\n", "3\n", "", "1\n0 0\n1 1\n", "0\n0 0\n"}) {
    SCOPED_TRACE(text);
    StdinFeed input(text);
    testing::internal::CaptureStdout();
    // The reader is called directly here because read_console drops the output that holds the
    // warning.
    EXPECT_EQ(read_curve_from_file(3, 4, ns_, ne_, "stdin"), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, testing::HasSubstr(
                         "WARNING in read_curve_from_file(), standard input ended before the end node"));
    EXPECT_EQ(size_of_pointers(intfc_->curves), 0);
    EXPECT_EQ(Coords(ns_->posn)[0], -7.0);
  }
}

TEST_F(CurveInput, ConsoleDialogueEchoesItsPrompts) {
  StdinFeed input("1\n0 0\n1 1\n2 0\n");
  testing::internal::CaptureStdout();
  read_curve_from_file(3, 4, ns_, ne_, "stdin");
  const std::string out = testing::internal::GetCapturedStdout();
  // Each expected text holds a prompt with its answer behind it. The input comes from a feed and
  // not from a keyboard, so the answer shows up only if the dialogue prints it.
  EXPECT_THAT(out, testing::HasSubstr("Enter Number of Interior Points on Curve: 1\n"));
  EXPECT_THAT(out, testing::HasSubstr("Enter the start node coordinates: 0 0\n"));
  EXPECT_THAT(out, testing::HasSubstr("Enter 1 Coordinate Points one per line:\n: 1 1\n"));
  EXPECT_THAT(out, testing::HasSubstr("Enter the end node coordinates: 2 0\n"));
}

// Fixture with one Fourier polynomial whose coefficients the tests set as they need. It is
// released in TearDown before the base class cleans up.
class FourierCurve : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    make_interface(2);
    f_ = allocate_fourier_poly(1, 2, NULL);
  }
  void TearDown() override {
    intfc_free(f_, "fpstore");
    IntfcTest::TearDown();
  }
  FOURIER_POLY* f_ = NULL;
};

TEST_F(FourierCurve, PointsRunFromTheEndOfTheIntervalToItsStartBetweenBoundaryNodes) {
  CURVE* c = i_make_fourier_curve(4, f_, 1, 2, 0, 1);
  // Four steps over the interval from 0 to 1 give five points at x = 1 - i/4. The polynomial is
  // used as allocated and evaluates to 0, so each y is 0.
  const XYList expected{{1, 0}, {0.75, 0}, {0.5, 0}, {0.25, 0}, {0, 0}};
  EXPECT_EQ(curve_points(c), expected);
  EXPECT_EQ(c->num_points, 5);
  EXPECT_TRUE(is_bdry(c->start));
  EXPECT_TRUE(is_bdry(c->end));
  // The mask keeps the low six bits of the node's boundary field. All six must be set, and higher
  // bits are left unchecked.
  EXPECT_EQ(Boundary(c->start) & 0x3f, 0x3f);
  EXPECT_EQ(negative_component(c->hs), 1);
  EXPECT_EQ(positive_component(c->hs), 2);
  expect_bond_lengths_set(c);
}

TEST_F(FourierCurve, PointsLieOnTheGraph) {
  f_->z0 = 0.5;
  f_->A[0] = 0.25;
  f_->nu[0][0] = 3.0;
  f_->phase[0] = 0.1;
  CURVE* c = i_make_fourier_curve(8, f_, 1, 2, -1, 2);
  const XYList pts = curve_points(c);
  ASSERT_EQ(pts.size(), 9u);
  // Eight steps over a length of 3 give x = 2 - 3i/8, from 2 at i = 0 to -1 at i = 8. The height
  // is then checked at the x the point really has, so an error in x does not hide one in y.
  for (size_t i = 0; i < pts.size(); ++i) {
    EXPECT_NEAR(pts[i].first, 2 - 3.0 * i / 8, 1e-12);
    EXPECT_NEAR(pts[i].second, 0.5 + 0.25 * std::sin(3.0 * pts[i].first + 0.1), 1e-12);
  }
}

TEST_F(FourierCurve, FewerThanTwoPointsGiveOneBond) {
  // A count below 2, even a negative one, falls back to one bond from the interval's end at x = 1
  // to its start at x = 0.
  for (int n : {1, 0, -3}) {
    CURVE* c = i_make_fourier_curve(n, f_, 1, 2, 0, 1);
    EXPECT_EQ(c->first, c->last);
    EXPECT_EQ(Coords(c->start->posn)[0], 1.0);
    EXPECT_EQ(Coords(c->end->posn)[0], 0.0);
  }
}

}  // namespace
