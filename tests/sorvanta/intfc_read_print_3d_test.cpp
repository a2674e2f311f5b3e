// The three-dimensional interface print and its reader: print -> read round trips of surfaces,
// curves with their bond-triangle links, nodes and components in text, binary, with printed
// addresses and with counted numbers; the exact surface and curve texts; damaged prints, which give
// a warning and NULL; the surface dialogue and the diagnostic triangle prints.
#include <gmock/gmock.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "intfc_plain_grid.h"
#include "intfc_surface_3d_support.h"
#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::RuntimeStateGuard;
using sorvanta_test::stream_contents;
using testing::HasSubstr;

// Gives the index of x in a null-terminated list, or -1 if it is absent; a NULL list counts as
// empty. Comparison is by address, so the index can stand for the element in a snapshot.
template <typename T>
int position_in(T* const* list, const T* x) {
  for (int i = 0; list != NULL && list[i] != NULL; ++i)
    if (list[i] == x) return i;
  return -1;
}

// The whole interface as plain values: elements by list position, points by coordinates and by a
// sharing number (first met in a walk over curves, then surfaces), so that equal snapshots mean equal
// structure.
struct Snapshot3d {
  // One row for each thing visited, in walking order. Rows differ in length, and a missing, extra
  // or reordered element makes two snapshots unequal.
  std::vector<std::vector<double>> values;

  explicit Snapshot3d(INTERFACE* intfc) {
    std::map<POINT*, double> sharing;
    auto point = [&](POINT* p) {
      // The size is taken before the insertion, and emplace leaves a known point alone, so the
      // first point gets 0 and a later meeting repeats its first number. Two points with equal
      // coordinates but different addresses therefore still differ.
      sharing.emplace(p, (double)sharing.size());
      values.push_back({sharing[p], Coords(p)[0], Coords(p)[1], Coords(p)[2], (double)Boundary_point(p)});
    };
    // The nodes are walked before the curves, so their points take the lowest sharing numbers.
    for (NODE** n = intfc->nodes; n && *n; ++n) {
      point((*n)->posn);
      values.push_back({(double)is_bdry(*n)});
    }
    for (CURVE** c = intfc->curves; c && *c; ++c) {
      values.push_back({(double)position_in(intfc->nodes, (*c)->start),
                        (double)position_in(intfc->nodes, (*c)->end), (double)is_bdry(*c),
                        (double)(*c)->num_points});
      for (BOND* b = (*c)->first; b != NULL; b = b->next) {
        point(b->start);
        point(b->end);
        for (BOND_TRI** bt = Bond_tris(b); bt && *bt; ++bt) {
          SURFACE* s = (*bt)->surface;
          int t = 0;
          // Counts the steps from the head of the surface's list to the linked triangle. The loop
          // has no other end, so the triangle must be in the list of the surface its link names.
          for (TRI* tt = first_tri(s); tt != (*bt)->tri; tt = tt->next) ++t;
          // The last two values tell whether the link points back to the curve and bond it was
          // reached from.
          values.push_back({(double)position_in(intfc->surfaces, s), (double)t, (double)(*bt)->orient,
                            (double)((*bt)->curve == *c), (double)((*bt)->bond == b)});
        }
      }
    }
    for (SURFACE** s = intfc->surfaces; s && *s; ++s) {
      values.push_back({(double)negative_component((*s)->hs), (double)positive_component((*s)->hs),
                        (double)Hyper_surf_index((*s)->hs), (double)Boundary(*s), (double)(*s)->num_tri});
      // The leading 1 or 2 tells positive from negative curves, so a curve that changes lists
      // changes the snapshot.
      for (CURVE** c = (*s)->pos_curves; c && *c; ++c)
        values.push_back({1, (double)position_in(intfc->curves, *c)});
      for (CURVE** c = (*s)->neg_curves; c && *c; ++c)
        values.push_back({2, (double)position_in(intfc->curves, *c)});
      // Numbering is a pass of its own, because a triangle may border one that comes later in the
      // list.
      std::map<TRI*, int> number;
      for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next)
        number.emplace(t, (int)number.size());
      for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) {
        values.push_back({(double)Boundary_tri(t), (double)(t->surf == *s)});
        for (int i = 0; i < 3; ++i) {
          point(Point_of_tri(t)[i]);
          // A side on a curve gives -1 and the curve's position, an inner side the neighbour's
          // number, and an open side -2. The negative marks cannot collide with neighbour numbers,
          // which start at 0.
          if (is_side_bdry(t, i))
            values.push_back({-1.0, (double)position_in(intfc->curves, Bond_tri_on_side(t, i)->curve)});
          else
            values.push_back({Tri_on_side(t, i) ? (double)number[Tri_on_side(t, i)] : -2.0});
        }
      }
    }
    for (int i = 0; i < 3; ++i)
      values.push_back({(double)intfc->rect_bdry_type[i][0], (double)intfc->rect_bdry_type[i][1]});
    // The stored point count is compared as it stands, so builders call reset_intfc_num_points
    // before a snapshot is taken.
    values.push_back(
        {(double)random01_seed(intfc)[0], (double)random01_seed(intfc)[1], (double)intfc->num_points});
  }
};

// The points of the two joined surfaces: a and c end the common curve, m lies between them on it,
// and b and d are the outer corners of the first and second surface.
struct Corners {
  POINT *a, *b, *c, *d, *m;
};

// Two surfaces meeting along the boundary curve a -> m -> c of two bonds: s1 (components 1, 2) on
// the side of b, positive at the curve, and s2 (components 3, 4) on the side of d, negative at it,
// whose triangles come first in the bonds' lists;
// and a closed octahedron (components 5, 6) with no curves. Coordinates that text keeps exactly.
INTERFACE* two_surfaces_and_an_octahedron(Corners* k = nullptr) {
  INTERFACE* intfc = make_interface(3);
  topological_grid(intfc) = plain_grid(0, 0, 1, 1, 4, 4);
  Corners p{point3(0, 0, 0), point3(1, 0, 0.25), point3(1, 1, 0), point3(0, 1, -0.25), point3(0.5, 0.5, 0)};
  NODE* na = make_node(p.a);
  NODE* nc = make_node(p.c);
  set_is_bdry(na);
  CURVE* curve = make_curve(COMP_NONE, COMP_NONE, na, nc);
  // The new curve has a single bond from a to c; inserting m splits it. The bonds are fetched only
  // afterwards, so b1 runs from a to m and b2 from m to c.
  insert_point_in_bond(p.m, curve->first, curve);
  set_is_bdry(curve);
  BOND* b1 = curve->first;
  BOND* b2 = curve->last;
  // Takes the point the curve really holds, so that the triangles below share it with the bonds by
  // address.
  p.m = b1->end;

  SURFACE* s1 = make_surface(1, 2, NULL, NULL);
  // Side 01 of t1 runs from a to m, the direction of the bond, and t2 does the same from m to c.
  // This makes s1 positive at the curve; t3 and t4 run against the bonds and make s2 negative.
  TRI* t1 = make_tri(p.a, p.m, p.b, NULL, NULL, NULL, 0);
  TRI* t2 = make_tri(p.m, p.c, p.b, NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t1, s1);
  insert_tri_at_tail_of_list(t2, s1);
  link_neighbor_tris(t1, t2);

  SURFACE* s2 = make_surface(3, 4, NULL, NULL);
  TRI* t3 = make_tri(p.m, p.a, p.d, NULL, NULL, NULL, 0);
  TRI* t4 = make_tri(p.c, p.m, p.d, NULL, NULL, NULL, 0);
  // t4 goes in before t3, so the triangle on the second bond is number 0 of s2 and the one on the
  // first bond is number 1. Indices and bond order thus differ, and a reader that mixes them up is
  // noticed.
  insert_tri_at_tail_of_list(t4, s2);
  insert_tri_at_tail_of_list(t3, s2);
  link_neighbor_tris(t3, t4);
  // Linked before s1's, so the bonds list s2's triangles first.
  link_tri_to_bond(NULL, t4, s2, b2, curve);
  link_tri_to_bond(NULL, t3, s2, b1, curve);
  link_tri_to_bond(NULL, t1, s1, b1, curve);
  link_tri_to_bond(NULL, t2, s1, b2, curve);
  set_is_bdry(s2);

  SURFACE* oct = make_surface(5, 6, NULL, NULL);
  // Vertices 0 and 1 are opposite in x, 2 and 3 in y, and 4 and 5 in z. Each face has an equator
  // edge on side 01 and the top or bottom as its third corner.
  POINT* v[6] = {point3(2, 0, 0),      point3(3, 0, 0),     point3(2.5, 0.5, 0),
                 point3(2.5, -0.5, 0), point3(2.5, 0, 0.5), point3(2.5, 0, -0.5)};
  // Two faces on a common edge run through it in opposite directions: face 0 has 0 to 3 and face 4
  // has 3 to 0.
  const int faces[8][3] = {{0, 3, 4}, {3, 1, 4}, {1, 2, 4}, {2, 0, 4},
                           {3, 0, 5}, {1, 3, 5}, {2, 1, 5}, {0, 2, 5}};
  std::vector<TRI*> tris;
  for (const auto& f : faces) {
    tris.push_back(make_tri(v[f[0]], v[f[1]], v[f[2]], NULL, NULL, NULL, 0));
    insert_tri_at_tail_of_list(tris.back(), oct);
  }
  // Each pair of faces is offered for linking, although only 12 of the 28 pairs share an edge; the
  // others must stay unlinked.
  for (size_t i = 0; i < tris.size(); ++i)
    for (size_t j = i + 1; j < tris.size(); ++j) link_neighbor_tris(tris[i], tris[j]);

  // Distinct boundary types and a distinct seed word let the snapshot show whether the reader
  // restores them.
  intfc->rect_bdry_type[0][0] = SUBDOMAIN_BOUNDARY;
  intfc->rect_bdry_type[2][1] = REFLECTION_BOUNDARY;
  random01_seed(intfc)[0] = 0x4321;
  reset_intfc_num_points(intfc);
  if (k != nullptr) *k = p;
  return intfc;
}

class ReadPrint3d : public IntfcTest {
 protected:
  // Expects a stream holding a complete print, at whatever position writing left it. The rewind
  // must come before determine_io_type, which has to see the stream's beginning to settle the
  // format for the reader. The result is NULL if the print is damaged.
  INTERFACE* read_back(FILE* file) {
    std::rewind(file);
    IO_TYPE io;
    determine_io_type(file, &io);
    int grids_read = -1;
    return read_print_interface(nullptr, &io, NO, &grids_read);
  }

  // Prints to a temporary stream in the current output mode and with the current debug keys, so a
  // test sets these before calling.
  std::string print_of(INTERFACE* intfc) {
    FILE* file = std::tmpfile();
    fprint_interface(file, intfc);
    std::string text = stream_contents(file);
    Fclose(file);
    return text;
  }

  // Reads `text` back with standard output captured into *out.
  INTERFACE* read_text(const std::string& text, std::string* out) {
    FILE* in = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), in);
    testing::internal::CaptureStdout();
    INTERFACE* intfc = read_back(in);
    *out = testing::internal::GetCapturedStdout();
    Fclose(in);
    return intfc;
  }

  void SetUp() override {
    IntfcTest::SetUp();
    // The tests start from text output; a test that wants binary switches it on around its print.
    set_binary_output(NO);
  }

  // As a member it is constructed before SetUp changes the output mode, and it lives until the
  // test has finished.
  RuntimeStateGuard guard_;
};

TEST_F(ReadPrint3d, RoundTripsInTextBinaryWithAddressesAndWithNumbers) {
  struct Case {
    const char* name;
    int binary;
    const char* debug_key;
  } cases[] = {{"text", NO, nullptr},
               {"binary", YES, nullptr},
               {"addresses", NO, "addresses"},
               {"numbers", NO, "numbers"},
               {"binary numbers", YES, "numbers"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Interfaces and debug keys of the previous case are dropped first, so each case builds and
    // prints under its own key alone.
    reset_intfc_for_tests();
    unset_debug();
    if (c.debug_key != nullptr) {
      init_debug(1);
      add_to_debug(c.debug_key);
    }
    INTERFACE* original = two_surfaces_and_an_octahedron();
    // Taken before printing, so the copy is compared with the interface as it was built.
    Snapshot3d before(original);
    FILE* file = std::tmpfile();
    set_binary_output(c.binary);
    // The machine parameters come first in the stream, ahead of the interface, where read_back
    // begins its format check.
    print_machine_parameters(file);
    fprint_interface(file, original);
    // Only the print is made in the case's mode; the reader must learn the format from the stream,
    // not from this switch.
    set_binary_output(NO);
    testing::internal::CaptureStdout();
    INTERFACE* copy = read_back(file);
    std::string out = testing::internal::GetCapturedStdout();
    Fclose(file);
    ASSERT_NE(copy, nullptr) << out;
    // A successful read leaves the new interface as the current one.
    EXPECT_EQ(current_interface(), copy);
    EXPECT_EQ(Snapshot3d(copy).values, before.values);
    // The print leaves no triangle numbers behind.
    for (SURFACE** s = original->surfaces; *s; ++s)
      for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) EXPECT_EQ(Tri_index(t), 0);
  }
  unset_debug();
}

// An octahedron cut along its equator, a closed curve of four bonds, into an upper surface, positive
// at the curve, and a lower one, negative at it: a closed, consistent interface.
INTERFACE* cut_octahedron() {
  INTERFACE* intfc = make_interface(3);
  POINT* v[6] = {point3(2, 0, 0),      point3(3, 0, 0),     point3(2.5, 0.5, 0),
                 point3(2.5, -0.5, 0), point3(2.5, 0, 0.5), point3(2.5, 0, -0.5)};
  NODE* n = make_node(v[0]);
  // One node is both start and end, which closes the curve.
  CURVE* equator = make_curve(COMP_NONE, COMP_NONE, n, n);
  // Each insertion splits the last bond, so the points line up in the order given: the single bond
  // from 0 to 0 becomes 0-3, 3-1, 1-2 and 2-0.
  for (int k : {3, 1, 2}) insert_point_in_bond(v[k], equator->last, equator);
  // Face i of either half lies on bond i. The upper faces follow the bond's direction and the
  // lower ones run against it, which gives the two surfaces opposite orientations at the curve.
  const int upper[4][3] = {{0, 3, 4}, {3, 1, 4}, {1, 2, 4}, {2, 0, 4}};
  const int lower[4][3] = {{3, 0, 5}, {1, 3, 5}, {2, 1, 5}, {0, 2, 5}};
  for (const auto* faces : {upper, lower}) {
    SURFACE* s = make_surface(1, 2, NULL, NULL);
    std::vector<TRI*> tris;
    for (int i = 0; i < 4; ++i) {
      tris.push_back(make_tri(v[faces[i][0]], v[faces[i][1]], v[faces[i][2]], NULL, NULL, NULL, 0));
      insert_tri_at_tail_of_list(tris.back(), s);
    }
    // The modulo links the last face with the first and closes the ring around the top or bottom
    // vertex.
    for (int i = 0; i < 4; ++i) link_neighbor_tris(tris[i], tris[(i + 1) % 4]);
    BOND* b = equator->first;
    for (int i = 0; i < 4; ++i, b = b->next) link_tri_to_bond(NULL, tris[i], s, b, equator);
  }
  reset_intfc_num_points(intfc);
  return intfc;
}

TEST_F(ReadPrint3d, ReadBackPassesTheConsistencyCheckUnderRestart) {
  INTERFACE* original = cut_octahedron();
  testing::internal::CaptureStdout();
  // The original is checked first; otherwise a failed check after reading could come from the
  // construction and not from the reader.
  int consistent = consistent_interface(original);
  std::string check = testing::internal::GetCapturedStdout();
  ASSERT_EQ(consistent, YES) << check;
  Snapshot3d before(original);
  init_debug(1);
  // With this key the reader reports the interface it has read and runs the consistency check on
  // it.
  add_to_debug("restart");
  std::string out;
  INTERFACE* copy = read_text(print_of(original), &out);
  unset_debug();
  ASSERT_NE(copy, nullptr) << out;
  EXPECT_THAT(out, HasSubstr("Interface read by read_print_interface()\n"));
  EXPECT_THAT(out, HasSubstr("checking consistency of read interface\ninterface is consistent\n"));
  EXPECT_EQ(Snapshot3d(copy).values, before.values);
}

TEST_F(ReadPrint3d, ReadBackSharesCurvePointsBetweenSurfaces) {
  INTERFACE* original = two_surfaces_and_an_octahedron();
  std::string out;
  INTERFACE* copy = read_text(print_of(original), &out);
  ASSERT_NE(copy, nullptr) << out;
  CURVE* c = copy->curves[0];
  SURFACE* s1 = copy->surfaces[0];
  SURFACE* s2 = copy->surfaces[1];
  POINT* m = c->first->end;
  // Compares addresses, not coordinates. m is vertex 1 of t1 = (a, m, b) and of t4 = (c, m, d),
  // the first triangles of their surfaces, and vertex 0 of t3 = (m, a, d), the last of s2.
  EXPECT_EQ(Point_of_tri(first_tri(s1))[1], m);
  EXPECT_EQ(Point_of_tri(first_tri(s2))[1], m);
  EXPECT_EQ(Point_of_tri(last_tri(s2))[0], m);
  ASSERT_EQ(size_of_pointers(Bond_tris(c->first)), 2);
  // The order of the links on a bond survives the reading: s2 was linked first and stays first,
  // although s1 is the earlier surface.
  EXPECT_EQ(Bond_tris(c->first)[0]->surface, s2);
  EXPECT_EQ(Bond_tris(c->first)[0]->orient, NEGATIVE_ORIENTATION);
  EXPECT_EQ(Bond_tris(c->first)[1]->orient, POSITIVE_ORIENTATION);
  EXPECT_EQ(position_in(c->pos_surfaces, s1), 0);
  EXPECT_EQ(position_in(c->neg_surfaces, s2), 0);
  EXPECT_EQ(copy->num_points, original->num_points);
  // The node and the first bond must hold the same point, not two equal ones.
  EXPECT_EQ(c->start->posn, c->first->start);
}

TEST_F(ReadPrint3d, SurfaceAndCurveTextsAreExact) {
  init_debug(1);
  // Counted numbers replace addresses in the print, so the expected text is the same in every run.
  add_to_debug("numbers");
  INTERFACE* intfc = two_surfaces_and_an_octahedron();
  std::string text = print_of(intfc);
  EXPECT_THAT(text, HasSubstr("Interface 1 Dimension 3 Remap Geometry"));
  EXPECT_THAT(text, HasSubstr("3 Surfaces:\n"));
  // The surfaces at the curve appear in the order of the bonds' links, hence 2 before 1.
  EXPECT_THAT(text,
              HasSubstr("\tBoundary Status:   Boundary Curve\n\tStart Node = 1          End Node = 2       \n"
                        "\t2 Surfaces at Curve-> 2 1 \n\t1 Pos_surfaces->  1 \n\t1 Neg_surfaces->  2 \n"
                        "\tEnd Bounding Surface Data\n\t3 Points on Curve\n"));
  // Each row gives a bond's triangles as indices within their surfaces, with columns in the order
  // of the links. Bond 1 has triangle 1 of surface 2 and triangle 0 of surface 1; bond 2 has them
  // the other way round.
  EXPECT_THAT(text, HasSubstr("\n\tOrdered tri indices\nBond       btri[0]   btri[1]   \n"
                              "1          1          0          \n2          0          1          \n\n"));
  // Triangle 0 of surface 2 is t4 = (c, m, d): side 01 lies on bond 2, side 12 borders triangle 1
  // through m and d, and the side from d back to c is open.
  EXPECT_THAT(text,
              HasSubstr("\tSurface 2:\n\tHypersurface of surface = 2\n\tHypersurface index = 2\n"
                        "\tPositive Component = 4      Negative Component = 3       Boundary Surface\n\n"
                        "\t0 Positively Oriented Bounding Curves : \n"
                        "\t1 Negatively Oriented Bounding Curves : 1 \n\n"
                        "\t4 Points on Surface\n\t2 Triangles on Surface\n"
                        "\tTri 0 Borders Bond01 2 Tri12 1 Tri20 NULL Boundary 1\n"
                        "\tPoints - Indices 0    1    2    Positions 1                        1   "));
  // Face 0 of the octahedron meets face 4 below the equator and faces 1 and 3 beside it.
  EXPECT_THAT(text, HasSubstr("\t6 Points on Surface\n\t8 Triangles on Surface\n"
                              "\tTri 0 Borders Tri01 4 Tri12 1 Tri20 3 Boundary 0\n"));
  unset_debug();
}

TEST_F(ReadPrint3d, DamagedPrintsGiveAWarningAndNull) {
  init_debug(1);
  // The replacements look for exact text, so the good print is made with counted numbers; the key
  // is cleared again before the damaged texts are read.
  add_to_debug("numbers");
  INTERFACE* original = two_surfaces_and_an_octahedron();
  const std::string good = print_of(original);
  unset_debug();
  // Changes the first occurrence only. Text that is not found fails the test, so a case cannot
  // pass unnoticed with an undamaged print.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) t.replace(at, from.size(), to);
    return t;
  };
  // The bad numbers break definite limits. Triangle 3 of the octahedron has vertices 4, 0, 2 out
  // of indices 0 to 5, so 9 is too large and a second 4 repeats a vertex. With eight triangles,
  // neighbour 8 is the first invalid index, and surface 2 has no triangle 7. The cut before
  // triangle 5 falls inside the octahedron, the only surface with that many.
  struct Case {
    const char* name;
    std::string text;
    const char* warning;
  } cases[] = {
      {"surface count", replaced("2 Surfaces at Curve->", "x Surfaces at Curve->"), "can't read num_surfs"},
      {"short surface list", replaced("Curve-> 2 1 \n", "Curve-> 2 \n"), "can't read num_psurfs"},
      {"no tri table", replaced("Ordered tri indices", "Unordered"), "can't read the ordered tri indices"},
      {"tri count", replaced("8 Triangles on Surface", "x Triangles on Surface"),
       "can't read the numbers of points and tris"},
      {"vertex index", replaced("Indices 4    0    2", "Indices 4    0    9"), "improper tri vertex index"},
      {"repeated vertex", replaced("Indices 4    0    2", "Indices 4    4    2"),
       "improper tri vertex index"},
      {"neighbour", replaced("Tri01 4 Tri12 1 Tri20 3", "Tri01 8 Tri12 1 Tri20 3"), "improper tri neighbour"},
      {"tri on bond", replaced("1          1          0   ", "1          7          0   "),
       "tri on curve bond out of range"},
      // One triangle of s1, then of s2, given to both bonds: linking it to the second moves its
      // vertices off the first, and the surface's other triangle keeps a bond side without a link.
      {"one tri on two bonds", replaced("2          0          1   ", "2          0          0   "),
       "WARNING in read_print_surface(), inconsistent tris on curve bonds"},
      {"one tri on two bonds first", replaced("1          1          0   ", "1          0          0   "),
       "WARNING in read_print_surface(), inconsistent tris on curve bonds"},
      {"truncated tris", good.substr(0, good.rfind("\tTri 5 Borders")), "can't read a tri"},
      {"no end of surfaces", replaced("End Surfaces", "End"), "can't find End Surfaces"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    EXPECT_EQ(read_text(c.text, &out), nullptr);
    EXPECT_THAT(out, HasSubstr(c.warning));
    // A failed read must make the interface that was current before it current again.
    EXPECT_EQ(current_interface(), original);
  }
}

TEST_F(ReadPrint3d, SurfaceNamingAnUnreadCurveEndsTheRun) {
  std::string text = print_of(two_surfaces_and_an_octahedron());
  size_t at = text.find("1 Negatively Oriented Bounding Curves : ");
  // Overwrites the first character after the colon, the number of the bounding curve. The print
  // holds one curve, so 9 names none that was read.
  text.replace(text.find(": ", at) + 2, 1, "9");
  // This inconsistency ends the process instead of returning NULL, so the reading takes place in
  // the death test's child.
  EXPECT_DEATH(
      {
        sorvanta_test::stdout_to_stderr();
        FILE* in = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), in);
        read_back(in);
      },
      "ERROR in read_print_surface\\(\\), inconsistent neg curve list");
}

TEST_F(ReadPrint3d, ASurfaceWithoutTrianglesReadsBackWithAWarning) {
  make_interface(3);
  make_surface(1, 2, NULL, NULL);
  std::string out;
  INTERFACE* copy = read_text(print_of(current_interface()), &out);
  // An empty surface is only warned about: the interface is still returned and the surface keeps
  // its components.
  ASSERT_NE(copy, nullptr) << out;
  EXPECT_THAT(out, HasSubstr("WARNING in read_print_surface(), no tris on surface"));
  ASSERT_EQ(size_of_pointers(copy->surfaces), 1);
  EXPECT_EQ(positive_component(copy->surfaces[0]->hs), 2);
}

TEST_F(ReadPrint3d, CurveWithoutSurfacesReadsBack) {
  INTERFACE* intfc = make_interface(3);
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(point3(0, 0, 0)), make_node(point3(1, 2, 3)));
  insert_point_in_bond(point3(0.5, 0.5, 0.5), c->first, c);
  // Brings the point count up to date after the insertion, since the snapshot compares it.
  reset_intfc_num_points(intfc);
  Snapshot3d before(intfc);
  std::string text = print_of(intfc);
  EXPECT_THAT(text, HasSubstr("\t0 Surfaces at Curve-> NULL\n\t0 Pos_surfaces->  NULL\n"));
  std::string out;
  INTERFACE* copy = read_text(text, &out);
  ASSERT_NE(copy, nullptr) << out;
  EXPECT_EQ(Snapshot3d(copy).values, before.values);
}

TEST_F(ReadPrint3d, SurfaceEnteredByHand) {
  suppress_prompts = YES;
  // The answers build two nodes, a curve from node 1 to node 2 and one surface. That surface gets
  // components 5 and 6, then one positive and one negative curve, and both times curve 1 is named.
  sorvanta_test::StdinFeed input("3\n2\n0 0 0\n1 0 0\n1\n1 2\n0\n1\n5 6\n1 1\n1\n1\n");
  testing::internal::CaptureStdout();
  INTERFACE* intfc = read_interface();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr("Enter Pos Neg Components of Surface 1: "));
  EXPECT_THAT(out, HasSubstr("Enter Curve Number for Neg Curve: "));
  ASSERT_EQ(size_of_pointers(intfc->surfaces), 1);
  SURFACE* s = intfc->surfaces[0];
  // The dialogue asks for the positive component first, the reverse of the argument order of
  // make_surface.
  EXPECT_EQ(positive_component(s->hs), 5);
  EXPECT_EQ(negative_component(s->hs), 6);
  int orient = 0;
  EXPECT_EQ(curve_is_in_surface_bdry(s, intfc->curves[0], &orient), YES);
  // The same curve may bound the surface on both sides, so it has to appear in both lists.
  EXPECT_EQ(size_of_pointers(s->pos_curves), 1);
  EXPECT_EQ(size_of_pointers(s->neg_curves), 1);
}

TEST_F(ReadPrint3d, SurfaceNamingAMissingCurveEndsTheDialogue) {
  suppress_prompts = YES;
  // The answers give no nodes and no curves, then a surface with one positive curve, number 4. No
  // such curve exists, so reading the surface fails and ends the run.
  EXPECT_DEATH(
      {
        sorvanta_test::StdinFeed input("3\n0\n0\n1\n5 6\n1 0\n4\n");
        sorvanta_test::stdout_to_stderr();
        read_interface();
      },
      "ERROR in read_interface\\(\\), read_surface\\(infc,i\\) failed");
}

TEST_F(ReadPrint3d, DiagnosticTrianglePrints) {
  init_debug(1);
  add_to_debug("numbers");
  INTERFACE* intfc = two_surfaces_and_an_octahedron();
  SURFACE* s1 = intfc->surfaces[0];
  testing::internal::CaptureStdout();
  // The triangle is t1 = (a, m, b), with corners (0, 0, 0), (0.5, 0.5, 0) and (1, 0, 0.25).
  print_tri(first_tri(s1), intfc);
  print_tri(NULL, intfc);
  print_tris_on_surface(s1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(
      out,
      HasSubstr(
          "Tri = 1\np0: (                        0                        0                        0 ) "));
  EXPECT_THAT(out, HasSubstr("Tri = 1 Bond01 = 1 Tri12  = 2 Tri20  =       NULL\n"));
  EXPECT_THAT(out, HasSubstr("Boundary =  1 bdry12 = YES bdry23 =  NO bdry31 =  NO\n"));
  // The normal is the cross product of m - a and b - a, not scaled to unit length: (0.5, 0.5, 0) x
  // (1, 0, 0.25) = (0.125, -0.125, -0.5).
  EXPECT_THAT(
      out,
      HasSubstr("Normal = (                    0.125                   -0.125                     -0.5 ) "
                "Surface_of_tri = 1\n\n"));
  // Side 2 leads from b back to a, which gives (-1, 0, -0.25).
  EXPECT_THAT(out, HasSubstr("side_vector2 = (                      -1                        0              "
                             "      -0.25), len ="));
  EXPECT_THAT(out, HasSubstr("\nSIDE01 bond 1\n"));
  EXPECT_THAT(out, HasSubstr("NULL Triangle\n"));
  EXPECT_THAT(out,
              HasSubstr("\n\nPrint the triangles on surface (1)\nThere are 2 triangles on the surface\n\n"));
  EXPECT_THAT(out, testing::EndsWith("END\n"));
  unset_debug();
}

TEST_F(ReadPrint3d, CrossingPrintShowsItsTriangleNeighboursAndTheRingAtAVertex) {
  init_debug(1);
  add_to_debug("numbers");
  INTERFACE* intfc = two_surfaces_and_an_octahedron();
  SURFACE* oct = intfc->surfaces[2];
  TRI* t = first_tri(oct);
  // Value initialization clears the fields that are not set below, so the print finds no stray
  // pointers.
  CRXING cr = CRXING();
  cr.hs = oct->hs;
  // Vertex 2 of the first face is the top of the octahedron, where four faces meet.
  cr.pt = Point_of_tri(t)[2];
  cr.tri = t;
  testing::internal::CaptureStdout();
  print_crxings(&cr, NO);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr("cr->tri = "));
  // The four triangles of the joined surfaces were made first and count as 1 to 4, so the
  // octahedron's faces are 5 to 12. Face 0 is 5, and its neighbours, faces 4, 1 and 3, are 9, 6
  // and 8.
  EXPECT_THAT(out, HasSubstr("Tri on side 01\nTri = 9\n"));
  EXPECT_THAT(out, HasSubstr("Tri on side 12\nTri = 6\n"));
  EXPECT_THAT(out, HasSubstr("Tri on side 20\nTri = 8\n"));
  // The ring around the top has four triangles, counted from 0, so the print must reach 3 and stop
  // before 4.
  EXPECT_THAT(out, HasSubstr("Triangle 3 at cr\nTri = "));
  EXPECT_THAT(out, testing::Not(HasSubstr("Triangle 4 at cr")));
  unset_debug();
}

}  // namespace
