// Interface consistency checks: sound interfaces of every dimension pass silently; each broken link
// gives NO with its named warnings, and the check goes on past the first fault.
#include <functional>
#include <string>

#include "intfc_tri_surgery_support.h"

namespace {

// Derives from IntfcTest without adding anything, so these tests report under their own suite name
// while their set-up stays that of the shared fixture.
class ConsistencyTest : public IntfcTest {};

// Runs the check, returning its answer and what it printed.
int check(INTERFACE* intfc, std::string* out) {
  // Googletest allows one stdout capture at a time. GetCapturedStdout() closes this one, so a test
  // must not hold a capture of its own open when it calls check().
  testing::internal::CaptureStdout();
  int status = consistent_interface(intfc);
  *out = testing::internal::GetCapturedStdout();
  return status;
}

// Plain substring search. Expected texts can therefore be cut into fragments around parts that
// differ from run to run, such as printed addresses.
bool has(const std::string& out, const std::string& text) {
  return out.find(text) != std::string::npos;
}

TEST_F(ConsistencyTest, SoundInterfacesOfEveryDimensionPassSilently) {
  std::string out;
  INTERFACE* one = make_interface(1);
  double x[1] = {0.5};
  make_point(x, 1, 2);
  // The capture is opened by hand because check() goes through consistent_interface(), while this
  // case has to call i_consistent_interface() directly.
  testing::internal::CaptureStdout();
  EXPECT_EQ(i_consistent_interface(one), YES);  // the public slot is empty in one dimension
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  INTERFACE* two = make_interface(2);
  unit_square();
  // One inner point gives this open curve two bonds, (2, 0) to (2.5, 0.2) to (3, 1). Together with
  // the square, the check sees both a closed and an open curve.
  curve_through(node_at(2, 0), node_at(3, 1), {{2.5, 0.2}});
  EXPECT_EQ(check(two, &out), YES);
  EXPECT_EQ(out, "");

  INTERFACE* three = make_interface(3);
  // The octahedron is a surface without a boundary curve and the disc is one with a curve, so both
  // neighbour links and bond links are covered by the sound case.
  make_octahedron(make_surface(1, 2, NULL, NULL));
  make_disc(make_surface(1, 3, NULL, NULL));
  EXPECT_EQ(check(three, &out), YES);
  EXPECT_EQ(out, "");
}

// One way to damage a two-dimensional interface. breakit receives the two curves of a freshly
// built one, and expected lists fragments that must all appear in the output; their order is not
// checked.
struct Breakage2d {
  const char* name;
  std::function<void(CURVE* square, CURVE* open)> breakit;
  std::vector<const char*> expected;
};

TEST_F(ConsistencyTest, BrokenTwoDimensionalLinksAreNamed) {
  const Breakage2d cases[] = {
      {"last bond ends off the end node",
       [](CURVE* sq, CURVE* op) {
         // The new point lies at (0.1, 0.1), away from the end node. The open curve is damaged as
         // well, so the case also proves that a fault in curve 1 does not keep curve 2 from being
         // checked.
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
         // The open curve has two bonds that meet at (2.5, 0.2). Giving the last one a different
         // start point leaves next and prev intact, so the fault can only show in the comparison
         // of points.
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
         // make_interface() makes the new interface current, so the one under test is remembered
         // and put back afterwards.
         INTERFACE* here = current_interface();
         sq->start->interface = make_interface(2);
         set_current_interface(here);
       },
       {"WARNING in i_consistent_interface(),  n = ", " n->interface ("}},
  };
  // Every case starts from a reset and builds the square before the open curve. The expected texts
  // depend on that order, since they call the square curve 1 and the open curve 2.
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
    // In two dimensions the individual warnings are not followed by the closing line that the
    // octahedron cases below require.
    EXPECT_FALSE(has(out, "Inconsistent interface found"));
  }
}

// The three-dimensional counterpart. breakit can reach single triangles through the Octahedron and
// the triangle count through the surface.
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
         // Both directions are linked, unlike in the case before. Each triangle then finds a side
         // that points back at it, and the check gets as far as comparing the end points of the
         // two sides.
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
    // A new octahedron for each case, eight triangles on surface 1. The miscount case builds on
    // this number: raising num_tri once must give counted = 8 against s->num_tri = 9.
    Octahedron o = make_octahedron(s);
    tc.breakit(o, s);
    std::string out;
    EXPECT_EQ(check(intfc, &out), NO);
    for (const char* text : tc.expected) EXPECT_TRUE(has(out, text)) << text;
    // Required of all the octahedron cases, so the summary has to follow whichever link was
    // broken.
    EXPECT_TRUE(has(out, "WARNING in i_consistent_interface(), Inconsistent interface found\n"));
  }
}

// Damage to the ties between a surface and its boundary curve. Disc supplies the curve with its
// bonds, and the surface is passed for the case that edits its curve lists.
struct BondBreakage {
  const char* name;
  std::function<void(Disc&, SURFACE*)> breakit;
  std::vector<const char*> expected;
};

TEST_F(ConsistencyTest, BrokenBondLinksAreNamed) {
  const BondBreakage cases[] = {
      {"bond link with the wrong orientation",
       [](Disc& d, SURFACE*) { Bond_tris(d.curve->first->next)[0]->orient = NEGATIVE_ORIENTATION; },
       {"WARNING in check_curve3d(), curve 1 inconsistent  inconsistent surface numbers on bond tri\n",
        "curve 1 inconsistent  inconsistent orientation at bond tri\n",
        "curve 1 inconsistent  curve in not s->neg_curves  s = 1\n",
        "WARNING in tri_side_consistent(), inconsistent bond tri orientation,\n", "bond - "}},
      {"bond that lost its link",
       [](Disc& d, SURFACE*) {
         // This bond carries a single link, so removing it leaves 0 where 1 is expected. The side
         // of the triangle is not touched and still refers to the bond, which is why the fault is
         // also reported from the triangle's end.
         BOND* b = d.curve->first->next;
         delete_from_pointers(Bond_tris(b)[0], &Bond_tris(b));
       },
       {"curve 1 inconsistent  inconsistent 0 != 1 number of bond tris on bond\n",
        "WARNING in tri_side_consistent(), Tri is not on bond btris list,\n",
        "WARNING in i_consistent_interface(),  bond tri for tri  not found\n"}},
      {"curve point that is no boundary point",
       [](Disc& d, SURFACE*) { set_boundary_point(d.curve->first->end, NO); },
       {"curve 1 inconsistent  b->end = ", " is not a boundary point\n", " Corrupt tri list s (1) p("}},
      {"curve missing from the surface's lists",
       [](Disc& d, SURFACE* s) { remove_curve_from_surface_bdry(s, d.curve, POSITIVE_ORIENTATION); },
       {"curve 1 inconsistent  curve in not s->pos_curves  s = 1\n",
        "curve 1 inconsistent  surface in not c->pos_surfaces  s = 1\n",
        "WARNING in i_consistent_interface(),  curve with bond on tri not found\n"}},
      // The chains below run in a circle: the check must neither print nor search them.
      {"bond chain caught on one bond",
       [](Disc& d, SURFACE*) { d.curve->first->next->next = d.curve->first->next; },
       {"curve 1 inconsistent  bond pair (", ") link pointers inconsistent\n",
        "Inconsistent interface found\n"}},
      {"bond chain in a circle and a last bond off the end node",
       [](Disc& d, SURFACE*) {
         // Following next now goes first, second, first again and never arrives at the last bond.
         // The curve's last pointer is unchanged, so the misplaced end point set on the next line
         // can still be found without a walk, and both faults must be named.
         d.curve->first->next->next = d.curve->first;
         d.curve->last->end = point3(0.5, 0.5, 0);
       },
       {"curve 1 inconsistent  ne->posn != c->last->end\n", ") link pointers inconsistent\n",
        "Inconsistent interface found\n"}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    reset_intfc_for_tests();
    INTERFACE* intfc = make_interface(3);
    SURFACE* s = make_surface(1, 2, NULL, NULL);
    Disc d = make_disc(s);
    // The damage is done after the disc is complete, so each case differs from a sound interface
    // only by its own edit.
    tc.breakit(d, s);
    std::string out;
    EXPECT_EQ(check(intfc, &out), NO);
    // The closing summary line is required only where a case lists it, as the two circular chains
    // do.
    for (const char* text : tc.expected) EXPECT_TRUE(has(out, text)) << text;
  }
}

// Covers lists that cannot be followed to a proper end: cut short by NULL, or closed into a
// circle. Each case builds its own shape and damages it in one function, because the shapes differ
// from case to case.
TEST_F(ConsistencyTest, BrokenListsAreReportedWithoutWalkingThem) {
  struct Case {
    const char* name;
    std::function<void(SURFACE*)> build_broken;
    const char* expected;
  } cases[] = {
      {"triangle list ending in NULL", [](SURFACE* s) { make_octahedron(s).tris[3]->next = NULL; },
       "surface 1 inconsistent  null tri found in tri list\n"},
      {"triangle list in a circle",
       [](SURFACE* s) {
         // The link back closes a loop, so a walk meets triangles again and runs past num_tri. The
         // count is what must stop it, hence the same message as for a plain miscount.
         Octahedron o = make_octahedron(s);
         o.tris[5]->next = o.tris[2];
       },
       "surface 1 inconsistent  number of tris on surface inconsistent\n"},
      {"one triangle linked to itself, count intact",
       [](SURFACE* s) {
         // With one triangle, a walk that stops after num_tri steps counts 1, which is right. The
         // count cannot reveal this loop, so a separate message is expected.
         TRI* t = make_fan(s, 1, false).tris[0];
         t->next = t;
       },
       "surface 1 inconsistent  tri list runs in a circle\n"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    reset_intfc_for_tests();
    INTERFACE* intfc = make_interface(3);
    tc.build_broken(make_surface(1, 2, NULL, NULL));
    std::string out;
    // A check that followed a circular list without a limit would hang here instead of failing, so
    // getting an answer at all is part of what is tested.
    EXPECT_EQ(check(intfc, &out), NO);
    EXPECT_TRUE(has(out, tc.expected));
    EXPECT_TRUE(has(out, "Inconsistent interface found"));
  }
  // The same question for a bond chain in two dimensions, with three bonds from (0, 0) to (3, 0).
  reset_intfc_for_tests();
  INTERFACE* intfc = make_interface(2);
  CURVE* c = curve_through(node_at(0, 0), node_at(3, 0), {{1, 0}, {2, 0}});
  c->last->next = c->first;  // a bond chain in a circle
  // With the back link set too, the first and last bonds agree with each other as a pair. The
  // fault then lies in the ends of the chain, which ought to be NULL.
  c->first->prev = c->last;
  std::string out;
  EXPECT_EQ(check(intfc, &out), NO);
  EXPECT_TRUE(has(out, "c->last->next != NULL\n"));
}

TEST_F(ConsistencyTest, NullSidesPassExactlyOneCheck) {
  INTERFACE* intfc = make_interface(3);
  // A fan of three triangles that is not closed has outer sides with neither a neighbour nor a
  // bond, which the check normally rejects.
  make_fan(make_surface(1, 2, NULL, NULL), 3, false);
  std::string out;
  EXPECT_EQ(check(intfc, &out), NO);
  EXPECT_TRUE(has(out, "neighbor->tri == NULL"));
  // The permission holds for a single check and is used up by it. The same unchanged fan therefore
  // gives NO, then YES without output, then NO again.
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
  // Asked before the matching triangle exists, so that the YES further down can only come from the
  // triangle inserted next.
  EXPECT_EQ(search_the_tri_in_surf(s), NO);
  TRI* t = make_tri(point3(0.50416, 0, 0), point3(0.49583, 0.00416, 0), point3(0.49583, 0, 0), NULL, NULL,
                    NULL, 0);
  // The triangle is only added to the surface's list and gets no neighbours. That is enough here,
  // since the lookups go through the list and no consistency check follows.
  insert_tri_at_tail_of_list(t, s);
  EXPECT_EQ(the_tri(t), YES);
  testing::internal::CaptureStdout();
  EXPECT_EQ(search_the_tri_in_intfc(s->interface), YES);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out, "The tri found on surface 1\n"));
  EXPECT_TRUE(has(out, "The tri is in the interface 1\n"));
  // Six corners of the octahedron plus three new points make 9: points shared by several triangles
  // are counted once, and the added triangle shares none.
  EXPECT_EQ(points_on_surface(s), 9);

  // A mutual link between sides with different end points. The mismatch must be printed twice,
  // once as seen from the triangle and once from its neighbour.
  o.tris[0]->neighbor[0] = o.tris[7];
  o.tris[7]->neighbor[0] = o.tris[0];
  testing::internal::CaptureStdout();
  EXPECT_EQ(check_tri_and_neighbor(o.tris[0]), NO);
  out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out, "Inconsistency on tri side 0: ps = "));
  EXPECT_TRUE(has(out, "Inconsistency on nbtri side 0: ps = "));
}

TEST_F(ConsistencyTest, FixedPositionLookups) {
  make_interface(3);
  // Each position is put to both lookups, the_point() with a POINT and the_pt() with bare
  // coordinates. The rows show that the two recognise different positions. The last row differs
  // from the third by less than 0.03 in each coordinate and is still refused by both.
  struct Case {
    std::vector<double> x;
    int point, pt;  ///< answers of the_point and the_pt
  } cases[] = {
      {{0.025, 0.05, 0.009}, YES, NO},
      {{7.12, 11.78, 18.0}, YES, NO},
      {{0.51207, 3.90634, 34.73385}, NO, YES},
      {{0.513022, 3.8843, 34.7356}, NO, NO},
  };
  for (auto& tc : cases) {
    POINT* p = point3(tc.x[0], tc.x[1], tc.x[2]);
    EXPECT_EQ(the_point(p), tc.point) << tc.x[0];
    EXPECT_EQ(the_pt(tc.x.data()), tc.pt) << tc.x[0];
  }
  POINT* a = point3(0, 1, 0.491666);
  POINT* b = point3(0, 1, 0.508333);
  // Direction counts: the bond from a to b is recognised, the same two points in reverse order are
  // not.
  EXPECT_EQ(the_bond(Bond(a, b)), YES);
  EXPECT_EQ(the_bond(Bond(b, a)), NO);
  // These two take no argument, and the expected answer is simply NO.
  EXPECT_EQ(the_tri_rot(), NO);
  EXPECT_EQ(the_side(), NO);
}

TEST_F(ConsistencyTest, TriangleAndBondDiagnostics) {
  INTERFACE* intfc = make_interface(3);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  Disc d = make_disc(s);
  BOND* b = d.curve->first;
  std::string out;
  testing::internal::CaptureStdout();
  // Three calls share one capture and are told apart by their labels. The first triangle has the
  // bond on a side and must stay silent, the third does not contain it, and the NULL triangle gets
  // its own message instead of being read.
  check_tri_and_bond(d.fan.tris[0], b, "here", intfc);
  check_tri_and_bond(d.fan.tris[2], b, "far", intfc);
  check_tri_and_bond(NULL, b, "none", intfc);
  check_double_cone_point(intfc);
  print_tri_coords(d.fan.tris[0]);
  out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(has(out, "here"));
  EXPECT_TRUE(has(out, "in check_tri_and_bond()\n far: bond not match tri\n"));
  EXPECT_TRUE(has(out, "in check_tri_and_bond()\n none: NULL tri\n"));
  // The start and end lines must follow each other directly, which shows that nothing was reported
  // for the sound disc.
  EXPECT_TRUE(has(out, "Start checking double cone point\nEnd checking double cone point\n"));
  // Only the first two corners of the triangle are compared, printed one per line with six
  // decimals.
  EXPECT_TRUE(has(out, "0.000000 0.000000 0.000000\n1.000000 0.000000 0.000000\n"));

  // A second fan sharing only the centre makes it a double cone point.
  TRI* t = make_tri(d.fan.centre, point3(0, 0, 1), point3(0, 1, 1), NULL, NULL, NULL, 0);
  // The new triangle uses the disc's centre POINT itself, not a second point with equal
  // coordinates, and no neighbour link joins it to the disc.
  insert_tri_at_tail_of_list(t, s);
  testing::internal::CaptureStdout();
  check_double_cone_point(intfc);
  out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out, "double cone point found:\ndouble cone point p("));

  testing::internal::CaptureStdout();
  // Only the opening line, the column heading and the closing line are compared; the rows between
  // them are left open.
  points_of_interface(intfc);
  out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out, "\nBEGIN points_of_interface() intfc = "));
  EXPECT_TRUE(
      has(out,
          "   cnt   num    bdry    x          y          z        bdry   sort  int      HSE          HS \n"));
  EXPECT_TRUE(has(out, "END points_of_interface() intfc = "));
}

TEST_F(ConsistencyTest, BlockTriangleRecordPrints) {
  make_interface(3);
  SURFACE* s = make_surface(4, 5, NULL, NULL);
  TRI* other = make_tri(point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0), NULL, NULL, NULL, 0);
  TRI* target = make_tri(point3(0.50416, 0, 0), point3(0.49583, 0.00416, 0), point3(0.49583, 0, 0), NULL,
                         NULL, NULL, 0);
  // The order of insertion fixes the printed index: other becomes i = 0 and target i = 1.
  insert_tri_at_tail_of_list(other, s);
  insert_tri_at_tail_of_list(target, s);
  // Both records start zeroed, and only the fields needed for one surface are filled in.
  BLK_INFO info{};
  info.num_surfs = 1;
  BLK_TRI blk{};
  blk.blk_info = &info;
  blk.surfs[0] = s;
  blk.first[0] = other;
  // The two triangles of the surface, starting from other. A count of 1 would leave target out of
  // the record.
  blk.num_tris[0] = 2;
  testing::internal::CaptureStdout();
  print_blk_tri(&blk);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out, "print_blk_tri()  blk_tri = "));
  EXPECT_TRUE(has(out, "num_surfs = 1  num_tris = "));
  EXPECT_TRUE(has(out, "   4 5\ni =   0\n"));
  EXPECT_TRUE(has(out, "i =   1\n"));
  testing::internal::CaptureStdout();
  find_blk_tri(&blk);
  out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out, "find_blk_tri  blk_tri = "));
  // find_blk_tri() prints only the triangle it looks for. The target has the same coordinates that
  // the_tri() accepted in the lookup test, so index 1 must appear and index 0 must not.
  EXPECT_FALSE(has(out, "i =   0\n"));
  EXPECT_TRUE(has(out, "i =   1\n"));
}

// Covers a list that is still NULL, the first and last entries, and a pointer that is not in the
// list.
TEST_F(ConsistencyTest, IndexOfPointerStopsAtTheTerminator) {
  make_interface(2);
  // The values are irrelevant. All four are 0, so a comparison by value instead of by address
  // would wrongly find absent.
  int a = 0, b = 0, c = 0, absent = 0;
  int** list = NULL;
  EXPECT_EQ(index_of_pointer(list, &a), -1);
  // Starts from NULL and appends in order, giving &a, &b, &c and the terminating NULL; hence index
  // 2 for &c.
  for (int* p : {&a, &b, &c}) add_to_pointers(p, &list);
  EXPECT_EQ(index_of_pointer(list, &a), 0);
  EXPECT_EQ(index_of_pointer(list, &c), 2);
  EXPECT_EQ(index_of_pointer(list, &absent), -1);
}

}  // namespace
