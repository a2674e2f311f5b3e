// Curve and node topology: attaching a curve to a node, reversing and inverting, the adjacent curve
// about a three-curve node, closed-loop nodes, cutting back; ordered nodes and their ties; rays,
// box sides and the subdomain tests; the interface writers.
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <string>

#include "intfc_test_support.h"
#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::RuntimeStateGuard;
using sorvanta_test::stream_contents;
using Topology = IntfcTest;

// Gives the x coordinates of the curve's vertices in order from start to end. The first bond's
// start goes in first and each bond then adds its end, so the list is one longer than the number
// of bonds, and a closed curve shows its node's x at both ends.
std::vector<double> xs_of(CURVE* c) {
  std::vector<double> xs = {Coords(c->first->start)[0]};
  for (BOND* b = c->first; b != NULL; b = b->next) xs.push_back(Coords(b->end)[0]);
  return xs;
}

// Each case attaches a point of the curve 0, 1, 2, 3 to a node at (5, 5). At an end of the curve
// the node there is replaced and null comes back. At an inner place the curve is split at the
// node, the old record keeps the first part and the new curve returned holds the rest.
TEST_F(Topology, AttachCurveToNode) {
  struct Case {
    const char* name;
    int bond_index;  // bond of c holding the attach point
    double x;        // attach point: an existing vertex or a new point inside the bond
    bool existing;
    bool split;
    // Expected x values of the original curve and of the returned one. An empty xs2 goes with a
    // case that does not split.
    std::vector<double> xs1, xs2;
  } cases[] = {
      {"own start", 0, 0, true, false, {5, 1, 2, 3}, {}},
      {"own end", 2, 3, true, false, {0, 1, 2, 5}, {}},
      {"interior vertex as a start", 1, 1, true, true, {0, 5}, {5, 2, 3}},
      {"interior vertex as an end", 0, 1, true, true, {0, 5}, {5, 2, 3}},
      {"inside a bond", 1, 1.5, false, true, {0, 1, 5}, {5, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh interface layer for each case keeps the node and point counts checked below free of
    // what earlier cases made.
    reset_intfc_for_tests();
    INTERFACE* intfc = make_interface(2);
    CURVE* curve = curve_through(node_at(0, 0), node_at(3, 0), {{1, 0}, {2, 0}}, 7, 8);
    NODE* n = node_at(5, 5);
    BOND* b = curve->first;
    for (int i = 0; i < c.bond_index; ++i) b = b->next;
    double at[2] = {c.x, 0};
    // The attach point must be the curve's own POINT when it is a vertex, so it is picked from the
    // bond by x. For x = 1 this is the start of bond 1 but the end of bond 0, which gives the two
    // interior-vertex cases. For 1.5 a new point is made that is not yet on the curve.
    POINT* p = !c.existing ? Point(at) : (c.x == Coords(b->start)[0]) ? b->start : b->end;
    CURVE* c2 = attach_curve_to_node(curve, p, b, n);
    EXPECT_EQ(c2 != nullptr, c.split);
    EXPECT_EQ(xs_of(curve), c.xs1);
    if (c.split) {
      EXPECT_EQ(xs_of(c2), c.xs2);
      EXPECT_EQ(curve->end, n);
      EXPECT_EQ(c2->start, n);
      EXPECT_EQ(negative_component(c2->hs), 7);
      EXPECT_EQ(positive_component(c2->hs), 8);
      // The vertex at the split is counted in both pieces, hence the extra 1. An existing vertex
      // gives 2 + 3 = 5 from four points, and a new point gives 3 + 3 = 6.
      EXPECT_EQ(curve->num_points + c2->num_points, (c.existing ? 4 : 5) + 1);
      EXPECT_EQ(intfc->num_points, curve->num_points + c2->num_points);
      // The tail bonds now belong to the new curve, and the end point's back link must name the
      // new curve's last bond.
      EXPECT_EQ(c2->last->end->hse, Hyper_surf_element_of_bond(c2->last));
      EXPECT_TRUE(pointer_is_in_array(curve, n->in_curves));
    } else {
      EXPECT_EQ(size_of_pointers(intfc->nodes), 2);  // the replaced node went
    }
  }
}

// A node at the origin with three curves: east (out), north (out) and one arriving from the west.
class ThreeCurveNode : public Topology {
 protected:
  // The components agree in each sector around the node: 1 between east and north, 3 between north
  // and west, 2 between west and east. adjacent_curve compares the components facing a shared
  // sector, so changing one number here breaks the lookups in the tests below.
  void SetUp() override {
    Topology::SetUp();
    make_interface(2);
    n_ = node_at(0, 0);
    east_ = curve_through(n_, node_at(2, 0), {{1, 0}}, 1, 2);    // left 1 (north side), right 2
    north_ = curve_through(n_, node_at(0, 2), {{0, 1}}, 3, 1);   // left 3 (west), right 1 (east)
    west_ = curve_through(node_at(-2, 0), n_, {{-1, 0}}, 3, 2);  // arrives: left 3 (north), right 2
  }
  NODE* n_;
  CURVE *east_, *north_, *west_;
};

// The neighbour is found by turning from the given curve end about the node. The returned
// orientation tells how the neighbour meets the node: positive if it leaves from there, negative
// if it arrives, as west does.
TEST_F(ThreeCurveNode, AdjacentCurves) {
  int orient = 0;
  EXPECT_EQ(adjacent_curve(east_, POSITIVE_ORIENTATION, COUNTER_CLOCK, &orient), north_);
  EXPECT_EQ(orient, POSITIVE_ORIENTATION);
  EXPECT_EQ(adjacent_curve(east_, POSITIVE_ORIENTATION, CLOCKWISE, &orient), west_);
  EXPECT_EQ(orient, NEGATIVE_ORIENTATION);
  EXPECT_EQ(adjacent_curve(west_, NEGATIVE_ORIENTATION, COUNTER_CLOCK, &orient), east_);
  EXPECT_EQ(adjacent_curve(north_, POSITIVE_ORIENTATION, COUNTER_CLOCK, &orient), west_);
  // The sector between north and west had 3 on both sides. With 9 on north's left the two curves
  // disagree, so turning clockwise from west finds no valid neighbour.
  negative_component(north_->hs) = 9;
  // A value that is no orientation, so the check after the failed call shows that the output is
  // left untouched when null is returned.
  orient = 77;
  testing::internal::CaptureStdout();
  EXPECT_EQ(adjacent_curve(west_, NEGATIVE_ORIENTATION, CLOCKWISE, &orient), nullptr);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              testing::HasSubstr("WARNING in adjacent_curve(), returning null"));
  EXPECT_EQ(orient, 77);
  // With the normal along +z, counter-clockwise on the surface is the same turn as in the plane,
  // so the answer matches the first lookup.
  double up[3] = {0, 0, 1};
  EXPECT_EQ(adjacent_curve_along_surface(east_, POSITIVE_ORIENTATION, COUNTER_CLOCK, &orient, up, 2), north_);
}

// Contrasts the two ways to turn a curve round. reverse_curve changes direction and node lists but
// keeps the left and right components, while invert_curve swaps the components too, so the regions
// on the two sides of the line stay the same.
TEST_F(ThreeCurveNode, ReverseAndInvert) {
  std::vector<double> before = xs_of(west_);
  reverse_curve(west_);
  EXPECT_EQ(west_->start, n_);
  EXPECT_EQ(xs_of(west_), std::vector<double>({0, -1, -2}));
  EXPECT_TRUE(pointer_is_in_array(west_, n_->out_curves));
  EXPECT_FALSE(pointer_is_in_array(west_, n_->in_curves));
  // After the bond order is turned round, the outer links of the new first and last bonds must be
  // null, since walks such as xs_of stop on a null next.
  EXPECT_EQ(west_->first->prev, nullptr);
  EXPECT_EQ(west_->last->next, nullptr);
  int orient;
  // West now runs away from the node with its left side to the south and still carries 3 there.
  // East has 2 on its south side, so the sector no longer agrees.
  EXPECT_EQ(adjacent_curve(east_, POSITIVE_ORIENTATION, CLOCKWISE, &orient),
            nullptr);  // components now disagree
  reverse_curve(west_);
  EXPECT_EQ(xs_of(west_), before);
  // The second reversal restored the curve, so this starts from the fixture's state. Afterwards
  // west leaves the node with left 2 and right 3, which puts 2 to the south again and makes it
  // east's clockwise neighbour once more.
  invert_curve(west_);
  EXPECT_EQ(negative_component(west_->hs), 2);
  EXPECT_EQ(positive_component(west_->hs), 3);
  EXPECT_EQ(adjacent_curve(east_, POSITIVE_ORIENTATION, CLOCKWISE, &orient), west_);
  EXPECT_EQ(orient, POSITIVE_ORIENTATION);
  int in, out;
  EXPECT_EQ(num_curves_at_node(n_, &in, &out), 3);
  // East and north left the node from the start and west was turned round, so no curve arrives any
  // more.
  EXPECT_EQ(in, 0);
  EXPECT_EQ(out, 3);
}

// An ordered node lists the curve ends by increasing angle: 0 for east, 90 degrees for north, 180
// for west. The arrays nc, orient, ang, pt and nopp share one index.
TEST_F(ThreeCurveNode, OrderedNodeSortsByAngle) {
  O_NODE* on = make_onode(n_);
  ASSERT_EQ(on->num_c, 3);
  EXPECT_EQ(on->nc[0], east_);
  EXPECT_EQ(on->nc[1], north_);
  EXPECT_EQ(on->nc[2], west_);
  EXPECT_EQ(on->orient[2], NEGATIVE_ORIENTATION);
  EXPECT_NEAR(on->ang[2], PI, 1e-12);
  // For an arriving curve the direction is taken from the node back along the last bond, so the
  // neighbouring point is that bond's start, here (-1, 0) at angle PI.
  EXPECT_EQ(on->pt[2], west_->last->start);
  EXPECT_EQ(on->nopp[1], north_->end);
  testing::internal::CaptureStdout();
  print_onode(nullptr);
  print_onode(on);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, testing::StartsWith("O_NODE unallocated\n\nonode "));
  EXPECT_THAT(out,
              testing::HasSubstr("curve on->nc[1] 2 orient POSITIVE_ORIENTATION\n\tang 1.5708 (90 deg)\n"));
  // Each triple is the component on the clockwise side, the index in the ordered node, and the
  // component on the counter-clockwise side. East gives 2-0-1, north 1-1-3 and west 3-2-2. In a
  // consistent node the last number of a triple equals the first of the next, wrapping round at
  // the end.
  EXPECT_THAT(out, testing::HasSubstr("\n2-0-1 1-1-3 3-2-2 \n\n"));
}

TEST_F(Topology, OrderedNodeTiesAndClosedCurves) {
  make_interface(2);
  NODE* n = node_at(0, 0);
  CURVE* out = curve_through(n, node_at(2, 0), {{1, 0}});
  // Its last bond runs from (1, 0) back to the node, so it makes the same angle 0 as the first
  // bond of the outgoing curve although the curves' far ends differ.
  CURVE* in = curve_through(node_at(3, 0), n, {{1, 0}});
  O_NODE* on = make_onode(n);
  ASSERT_EQ(on->num_c, 2);
  EXPECT_EQ(on->nc[0], in);  // equal angles keep the in-curve first
  EXPECT_EQ(on->nc[1], out);

  NODE* m = node_at(5, 5);
  // A closed curve meets its node with both ends and so takes two entries. The leaving end points
  // to (6, 5) at angle 0 and comes first, the arriving end points to (5, 6) at 90 degrees. Only
  // orient and pt tell the entries apart.
  CURVE* loop = curve_through(m, m, {{6, 5}, {6, 6}, {5, 6}});
  O_NODE* lo = make_onode(m);
  ASSERT_EQ(lo->num_c, 2);
  EXPECT_EQ(lo->nc[0], loop);
  EXPECT_EQ(lo->nc[1], loop);
  EXPECT_EQ(lo->orient[0], POSITIVE_ORIENTATION);
  EXPECT_EQ(lo->pt[0], loop->first->end);
  EXPECT_EQ(lo->pt[1], loop->last->start);
  int orient;
  // Turning from the loop's leaving end reaches its own arriving end, so the same curve comes back
  // with the opposite orientation.
  EXPECT_EQ(adjacent_curve(loop, POSITIVE_ORIENTATION, COUNTER_CLOCK, &orient), loop);
  EXPECT_EQ(orient, NEGATIVE_ORIENTATION);
  int n_in, n_out;
  // The total counts curves and not curve ends, so the loop counts once here although it has two
  // entries in the ordered node.
  EXPECT_EQ(num_curves_at_node(m, &n_in, &n_out), 1);

  // A node without curves still gets a record, but its nc array is null, so num_c has to be looked
  // at before indexing.
  O_NODE* empty = make_onode(node_at(9, 9));
  EXPECT_EQ(empty->num_c, 0);
  EXPECT_EQ(empty->nc, nullptr);
}

TEST_F(Topology, ClosedLoopNodeAndCutCurve) {
  make_interface(2);
  CURVE* loop = unit_square();
  // The bond from (1, 1) to (0, 1). Once the node has moved to its start, the vertices read (1,
  // 1), (0, 1), (0, 0), (1, 0), (1, 1), which gives the x values and the count of 5 below.
  BOND* third = loop->first->next->next;
  EXPECT_EQ(move_closed_loop_node(loop, third), YES);
  EXPECT_EQ(loop->first, third);
  EXPECT_EQ(loop->start->posn, third->start);
  EXPECT_EQ(xs_of(loop), std::vector<double>({1, 0, 0, 1, 1}));
  EXPECT_EQ(loop->num_points, 5);
  // A boundary node stays where it is. The call still answers YES, so that result alone does not
  // mean that the curve now begins at the requested bond.
  set_is_bdry(loop->start);
  EXPECT_EQ(move_closed_loop_node(loop, loop->last), YES);
  EXPECT_EQ(loop->first, third);
  // An open curve has no loop node to move, and the answer is NO even with a null bond.
  EXPECT_EQ(move_closed_loop_node(curve_through(node_at(0, 0), node_at(1, 0), {}), nullptr), NO);

  CURVE* c = curve_through(node_at(0, 0), node_at(5, 0), {{1, 0}, {2, 0}, {3, 0}, {4, 0}});
  BOND* b = c->first->next->next;  // from 2 to 3
  double newp[2] = {1.75, 0.5};
  // Cutting in the positive orientation drops what lies before bond b and moves the start node to
  // the new point. The first bond then runs from (1.75, 0.5) to (3, 0), so its stored length must
  // become the hypotenuse of 1.25 and 0.5.
  i_cut_curve(Point(newp), b, c, POSITIVE_ORIENTATION);
  EXPECT_EQ(Coords(c->start->posn)[0], 1.75);
  EXPECT_EQ(Coords(c->start->posn)[1], 0.5);
  EXPECT_EQ(Coords(c->first->end)[0], 3.0);
  EXPECT_DOUBLE_EQ(c->first->length, std::hypot(1.25, 0.5));
  BOND* last_but_one = c->last->prev;
  // The negative orientation works from the other end: the bond from 4 to 5 goes, and the one from
  // 3 to 4 becomes the last.
  i_cut_curve(Point(newp), last_but_one, c, NEGATIVE_ORIENTATION);
  EXPECT_EQ(c->last, last_but_one);
}

TEST_F(Topology, OrderAlongCurvesAndNames) {
  make_interface(2);
  CURVE* c = curve_through(node_at(0, 0), node_at(3, 0), {{1, 0}, {2, 0}});
  BOND *b0 = c->first, *b2 = c->last;
  EXPECT_EQ(bonds_in_strict_order(b0, b2), YES);
  EXPECT_EQ(bonds_in_strict_order(b2, b0), NO);
  EXPECT_EQ(bonds_in_strict_order(b0, b0), NO);
  double a[2] = {0.5, 1}, b[2] = {0.5, -1};
  // Both points have x = 0.5 and differ only across the bond, so neither comes before the other
  // along it. The order is strict, and a tie gives NO.
  EXPECT_EQ(points_in_strict_order(Point(a), b0, Point(b), b0, 2), NO);
  EXPECT_EQ(points_in_strict_order(b0->start, b0, b0->end, b0, 2), YES);
  EXPECT_STREQ(bdry_side_as_string(UPPER_BDRY), "UPPER_BDRY");
  EXPECT_STREQ(bdry_side_as_string(6), "UNKNOWN BDRY_SIDE value 6");
  testing::internal::CaptureStdout();
  print_bdry_side("[", ZMIN_BDRY, "]");
  print_bond(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[ZMIN_BDRY]NULL bond\n");
  CURVE** list = nullptr;
  add_to_pointers(c, &list);
  add_to_pointers(c, &list);
  // The list is passed by address so that the caller's pointer can be set to null, leaving no
  // stale list behind.
  delete_list(&list);
  EXPECT_EQ(list, nullptr);
  // hits[0] counts draws that gave the bond and hits[1] those that gave null, since a one-bond
  // curve can give either. If both are equally likely, 400 draws give about 200 each with a
  // standard deviation of 10, so the limit of 120 lies eight deviations below and chance failures
  // are very rare.
  int hits[2] = {0, 0};
  for (int i = 0; i < 400; ++i) {
    BOND* r = random_bond_on_curve(curve_through(node_at(0, 0), node_at(1, 0), {}));
    ++hits[r == nullptr];
  }
  EXPECT_GT(hits[0], 120);
  EXPECT_GT(hits[1], 120);
}

// Merging hands the curve ends at the second node over to the first, then removes the second from
// the interface. One curve leaves the removed node and one arrives there, so both kinds of end are
// covered.
TEST_F(Topology, MergeNodesMovesEveryCurveEnd) {
  INTERFACE* intfc = make_interface(2);
  NODE* keep = node_at(0, 0);
  NODE* gone = node_at(0.1, 0);
  CURVE* a = curve_through(gone, node_at(1, 1), {});
  CURVE* b = curve_through(node_at(-1, 1), gone, {});
  merge_and_delete_nodes(keep, gone);
  EXPECT_EQ(a->start, keep);
  EXPECT_EQ(b->end, keep);
  // The bond must share the node's own point and not hold an equal copy, or a later move of the
  // node would leave the curve behind.
  EXPECT_EQ(a->first->start, keep->posn);
  EXPECT_DOUBLE_EQ(a->first->length, std::sqrt(2.0));
  EXPECT_FALSE(pointer_is_in_array(gone, intfc->nodes));
  Coords(keep->posn)[0] = 1;
  // Bond lengths are stored, so writing the coordinates does not change them. This call refreshes
  // them after the move: from (1, 0) to (1, 1) the length is 1.
  rbl_after_move_node(keep);
  EXPECT_DOUBLE_EQ(a->first->length, 1.0);
}

// ---------------------------------------------------------------------------------------------
// Rays, sides and subdomain tests

TEST_F(Topology, Rays) {
  make_interface(2);
  double o[2] = {0, 0}, q[2] = {2, 0}, d0[2] = {1, 1}, d1[2] = {-1, 1}, away[2] = {1, -1}, ans[2];
  // The directions at the second point form a list ended by null. From (0, 0) along (1, 1) and
  // from (2, 0) along (-1, 1) the rays meet at (1, 1).
  const double* dirs[2] = {d1, nullptr};
  EXPECT_EQ(intersect_ray_with_sector(Point(o), Point(q), d0, dirs, ans, 2), YES);
  EXPECT_DOUBLE_EQ(ans[0], 1.0);
  EXPECT_DOUBLE_EQ(ans[1], 1.0);
  const double* diverging[2] = {away, nullptr};
  // The rays run opposite ways along the lines x + y = 0 and x + y = 2, which never meet. The next
  // check does the same with equal directions.
  EXPECT_EQ(intersect_ray_with_sector(Point(o), Point(q), d1, diverging, ans, 2), NO);
  const double* parallel[2] = {d0, nullptr};
  EXPECT_EQ(intersect_ray_with_sector(Point(o), Point(q), d0, parallel, ans, 2), NO);

  CURVE* c = curve_through(node_at(0, 1), node_at(3, 1), {{1, 1}, {2, 1}});
  double up[2] = {0, 1}, along[2] = {1, 0};
  BOND* hit;
  double from[2] = {1.5, 0};
  EXPECT_EQ(intersect_ray_with_curve(Point(from), up, nullptr, nullptr, c, POSITIVE_ORIENTATION, &hit, ans),
            YES);
  EXPECT_EQ(hit, c->first->next);
  EXPECT_DOUBLE_EQ(ans[1], 1.0);
  double on[2] = {1.5, 1};
  // The ray starts on the curve and runs along it. The nearest hit is then the ray's own origin,
  // not the next vertex.
  EXPECT_EQ(intersect_ray_with_curve(Point(on), along, nullptr, nullptr, c, POSITIVE_ORIENTATION, &hit, ans),
            YES);
  EXPECT_EQ(hit, c->first->next);
  EXPECT_EQ(ans[0], 1.5);
  double before[2] = {-2, 1};
  EXPECT_EQ(
      intersect_ray_with_curve(Point(before), along, nullptr, nullptr, c, POSITIVE_ORIENTATION, &hit, ans),
      YES);
  EXPECT_EQ(hit, c->first);
  EXPECT_NEAR(ans[0], 0.0, 2e-4);  // the free start of the curve counts a little beyond its end
  // Both points lie 0.00002 beyond a vertex. The slack past a bond's end applies at the curve's
  // free ends, so 3.00002 still hits the last bond. At the inner vertex the search limits decide:
  // stopping at the first bond finds nothing, while a null second limit goes on to the next bond,
  // which really covers 1.00002.
  double past_end[2] = {3.00002, 0}, past_inner[2] = {1.00002, 0};
  EXPECT_EQ(
      intersect_ray_with_curve(Point(past_end), up, nullptr, nullptr, c, POSITIVE_ORIENTATION, &hit, ans),
      YES);
  EXPECT_EQ(hit, c->last);
  EXPECT_EQ(
      intersect_ray_with_curve(Point(past_inner), up, c->first, c->first, c, POSITIVE_ORIENTATION, &hit, ans),
      NO);
  EXPECT_EQ(
      intersect_ray_with_curve(Point(past_inner), up, c->first, nullptr, c, POSITIVE_ORIENTATION, &hit, ans),
      YES);
  EXPECT_EQ(hit, c->first->next);

  double centre[2] = {0.5, 0.5}, L[2] = {0, 0}, U[2] = {1, 1}, zero[2] = {0, 0};
  EXPECT_EQ(intersect_ray_with_boundary(centre, along, L, U, ans, 2), YES);
  EXPECT_EQ(ans[0], 1.0);
  EXPECT_EQ(ans[1], 0.5);
  // A zero direction never leaves the box, so there is no crossing to report.
  EXPECT_EQ(intersect_ray_with_boundary(centre, zero, L, U, ans, 2), NO);
}

TEST_F(Topology, SidesOfTheBox) {
  double L[2] = {0, 0}, U[2] = {1, 1};
  // Ten cells on a unit box with one buffer cell a side give a spacing of 0.1 and an outer box
  // from -0.1 to 1.1. The nearest boundary points below land on that outer box.
  int gmax[2] = {10, 10}, buf[2] = {1, 1};
  RECT_GRID gr;
  set_rect_grid(L, U, L, U, buf, buf, gmax, 2, &Remap, &gr);
  double outside[2] = {-1, 5}, inside[2] = {0.5, 0.95}, ans[2];
  EXPECT_EQ(nearest_boundary(outside, &gr), LEFT_BDRY);
  // Far outside, each coordinate is brought back to the outer box on its own, so (-1, 5) ends in
  // the corner (-0.1, 1.1).
  nearest_boundary_point(outside, ans, &gr);
  EXPECT_DOUBLE_EQ(ans[0], -0.1);
  EXPECT_DOUBLE_EQ(ans[1], 1.1);
  EXPECT_EQ(nearest_boundary(inside, &gr), UPPER_BDRY);
  nearest_boundary_point(inside, ans, &gr);
  EXPECT_DOUBLE_EQ(ans[0], 0.5);
  EXPECT_DOUBLE_EQ(ans[1], 1.1);
  double on_top[2] = {0.5, 1.0};
  EXPECT_EQ(boundary_side(on_top, &gr, 1e-9), UPPER_BDRY);
  // The distance must be less than the tolerance, not equal to it, so a tolerance of zero rejects
  // even a point exactly on the side.
  EXPECT_EQ(boundary_side(on_top, &gr, 0.0), NOT_A_BDRY);
  EXPECT_EQ(boundary_side(inside, &gr, 0.01), NOT_A_BDRY);
}

TEST_F(Topology, SubdomainAndVirtualFixedNodes) {
  INTERFACE* intfc = make_interface(2);
  double L[2] = {0, 0}, U[2] = {1, 1};
  int gmax[2] = {4, 4};
  set_rect_grid(L, U, L, U, nullptr, nullptr, gmax, 2, &Remap, &topological_grid(intfc));
  // The first index is the direction and the second the lower or upper side. The bottom, y = 0, is
  // thus a subdomain side and the right, x = 1, a reflecting one, and the corner at (1, 0) lies on
  // both.
  intfc->rect_bdry_type[1][0] = SUBDOMAIN_BOUNDARY;
  intfc->rect_bdry_type[0][1] = REFLECTION_BOUNDARY;
  NODE* corner = node_at(1, 0);
  set_is_bdry(corner);
  CURVE* bottom = curve_through(node_at(0, 0), corner, {});
  CURVE* right = curve_through(corner, node_at(1, 1), {});
  set_is_bdry(bottom);
  set_is_bdry(right);
  EXPECT_EQ(is_subdomain_boundary(bottom->hs), YES);
  EXPECT_EQ(is_subdomain_boundary(right->hs), NO);
  EXPECT_EQ(is_virtual_fixed_node(corner), YES);
  EXPECT_EQ(is_subdomain_node(corner), NO);
  // An interior curve at the corner changes its kind: with the two boundary curves alone it is a
  // virtual fixed node, with a third it is a subdomain node. Without the boundary flag it is
  // neither.
  curve_through(node_at(0.5, 0.5), corner, {});
  EXPECT_EQ(is_virtual_fixed_node(corner), NO);
  EXPECT_EQ(is_subdomain_node(corner), YES);
  set_not_bdry(corner);
  EXPECT_EQ(is_subdomain_node(corner), NO);
  EXPECT_EQ(is_virtual_fixed_node(corner), NO);
  // Lying on the subdomain side is not enough. This curve runs along y = 0 but was never marked as
  // boundary.
  EXPECT_EQ(is_subdomain_boundary(curve_through(node_at(0, 0), node_at(1, 0), {})->hs), NO);
}

// ---------------------------------------------------------------------------------------------
// Interface writers

class Writers : public Topology {
 protected:
  // Runs a writer on a temporary stream and returns the text it wrote, closing the stream before
  // the comparison.
  std::string print(void (*writer)(FILE*, INTERFACE*), INTERFACE* intfc) {
    FILE* file = std::tmpfile();
    writer(file, intfc);
    std::string text = stream_contents(file);
    Fclose(file);
    return text;
  }
  RuntimeStateGuard guard_;
};

TEST_F(Writers, NodeAndCurveText) {
  set_binary_output(NO);
  make_interface(2);
  NODE* a = node_at(0, 0);
  CURVE* c = curve_through(a, node_at(1, 2), {{0.5, 0}}, 3, 4);
  set_is_bdry(a);
  FILE* file = std::tmpfile();
  fprint_node(file, a);
  fprint_curve(file, c);
  i_fprint_node(file, nullptr);
  i_fprint_curve(file, nullptr);
  std::string text = stream_contents(file);
  Fclose(file);
  // Builds one coordinate as the curve writer prints it: left-justified in 23 places with a blank
  // on each side. Node positions are right-justified instead, so they are written out by hand
  // below.
  auto value = [](const char* digits) {
    return " " + std::string(digits) + std::string(23 - std::strlen(digits), ' ') + " ";
  };
  EXPECT_EQ(
      text,
      "\tNode 1:\n\t\tBoundary Node\n\t\tPosition  x = " + std::string(23, ' ') +
          "0   y = " + std::string(23, ' ') +
          "0\n\t\tIn_curves->  NULL\n\t\tOut_curves-> 1 \n\tEnd Node\n\n"
          "\tCurve 1:\n\tHypersurface of curve = 1\n\tLeft Component = 3      Right Component = 4       "
          "Interior Curve\n\tStart Node = 1          End Node = 2       \n\t3 Points on Curve\n\n\t" +
          value("0") + value("0") + "-> " + value("0.5") + value("0") + "-> " + value("1") + value("2") +
          "\n\tEnd of Curve\n\n"
          "\tNode 0:\n\t\tNULL Node\n\t\tEnd Node\n\tCurve 0:\n\t\tNULL Curve\n\tEnd of Curve\n\n");
}

// Binary points are written in runs of at most four, each led by a form feed and a byte holding
// the number of doubles. Five points in two dimensions give a run of 8 doubles and then one of 2.
TEST_F(Writers, BinaryCurvePointsInRunsOfFour) {
  set_binary_output(YES);
  make_interface(2);
  CURVE* c = curve_through(node_at(0, 0), node_at(4, 0), {{1, 0}, {2, 0}, {3, 0}});  // four bonds
  FILE* file = std::tmpfile();
  fprint_curve(file, c);
  std::string text = stream_contents(file);
  Fclose(file);
  // The 18 is the length of the searched text with its newline, so start is the first byte of the
  // binary data.
  size_t start = text.find("5 Points on Curve\n") + 18;
  ASSERT_EQ(text[start], '\f');
  EXPECT_EQ(text[start + 1], 8);
  // Skips the two lead bytes and the 64 bytes of the first run.
  size_t second = start + 2 + 8 * sizeof(double);
  ASSERT_EQ(text[second], '\f');
  EXPECT_EQ(text[second + 1], 2);
  double last[2];
  // Copied out because the data starts at an arbitrary byte offset, where a double may not be read
  // in place.
  std::memcpy(last, text.data() + second + 2, sizeof(last));
  EXPECT_EQ(last[0], 4.0);
  EXPECT_EQ(text.substr(second + 2 + sizeof(last)), "\tEnd of Curve\n\n");
}

TEST_F(Writers, WholeInterfaceSections) {
  set_binary_output(NO);
  INTERFACE* intfc = make_interface(2);
  double L[2] = {0, 0}, U[2] = {1, 1};
  int gmax[2] = {2, 2};
  set_rect_grid(L, U, L, U, nullptr, nullptr, gmax, 2, &Remap, &topological_grid(intfc));
  unit_square();
  intfc->rect_bdry_type[0][0] = SUBDOMAIN_BOUNDARY;
  // A value without a name, which the writer must print as a number with a remark.
  intfc->rect_bdry_type[1][1] = 7;
  std::string text = print(fprint_interface, intfc);
  EXPECT_THAT(text, testing::HasSubstr("Interface 1 Dimension 2 Remap Geometry IDENTITY_REMAP\n\n"
                                       "Interface Rectangular Grids\n"));
  EXPECT_THAT(text, testing::HasSubstr("End Interface Rectangular Grids\n\n1 Nodes:\n\tNode 1:"));
  EXPECT_THAT(text, testing::HasSubstr("End Curves\n\n5 Points in Interface\n"));
  EXPECT_THAT(text,
              testing::HasSubstr("x-direction\tSUBDOMAIN_BOUNDARY\t\tUNKNOWN_BOUNDARY_TYPE\n"
                                 "y-direction\tUNKNOWN_BOUNDARY_TYPE\t\t7 -- ** UNKNOWN boundary type**\n\n"
                                 "End Rectangular Boundary Types for Interface 1\n"));
  EXPECT_THAT(text, testing::HasSubstr("random01_seed = 0xab83 0x23 0x3eaa\nEnd Random number seeds\n"));
  EXPECT_THAT(text, testing::EndsWith("End Interface\n\n"));
  delete_interface(intfc);
  // The writer is given the pointer of a deleted interface and must print the notice in place of
  // the sections.
  EXPECT_THAT(print(fprint_interface, intfc),
              testing::HasSubstr("Invalid Interface - Probably already deleted\nEnd Interface\n\n"));
}

// In one dimension a hypersurface is a single point, so print_hypersurface gives the point's text
// inside its own frame. Null arguments print as number 0 or as a NULL line.
TEST_F(Writers, OneDimensionalPointsAndHypersurfaces) {
  set_binary_output(NO);
  INTERFACE* intfc = make_interface(1);
  double x = 0.25;
  POINT* p = make_point(&x, 1, 2);
  std::string text = print(fprint_interface, intfc);
  EXPECT_THAT(text,
              testing::HasSubstr("1 Points:\n\tPoint 1:\n\t\tPosition x = " + std::string(20, ' ') +
                                 "0.25\n\tHypersurface of point = 1\n"
                                 "\t\tLeft Component = 1      Right Component = 2       Interior Point\n"
                                 "\tEnd Point\n\nEnd Points\n"));
  testing::internal::CaptureStdout();
  print_hypersurface(p->hs);
  print_hypersurface(nullptr);
  print_hypersurface_boundaries(nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, testing::StartsWith("\tHypersurface 1:\n\tPoint 1:\n"));
  EXPECT_THAT(out, testing::HasSubstr("\tEnd of Hypersurface\n\n\tHypersurface 0:\n\t\tNULL Hypersurface\n"));
  EXPECT_THAT(
      out, testing::HasSubstr("\t\tNULL Hypersurface boundary list\n\tEnd of Hypersurface boundary list\n"));
}

}  // namespace
