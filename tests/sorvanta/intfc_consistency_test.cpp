// Interface consistency checks: sound interfaces of every dimension pass silently; each broken link
// gives NO with its named warnings, and the check goes on past the first fault.
#include <functional>
#include <string>

#include "intfc_tri_surgery_support.h"

namespace {

class ConsistencyTest : public IntfcTest {};

// Runs the check, returning its answer and what it printed.
int check(INTERFACE* intfc, std::string* out) {
  testing::internal::CaptureStdout();
  int status = consistent_interface(intfc);
  *out = testing::internal::GetCapturedStdout();
  return status;
}

bool has(const std::string& out, const std::string& text) {
  return out.find(text) != std::string::npos;
}

TEST_F(ConsistencyTest, SoundInterfacesOfEveryDimensionPassSilently) {
  std::string out;
  INTERFACE* one = make_interface(1);
  double x[1] = {0.5};
  make_point(x, 1, 2);
  testing::internal::CaptureStdout();
  EXPECT_EQ(i_consistent_interface(one), YES);  // the public slot is empty in one dimension
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  INTERFACE* two = make_interface(2);
  unit_square();
  curve_through(node_at(2, 0), node_at(3, 1), {{2.5, 0.2}});
  EXPECT_EQ(check(two, &out), YES);
  EXPECT_EQ(out, "");

  INTERFACE* three = make_interface(3);
  make_octahedron(make_surface(1, 2, NULL, NULL));
  make_disc(make_surface(1, 3, NULL, NULL));
  EXPECT_EQ(check(three, &out), YES);
  EXPECT_EQ(out, "");
}

struct Breakage2d {
  const char* name;
  std::function<void(CURVE* square, CURVE* open)> breakit;
  std::vector<const char*> expected;
};

TEST_F(ConsistencyTest, BrokenTwoDimensionalLinksAreNamed) {
  const Breakage2d cases[] = {
      {"last bond ends off the end node",
       [](CURVE* sq, CURVE* op) {
         double c[2] = {0.1, 0.1};
         sq->last->end = Point(c);
         op->first->prev = op->last;
       },
       {"WARNING in check_curve(), curve 1 inconsistent  ne->posn != c->last->end\nc->last->end = ",
        "WARNING in check_curve(), curve 2 inconsistent  c->first->prev != NULL\n",
        "WARNING in i_consistent_interface(),  inconsistency in curve (1) found\n",
        "WARNING in i_consistent_interface(),  inconsistency in curve (2) found\n"}},
      {"broken back link",
       [](CURVE* sq, CURVE*) { sq->first->next->prev = sq->last; },
       {"curve 1 inconsistent  bond pair (", ") link pointers inconsistent\n"}},
      {"bond chain with a gap",
       [](CURVE*, CURVE* op) {
         double c[2] = {2.2, 0.1};
         op->last->start = Point(c);
       },
       {"curve 2 inconsistent  bond pair (", ") point pointers inconsistent\n"}},
      {"curve missing from its start node",
       [](CURVE* sq, CURVE*) { delete_from_pointers(sq, &sq->start->out_curves); },
       {"curve 1 inconsistent  curve in not in start node (1) out_curves\n"}},
      {"node lists a curve that ends elsewhere",
       [](CURVE*, CURVE* op) { add_to_pointers(op, &op->start->in_curves); },
       {"WARNING in i_consistent_interface(),  inconsistent node (", ") curve (2) pair, curve->end != n\n"}},
      {"node of another interface",
       [](CURVE* sq, CURVE*) {
         INTERFACE* here = current_interface();
         sq->start->interface = make_interface(2);
         set_current_interface(here);
       },
       {"WARNING in i_consistent_interface(),  n = ", " n->interface ("}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    reset_intfc_for_tests();
    INTERFACE* intfc = make_interface(2);
    CURVE* sq = unit_square();
    CURVE* op = curve_through(node_at(2, 0), node_at(3, 1), {{2.5, 0.2}});
    tc.breakit(sq, op);
    std::string out;
    EXPECT_EQ(check(intfc, &out), NO);
    for (const char* text : tc.expected) EXPECT_TRUE(has(out, text)) << text << "\nin:\n" << out;
    EXPECT_FALSE(has(out, "Inconsistent interface found"));
  }
}

struct Breakage3d {
  const char* name;
  std::function<void(Octahedron&, SURFACE*)> breakit;
  std::vector<const char*> expected;
};

TEST_F(ConsistencyTest, BrokenOctahedronLinksAreNamed) {
  const Breakage3d cases[] = {
      {"side without neighbour",
       [](Octahedron& o, SURFACE*) { o.tris[0]->neighbor[0] = NULL; },
       {"WARNING in tri_side_consistent(), neighbor->tri == NULL\n",
        "WARNING in check_tri(), side 0 of tri inconsistent\n",
        "WARNING in check_consistency_of_tris_on_surface(), surface 1 inconsistent  check_tri failed\n",
        "WARNING in i_consistent_interface(),  inconsistency in surface (1) found\n",
        " Corrupt tri list s (1) p(", "End printout of Corrupt tri list s (1)"}},
      {"neighbour that does not link back",
       [](Octahedron& o, SURFACE*) { o.tris[0]->neighbor[0] = o.tris[7]; },
       {"WARNING in tri_side_consistent(), No side matches tri\n", "tri - ", "side_tri - "}},
      {"mutual link across sides with other points",
       [](Octahedron& o, SURFACE*) {
         o.tris[0]->neighbor[0] = o.tris[7];
         o.tris[7]->neighbor[0] = o.tris[0];
       },
       {"WARNING in tri_side_consistent(), Points on side 0 do not match,\n", "p1(", "\tp0("}},
      {"miscounted triangles",
       [](Octahedron&, SURFACE* s) { ++s->num_tri; },
       {"surface 1 inconsistent  number of tris on surface inconsistent\n", "counted = 8\ts->num_tri = 9\n"}},
      {"bad boundary word",
       [](Octahedron& o, SURFACE*) { Boundary_tri(o.tris[3]) = 8; },
       {"WARNING in tri_side_consistent(), Boundary_tri(tri) = 8 is bad\n"}},
      {"degenerate triangle",
       [](Octahedron& o, SURFACE*) { Point_of_tri(o.tris[2])[1] = Point_of_tri(o.tris[2])[0]; },
       {"WARNING in check_tri(), two points are equal\n"}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    reset_intfc_for_tests();
    INTERFACE* intfc = make_interface(3);
    SURFACE* s = make_surface(1, 2, NULL, NULL);
    Octahedron o = make_octahedron(s);
    tc.breakit(o, s);
    std::string out;
    EXPECT_EQ(check(intfc, &out), NO);
    for (const char* text : tc.expected) EXPECT_TRUE(has(out, text)) << text;
    EXPECT_TRUE(has(out, "WARNING in i_consistent_interface(), Inconsistent interface found\n"));
  }
}

TEST_F(ConsistencyTest, BrokenBondLinksAreNamed) {
  INTERFACE* intfc = make_interface(3);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  Disc d = make_disc(s);
  BOND* b = d.curve->first->next;
  Bond_tris(b)[0]->orient = NEGATIVE_ORIENTATION;
  std::string out;
  EXPECT_EQ(check(intfc, &out), NO);
  for (const char* text :
       {"WARNING in check_curve3d(), curve 1 inconsistent  inconsistent surface numbers on bond tri\n",
        "curve 1 inconsistent  inconsistent orientation at bond tri\n",
        "curve 1 inconsistent  curve in not s->neg_curves  s = 1\n",
        "WARNING in tri_side_consistent(), inconsistent bond tri orientation,\n", "bond - "})
    EXPECT_TRUE(has(out, text)) << text;
}

TEST_F(ConsistencyTest, NullSidesPassExactlyOneCheck) {
  INTERFACE* intfc = make_interface(3);
  make_fan(make_surface(1, 2, NULL, NULL), 3, false);
  std::string out;
  EXPECT_EQ(check(intfc, &out), NO);
  EXPECT_TRUE(has(out, "neighbor->tri == NULL"));
  null_sides_are_consistent();
  EXPECT_EQ(check(intfc, &out), YES);
  EXPECT_EQ(out, "");
  EXPECT_EQ(check(intfc, &out), NO);
}

TEST_F(ConsistencyTest, TriangleLookupsAndNeighbourCheck) {
  make_interface(3);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  Octahedron o = make_octahedron(s);
  EXPECT_EQ(check_tri_and_neighbor(o.tris[0]), YES);
  EXPECT_EQ(search_the_tri_in_surf(s), NO);
  TRI* t = make_tri(point3(0.50416, 0, 0), point3(0.49583, 0.00416, 0), point3(0.49583, 0, 0), NULL, NULL,
                    NULL, 0);
  insert_tri_at_tail_of_list(t, s);
  EXPECT_EQ(the_tri(t), YES);
  testing::internal::CaptureStdout();
  EXPECT_EQ(search_the_tri_in_intfc(s->interface), YES);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out, "The tri found on surface 1\n"));
  EXPECT_TRUE(has(out, "The tri is in the interface 1\n"));
  EXPECT_EQ(points_on_surface(s), 9);

  o.tris[0]->neighbor[0] = o.tris[7];
  o.tris[7]->neighbor[0] = o.tris[0];
  testing::internal::CaptureStdout();
  EXPECT_EQ(check_tri_and_neighbor(o.tris[0]), NO);
  out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out, "Inconsistency on tri side 0: ps = "));
  EXPECT_TRUE(has(out, "Inconsistency on nbtri side 0: ps = "));
}

TEST_F(ConsistencyTest, IndexOfPointerStopsAtTheTerminator) {
  make_interface(2);
  int a = 0, b = 0, c = 0, absent = 0;
  int** list = NULL;
  EXPECT_EQ(index_of_pointer(list, &a), -1);
  for (int* p : {&a, &b, &c}) add_to_pointers(p, &list);
  EXPECT_EQ(index_of_pointer(list, &a), 0);
  EXPECT_EQ(index_of_pointer(list, &c), 2);
  EXPECT_EQ(index_of_pointer(list, &absent), -1);
}

}  // namespace
