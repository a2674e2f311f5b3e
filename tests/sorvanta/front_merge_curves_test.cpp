// Merging curve pieces that share bonds after a buffer join: overlapping pieces become one curve,
// a piece that closes the curve seals it on one node, a reversed piece stops the run.
#include "front_test_support.h"
#include "intfc_surface_3d_support.h"

namespace {

class MergeCurvesTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    intfc = front_interface(3, kState16);
    s = make_surface(2, 3, NULL, NULL);
  }
  // A curve along the fan's border from outer point `first` over `nbonds` sides (wrapping round a
  // closed fan); bond i is linked to its fan tri when linked(i).
  template <class Linked>
  CURVE* piece(const Fan& f, int first, int nbonds, Linked linked) {
    const int npts = (int)f.outer.size(), ntris = (int)f.tris.size();
    auto pt = [&](int i) { return f.outer[i % npts]; };
    CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(pt(first)), make_node(pt(first + nbonds)));
    for (int i = 1; i < nbonds; ++i) insert_point_in_bond(pt(first + i), c->last, c);
    BOND* b = c->first;
    for (int i = 0; i < nbonds; ++i, b = b->next)
      if (linked(i)) link_tri_to_bond(NULL, f.tris[(first + i) % ntris], s, b, c);
    return c;
  }
  CURVE* piece(const Fan& f, int first, int nbonds) {
    return piece(f, first, nbonds, [](int) { return true; });
  }
  INTERFACE* intfc = nullptr;
  SURFACE* s = nullptr;
};

// The curve runs over the fan's outer points from `first`, each bond linked once to its fan tri,
// whose border side points back at that link.
void merge_expect_border_run(CURVE* c, const Fan& f, int first, int nbonds) {
  const int npts = (int)f.outer.size();
  int i = 0;
  BOND* prev = NULL;
  for (BOND* b = c->first; b != NULL; b = b->next, ++i) {
    ASSERT_LT(i, nbonds);
    EXPECT_EQ(b->prev, prev) << i;
    EXPECT_EQ(b->start, f.outer[(first + i) % npts]) << i;
    EXPECT_EQ(b->end, f.outer[(first + i + 1) % npts]) << i;
    ASSERT_EQ(size_of_pointers(Bond_tris(b)), 1) << i;
    BOND_TRI* bt = Bond_tris(b)[0];
    EXPECT_EQ(bt->curve, c) << i;
    EXPECT_EQ(bt->surface, bt->tri->surf) << i;
    EXPECT_EQ(bt->tri, f.tris[(first + i) % f.tris.size()]) << i;
    EXPECT_EQ(Bond_tri_on_side(bt->tri, 1), bt) << i;
    prev = b;
  }
  EXPECT_EQ(i, nbonds);
  EXPECT_EQ(c->last, prev);
}

TEST_F(MergeCurvesTest, ThreeBondOverlapJoinsWhicheverPieceIsListedFirst) {
  // A runs over outer 0..5, B over 2..7: they share three bonds. The overlap's links sit on the
  // piece listed second, so joining must hand them over whichever piece survives.
  for (bool a_first : {true, false}) {
    SCOPED_TRACE(a_first ? "A first" : "B first");
    SetUp();
    Fan f = make_fan(s, 7, false);
    auto on_overlap_of_b = [](int i) { return i < 3; };
    CURVE *a, *b;
    if (a_first) {
      a = piece(f, 0, 5, [](int i) { return i < 2; });
      b = piece(f, 2, 5);
    } else {
      b = piece(f, 2, 5, [&](int i) { return !on_overlap_of_b(i); });
      a = piece(f, 0, 5);
    }
    CURVE* with_links = a_first ? b : a;
    BOND* ob = with_links == b ? b->first : a->first->next->next;
    for (int i = 0; i < 3; ++i, ob = ob->next)
      fill_state(left_start_btri_state(Bond_tris(ob)[0]), {100.0 + i, 0});
    INTERFACE* adj = make_interface(3);  // an empty buffer interface
    set_current_interface(intfc);

    merge_curves(intfc, adj);

    ASSERT_EQ(size_of_pointers(intfc->curves), 1);
    CURVE* c = intfc->curves[0];
    EXPECT_EQ(c, a_first ? a : b);
    merge_expect_border_run(c, f, 0, 7);
    EXPECT_EQ(c->start->posn, f.outer[0]);
    EXPECT_EQ(c->end->posn, f.outer[7]);
    EXPECT_EQ(size_of_pointers(intfc->nodes), 2);
    EXPECT_EQ(c->num_points, 8);
    // Inside the overlap the handed-over states stay (its first start state is shared with the bond
    // before it).
    BOND* mb = c->first->next->next->next;
    for (int i = 1; i < 3; ++i, mb = mb->next)
      EXPECT_DOUBLE_EQ(values(left_start_btri_state(Bond_tris(mb)[0]))[0], 100.0 + i) << i;
    (void)delete_interface(adj);
    TearDown();
  }
}

TEST_F(MergeCurvesTest, ClosingPieceSealsTheCurveOnOneNode) {
  // Round a closed fan of eight: A over 0..5, B over 3..(8+1): B overlaps A's tail and its head.
  Fan f = make_fan(s, 8, true);
  CURVE* a = piece(f, 0, 5);
  CURVE* b = piece(f, 3, 6, [](int i) { return i >= 2 && i < 5; });
  (void)b;
  merge_curves(intfc, NULL);
  ASSERT_EQ(size_of_pointers(intfc->curves), 1);
  CURVE* c = intfc->curves[0];
  EXPECT_EQ(c, a);
  EXPECT_EQ(c->start, c->end);
  ASSERT_EQ(size_of_pointers(intfc->nodes), 1);
  EXPECT_EQ(intfc->nodes[0], c->start);
  EXPECT_EQ(c->start->posn, c->first->start);
  EXPECT_EQ(c->first->start, c->last->end);
  // The sealed loop starts where the walk closed it: outer 5.
  merge_expect_border_run(c, f, 5, 8);
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

TEST_F(MergeCurvesTest, PiecesThatDoNotOverlapOrBelongToTheBufferStayApart) {
  Fan f = make_fan(s, 7, false);
  // Only touching at outer 3: nothing shared.
  piece(f, 0, 3);
  piece(f, 3, 4);
  merge_curves(intfc, NULL);
  EXPECT_EQ(size_of_pointers(intfc->curves), 2);
  // A piece contained in a whole curve whose end-node positions are those of a curve of the buffer
  // interface: it is neither joined nor absorbed.
  SetUp();
  Fan g = make_fan(s, 7, false);
  CURVE* whole = piece(g, 0, 7);
  CURVE* part = piece(g, 2, 3, [](int) { return false; });
  INTERFACE* adj = make_interface(3);
  double lo[3] = {Coords(g.outer[2])[0], Coords(g.outer[2])[1], Coords(g.outer[2])[2]};
  double hi[3] = {Coords(g.outer[5])[0], Coords(g.outer[5])[1], Coords(g.outer[5])[2]};
  make_curve(COMP_NONE, COMP_NONE, make_node(Point(lo)), make_node(Point(hi)));
  set_current_interface(intfc);
  merge_curves(intfc, adj);
  EXPECT_EQ(size_of_pointers(intfc->curves), 2);
  // Without the buffer curve the contained piece is absorbed into the whole.
  merge_curves(intfc, NULL);
  ASSERT_EQ(size_of_pointers(intfc->curves), 1);
  EXPECT_EQ(intfc->curves[0], whole);
  (void)part;
  merge_expect_border_run(whole, g, 0, 7);
  (void)delete_interface(adj);
}

TEST_F(MergeCurvesTest, ReversedOrMismatchedPiecesStopTheRun) {
  Fan f = make_fan(s, 7, false);
  piece(f, 0, 5);
  // B runs over outer 5 -> 2, against A.
  CURVE* b = make_curve(COMP_NONE, COMP_NONE, make_node(f.outer[5]), make_node(f.outer[2]));
  insert_point_in_bond(f.outer[4], b->last, b);
  insert_point_in_bond(f.outer[3], b->last, b);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        merge_curves(intfc, NULL);
      },
      testing::ExitedWithCode(255), "ERROR: find_match_bond, try to merge reverse order curve.");
  // merge_btris refuses bonds that are not the same, and a run longer than the one it merges into.
  BOND* a1 = intfc->curves[0]->first;
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        merge_btris(a1, a1->next, intfc->curves[0], POSITIVE_ORIENTATION, intfc);
      },
      testing::ExitedWithCode(255), "ERROR: merge_btris, bonds do not match.");
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        CURVE* shorter = piece(f, 3, 2, [](int) { return false; });
        merge_btris(intfc->curves[0]->last, shorter->last, shorter, NEGATIVE_ORIENTATION, intfc);
      },
      testing::ExitedWithCode(255), "ERROR merge_btris, merged curve is longer, need to be preprocessed.");
}

TEST_F(MergeCurvesTest, SealingAnOpenCurveOnlyWarns) {
  Fan f = make_fan(s, 3, false);
  CURVE* c = piece(f, 0, 3);
  NODE* start = c->start;
  seal_closed_curve(c);
  EXPECT_EQ(c->start, start);
  EXPECT_NE(c->start, c->end);
  EXPECT_EQ(size_of_pointers(intfc->nodes), 2);
}

}  // namespace
