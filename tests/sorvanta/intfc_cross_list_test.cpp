// Cross lists: every cross names a live curve and the bond holding its point after a split, a join
// and a point insertion; fragments deleted at a node take their crosses along; companions by
// components and by distance; distances along open and closed curves; list building and prints.
#include <string>

#include "intfc_locate_support.h"

namespace {

using CrossList = IntfcTest;

// The horizontal curve y = 0 from x = 0 to 10 with vertices every 2, crossed at x = 3 and 7 by one
// curve and at x = 3.5 by another.
struct Crossed {
  INTERFACE* intfc;
  CURVE* c;
  CROSS* list;
};

Crossed crossed_line() {
  Crossed k;
  k.intfc = make_interface(2);
  k.c = polyline_curve({{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}}, false, 1, 2);
  polyline_curve({{3, 1}, {3, -1}, {7, -1}, {7, 1}}, false, 2, 3);
  polyline_curve({{3.5, 1}, {3.5, -1}}, false, 5, 6);
  k.list = NULL;
  intersections(k.intfc, &k.list, YES);
  return k;
}

// The bond and curve a cross keeps for the given curve family, whichever member it is.
std::pair<BOND*, CURVE*> side_on(CROSS* cr, std::initializer_list<CURVE*> family) {
  for (CURVE* f : family) {
    if (cr->c1 == f) return {cr->b1, cr->c1};
    if (cr->c2 == f) return {cr->b2, cr->c2};
  }
  return {NULL, NULL};
}

CROSS* cross_at(CROSS* list, double x) {
  for (CROSS* cr = list; cr; cr = cr->next)
    if (std::fabs(Coords(cr->p)[0] - x) < 1e-12 && std::fabs(Coords(cr->p)[1]) < 1e-12) return cr;
  return NULL;
}

// The cross's point lies on its bond of the family, which lies on its curve.
void expect_on_family(CROSS* cr, std::initializer_list<CURVE*> family) {
  auto [b, c] = side_on(cr, family);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(is_b_on_curve(c, b));
  double x = Coords(cr->p)[0];
  EXPECT_LE(std::fmin(Coords(b->start)[0], Coords(b->end)[0]), x);
  EXPECT_GE(std::fmax(Coords(b->start)[0], Coords(b->end)[0]), x);
}

TEST_F(CrossList, SplitJoinAndInsertKeepEveryCrossOnLiveBonds) {
  Crossed k = crossed_line();
  CROSS *at3 = cross_at(k.list, 3), *at35 = cross_at(k.list, 3.5), *at7 = cross_at(k.list, 7);
  ASSERT_TRUE(at3 && at35 && at7);
  BOND* b = side_on(at3, {k.c}).first;
  CURVE** pieces = split_curve(at3->p, b, k.c, 1, 2, 1, 2);
  ASSERT_NE(pieces, nullptr);
  CURVE* csplit[2] = {pieces[0], pieces[1]};
  rcl_after_split(at3, at3->p, b, k.c, csplit);
  EXPECT_EQ(side_on(at3, {csplit[0]}).first, csplit[0]->last);    // the cross's own bond: end of piece 1
  EXPECT_EQ(side_on(at35, {csplit[1]}).first, csplit[1]->first);  // beyond the split point: piece 2
  EXPECT_EQ(side_on(at7, {csplit[1]}).second, csplit[1]);
  for (CROSS* cr : {at35, at7}) expect_on_family(cr, {csplit[0], csplit[1]});

  CURVE* joined = join_curves(csplit[0], csplit[1], 1, 2, NULL);
  ASSERT_NE(joined, nullptr);
  rcl_after_join(at3, joined, csplit[0], csplit[1]);
  EXPECT_EQ(side_on(at3, {csplit[0]}).second, csplit[0]);  // the cross given is left alone
  for (CROSS* cr : {at35, at7}) expect_on_family(cr, {joined});

  // A point inserted before the cross at 3.5 moves that cross to the new second half; one inserted
  // exactly at a cross leaves it on the first half.
  BOND* b35 = side_on(at35, {joined}).first;
  double before[2] = {3.2, 0};
  POINT* p = Point(before);
  insert_point_in_bond(p, b35, joined);
  rcl_after_insert_point(at7, p, b35);
  EXPECT_EQ(side_on(at35, {joined}).first, b35->next);
  expect_on_family(at35, {joined});
  BOND* b_now = side_on(at35, {joined}).first;
  double exactly[2] = {3.5, 0};
  POINT* q = Point(exactly);
  insert_point_in_bond(q, b_now, joined);
  rcl_after_insert_point(at7, q, b_now);
  EXPECT_EQ(side_on(at35, {joined}).first, b_now);
}

TEST_F(CrossList, DeletingAFragmentAtANodeTakesNearerCrossesAlong) {
  make_interface(2);
  CURVE* c = polyline_curve({{0, 0}, {2, 0}, {4, 0}}, false, 1, 2);
  CURVE* other = polyline_curve({{0, 1}, {4, 1}}, false, 3, 4);
  CROSS head{};
  CROSS* tail = &head;
  double xs[3] = {0.5, 1.5, 3.0};
  for (double x : xs) {
    double at[2] = {x, 0};
    add_to_cross_list(&tail, c, (x < 2) ? c->first : c->last, other, other->first, Point(at));
  }
  CROSS* first = head.next;
  first->prev = NULL;
  double cut[2] = {1.0, 0};
  rcl_after_delete_bond_fragment_at_node(first->next->next, Point(cut), c, POSITIVE_ORIENTATION);
  int n = 0;
  for (CROSS* cr = first->next; cr; cr = cr->next) ++n;  // the head was unlinked from its followers
  EXPECT_EQ(n, 2);
  EXPECT_EQ(first->next->next->prev, first->next);
  EXPECT_EQ(Coords(first->next->p)[0], 1.5);
  EXPECT_EQ(first->next->prev, nullptr);
}

TEST_F(CrossList, CompanionByComponentsAndByDistance) {
  struct Case {
    const char* name;
    COMPONENT neg, pos;  // of the crossing curve; the line is 1 | 2
  } cases[] = {{"sharing component 2", 2, 3}, {"sharing nothing", 5, 6}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    reset_intfc_for_tests();
    make_interface(2);
    CURVE* line = polyline_curve({{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}}, false, 1, 2);
    CURVE* loop = polyline_curve({{3, -1}, {3, 1}, {7, 1}, {7, -1}}, false, k.neg, k.pos);
    CROSS* list = NULL;
    intersections(line->interface, &list, YES);
    CROSS *at3 = cross_at(list, 3), *at7 = cross_at(list, 7);
    ASSERT_TRUE(at3 && at7);
    CROSS* companion = NULL;
    int o1, o2, co1, co2;
    ASSERT_EQ(find_companion_cross(at3, &companion, &o1, &o2, &co1, &co2), YES);
    EXPECT_EQ(companion, at7);
    EXPECT_EQ(companion->c1, at3->c1);  // turned to match
    EXPECT_EQ(co1, o1 == POSITIVE_ORIENTATION ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION);
    EXPECT_EQ(co2, o2 == POSITIVE_ORIENTATION ? NEGATIVE_ORIENTATION : POSITIVE_ORIENTATION);
    if (at3->c1 == line) {
      EXPECT_EQ(o1, NEGATIVE_ORIENTATION);  // the companion lies ahead along the line
    }
    (void)loop;
  }
}

TEST_F(CrossList, DistancesAlongOpenAndClosedCurves) {
  make_interface(2);
  CURVE* line = polyline_curve({{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}}, false, 1, 2);
  double a[2] = {3, 0}, b[2] = {7, 0};
  POINT *p = Point(a), *q = Point(b);
  BOND *ba = line->first->next, *bb = line->last;
  EXPECT_DOUBLE_EQ(distance_between_points_on_curve(p, ba, q, bb, line, 1), 4.0);
  EXPECT_DOUBLE_EQ(distance_between_points_on_curve(q, bb, p, ba, line, 0), 4.0);
  // Running off the open curve's end leaves the two end pieces: 1 from 7 to 8, and 1 from 2 to 3.
  EXPECT_DOUBLE_EQ(distance_between_points_on_curve(q, bb, p, ba, line, 1), 2.0);
  CURVE* square = unit_square();
  double s[2] = {0, 0.5}, t[2] = {0.5, 0};
  POINT *ps = Point(s), *pt = Point(t);
  EXPECT_DOUBLE_EQ(distance_between_points_on_curve(ps, square->last, pt, square->first, square, 1), 1.0);
  EXPECT_DOUBLE_EQ(distance_between_points_on_curve(ps, square->last, pt, square->first, square, 0), 3.0);
  CURVE* elsewhere = polyline_curve({{5, 5}, {6, 6}}, false, 1, 2);
  EXPECT_GT(distance_between_points_on_curve(ps, square->last, pt, elsewhere->first, square, 1), 0.0);
}

TEST_F(CrossList, InsertAndPrint) {
  make_interface(2);
  CURVE* c = unit_square();
  CROSS head{};
  CROSS* tail = &head;
  double at[2] = {0.25, 0.5};
  add_to_cross_list(&tail, c, c->first, c, c->last, Point(at));
  CROSS* first = head.next;
  CROSS extra{};
  insert_in_cross_list(first, &extra);
  EXPECT_EQ(first->next, &extra);
  EXPECT_EQ(extra.prev, first);
  insert_in_cross_list(NULL, &extra);
  testing::internal::CaptureStdout();
  print_cross_list(NULL);
  print_cross(first);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("Cross NULL\nCross ", 0), 0u);
  EXPECT_NE(out.find("\tc1 1\n\tb1 "), std::string::npos);
  EXPECT_NE(out.find("\tb1 is on c1\n"), std::string::npos);
  EXPECT_NE(out.find("(0.25, 0.5)\n\n"), std::string::npos);
}

}  // namespace
