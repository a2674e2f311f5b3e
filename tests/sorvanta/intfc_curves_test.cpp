// Points, bonds, curves and nodes: making, counting, splitting, joining, and the iterators.
#include <cmath>

#include "intfc_test_support.h"

using CurvesTest = IntfcTest;

TEST_F(CurvesTest, CurveAndPointCounts) {
  INTERFACE* intfc = make_interface(2);
  NODE* a = node_at(0, 0);
  NODE* b = node_at(1, 0);
  CURVE* c = make_curve(1, 2, a, b);
  ASSERT_NE(c, nullptr);
  // The count of a curve includes both node points, so a curve of one bond has two.
  EXPECT_EQ(c->num_points, 2);
  EXPECT_EQ(intfc->num_points, 2);
  double m[2] = {0.5, 0};
  POINT* p = Point(m);
  EXPECT_EQ(insert_point_in_bond(p, c->first, c), YES);
  EXPECT_EQ(c->num_points, 3);
  EXPECT_EQ(intfc->num_points, 3);
  EXPECT_EQ(c->first->end, p);
  EXPECT_EQ(c->last->start, p);
  EXPECT_DOUBLE_EQ(c->first->length, 0.5);
  // The inserted point belongs to two bonds, and its hse names the one that starts at it. The old
  // bond is cut short to end at p, and a new bond follows it.
  EXPECT_EQ(p->hse, Hyper_surf_element_of_bond(c->last));
  // Deleting the start of the second bond removes p and undoes the insertion: one bond of length 1
  // remains. The start of the first bond is the node's own point, so deleting that is refused.
  EXPECT_EQ(delete_start_of_bond(c->last, c), YES);
  EXPECT_EQ(c->num_points, 2);
  EXPECT_EQ(intfc->num_points, 2);
  EXPECT_DOUBLE_EQ(c->first->length, 1.0);
  EXPECT_EQ(delete_start_of_bond(c->first, c), NO);
}

TEST_F(CurvesTest, MakeCurveRefusesNodesOfAnotherInterface) {
  make_interface(2);
  NODE* a = node_at(0, 0);
  NODE* b = node_at(1, 0);
  // This makes a new interface the current one, so a and b now belong to an interface that is not
  // current.
  make_interface(2);
  EXPECT_EQ(make_curve(1, 2, a, b), nullptr);
}

TEST_F(CurvesTest, DeleteNodeWithCurvesIsRefused) {
  INTERFACE* intfc = make_interface(2);
  NODE* a = node_at(0, 0);
  NODE* b = node_at(1, 0);
  CURVE* c = make_curve(1, 2, a, b);
  // A node with a curve attached can't be deleted. The order has to be curve first, then node, and
  // the refused call leaves both nodes listed.
  EXPECT_EQ(delete_node(a), NO);
  EXPECT_EQ(size_of_pointers(intfc->nodes), 2);
  EXPECT_EQ(delete_curve(c), YES);
  EXPECT_EQ(intfc->num_points, 0);
  EXPECT_EQ(delete_node(a), YES);
  // The hses list shrinks along with the deletion: of the two entries for a and b, one is left.
  // The deleted node can still be read, its interface pointer is cleared, and deleting it again
  // returns NO.
  EXPECT_EQ(size_of_pointers(intfc->hses), 1);
  EXPECT_EQ(a->interface, nullptr);
  EXPECT_EQ(delete_node(a), NO);
}

TEST_F(CurvesTest, CopyPointGoesToTheCurrentInterface) {
  make_interface(2);
  double x[2] = {1, 2};
  POINT* p = Point(x);
  INTERFACE* b = make_interface(2);
  POINT* q = copy_point(p);
  EXPECT_EQ(Coords(q)[1], 2.0);
  bool in_b = false;
  // Each chunk is a header followed by size bytes of storage. The copy must lie inside one of the
  // chunks of b, the current interface, although p was made while another one was current.
  for (STORE_CHUNK* k = b->table->first_chunk; k != NULL; k = k->next)
    in_b |= (char*)q > (char*)k && (char*)q < (char*)k + sizeof(STORE_CHUNK) + k->size;
  EXPECT_TRUE(in_b);
}

TEST_F(CurvesTest, OneDimensionalPointsStayOrderedByX) {
  INTERFACE* intfc = make_interface(1);
  // The list grows as 1, then 1 3, then 1 2 3, and the second 2 goes before the first. By index
  // into made, the final order is 0, 3, 2, 1.
  double xs[] = {1, 3, 2, 2};
  POINT* made[4];
  for (int i = 0; i < 4; ++i) made[i] = make_point(&xs[i], 1, 2);
  ASSERT_EQ(size_of_pointers(intfc->points), 4);
  EXPECT_EQ(intfc->points[0], made[0]);
  EXPECT_EQ(intfc->points[1], made[3]);  // a point at an existing x goes before it
  EXPECT_EQ(intfc->points[2], made[2]);
  EXPECT_EQ(intfc->points[3], made[1]);
  EXPECT_EQ(intfc->num_points, 4);
  POINT* p;
  HYPER_SURF* hs;
  // A call with only NULL outputs rewinds the walk and delivers nothing; the next call gives the
  // first point.
  EXPECT_EQ(next_point(intfc, NULL, NULL, NULL), YES);
  ASSERT_EQ(next_point(intfc, &p, NULL, &hs), YES);
  EXPECT_EQ(Coords(p)[0], 1.0);
  EXPECT_EQ(hs, p->hs);
  EXPECT_EQ(delete_point(made[2]), YES);
  // The points behind the deleted one move up, so made[1] goes from slot 3 to slot 2.
  EXPECT_EQ(intfc->points[2], made[1]);
  EXPECT_EQ(intfc->num_points, 3);
}

TEST_F(CurvesTest, DeletePointOfATwoDimensionalPointWarns) {
  make_interface(2);
  POINT* p = Point(NULL);
  testing::internal::CaptureStdout();
  EXPECT_EQ(delete_point(p), NO);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("WARNING in delete_point(), p->interface is NULL"),
            std::string::npos);
}

TEST_F(CurvesTest, SplitAtEndsChangesNothing) {
  INTERFACE* intfc = make_interface(2);
  CURVE* c = curve_through(node_at(0, 0), node_at(3, 0), {{1, 0}, {2, 0}});
  // A split at either end would leave one piece without a bond, so it returns NULL and the curve
  // keeps its four points.
  EXPECT_EQ(split_curve(c->first->start, c->first, c, 1, 2, 1, 2), nullptr);
  EXPECT_EQ(split_curve(c->last->end, c->last, c, 1, 2, 1, 2), nullptr);
  EXPECT_EQ(size_of_pointers(intfc->curves), 1);
  EXPECT_EQ(c->num_points, 4);
}

TEST_F(CurvesTest, SplitAndJoinKeepCountsAndComponents) {
  struct Case {
    double px;      // split point
    bool inserted;  // the point is new to the curve
    // The split point counts in both pieces. Splitting 0, 1, 2, 3 at x = 1 gives 0, 1 and 1, 2, 3,
    // so 2 and 3 points. A new point at 1.5 gives 0, 1, 1.5 and 1.5, 2, 3, so 3 and 3.
    int n1, n2;     // points of the two pieces
  } cases[] = {{1, false, 2, 3}, {2, false, 3, 2}, {1.5, true, 3, 3}};
  for (const Case& k : cases) {
    reset_intfc_for_tests();
    INTERFACE* intfc = make_interface(2);
    CURVE* c = curve_through(node_at(0, 0), node_at(3, 0), {{1, 0}, {2, 0}});
    BOND* b = c->first->next;  // from x = 1 to x = 2
    double crd[2] = {k.px, 0};
    // An existing split point must be the very POINT at an end of the bond, not a new one with
    // equal coordinates. A new point is handed over unlinked, and split_curve inserts it into the
    // bond itself.
    POINT* p = k.inserted ? Point(crd) : (k.px == 1 ? b->start : b->end);
    CURVE** pair = split_curve(p, b, c, 5, 6, 7, 8);
    ASSERT_NE(pair, nullptr);
    CURVE *c1 = pair[0], *c2 = pair[1];
    EXPECT_EQ(c1->num_points, k.n1);
    EXPECT_EQ(c2->num_points, k.n2);
    EXPECT_EQ(intfc->num_points, k.n1 + k.n2);
    EXPECT_EQ(size_of_pointers(intfc->curves), 2);
    EXPECT_EQ(size_of_pointers(intfc->nodes), 3);
    EXPECT_EQ(c1->end, c2->start);
    EXPECT_EQ(c1->end->posn, p);
    EXPECT_EQ(c1->last->next, nullptr);
    EXPECT_EQ(c2->first->prev, nullptr);
    EXPECT_EQ(negative_component(c1->hs), 5);
    EXPECT_EQ(positive_component(c2->hs), 8);
    // The curve that was split no longer belongs to an interface, so callers have to go on with
    // the two pieces.
    EXPECT_EQ(c->interface, nullptr);

    BOND* joint;
    CURVE* j = join_curves(c1, c2, 9, 10, &joint);
    ASSERT_NE(j, nullptr);
    // The second curve's bonds are linked into the result and not copied, so the joint is the bond
    // that used to begin c2.
    EXPECT_EQ(joint, c2->first);
    // The shared point counts once again after the join: 2 + 3 - 1 = 4 points, or 3 + 3 - 1 = 5
    // when the split had added one.
    EXPECT_EQ(j->num_points, k.n1 + k.n2 - 1);
    EXPECT_EQ(intfc->num_points, j->num_points);
    EXPECT_EQ(size_of_pointers(intfc->curves), 1);
    EXPECT_EQ(negative_component(j->hs), 9);
    // The loop visits the start of each bond, so n begins at 1 to account for the last point,
    // which starts no bond.
    int n = 1;
    for (BOND* bb = j->first; bb != NULL; bb = bb->next, ++n) EXPECT_EQ(bb->start->hs, j->hs);
    EXPECT_EQ(n, j->num_points);
  }
}

TEST_F(CurvesTest, SplitAtAnExistingNodeReusesIt) {
  INTERFACE* intfc = make_interface(2);
  NODE* mid = node_at(1, 0);
  CURVE* c = curve_through(node_at(0, 0), node_at(2, 0), {});
  // The node's own point becomes an interior point of the curve, so the split finds a node there
  // already and makes no second one.
  insert_point_in_bond(mid->posn, c->first, c);
  // The hook is a plain function pointer and its lambda can't capture, hence the static variable.
  // The starting value -1 tells a hook that never ran from one that was passed NO.
  static int seen_is_a_node = -1;
  i_user_interface(intfc)._user_split_curve = [](int is_a_node, POINT*, BOND*, CURVE*, CURVE**) {
    seen_is_a_node = is_a_node;
    return YES;
  };
  CURVE** pair = split_curve(mid->posn, c->first, c, 1, 2, 1, 2);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(seen_is_a_node, YES);
  EXPECT_EQ(pair[0]->end, mid);
  EXPECT_EQ(size_of_pointers(intfc->nodes), 3);
}

TEST_F(CurvesTest, JoinRules) {
  make_interface(2);
  CURVE* loop = unit_square();
  BOND* joint;
  // Joining a closed curve to itself makes no new curve: it returns the same one, with its first
  // bond as the joint and the new components set.
  EXPECT_EQ(join_curves(loop, loop, 3, 4, &joint), loop);
  EXPECT_EQ(joint, loop->first);
  EXPECT_EQ(negative_component(loop->hs), 3);
  NODE* a = node_at(5, 0);
  NODE* b = node_at(6, 0);
  NODE* c = node_at(7, 0);
  CURVE* c1 = make_curve(1, 2, a, b);
  CURVE* c2 = make_curve(1, 2, b, c);
  set_is_bdry(c1);
  // A boundary curve is not joined to one that isn't on the boundary. The joint is set to NULL on
  // refusal, so no bond from an earlier join is left in it.
  EXPECT_EQ(join_curves(c1, c2, 1, 2, &joint), nullptr);
  EXPECT_EQ(joint, nullptr);
  EXPECT_EQ(join_curves(c2, c1, 1, 2, NULL), nullptr);  // c2 does not end where c1 starts
}

TEST_F(CurvesTest, ClosedCurvesAreaAndNodeMove) {
  make_interface(2);
  CURVE* sq = unit_square();
  EXPECT_DOUBLE_EQ(area_of_closed_curve(sq), 1.0);
  POINT* first = sq->first->start;
  // Asking for the point that already is the node succeeds and moves nothing.
  EXPECT_EQ(change_node_of_closed_curve(first, sq), YES);
  EXPECT_EQ(sq->first->start, first);
  POINT* corner = sq->first->next->end;  // (1, 1)
  EXPECT_EQ(change_node_of_closed_curve(corner, sq), YES);
  // The node's position, the start of the first bond and the end of the last bond must all be the
  // same POINT. Moving the node changes which bond comes first, but neither the shape nor the
  // area.
  EXPECT_EQ(sq->start->posn, corner);
  EXPECT_EQ(sq->first->start, corner);
  EXPECT_EQ(sq->last->end, corner);
  EXPECT_DOUBLE_EQ(area_of_closed_curve(sq), 1.0);
  CURVE* open = make_curve(1, 2, node_at(0, 0), node_at(1, 1));
  // An open curve has no area and gives -INFINITY, which can't be confused with 0.0, the result
  // for a closed curve of a single bond.
  EXPECT_EQ(area_of_closed_curve(open), -INFINITY);
  EXPECT_DEATH(change_node_of_closed_curve(corner, open),
               "ERROR change_node_of_closed_curve, curve is not closed");
  NODE* n = node_at(4, 4);
  CURVE* two = make_curve(1, 2, n, n);
  EXPECT_EQ(area_of_closed_curve(two), 0.0);
}

TEST_F(CurvesTest, VectorProductOnPoints) {
  double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {0, 1, 0}, out[3];
  // With dimension 2 the product is the return value, 1*1 - 0*0 = 1, and is also stored in out[0].
  // With dimension 3 the vector goes to out and the return value is half its length, the
  // triangle's area of 0.5. Other dimensions, such as 4, give -INFINITY.
  EXPECT_EQ(vector_product_on_points(p0, p1, p2, 2, out), 1.0);
  EXPECT_EQ(out[0], 1.0);
  EXPECT_EQ(vector_product_on_points(p0, p1, p2, 3, out), 0.5);
  EXPECT_EQ(out[2], 1.0);
  EXPECT_EQ(vector_product_on_points(p0, p1, p2, 4, out), -INFINITY);
}

TEST_F(CurvesTest, IteratorsWalkCurvesBondsAndPoints) {
  INTERFACE* intfc = make_interface(2);
  NODE* a = node_at(0, 0);
  NODE* b = node_at(2, 0);
  CURVE* c1 = curve_through(a, b, {{1, 0}});
  CURVE* c2 = make_curve(1, 2, b, node_at(2, 2));
  POINT* p;
  HSE_T* hse;
  HYPER_SURF* hs;
  std::vector<POINT*> points;
  EXPECT_EQ(next_point(intfc, NULL, NULL, NULL), YES);
  while (next_point(intfc, &p, &hse, &hs)) points.push_back(p);
  ASSERT_EQ(points.size(), 5u);  // three on c1, two on c2: the node at b twice
  EXPECT_EQ(points[2], b->posn);
  EXPECT_EQ(points[3], b->posn);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(hse, nullptr);
  EXPECT_EQ(b->posn->hs, c2->hs);  // the last visit decides

  CURVE* c;
  BOND* bond;
  next_curve(intfc, NULL);
  ASSERT_EQ(next_curve(intfc, &c), YES);
  // No call rewinds next_bond here: after next_curve has delivered c1, the first step gives the
  // first bond of c1. That bond is why the count starts at 1, and with two bonds on c1 and one on
  // c2 it ends at 3.
  ASSERT_EQ(next_bond(intfc, &bond, &c), YES);
  EXPECT_EQ(bond, c1->first);
  int bonds = 1;
  while (next_bond(intfc, &bond, &c)) ++bonds;
  EXPECT_EQ(bonds, 3);
  EXPECT_EQ(c, nullptr);

  INTERFACE* empty = make_interface(2);
  // Rewinding an empty interface still returns YES; only the step after it returns NO. A caller
  // can't use the rewind to find out whether there is anything to visit.
  EXPECT_EQ(next_bond(empty, NULL, NULL), YES);
  EXPECT_EQ(next_bond(empty, &bond, &c), NO);
  EXPECT_EQ(next_point(empty, &p, &hse, &hs), NO);
  EXPECT_EQ(next_curve(empty, &c), NO);
}

TEST_F(CurvesTest, IteratorCursorsArePerInterface) {
  INTERFACE* a = make_interface(2);
  CURVE* ca = curve_through(node_at(0, 0), node_at(1, 0), {});
  INTERFACE* b = make_interface(2);
  CURVE* cb = curve_through(node_at(5, 0), node_at(6, 0), {});
  BOND* bond;
  CURVE* c;
  next_bond(a, NULL, NULL);
  next_bond(b, NULL, NULL);
  ASSERT_EQ(next_bond(a, &bond, &c), YES);
  EXPECT_EQ(c, ca);
  CURVE* other;
  // The step on b falls between two steps on a. With a shared cursor, the next step on a would go
  // on from b's curve, but a has just one bond and must report its end.
  ASSERT_EQ(next_curve(b, &other), YES);
  EXPECT_EQ(other, cb);
  EXPECT_EQ(next_bond(a, &bond, &c), NO);  // a's walk is not redirected by b's
}

TEST_F(CurvesTest, AveragePointsRefreshesBondLengths) {
  make_interface(2);
  CURVE* c = curve_through(node_at(0, 0), node_at(4, 0), {{1, 0}, {3, 0}});
  POINT* p1 = c->first->end;
  POINT* p2 = c->last->start;
  EXPECT_EQ(average_points(NO, p1, p1->hse, c->hs, p2, p2->hse, c->hs), nullptr);
  // The two points are the ends of the middle bond at x = 1 and x = 3, and their average is 2.
  EXPECT_DOUBLE_EQ(Coords(p1)[0], 2.0);
  double total = 0;
  for (BOND* b = c->first; b; b = b->next) total += b->length;
  EXPECT_DOUBLE_EQ(total, 4.0);
}
