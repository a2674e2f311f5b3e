// The interface reader: print -> read round trips in text, binary and with printed addresses, the
// one-dimensional print, prints of interfaces without a topological grid, and damaged prints, which
// give a warning and NULL with the previous current interface restored.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "intfc_plain_grid.h"
#include "intfc_test_support.h"
#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::RuntimeStateGuard;
using sorvanta_test::stream_contents;

// Holds plain values rather than pointers into the interface, so a snapshot of the original can be
// set against one of the copy. Positions are compared exactly, with no tolerance.
struct NodeSnapshot {
  std::vector<double> position;
  bool boundary;
  bool operator==(const NodeSnapshot& o) const { return position == o.position && boundary == o.boundary; }
};

// Components, flags and points in directly comparable form. start and end are positions in the
// node list, because the copy has nodes of its own and pointers would never match.
struct CurveSnapshot {
  int left, right, start, end;
  bool boundary;
  std::vector<double> points;
  bool operator==(const CurveSnapshot& o) const {
    return left == o.left && right == o.right && start == o.start && end == o.end && boundary == o.boundary &&
           points == o.points;
  }
};

// Turns a node pointer into its position in the NULL-terminated node list, or -1 if it is not
// there. The list itself must exist, which holds for a caller that already has a curve with end
// nodes.
int node_index(INTERFACE* intfc, NODE* n) {
  for (int i = 0; intfc->nodes[i] != NULL; ++i)
    if (intfc->nodes[i] == n) return i;
  return -1;
}

// Everything a print must carry across, in list order.
struct Snapshot {
  std::vector<NodeSnapshot> nodes;
  std::vector<CurveSnapshot> curves;
  int types[2][2];
  unsigned short seed[3];

  explicit Snapshot(INTERFACE* intfc) {
    // The test of n before *n accepts an interface whose list pointer is NULL as well as an empty
    // list.
    for (NODE** n = intfc->nodes; n && *n; ++n)
      nodes.push_back({{Coords((*n)->posn)[0], Coords((*n)->posn)[1]}, is_bdry(*n) != 0});
    for (CURVE** c = intfc->curves; c && *c; ++c) {
      CurveSnapshot s{negative_component((*c)->hs),
                      positive_component((*c)->hs),
                      node_index(intfc, (*c)->start),
                      node_index(intfc, (*c)->end),
                      is_bdry(*c) != 0,
                      {}};
      // Each bond adds only its start, so that shared points are not counted twice; the end of the
      // last bond is added after the loop. Two bonds thus give three points, or six numbers.
      for (BOND* b = (*c)->first; b != NULL; b = b->next)
        s.points.insert(s.points.end(), Coords(b->start), Coords(b->start) + 2);
      s.points.insert(s.points.end(), Coords((*c)->last->end), Coords((*c)->last->end) + 2);
      curves.push_back(s);
    }
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) types[i][j] = intfc->rect_bdry_type[i][j];
    for (int i = 0; i < 3; ++i) seed[i] = random01_seed(intfc)[i];
  }
};

class ReadPrint : public IntfcTest {
 protected:
  // Two curves: a boundary curve with one interior point (a bond count of 2) and a closed curve of
  // 9 points (8 bonds, a multiple of 4); coordinates that text keeps exactly.
  INTERFACE* sample(bool with_grid) {
    INTERFACE* intfc = make_interface(2);
    // Without this the grid keeps what make_interface gave it, which the round trip test expects
    // to read back as gmax[0] == 0.
    if (with_grid) topological_grid(intfc) = plain_grid(0, 0, 1, 1, 10, 10);
    NODE* a = node_at(0, 0);
    NODE* b = node_at(1, 0);
    set_is_bdry(a);
    set_is_bdry(b);
    // With both nodes this is 3 points. The damage tests search the print for "3 Points on Curve",
    // so another interior point here would break them.
    CURVE* edge = curve_through(a, b, {{0.5, 0.0}}, 3, 4);
    set_is_bdry(edge);
    NODE* c = node_at(0.25, 0.25);
    // The same node is start and end; it counts at both ends, so 7 interior points make 9.
    curve_through(
        c, c, {{0.5, 0.25}, {0.75, 0.25}, {0.75, 0.5}, {0.75, 0.75}, {0.5, 0.75}, {0.25, 0.75}, {0.25, 0.5}},
        1, 2);
    // A different constant for each side, so that a swapped direction or side shows in the
    // comparison.
    intfc->rect_bdry_type[0][0] = SUBDOMAIN_BOUNDARY;
    intfc->rect_bdry_type[0][1] = REFLECTION_BOUNDARY;
    intfc->rect_bdry_type[1][0] = MIXED_TYPE_BOUNDARY;
    intfc->rect_bdry_type[1][1] = OPEN_BOUNDARY;
    // The bad seed case looks for this value as the text "0x1234".
    random01_seed(intfc)[0] = 0x1234;
    random01_seed(intfc)[1] = 0xbeef;
    random01_seed(intfc)[2] = 0x7;
    return intfc;
  }

  // Reads the first interface of `file` from its start.
  INTERFACE* read_back(FILE* file, int* grids = nullptr) {
    // The stream was just written: its position is at the end, and C requires a repositioning call
    // between writing and reading the same stream.
    std::rewind(file);
    IO_TYPE io;
    determine_io_type(file, &io);
    // Starts at -1 so that a reader which never sets the flag fails the check against YES.
    int grids_read = -1;
    INTERFACE* intfc = read_print_interface(nullptr, &io, NO, &grids_read);
    if (grids != nullptr) *grids = grids_read;
    return intfc;
  }

  RuntimeStateGuard guard_;
};

TEST_F(ReadPrint, RoundTripsInTextBinaryAndWithAddresses) {
  struct Case {
    const char* name;
    int binary;
    bool addresses;
    bool grid;
  } cases[] = {{"text", NO, false, true},
               {"binary", YES, false, true},
               {"addresses", NO, true, true},
               {"binary addresses", YES, true, false},
               {"no grid", NO, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh state, and the debug setting is cleared as well so that
    // printed addresses do not carry over into the next case.
    reset_intfc_for_tests();
    unset_debug();
    if (c.addresses) {
      init_debug(1);
      add_to_debug("addresses");
    }
    INTERFACE* original = sample(c.grid);
    // Taken before printing, so the comparison does not depend on what happens to the original
    // afterwards.
    Snapshot before(original);
    FILE* file = std::tmpfile();
    // Binary output is on only while writing. The reader gets no hint from this setting and must
    // work from the file.
    set_binary_output(c.binary);
    print_machine_parameters(file);
    fprint_interface(file, original);
    set_binary_output(NO);
    // The reader's warnings go to stdout; they are kept to explain a NULL result.
    testing::internal::CaptureStdout();
    int grids = -1;
    INTERFACE* copy = read_back(file, &grids);
    std::string out = testing::internal::GetCapturedStdout();
    Fclose(file);
    ASSERT_NE(copy, nullptr) << out;
    // The flag is YES even for the cases without a grid; their difference shows only in gmax[0]
    // below.
    EXPECT_EQ(grids, YES);
    EXPECT_EQ(current_interface(), copy);
    Snapshot after(copy);
    EXPECT_EQ(after.nodes, before.nodes);
    EXPECT_EQ(after.curves, before.curves);
    // 9 points of 2 coordinates on the closed curve.
    EXPECT_EQ(after.curves[1].points.size(), 18u);
    EXPECT_EQ(std::vector<int>(&after.types[0][0], &after.types[0][0] + 4),
              std::vector<int>(&before.types[0][0], &before.types[0][0] + 4));
    EXPECT_EQ(std::vector<int>(after.seed, after.seed + 3), std::vector<int>(before.seed, before.seed + 3));
    EXPECT_EQ(topological_grid(copy).gmax[0], c.grid ? 10 : 0);
  }
  unset_debug();
}

TEST_F(ReadPrint, OneDimensionalPointsReadBack) {
  make_interface(1);
  double x1[1] = {0.25}, x2[1] = {-3.5};
  make_point(x1, 1, 2);
  POINT* p2 = make_point(x2, 2, 3);
  set_is_bdry(p2);
  INTERFACE* original = current_interface();
  FILE* file = std::tmpfile();
  fprint_interface(file, original);
  INTERFACE* copy = read_back(file);
  Fclose(file);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->num_points, 2);
  for (int i = 0; i < 2; ++i) {
    POINT* p = original->points[i];
    POINT* q = copy->points[i];
    // Both values are exact in binary floating point, so plain equality is enough.
    EXPECT_EQ(Coords(q)[0], Coords(p)[0]);
    EXPECT_EQ(negative_component(q->hs), negative_component(p->hs));
    EXPECT_EQ(positive_component(q->hs), positive_component(p->hs));
    EXPECT_EQ(is_bdry(q), is_bdry(p));
  }
  // Only one point was marked, so this shows that the flag comparison above saw both values.
  EXPECT_NE(is_bdry(copy->points[0]), is_bdry(copy->points[1]));
}

TEST_F(ReadPrint, PrintWithoutSeedSectionKeepsTheDefaultSeed) {
  INTERFACE* original = sample(true);
  FILE* file = std::tmpfile();
  fprint_interface(file, original);
  std::string text = stream_contents(file);
  Fclose(file);
  size_t from = text.find("Random number seeds"), to = text.find("End Random number seeds\n");
  // 24 is the length of the closing line with its newline, so the section goes out whole, from its
  // heading through its end line.
  text.erase(from, to + 24 - from);
  INTERFACE* fresh = make_interface(2);
  // The default is taken from a new interface instead of being written out here. It is copied
  // before the read.
  std::vector<int> default_seed(random01_seed(fresh), random01_seed(fresh) + 3);
  FILE* in = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), in);
  INTERFACE* copy = read_back(in);
  Fclose(in);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::vector<int>(random01_seed(copy), random01_seed(copy) + 3), default_seed);
}

TEST_F(ReadPrint, DamagedPrintsGiveAWarningAndRestoreTheCurrentInterface) {
  INTERFACE* original = sample(true);
  FILE* file = std::tmpfile();
  fprint_interface(file, original);
  const std::string good = stream_contents(file);
  Fclose(file);
  // Changes the first match only, in a copy of the good print. If the pattern is missing, replace
  // throws std::out_of_range, so a changed print format cannot pass unnoticed as an undamaged
  // case.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  // Each damage is paired with the warning it must cause. The seed 0x12345 is 74565, too large for
  // an unsigned short, and node 7 does not exist because the sample has three nodes.
  struct Case {
    const char* name;
    std::string text;
    const char* warning;
  } cases[] = {
      {"empty", "", "can't find interface printout"},
      {"bad dimension", replaced("Dimension 2", "Dimension -1"), "invalid dimension"},
      {"damaged grid", replaced("Grid Dimension = 2", "Grid Dimension = 9"),
       "can't read the interface grids"},
      {"unknown start node", replaced("Start Node = 1 ", "Start Node = 7 "), "can't find ns"},
      {"point count", replaced("3 Points on Curve", "x Points on Curve"),
       "can't read number of curve points"},
      {"too few points", replaced("3 Points on Curve", "1 Points on Curve"),
       "can't read number of curve points"},
      {"truncated curve", good.substr(0, good.rfind("End of Curve")), "can't find End of Curve"},
      {"bad seed", replaced("0x1234", "0x12345"), "can't read the random number seeds"},
      {"no end", good.substr(0, good.rfind("End Interface")), "can't find End Interface"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counts the interfaces in the table list before and after, since a failed read must not leave
    // a partly built one behind.
    int live = 0;
    for (INTERFACE_TABLE* t = interface_table_list(); t != NULL; t = t->next) ++live;
    FILE* in = std::tmpfile();
    std::fwrite(c.text.data(), 1, c.text.size(), in);
    testing::internal::CaptureStdout();
    INTERFACE* copy = read_back(in);
    std::string out = testing::internal::GetCapturedStdout();
    Fclose(in);
    EXPECT_EQ(copy, nullptr);
    EXPECT_THAT(out, testing::HasSubstr(c.warning));
    EXPECT_EQ(current_interface(), original);
    int after = 0;
    for (INTERFACE_TABLE* t = interface_table_list(); t != NULL; t = t->next) ++after;
    EXPECT_EQ(after, live);
  }
}

TEST_F(ReadPrint, ImproperBinaryRunOfCurvePointsIsRefused) {
  INTERFACE* original = sample(true);
  FILE* file = std::tmpfile();
  set_binary_output(YES);
  fprint_interface(file, original);
  set_binary_output(NO);
  std::string text = stream_contents(file);
  Fclose(file);
  // The heading is 18 characters with its newline, so at is the first byte of the point data: the
  // form feed that opens a binary run, followed by its count.
  size_t at = text.find("3 Points on Curve\n") + 18;
  ASSERT_EQ(text[at], '\f');
  text[at + 1] = 5;  // not a whole number of points
  FILE* in = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), in);
  testing::internal::CaptureStdout();
  EXPECT_EQ(read_back(in), nullptr);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("improper binary run"));
  Fclose(in);
}

TEST_F(ReadPrint, UnknownRemapNameEndsTheRun) {
  INTERFACE* original = sample(true);
  FILE* file = std::tmpfile();
  fprint_interface(file, original);
  std::string text = stream_contents(file);
  Fclose(file);
  // The name starts 9 characters in, after "Geometry ". The replacement is exactly 14 characters,
  // so the rest of the print keeps its place.
  text.replace(text.find("Geometry ") + 9, 14, "NO_SUCH_REMAP_");
  EXPECT_DEATH(
      {
        FILE* in = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), in);
        read_back(in);
      },
      "illegal or unavailable geometry");
}

}  // namespace

namespace {

using sorvanta_test::StdinFeed;

class ReadDialogue : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    suppress_prompts = YES;
  }
  RuntimeStateGuard guard_;
};

TEST_F(ReadDialogue, TwoDimensionalInterfaceEnteredByHand) {
  // In order: dimension 2; 2 nodes at (0,0) and (1,1); 1 curve with components 3 and 4, from node
  // 1 to node 2, numbered from 1; then its 2 interior points.
  StdinFeed input("2\n2\n0 0\n1 1\n1\n3 4\n1 2\n2\n0.5 0\n1 0.5\n");
  testing::internal::CaptureStdout();
  INTERFACE* intfc = read_interface();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, testing::HasSubstr("Enter 2 coordinates for Node number 2: "));
  EXPECT_THAT(out, testing::HasSubstr("Enter 2 Coordinate Points one per line:\n"));
  ASSERT_EQ(size_of_pointers(intfc->curves), 1);
  CURVE* c = intfc->curves[0];
  EXPECT_EQ(negative_component(c->hs), 3);
  EXPECT_EQ(positive_component(c->hs), 4);
  // The two entered points plus the two nodes.
  EXPECT_EQ(c->num_points, 4);
  EXPECT_EQ(Coords(c->first->end)[0], 0.5);
  EXPECT_EQ(Coords(c->last->start)[1], 0.5);
  EXPECT_EQ(Coords(c->end->posn)[0], 1.0);
}

TEST_F(ReadDialogue, OneDimensionalPoints) {
  // Dimension 1 and 2 points, each given as a coordinate followed by its two components.
  StdinFeed input("1\n2\n0.25\n1 2\n-1\n2 3\n");
  testing::internal::CaptureStdout();
  INTERFACE* intfc = read_interface();
  // Ends the capture; the text itself is not needed.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(intfc->num_points, 2);
}

TEST_F(ReadDialogue, CurveNamingAMissingNodeEndsTheRun) {
  // The curve asks for end node 5 when only one node was entered. A death test matches stderr
  // alone, so stdout is redirected there for the message to be seen.
  EXPECT_DEATH(
      {
        StdinFeed input("2\n1\n0 0\n1\n1 2\n1 5\n0\n");
        sorvanta_test::stdout_to_stderr();
        read_interface();
      },
      "ERROR in read_interface\\(\\), read_curve\\(infc,i\\) failed");
}

}  // namespace
