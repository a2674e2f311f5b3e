// Index boxes of the topological grid: clamping, the tris in a box, whether a tri meets a box,
// shrinking a box, and the grouping of cutting tris into tangled sets with one box each.
#include <array>
#include <string>
#include <vector>

#include "intfc_cube_grid.h"
#include "intfc_null_side_support.h"

namespace {

using testing::ExitedWithCode;
using V3 = std::array<double, 3>;

// Fixture for the tests that need an interface: the helpers place tris and cells by plain numbers,
// so each test can be checked by hand against unit cells.
class TangleBoxTest : public NullSideTest {
 protected:
  // Unit cells over [0, n]^3, with the block lists of the tris made so far.
  void use_grid(int n) {
    // The lists cover only the tris that exist at this moment, so a test that reads tris through
    // the cells calls this after making them.
    gr = cube_grid(n, 0.0, n);
    set_topological_grid(intfc, &gr);
    ASSERT_EQ(make_tri_comp_lists(intfc), YES);
  }
  // This hides the base class method of the same name, so the qualified call is needed to reach
  // the one that takes points.
  TRI* tri(const V3& a, const V3& b, const V3& c) {
    return NullSideTest::tri(point3(a[0], a[1], a[2]), point3(b[0], b[1], b[2]), point3(c[0], c[1], c[2]));
  }
  // A flat tri at height z and a small upright tri piercing it, both around (x, y).
  std::array<TRI*, 2> cutting_pair(double x, double y, double z) {
    // The upright tri narrows to half its width at height z, so it crosses the flat one from y -
    // 0.05 to y + 0.05 at x - 0.1, well within the flat tri's slanted edge.
    return {tri({x - 0.3, y - 0.3, z}, {x + 0.3, y - 0.3, z}, {x - 0.3, y + 0.3, z}),
            tri({x - 0.1, y - 0.1, z - 0.2}, {x - 0.1, y + 0.1, z - 0.2}, {x - 0.1, y, z + 0.2})};
  }
  // Builds a doubly linked list in the order of the rows and returns its head; each row is the
  // lower cell followed by the upper bound.
  RECT_BOX* box_list(const std::vector<std::array<int, 6>>& cells) {
    RECT_BOX* prev = NULL;
    RECT_BOX* first = NULL;
    for (const auto& c : cells) {
      // The storage is cleared before linking, because the last box never gets a next pointer and
      // must end the list with NULL.
      RECT_BOX* b = (RECT_BOX*)store(sizeof(RECT_BOX));
      *b = RECT_BOX{};
      for (int d = 0; d < 3; ++d) {
        b->bmin[d] = c[d];
        b->bmax[d] = c[d + 3];
      }
      b->prev = prev;
      if (prev) prev->next = b;
      if (!first) first = b;
      prev = b;
    }
    return first;
  }
  static int list_length(RECT_BOX* b) {
    int n = 0;
    for (; b != NULL; b = b->next) ++n;
    return n;
  }
  RECT_GRID gr;
};

// Direction 0 has buffers of 1 below and 2 above, the others none, so a row shows both rules at
// once: a lower index of 9 stops at 4 + 2 - 1 = 5 in x but at 4 + 0 - 1 = 3 in y.
TEST(BoxClamp, LowerAndUpperRules) {
  RECT_GRID g{};
  g.dim = 3;
  for (int d = 0; d < 3; ++d) g.gmax[d] = 4;
  g.lbuf[0] = 1;
  g.ubuf[0] = 2;
  struct Case {
    std::array<int, 3> in;
    int upper;
    std::array<int, 3> out;
  };
  const Case cases[] = {
      {{-5, -5, 0}, 0, {-1, 0, 0}},  // held at -lbuf
      {{9, 9, 3}, 0, {5, 3, 3}},     // and at gmax + ubuf - 1
      {{-5, -5, 0}, 1, {0, 1, 1}},   // an upper index at 1 - lbuf
      {{9, 9, 4}, 1, {6, 4, 4}},     // and at gmax + ubuf
  };
  for (const Case& c : cases) {
    std::array<int, 3> idx = c.in;
    move_bound_inside_grid(idx.data(), &g, c.upper);
    EXPECT_EQ(idx, c.out);
  }
  int ic[3];
  // With the origin at zero and unit spacing, -0.5 falls in buffer cell -1 and is still inside,
  // while 4.5 in y has no buffer to fall in. The index is filled in even when the answer is NO.
  double inside[3] = {-0.5, 1.5, 3.9}, outside[3] = {0.5, 4.5, 0.5};
  g.h[0] = g.h[1] = g.h[2] = 1.0;
  EXPECT_EQ(point_in_rect(inside, ic, &g), YES);
  EXPECT_EQ(ic[0], -1);
  EXPECT_EQ(ic[2], 3);
  EXPECT_EQ(point_in_rect(outside, ic, &g), NO);
  EXPECT_EQ(ic[1], 4);
}

TEST_F(TangleBoxTest, CellCountsAgainstDistinctTris) {
  TRI* longt = tri({0.5, 0.5, 0.5}, {3.5, 0.5, 0.5}, {0.5, 0.6, 0.5});  // cells x = 0 .. 3
  TRI* small = tri({2.2, 0.2, 0.2}, {2.4, 0.2, 0.2}, {2.2, 0.4, 0.2});
  tri({2.2, 3.2, 3.2}, {2.4, 3.2, 3.2}, {2.2, 3.4, 3.2});  // far away
  use_grid(4);
  // The upper bound is excluded, so this is the row of cells x = 0 to 3 at y = z = 0. The long tri
  // is counted in four cells and the small one in one, which gives 5 for two distinct tris.
  int bmin[3] = {0, 0, 0}, bmax[3] = {4, 1, 1};
  EXPECT_EQ(count_tris_in_box(bmin, bmax, intfc), 5);
  TRI* got[10];
  EXPECT_EQ(set_tris_set_in_box(got, 10, bmin, bmax, intfc), 2);
  EXPECT_EQ(got[0], longt);
  EXPECT_EQ(got[1], small);
  // Equal lower and upper bounds in z leave no cell at all, hence a count of zero.
  int empty_min[3] = {0, 0, 1}, empty_max[3] = {4, 1, 1};
  EXPECT_EQ(count_tris_in_box(empty_min, empty_max, intfc), 0);
  // By coordinates: the box [2, 3] x [0, 1] x [0, 1] meets both tris' bounding boxes.
  int cmin[3] = {2, 0, 0}, cmax[3] = {3, 1, 1};
  EXPECT_EQ(count_tris_in_top_box(cmin, cmax, intfc), 2);
  EXPECT_EQ(tris_set_in_top_box(got, 10, cmin, cmax, intfc), 2);
  EXPECT_EQ(got[1], small);
  // Two distinct tris do not fit in the one slot allowed. The message goes to stdout, and the exit
  // check matches stderr, so the child process redirects it first.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        set_tris_set_in_box(got, 1, bmin, bmax, intfc);
      },
      ExitedWithCode(255), "ERROR set_tris_set_in_box, too many tris." + fatal_tail("itrisset"));
}

TEST_F(TangleBoxTest, TriMeetsBoxTable) {
  use_grid(4);
  int bmin[3] = {1, 1, 1}, bmax[3] = {2, 2, 2};  // [1, 2]^3, widened to [0.99, 2.01]
  struct Case {
    const char* what;
    V3 a, b, c;
    int yes;
  };
  // In the large tri case no edge comes near the box, so only a test of the tri's interior finds
  // it. In the last case the slanted edge is x + y = 1.9, while the nearest widened corner has
  // 0.99 + 0.99 = 1.98.
  const Case cases[] = {
      {"strictly inside", {1.2, 1.2, 1.5}, {1.8, 1.2, 1.5}, {1.2, 1.8, 1.5}, YES},
      {"an edge through a face", {1.5, 1.5, 1.5}, {3, 1.5, 1.5}, {1.5, 1.6, 1.6}, YES},
      {"within the 1/100 margin", {2.005, 1.5, 1.5}, {2.5, 1.5, 1.5}, {2.005, 1.6, 1.6}, YES},
      {"beyond the margin", {2.02, 1.5, 1.5}, {2.5, 1.5, 1.5}, {2.02, 1.6, 1.6}, NO},
      {"the box inside one large tri", {-5, -5, 1.5}, {15, -5, 1.5}, {-5, 15, 1.5}, YES},
      {"bounding boxes overlap, the tri misses", {-1, -1, 1.5}, {2.9, -1, 1.5}, {-1, 2.9, 1.5}, NO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tri_in_grid_block(tri(c.a, c.b, c.c), bmin, bmax, &gr), c.yes);
  }
  // Its heights run from 0.5 to 0.7, so it lies wholly below the plane and the two calls differ
  // only in the flag before the grid.
  TRI* low = tri({0, 0, 0.5}, {1, 0, 0.7}, {0, 1, 0.6});
  int idx[3] = {0, 0, 1};
  EXPECT_EQ(tris_crx_plane(idx, &low, 1, 2, 1, &gr), YES);  // its lowest z is below z = 1
  EXPECT_EQ(tris_crx_plane(idx, &low, 1, 2, 0, &gr), NO);   // its highest z is below z = 1
}

TEST_F(TangleBoxTest, ShrinkingMovesEachFaceByOneCellAtMost) {
  use_grid(6);
  TRI* t = tri({2.4, 2.4, 2.5}, {2.6, 2.4, 2.5}, {2.4, 2.6, 2.5});  // in cell (2, 2, 2)
  int bmin[3] = {0, 0, 0}, bmax[3] = {5, 5, 5};
  find_min_sect_box(bmin, bmax, &t, 1, &gr);
  for (int d = 0; d < 3; ++d) EXPECT_EQ(std::make_pair(bmin[d], bmax[d]), std::make_pair(1, 4));
  // The first of these two calls reaches the single cell 2 to 3 in each direction; the second must
  // change nothing.
  find_min_sect_box(bmin, bmax, &t, 1, &gr);
  find_min_sect_box(bmin, bmax, &t, 1, &gr);
  for (int d = 0; d < 3; ++d) EXPECT_EQ(std::make_pair(bmin[d], bmax[d]), std::make_pair(2, 3));
  int emin[3] = {0, 0, 0}, emax[3] = {2, 1, 3};
  // In x there is room for one move only, and the upper face gets it: 0 to 2 becomes 0 to 1. In z
  // both faces move, so 0 to 3 becomes 1 to 2.
  find_min_sect_box(emin, emax, NULL, 0, &gr);  // every trial holds: never below one cell
  EXPECT_EQ(std::vector<int>(emin, emin + 3), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(std::vector<int>(emax, emax + 3), (std::vector<int>{1, 1, 2}));
  find_min_sect_box(emin, emax, NULL, -1, &gr);
  EXPECT_EQ(std::vector<int>(emax, emax + 3), (std::vector<int>{1, 1, 2}));
}

TEST_F(TangleBoxTest, SetsMergeAcrossBoxesAndNumbersCloseUp) {
  // Set 0 in the first box, set 1 in the second, set 2 in the third; the fourth box holds a tri
  // that cuts the large tris of sets 0 and 1, which merge; set 2 becomes set 1.
  TRI* a2 = tri({1.2, 1.2, 1.5}, {3.8, 1.5, 1.5}, {1.2, 1.8, 1.5});
  TRI* a1 = tri({1.5, 1.4, 1.3}, {1.5, 1.6, 1.3}, {1.5, 1.5, 1.7});
  TRI* b2 = tri({8.8, 1.2, 1.5}, {6.2, 1.5, 1.5}, {8.8, 1.8, 1.5});
  TRI* b1 = tri({8.5, 1.4, 1.3}, {8.5, 1.6, 1.3}, {8.5, 1.5, 1.7});
  // At z = 1.5 this tri runs from about x = 3.49 to 6.51, so it cuts a2, whose tip is at 3.8, and
  // b2, whose tip is at 6.2. Those two never touch, so it alone joins them.
  TRI* y = tri({3.3, 1.5, 1.45}, {6.7, 1.5, 1.45}, {5.0, 1.5, 1.9});
  std::array<TRI*, 2> c = cutting_pair(5.5, 8.5, 8.5);
  use_grid(12);
  RECT_BOX* list = box_list({{1, 1, 1, 2, 2, 2}, {8, 1, 1, 9, 2, 2}, {5, 8, 8, 6, 9, 9}, {3, 1, 1, 6, 2, 2}});
  RECT_BOX* second = list->next;
  EXPECT_EQ(rect_boxes_from_tangled_tris(list, intfc), 2);
  for (TRI* t : {a1, a2, b1, b2, y}) EXPECT_EQ(Tri_mark(t), 0);
  EXPECT_EQ(Tri_mark(c[0]), 1);
  EXPECT_EQ(Tri_mark(c[1]), 1);
  // Four boxes went in and two sets came out: the surplus boxes leave the list, and the leading
  // ones are reused in place.
  EXPECT_EQ(list_length(list), 2);
  EXPECT_EQ(list->next, second);
  EXPECT_EQ(list->grid, &topological_grid(intfc));
  // Each box holds its set: set 0 spans cells x 1 .. 8, set 1 lies in cell (5, 8, 8).
  EXPECT_EQ(list->bmin[0], 1);
  EXPECT_EQ(list->bmax[0], 9);
  EXPECT_EQ(std::vector<int>(second->bmin, second->bmin + 3), (std::vector<int>{5, 8, 8}));
  EXPECT_EQ(std::vector<int>(second->bmax, second->bmax + 3), (std::vector<int>{6, 9, 9}));
}

TEST_F(TangleBoxTest, OneTriAcrossTwoBoxesMakesOneSet) {
  TRI* p = tri({1.5, 1.4, 1.3}, {1.5, 1.6, 1.3}, {1.5, 1.5, 1.7});
  TRI* q = tri({8.5, 1.4, 1.3}, {8.5, 1.6, 1.3}, {8.5, 1.5, 1.7});
  // It narrows from x = 1.2 to a tip at 8.8 and still passes through q at x = 8.5, so the pairs
  // found in the two boxes share this tri and must get one number.
  TRI* longt = tri({1.2, 1.2, 1.5}, {8.8, 1.5, 1.5}, {1.2, 1.8, 1.5});
  use_grid(12);
  RECT_BOX* list = box_list({{1, 1, 1, 2, 2, 2}, {8, 1, 1, 9, 2, 2}});
  EXPECT_EQ(rect_boxes_from_tangled_tris(list, intfc), 1);
  for (TRI* t : {p, q, longt}) EXPECT_EQ(Tri_mark(t), 0);
  EXPECT_EQ(list->next, nullptr);
}

// One box covers two separate pairs, in cells (1, 1, 1) and (3, 3, 3); the given box takes the
// first set and a new one is linked behind it.
TEST_F(TangleBoxTest, MoreSetsThanBoxesAppendsZeroedBoxes) {
  cutting_pair(1.5, 1.5, 1.5);
  cutting_pair(3.5, 3.5, 3.5);
  use_grid(6);
  RECT_BOX* list = box_list({{1, 1, 1, 4, 4, 4}});
  EXPECT_EQ(rect_boxes_from_tangled_tris(list, intfc), 2);
  RECT_BOX* added = list->next;
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->prev, list);
  EXPECT_EQ(added->next, nullptr);
  EXPECT_EQ(added->grid, &topological_grid(intfc));
  EXPECT_EQ(std::vector<int>(list->bmin, list->bmin + 3), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(std::vector<int>(added->bmin, added->bmin + 3), (std::vector<int>{3, 3, 3}));
  EXPECT_EQ(std::vector<int>(added->bmax, added->bmax + 3), (std::vector<int>{4, 4, 4}));
}

TEST_F(TangleBoxTest, NoCuttingPairLeavesTheListAlone) {
  // The two tris are parallel, 0.2 apart in the same cell: sharing a cell is not enough to form a
  // set.
  tri({1.2, 1.2, 1.5}, {1.8, 1.2, 1.5}, {1.2, 1.8, 1.5});
  tri({1.2, 1.2, 1.7}, {1.8, 1.2, 1.7}, {1.2, 1.8, 1.7});
  use_grid(4);
  RECT_BOX* list = box_list({{1, 1, 1, 2, 2, 2}, {2, 2, 2, 3, 3, 3}});
  RECT_BOX* second = list->next;
  EXPECT_EQ(rect_boxes_from_tangled_tris(list, intfc), 0);
  EXPECT_EQ(list->next, second);
  EXPECT_EQ(second->next, nullptr);
  EXPECT_EQ(list->bmax[0], 2);
  EXPECT_EQ(second->bmin[0], 2);
}

TEST_F(TangleBoxTest, FiftyFirstSetIsFatal) {
  // Each pair gets a cell of its own in the layer z = 0.5, filling rows of eight up to x = 2.5, y
  // = 6.5 for i = 50, so no sets merge and the count really reaches 51.
  for (int i = 0; i < 51; ++i) cutting_pair(0.5 + i % 8, 0.5 + (i / 8) % 8, 0.5 + 2 * (i / 64));
  use_grid(8);
  RECT_BOX* list = box_list({{0, 0, 0, 8, 8, 8}});
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        rect_boxes_from_tangled_tris(list, intfc);
      },
      ExitedWithCode(255), "ERROR rect_box_from_tangled_tristoo many tris sets." + fatal_tail("itrisset"));
}

}  // namespace
