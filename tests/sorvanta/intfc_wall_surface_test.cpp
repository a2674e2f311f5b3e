// Wall flags of surfaces and the ordered surface triples at a curve.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "intfc_test_support.h"
#include "sorvanta_test_support.h"

using ::testing::ExitedWithCode;

namespace {

class WallSurfaceTest : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    intfc = make_interface(3);
    // A row holds one triple of surfaces. add_to_o_surfaces receives no capacity, so a test must
    // stay within ten rows.
    bi_array(&table, 10, 3, sizeof(O_SURFACE));
  }
  void TearDown() override {
    f_ree((POINTER)table, "table");
    IntfcTest::TearDown();
  }
  // A surface with the given positive and negative components.
  SURFACE* surf(COMPONENT pos, COMPONENT neg) { return make_surface(neg, pos, NULL, NULL); }
  // The row's (surface, orientation) entries.
  std::array<std::pair<SURFACE*, int>, 3> row(int r) const {
    return {{{table[r][0].surface, table[r][0].orient},
             {table[r][1].surface, table[r][1].orient},
             {table[r][2].surface, table[r][2].orient}}};
  }
  INTERFACE* intfc = nullptr;
  O_SURFACE** table = nullptr;
  // The number of rows in use; add_to_o_surfaces raises it when it stores a new triple, so it must
  // match the table between calls.
  int count = 0;
};

TEST_F(WallSurfaceTest, FlagsFollowTheFluidComponents) {
  struct Case {
    COMPONENT pos, neg;
    int wall;
  };
  // A surface is no wall just when its two sides are the two fluid components 2 and 3, in either
  // order. The same fluid on both sides, as in (2, 2), makes a wall.
  const Case cases[] = {{3, 2, NO}, {2, 3, NO}, {2, 2, YES}, {1, 2, YES}, {2, 4, YES}, {3, 3, YES}};
  std::vector<SURFACE*> made;
  for (const Case& c : cases) {
    made.push_back(surf(c.pos, c.neg));
    EXPECT_EQ(made.back()->wall_flag, 0);
    EXPECT_EQ(is_wall_surface(made.back()), NO);
  }
  // The flags are set for the surfaces already on the interface, so they must all be made before
  // this call.
  set_wall_flag_for_surface(intfc);
  for (size_t i = 0; i < made.size(); ++i)
    EXPECT_EQ(is_wall_surface(made[i]), cases[i].wall) << cases[i].pos << ", " << cases[i].neg;
  reset_wall_flag_for_surface(intfc);
  for (SURFACE* s : made) {
    // Reset leaves -1, while a new surface and set_is_not_wall_surface have 0. Both read as not a
    // wall, so the raw value must be checked to tell them apart.
    EXPECT_EQ(s->wall_flag, -1);
    EXPECT_EQ(is_wall_surface(s), NO);
  }
  set_is_wall_surface(made[0]);
  EXPECT_EQ(is_wall_surface(made[0]), YES);
  set_is_not_wall_surface(made[0]);
  EXPECT_EQ(is_wall_surface(made[0]), NO);
  EXPECT_EQ(made[0]->wall_flag, 0);

  int c1 = 0, c2 = 0;
  get_default_fluid_comp(&c1, &c2);
  EXPECT_EQ(c1, 2);
  EXPECT_EQ(c2, 3);
}

TEST_F(WallSurfaceTest, CompareSurfOrdersByPositiveThenNegativeComponent) {
  SURFACE* a = surf(1, 5);
  SURFACE* b = surf(2, 1);
  SURFACE* c = surf(2, 3);
  SURFACE* d = surf(2, 3);
  // The arguments are pointers to SURFACE pointers, as qsort passes them. The positive component
  // decides first: a, (1, 5), precedes b, (2, 1), despite its larger negative one.
  EXPECT_EQ(compare_surf(&a, &b), -1);
  EXPECT_EQ(compare_surf(&b, &a), 1);
  EXPECT_EQ(compare_surf(&b, &c), -1);
  EXPECT_EQ(compare_surf(&c, &b), 1);
  EXPECT_EQ(compare_surf(&c, &d), 0);
  SURFACE* arr[4] = {c, a, d, b};
  std::qsort(arr, 4, sizeof(SURFACE*), compare_surf);
  // c and d compare equal and qsort does not fix the order of equals, so the last two places are
  // not checked.
  EXPECT_EQ(arr[0], a);
  EXPECT_EQ(arr[1], b);
}

// Walls (1, 2) and (1, 3) against the fluid surface (2, 3): sorted as given, no exchange.
TEST_F(WallSurfaceTest, OrientsTwoWallsAgainstTheFluidSurface) {
  SURFACE* w12 = surf(1, 2);
  SURFACE* w13 = surf(1, 3);
  SURFACE* f23 = surf(2, 3);
  set_wall_flag_for_surface(intfc);
  SURFACE* s[3] = {f23, w13, w12};
  // The array s is reordered in place to match the stored row, and -1 reports that the row is new;
  // a known triple returns its row index instead.
  EXPECT_EQ(add_to_o_surfaces(table, &count, s), -1);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(s[0], w12);
  EXPECT_EQ(s[1], w13);
  EXPECT_EQ(s[2], f23);
  auto r = row(0);
  // With a negative orientation read as swapped components, the surfaces form a cycle: w12 goes 1
  // to 2, f23 goes 2 to 3, and w13 reversed goes 3 to 1.
  EXPECT_EQ(r[0], std::make_pair(w12, (int)POSITIVE_ORIENTATION));
  EXPECT_EQ(r[1], std::make_pair(w13, (int)NEGATIVE_ORIENTATION));
  EXPECT_EQ(r[2], std::make_pair(f23, (int)POSITIVE_ORIENTATION));
}

// Each triple in every order of its three surfaces: one new row, then that row every time.
TEST_F(WallSurfaceTest, AnyOrderFindsTheSameRow) {
  struct Pair {
    COMPONENT pos, neg;
  };
  struct Case {
    const char* what;
    Pair p[3];
    int stored[3];  // positions in p of the stored entries
    int orient[2];  // of the first two stored entries
  };
  const int P = POSITIVE_ORIENTATION, N = NEGATIVE_ORIENTATION;
  // The fluid surface ends up third. (1, 2), (2, 3), (3, 1) exchanges the last two, and (2, 3),
  // (2, 4), (3, 4) exchanges the first and last. Three walls keep their sorted order.
  const Case cases[] = {
      {"two walls and the fluid", {{1, 2}, {1, 3}, {2, 3}}, {0, 1, 2}, {P, N}},
      {"sorted last is a wall, middle is not", {{1, 2}, {2, 3}, {3, 1}}, {0, 2, 1}, {P, P}},
      {"fluid sorted first, two walls behind", {{2, 3}, {2, 4}, {3, 4}}, {2, 1, 0}, {P, N}},
      {"three walls stay sorted", {{1, 4}, {4, 5}, {5, 1}}, {0, 1, 2}, {P, P}},
      {"two walls with equal components", {{1, 2}, {1, 2}, {2, 3}}, {0, 1, 2}, {P, P}},
      {"equal components, fluid first", {{3, 2}, {4, 3}, {4, 3}}, {2, 1, 0}, {P, P}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the previous case's row, so each triple starts with an empty table and its first call
    // must return -1.
    count = 0;
    SURFACE* made[3];
    for (int i = 0; i < 3; ++i) made[i] = surf(c.p[i].pos, c.p[i].neg);
    set_wall_flag_for_surface(intfc);
    std::array<int, 3> perm = {0, 1, 2};
    bool first = true;
    do {
      SURFACE* s[3] = {made[perm[0]], made[perm[1]], made[perm[2]]};
      EXPECT_EQ(add_to_o_surfaces(table, &count, s), first ? -1 : 0);
      // Where two walls have equal components, sorting cannot tell them apart, so s must come back
      // in the order of the row found, whichever of the two was passed first.
      for (int k = 0; k < 3; ++k) EXPECT_EQ(s[k], made[c.stored[k]]);
      first = false;
    } while (std::next_permutation(perm.begin(), perm.end()));
    EXPECT_EQ(count, 1);
    auto r = row(0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(r[k].first, made[c.stored[k]]);
    EXPECT_EQ(r[0].second, c.orient[0]);
    EXPECT_EQ(r[1].second, c.orient[1]);
    EXPECT_EQ(r[2].second, P);
  }
}

TEST_F(WallSurfaceTest, KeepsRowsOfDifferentTriples) {
  SURFACE* w12 = surf(1, 2);
  SURFACE* w13 = surf(1, 3);
  SURFACE* f23 = surf(2, 3);
  SURFACE* w14 = surf(1, 4);
  SURFACE* w34 = surf(3, 4);
  set_wall_flag_for_surface(intfc);
  SURFACE* a[3] = {w12, w13, f23};
  // This triple shares w13 with the first one; a single common surface must not match an existing
  // row.
  SURFACE* b[3] = {w34, w13, w14};
  SURFACE* a2[3] = {f23, w12, w13};
  EXPECT_EQ(add_to_o_surfaces(table, &count, a), -1);
  EXPECT_EQ(add_to_o_surfaces(table, &count, b), -1);
  EXPECT_EQ(add_to_o_surfaces(table, &count, b), 1);
  EXPECT_EQ(add_to_o_surfaces(table, &count, a2), 0);
  EXPECT_EQ(count, 2);
}

TEST_F(WallSurfaceTest, ImpossibleComponentsEndTheRun) {
  struct Case {
    COMPONENT p[3][2];
    int entry;
  };
  // The entry counts after reordering. In the second case (2, 3) moves to the third place, so (4,
  // 5), which shares no component with the other two, is reported as entry 1 though it was given
  // last.
  const Case cases[] = {{{{1, 4}, {2, 3}, {3, 5}}, 0}, {{{1, 2}, {2, 3}, {4, 5}}, 1}};
  for (const Case& c : cases) {
    SURFACE* s[3];
    for (int i = 0; i < 3; ++i) s[i] = surf(c.p[i][0], c.p[i][1]);
    set_wall_flag_for_surface(intfc);
    // The call runs in a child process, so the parent's table and count stay as they were for the
    // next case. The pattern is matched against stderr, hence the redirection of stdout first.
    EXPECT_EXIT(
        {
          sorvanta_test::stdout_to_stderr();
          add_to_o_surfaces(table, &count, s);
        },
        ExitedWithCode(255),
        "ERROR  add_to_o_surface sp\\[" + std::to_string(c.entry) +
            "\\] impossible components\n(.|\n)*SorvantaLib/intfc/iwallsurf:[0-9]+: error: calling clean_up");
  }
}

}  // namespace
