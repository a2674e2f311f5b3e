// Splitting two crossing curves at their cross point: one node of four curve ends, the pieces'
// components, merging a cross point close to a curve end into that end's node, moving a close vertex
// onto the cross point, and a closed curve crossing itself.
#include <vector>

#include "front_test_support.h"

namespace {

// A 10 x 10 interface with cells of side 1, so that tolerances are in units of length.
class CrossSplitTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    intfc_ = front_interface(2, kState16);
    double L[MAXD] = {0, 0, 0}, U[MAXD] = {10, 10, 0};
    int gmax[MAXD] = {10, 10, 0};
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 2, remap_info(), &grid_);
    set_computational_grid(intfc_, &grid_);
  }

  // The cross of bond b1 of c1 and bond b2 of c2 at (x, y).
  CROSS cross_at(double x, double y, CURVE* c1, BOND* b1, CURVE* c2, BOND* b2) {
    // The point is only created here and is on no curve yet. The caller has to pick (x, y) on or
    // near both bonds, and b1 must belong to c1 and b2 to c2.
    CROSS cr{};
    double crd[2] = {x, y};
    cr.p = Point(crd);
    cr.c1 = c1;
    cr.b1 = b1;
    cr.c2 = c2;
    cr.b2 = b2;
    return cr;
  }

  // A closed curve counts twice, once as incoming and once as outgoing.
  static int ends_at(NODE* n) { return size_of_pointers(n->in_curves) + size_of_pointers(n->out_curves); }

  INTERFACE* intfc_ = nullptr;
  RECT_GRID grid_{};
  const double tol_ = 0.1;
};

// The callback is a plain function and cannot carry context, so it records its nodes here. The
// test clears the list so that no pointers from an earlier interface remain.
std::vector<NODE*> identified;
void identify(NODE* n) {
  identified.push_back(n);
}

TEST_F(CrossSplitTest, TwoCrossingCurvesMeetAtOneNodeOfFourEndsWithTheGivenComponents) {
  for (bool on_boundary : {false, true}) {
    SCOPED_TRACE(on_boundary);
    identified.clear();
    intfc_ = front_interface(2, kState16);
    set_computational_grid(intfc_, &grid_);
    // Quadrants: 1 north-west, 2 north-east, 3 south-west, 4 south-east.
    CURVE* h = curve_through(node_at(0, 5), node_at(10, 5), {{3, 5}, {7, 5}}, 8, 8);
    CURVE* v = curve_through(node_at(5, 0), node_at(5, 10), {{5, 3}, {5, 7}}, 9, 9);
    if (on_boundary) set_is_bdry(v);
    // The middle bonds run from 3 to 7, so the cross lies 2 from either vertex, far beyond tol_,
    // and no vertex or node is close enough to be reused.
    CROSS cr = cross_at(5, 5, h, h->first->next, v, v->first->next);
    // Index 0 is the piece that ends at the cross and index 1 the one that leaves it; l goes to
    // the negative side and r to the positive. Eastward along h the left side is north, giving 1
    // then 2, and the right side is south, giving 3 then 4. The curves' own 8 and 9 match no
    // quadrant, so they would show up if kept.
    COMPONENT l1[2] = {1, 2}, r1[2] = {3, 4}, l2[2] = {3, 1}, r2[2] = {4, 2};
    CURVE *curves1[2] = {NULL, NULL}, *curves2[2] = {NULL, NULL};
    Front front = front_test::zero_front();
    front.identify_physical_node = identify;
    NODE* n = NULL;
    split_curves_at_cross(&cr, &front, &n, curves1, l1, r1, tol_, curves2, l2, r2, NULL);
    ASSERT_NE(n, nullptr);
    EXPECT_DOUBLE_EQ(Coords(n->posn)[0], 5);
    EXPECT_DOUBLE_EQ(Coords(n->posn)[1], 5);
    EXPECT_EQ(size_of_pointers(n->in_curves), 2);
    EXPECT_EQ(size_of_pointers(n->out_curves), 2);
    EXPECT_EQ(size_of_pointers(intfc_->curves), 4);
    EXPECT_EQ(size_of_pointers(intfc_->nodes), 5);
    struct Piece {
      CURVE* c;
      COMPONENT neg, pos;
      bool ends_at_node;
    } const pieces[] = {{curves1[0], 1, 3, true},
                        {curves1[1], 2, 4, false},
                        {curves2[0], 3, 4, true},
                        {curves2[1], 1, 2, false}};
    for (const Piece& k : pieces) {
      ASSERT_NE(k.c, nullptr);
      EXPECT_EQ(k.ends_at_node ? k.c->end : k.c->start, n);
      EXPECT_EQ(negative_component(k.c->hs), k.neg);
      EXPECT_EQ(positive_component(k.c->hs), k.pos);
    }
    EXPECT_EQ(i_consistent_interface(intfc_), YES);
    EXPECT_EQ(identified, std::vector<NODE*>{n});
    // A boundary flag on one of the two curves is enough to mark the new node.
    EXPECT_EQ(is_bdry(n) != 0, on_boundary);
  }
  identified.clear();
}

TEST_F(CrossSplitTest, PiecesKeepTheirCurvesComponentsWithoutPairs) {
  CURVE* h = curve_through(node_at(0, 5), node_at(10, 5), {}, 1, 3);
  CURVE* v = curve_through(node_at(5, 0), node_at(5, 10), {}, 4, 2);
  CROSS cr = cross_at(5, 5, h, h->first, v, v->first);
  CURVE *curves1[2], *curves2[2];
  NODE* n = NULL;
  split_curves_at_cross(&cr, NULL, &n, curves1, NULL, NULL, tol_, curves2, NULL, NULL, NULL);
  // Both components are packed into one number: 1 and 3 give 13, 4 and 2 give 42.
  for (CURVE* c : curves1) EXPECT_EQ(negative_component(c->hs) * 10 + positive_component(c->hs), 13);
  for (CURVE* c : curves2) EXPECT_EQ(negative_component(c->hs) * 10 + positive_component(c->hs), 42);
  EXPECT_EQ(ends_at(n), 4);
  split_curves_at_cross(NULL, NULL, &n, curves1, NULL, NULL, tol_, curves2, NULL, NULL, NULL);  // nothing
}

TEST_F(CrossSplitTest, ACrossPointNearACurveEndIsMergedIntoItsNode) {
  // The vertical curve starts 0.05 below the horizontal one; the cross is at (5, 5).
  struct Case {
    const char* name;
    int node_type;
    int wave;       // of both curves
    bool merged;    // the vertical curve is not split
    double node_y;  // where the meeting node lies
  } const cases[] = {
      {"moving node", UNKNOWN_HSBDRY_TYPE, FIRST_PHYSICS_WAVE_TYPE, true, 5},
      {"fixed node", FIXED_NODE, FIRST_PHYSICS_WAVE_TYPE, true, 4.95},
      {"neumann node, physics waves above the first", NEUMANN_NODE, FIRST_PHYSICS_WAVE_TYPE + 1, false, 5},
      {"neumann node, first physics wave", NEUMANN_NODE, FIRST_PHYSICS_WAVE_TYPE, true, 5},
  };
  // The node near is 0.05 from the cross, inside tol_ = 0.1. When it is merged only h is split, so
  // v and two halves make 3 curves and the 4 nodes stay. Otherwise v is cut too, which gives 4
  // curves and 5 nodes. A merged node that may move goes to y = 5, while a fixed one keeps 4.95
  // and h bends to it.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    intfc_ = front_interface(2, kState16);
    set_computational_grid(intfc_, &grid_);
    NODE* near = node_at(5, 4.95);
    node_type(near) = k.node_type;
    CURVE* v = curve_through(near, node_at(5, 10), {}, 1, 2);
    CURVE* h = curve_through(node_at(0, 5), node_at(10, 5), {}, 1, 2);
    wave_type(v->hs) = wave_type(h->hs) = k.wave;
    CROSS cr = cross_at(5, 5, v, v->first, h, h->first);
    CURVE *curves1[2], *curves2[2];
    NODE* n = NULL;
    split_curves_at_cross(&cr, NULL, &n, curves1, NULL, NULL, tol_, curves2, NULL, NULL, NULL);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(size_of_pointers(intfc_->curves), k.merged ? 3 : 4);
    EXPECT_EQ(size_of_pointers(intfc_->nodes), k.merged ? 4 : 5);
    EXPECT_EQ(ends_at(n), k.merged ? 3 : 4);
    EXPECT_EQ(n == near, k.merged);
    EXPECT_DOUBLE_EQ(Coords(n->posn)[1], k.node_y);
    if (k.merged) {
      // Nothing of v lies before its start node, so the first slot is empty and the whole curve
      // stands in for the outgoing piece.
      EXPECT_EQ(curves1[0], nullptr);
      EXPECT_EQ(curves1[1], v);
      EXPECT_EQ(v->start, n);
    }
    EXPECT_EQ(v->first->start, v->start->posn);  // the end bonds follow the node's point
    EXPECT_EQ(h->first->start, h->start->posn);
  }
}

TEST_F(CrossSplitTest, AMergedCurveTakesTheComponentsOfItsEnd) {
  struct Case {
    int end;
    COMPONENT neg, pos;
  } const cases[] = {{1, 8, 10}, {2, 7, 9}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.end);
    CURVE* c = curve_through(node_at(1, 1), node_at(3, 1), {}, 1, 2);
    CURVE* other = curve_through(node_at(2, 0), node_at(2, 2), {}, 1, 2);
    CROSS cr = cross_at(k.end == 1 ? 1 : 3, 1, c, c->first, other, other->first);
    COMPONENT l[2] = {7, 8}, r[2] = {9, 10};
    CURVE* curves[2];
    // Merging at end 1, the start, leaves the outgoing piece, so the components at index 1, 8 and
    // 10, apply. At end 2 those at index 0 do, 7 and 9. The curve is stored under the same index.
    EXPECT_EQ(merge_cross_with_node(c, k.end, &cr, l, r, curves), YES);
    EXPECT_EQ(negative_component(c->hs), k.neg);
    EXPECT_EQ(positive_component(c->hs), k.pos);
    EXPECT_EQ(curves[k.end == 1 ? 1 : 0], c);
    EXPECT_EQ(curves[k.end == 1 ? 0 : 1], nullptr);
  }
}

TEST_F(CrossSplitTest, TheProblemsFamilyTakesThePiecesAndTheNewNode) {
  CURVE* h = curve_through(node_at(0, 5), node_at(10, 5), {}, 1, 2);
  CURVE* v = curve_through(node_at(5, 0), node_at(5, 10), {}, 1, 2);
  RPROBLEM* rp = NULL;
  raise_rproblem(&rp, {h->start}, intfc_, NULL);
  // The family holds h itself, so the split has to replace that entry with a piece.
  init_cfamily(&rp->angle_ordered_curves, h, POSITIVE_ORIENTATION);
  CROSS cr = cross_at(5, 5, h, h->first, v, v->first);
  CURVE *curves1[2], *curves2[2];
  NODE* n = NULL;
  split_curves_at_cross(&cr, NULL, &n, curves1, NULL, NULL, tol_, curves2, NULL, NULL, rp);
  O_CURVE_FAMILY* f = rp->angle_ordered_curves;
  ASSERT_NE(f, nullptr);
  // The walk stops at f->last without following its next pointer, so it ends for a circular family
  // too.
  for (O_CURVE* e = f->first; e != NULL; e = (e == f->last) ? NULL : e->next) EXPECT_NE(e->curve, h);
  EXPECT_EQ(f->first->curve, curves1[1]);  // a positive entry leaves the split point
  EXPECT_EQ(rp_node_with_node(NULL, rp, n), YES);
  free_rp_list(&rp);
}

TEST_F(CrossSplitTest, ACrossPointNearAVertexMovesTheVertexInsteadOfAddingAPoint) {
  for (double vertex : {5.05, 4.95}) {
    SCOPED_TRACE(vertex);
    intfc_ = front_interface(2, kState16);
    set_computational_grid(intfc_, &grid_);
    CURVE* h = curve_through(node_at(0, 5), node_at(10, 5), {{vertex, 5}}, 1, 2);
    CURVE* v = curve_through(node_at(5, 0), node_at(5, 10), {}, 1, 2);
    // With the vertex at 5.05 the cross lies on the first bond near its end; at 4.95 it lies on
    // the last bond near its start. Both ends of a bond are thus tried.
    BOND* b = (vertex > 5) ? h->first : h->last;
    CROSS cr = cross_at(5, 5, h, b, v, v->first);
    // The flag is saved because the split has to leave the interface's setting as it found it.
    int interpolate = interpolate_intfc_states(intfc_);
    CURVE* curves[2];
    NODE* n = NULL;
    EXPECT_EQ(split_bond_at_cross(&cr, 1, curves, NULL, NULL, intfc_, tol_, NULL, &n), YES);
    // Moving the vertex leaves two points per piece. Adding one would give three on one side and a
    // bond of length 0.05.
    EXPECT_EQ(curves[0]->num_points, 2);
    EXPECT_EQ(curves[1]->num_points, 2);
    EXPECT_EQ(curves[0]->end, n);
    EXPECT_DOUBLE_EQ(Coords(n->posn)[0], 5);
    // The bond lengths have to follow the move: stale values would be 5.05 and 4.95.
    EXPECT_DOUBLE_EQ(curves[0]->first->length, 5);
    EXPECT_DOUBLE_EQ(curves[1]->first->length, 5);
    EXPECT_EQ(interpolate_intfc_states(intfc_), interpolate);
  }
}

// A curve through (2, 2), (8, 8), (8, 2), (2, 8) and back: its first and third bonds cross at (5, 5).
CURVE* figure_eight(NODE* start, NODE* end) {
  return curve_through(start, end, {{8, 8}, {8, 2}, {2, 8}});
}

TEST_F(CrossSplitTest, AClosedCurveAloneAtItsNodeFirstMovesItsNodeToTheCross) {
  NODE* n0 = node_at(2, 2);
  node_type(n0) = CLOSED_NODE;
  CURVE* c = figure_eight(n0, n0);
  CROSS cr = cross_at(5, 5, c, c->first, c, c->first->next->next);
  CURVE* curves[2];
  NODE* n = NULL;
  // NO tells that the curve is still whole. A closed curve alone at its node can have that node
  // moved along it, so this step just puts the node on the cross, and both slots name the same
  // curve.
  EXPECT_EQ(split_bond_at_cross(&cr, 1, curves, NULL, NULL, intfc_, tol_, NULL, &n), NO);
  EXPECT_EQ(curves[0], c);
  EXPECT_EQ(curves[1], c);
  EXPECT_EQ(n, c->start);
  EXPECT_EQ(node_type(n), ERROR);
  EXPECT_DOUBLE_EQ(Coords(n->posn)[0], 5);
  EXPECT_EQ(size_of_pointers(intfc_->curves), 1);

  intfc_ = front_interface(2, kState16);
  set_computational_grid(intfc_, &grid_);
  n0 = node_at(2, 2);
  node_type(n0) = CLOSED_NODE;
  c = figure_eight(n0, n0);
  cr = cross_at(5, 5, c, c->first, c, c->first->next->next);
  CURVE *curves1[2], *curves2[2];
  // The first step moves the node onto the cross and the second cuts the curve there, which leaves
  // two loops on one node and adds no other.
  split_curves_at_cross(&cr, NULL, &n, curves1, NULL, NULL, tol_, curves2, NULL, NULL, NULL);
  EXPECT_EQ(size_of_pointers(intfc_->curves), 2);
  EXPECT_EQ(size_of_pointers(intfc_->nodes), 1);
  EXPECT_EQ(ends_at(n), 4);
  for (CURVE* piece : {curves1[0], curves1[1], curves2[0], curves2[1]}) {
    ASSERT_NE(piece, nullptr);
    EXPECT_NE(piece->interface, nullptr);  // no entry names the split curve any more
  }
  EXPECT_EQ(curves1[0]->end, n);
  EXPECT_EQ(curves1[1]->start, n);
}

TEST_F(CrossSplitTest, BothBondsOnOneOpenCurveGiveFourLivePieces) {
  // The curve goes through (0, 0), (6, 6), (6, 0) and (0, 6), so its first and last bonds cross at
  // (3, 3).
  CURVE* c = curve_through(node_at(0, 0), node_at(0, 6), {{6, 6}, {6, 0}});
  CROSS cr = cross_at(3, 3, c, c->first, c, c->last);
  CURVE *curves1[2], *curves2[2];
  NODE* n = NULL;
  // After the first cut the last bond is on the second piece, not on c. The second cut has to act
  // on that piece, which gives a head, a loop and a tail.
  split_curves_at_cross(&cr, NULL, &n, curves1, NULL, NULL, tol_, curves2, NULL, NULL, NULL);
  EXPECT_EQ(size_of_pointers(intfc_->curves), 3);
  EXPECT_EQ(ends_at(n), 4);
  struct {
    CURVE* c;
    bool ends_at_node;
  } const pieces[] = {{curves1[0], true}, {curves1[1], false}, {curves2[0], true}, {curves2[1], false}};
  for (const auto& k : pieces) {
    ASSERT_NE(k.c, nullptr);
    EXPECT_NE(k.c->interface, nullptr);
    EXPECT_EQ(k.ends_at_node ? k.c->end : k.c->start, n);
  }
  EXPECT_EQ(curves1[1], curves2[0]);  // the loop from the cross back to it
  EXPECT_EQ(i_consistent_interface(intfc_), YES);
}

}  // namespace
