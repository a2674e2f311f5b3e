// Boundary surfaces on the faces of the computational box: which sides get a face, the corner nodes
// and edge curves the faces share, their side codes and orientations, the triangulated faces and the
// subdomain curves that close the borders next to sides without a face.
#include <cmath>
#include <cstring>
#include <vector>

#include "intfc_surface_3d_support.h"
#include "sorvanta_test_support.h"

namespace {

const int U = UNKNOWN_BOUNDARY_TYPE;  // a side that gets a face
// A side that gets no face.
const int S = SUBDOMAIN_BOUNDARY;

// Fixture holding an empty interface. A test sets the six side types first, then builds the faces,
// because the builder reads the types from the interface.
class BoxSurfaces : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    intfc = make_interface(3);
    // Differs from the component 1 passed to i_set_boundary3d below, so a 7 on a face can only
    // have come from this default.
    intfc->default_comp = 7;
  }
  // A unit-cube grid of 4 cells a side with the given lower and upper buffer widths.
  static RECT_GRID grid(const int* lbuf = nullptr, const int* ubuf = nullptr) {
    // Cells are 0.25 wide, and a null width array means no buffer cells. The const_casts are
    // needed only because set_rect_grid takes non-const pointers.
    REMAP_INFO remap;
    set_remap(3, IDENTITY_REMAP, &remap);
    double L[3] = {0, 0, 0}, Up[3] = {1, 1, 1};
    int gmax[3] = {4, 4, 4};
    RECT_GRID gr;
    set_rect_grid(L, Up, L, Up, const_cast<int*>(lbuf), const_cast<int*>(ubuf), gmax, 3, &remap, &gr);
    return gr;
  }
  void set_types(const int (&t)[6]) {
    // The six entries run x lower, x upper, y lower, y upper, z lower, z upper: f / 2 is the axis
    // and f % 2 the side.
    for (int f = 0; f < 6; ++f) intfc->rect_bdry_type[f / 2][f % 2] = t[f];
  }
  SURFACE* face(int index) const {
    // Gives nullptr when no surface has the index, and also when the interface has no surface
    // list, so tests can ask for a face that should be absent.
    for (SURFACE** s = intfc->surfaces; s != NULL && *s != NULL; ++s)
      if (Hyper_surf_index((*s)->hs) == index) return *s;
    return nullptr;
  }
  NODE* node_at(double x, double y, double z) const {
    for (NODE** n = intfc->nodes; n != NULL && *n != NULL; ++n) {
      // The comparison is exact, so a node is found only if its coordinates are precisely those of
      // the box corner.
      const double* c = Coords((*n)->posn);
      if (c[0] == x && c[1] == y && c[2] == z) return *n;
    }
    return nullptr;
  }
  INTERFACE* intfc = nullptr;
};

double area(SURFACE* s) {
  double a = 0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) {
    const double *p = Coords(Point_of_tri(t)[0]), *q = Coords(Point_of_tri(t)[1]),
                 *r = Coords(Point_of_tri(t)[2]);
    double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]}, v[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
    // Half the length of the cross product of two sides is the triangle's area; being unsigned,
    // the sum does not depend on orientation.
    double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    a += 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  }
  return a;
}

bool no_null_side(SURFACE* s) {
  // An empty slot would mean an open border, with neither a neighbour nor a curve recorded there.
  // A surface without triangles passes.
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k)
      if (t->neighbor[k] == NULL) return false;
  return true;
}

// Every vertex of the face surface with index 100 + 2d + s lies in the plane x_d = value.
bool in_plane(SURFACE* surf, int d, double value) {
  // Exact equality is intended: the vertices must sit on the plane, not near it. A surface without
  // triangles passes here too.
  for (TRI* t = first_tri(surf); !at_end_of_tri_list(t, surf); t = t->next)
    for (int k = 0; k < 3; ++k)
      if (Coords(Point_of_tri(t)[k])[d] != value) return false;
  return true;
}

TEST_F(BoxSurfaces, NoBuiltSideAddsNothing) {
  RECT_GRID gr = grid();
  // A mixed-type side is harmless here because no face is built; beside a face and without a
  // buffer it stops the run, as a later test shows.
  set_types({S, REFLECTION_BOUNDARY, MIXED_TYPE_BOUNDARY, OPEN_BOUNDARY, S, S});
  EXPECT_EQ(make_bdry_surfaces(intfc, &gr), YES);
  EXPECT_EQ(intfc->surfaces, nullptr);
  EXPECT_EQ(intfc->curves, nullptr);
  EXPECT_EQ(intfc->nodes, nullptr);
}

TEST_F(BoxSurfaces, SixFacesShareCornersAndEdges) {
  RECT_GRID gr = grid();
  set_types({U, U, U, U, U, U});
  ASSERT_EQ(make_bdry_surfaces(intfc, &gr), YES);
  ASSERT_EQ(size_of_pointers(intfc->surfaces), 6);
  // Entry f belongs to face 100 + f, in the order of set_types. Each value is 63 with one bit
  // cleared, a different bit for each face.
  const unsigned bits[6] = {61, 62, 55, 59, 31, 47};
  for (int f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    SURFACE* s = face(100 + f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Boundary(s), bits[f]);
    EXPECT_EQ(negative_component(s->hs), exterior_component(intfc));
    // The builder leaves the inner side unset; i_set_boundary3d fills it in afterwards.
    EXPECT_EQ(positive_component(s->hs), COMP_NONE);
    EXPECT_TRUE(in_plane(s, f / 2, f % 2));
    EXPECT_NEAR(area(s), 1.0, 1e-12);
    EXPECT_TRUE(no_null_side(s));
    // Four borders on each of six faces, with every edge shared by two, give the 24 / 2 = 12
    // curves counted below.
    EXPECT_EQ(size_of_pointers(s->pos_curves) + size_of_pointers(s->neg_curves), 4);
  }
  EXPECT_EQ(size_of_pointers(intfc->nodes), 8);
  ASSERT_NE(node_at(0, 0, 0), nullptr);
  EXPECT_EQ(Boundary(node_at(0, 0, 0)), 21);
  ASSERT_NE(node_at(1, 1, 1), nullptr);
  EXPECT_EQ(Boundary(node_at(1, 1, 1)), 42);
  ASSERT_EQ(size_of_pointers(intfc->curves), 12);
  for (CURVE** c = intfc->curves; *c != NULL; ++c) {
    // Each edge runs with the border of one face and against that of the other, as it must if
    // neighbouring faces are consistently oriented.
    EXPECT_EQ(size_of_pointers((*c)->pos_surfaces), 1);
    EXPECT_EQ(size_of_pointers((*c)->neg_surfaces), 1);
    EXPECT_NE((*c)->start, (*c)->end);
  }
  // The x lower / y lower edge runs along z at x = y = 0.
  NODE *a = node_at(0, 0, 0), *b = node_at(0, 0, 1);
  // The edge is accepted in either direction; its direction is checked separately in
  // SharedEdgeRunsDownFromTheXLowerFace.
  CURVE* xy = nullptr;
  for (CURVE** c = intfc->curves; *c != NULL; ++c)
    if (((*c)->start == a && (*c)->end == b) || ((*c)->start == b && (*c)->end == a)) xy = *c;
  ASSERT_NE(xy, nullptr);
  EXPECT_EQ(Boundary(xy), 5);
  EXPECT_EQ(consistent_interface(intfc), YES);
}

TEST_F(BoxSurfaces, BoundarySetUpGivesTheSixFacesTheirComponents) {
  RECT_GRID gr = grid();
  set_types({U, U, U, U, U, U});
  ASSERT_EQ(i_set_boundary3d(intfc, &gr, 1, 0.001), YES);
  ASSERT_EQ(size_of_pointers(intfc->surfaces), 6);
  for (SURFACE** s = intfc->surfaces; *s != NULL; ++s) {
    EXPECT_EQ(negative_component((*s)->hs), exterior_component(intfc));
    // The inner component is the interface's default 7, not the 1 passed in the call.
    EXPECT_EQ(positive_component((*s)->hs), 7);
  }
  EXPECT_EQ(consistent_interface(intfc), YES);
}

TEST_F(BoxSurfaces, LoneFaceIsClosedBySubdomainCurves) {
  RECT_GRID gr = grid();
  set_types({S, S, S, S, U, S});
  ASSERT_EQ(make_bdry_surfaces(intfc, &gr), YES);
  ASSERT_EQ(size_of_pointers(intfc->surfaces), 1);
  SURFACE* s = face(104);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Boundary(s), 31u);
  EXPECT_TRUE(in_plane(s, 2, 0.0));
  // It reaches the construction grid's bounds, half a cell outside the box in x and y.
  EXPECT_NEAR(area(s), 1.25 * 1.25, 1e-12);
  // With no adjoining face there is no shared corner, so the border is one closed curve whose only
  // node is both its start and its end.
  EXPECT_EQ(node_at(0, 0, 0), nullptr);
  ASSERT_EQ(size_of_pointers(intfc->curves), 1);
  CURVE* c = intfc->curves[0];
  EXPECT_EQ(c->start, c->end);
  EXPECT_EQ(size_of_pointers(intfc->nodes), 1);
  EXPECT_TRUE(no_null_side(s));
  EXPECT_EQ(consistent_interface(intfc), YES);
}

TEST_F(BoxSurfaces, SharedEdgeRunsDownFromTheXLowerFace) {
  RECT_GRID gr = grid();
  set_types({U, S, U, S, S, S});
  ASSERT_EQ(make_bdry_surfaces(intfc, &gr), YES);
  SURFACE *x = face(100), *y = face(102);
  ASSERT_NE(x, nullptr);
  ASSERT_NE(y, nullptr);
  CURVE* edge = nullptr;
  // 5 is the code the six-face test expects of the edge at x = y = 0.
  for (CURVE** c = intfc->curves; *c != NULL; ++c)
    if (Boundary(*c) == 5) edge = *c;
  ASSERT_NE(edge, nullptr);
  EXPECT_GT(Coords(edge->start->posn)[2], Coords(edge->end->posn)[2]);
  // The link is checked from both ends, in the surfaces' curve lists and in the curve's surface
  // lists, since the two are stored separately.
  EXPECT_TRUE(pointer_is_in_array(edge, x->pos_curves));
  EXPECT_TRUE(pointer_is_in_array(edge, y->neg_curves));
  EXPECT_TRUE(pointer_is_in_array(x, edge->pos_surfaces));
  EXPECT_TRUE(pointer_is_in_array(y, edge->neg_surfaces));
  EXPECT_TRUE(no_null_side(x));
  EXPECT_TRUE(no_null_side(y));
  EXPECT_EQ(consistent_interface(intfc), YES);
}

TEST_F(BoxSurfaces, BufferedFaceWithoutTrisIsDeleted) {
  // Two buffer cells below z lower leave that face without triangles although its type asks for
  // one; the unbuffered y lower face must survive its removal.
  int lbuf[3] = {0, 0, 2}, ubuf[3] = {0, 0, 0};
  RECT_GRID gr = grid(lbuf, ubuf);
  set_types({S, S, U, S, U, S});
  ASSERT_EQ(make_bdry_surfaces(intfc, &gr), YES);
  ASSERT_EQ(size_of_pointers(intfc->surfaces), 1);
  EXPECT_NE(face(102), nullptr);
  EXPECT_EQ(face(104), nullptr);
  EXPECT_TRUE(no_null_side(face(102)));
  EXPECT_EQ(consistent_interface(intfc), YES);
}

TEST_F(BoxSurfaces, TwoCallsOnOneGridAgreeAndLeaveItUnchanged) {
  int lbuf[3] = {1, 0, 0}, ubuf[3] = {0, 2, 0};
  RECT_GRID gr = grid(lbuf, ubuf);
  // Faces may be built on a grid reaching past the box, so this copy is kept to show that the
  // caller's bounds are not widened with it.
  RECT_GRID before = gr;
  set_types({S, U, S, U, U, S});
  std::vector<double> areas[2];
  for (int call = 0; call < 2; ++call) {
    INTERFACE* in = make_interface(3);
    // Each call gets a fresh interface, which must be given the same side types before building.
    for (int f = 0; f < 6; ++f) in->rect_bdry_type[f / 2][f % 2] = intfc->rect_bdry_type[f / 2][f % 2];
    ASSERT_EQ(make_bdry_surfaces(in, &gr), YES);
    for (SURFACE** s = in->surfaces; s != NULL && *s != NULL; ++s) areas[call].push_back(area(*s));
    EXPECT_EQ(consistent_interface(in), YES);
  }
  EXPECT_EQ(areas[0].size(), 2u);  // the buffered y upper face has no tris
  // The areas are compared for exact equality, so the second call must repeat the arithmetic of
  // the first.
  EXPECT_EQ(areas[0], areas[1]);
  EXPECT_EQ(std::memcmp(before.VL, gr.VL, sizeof gr.VL), 0);
  EXPECT_EQ(std::memcmp(before.VU, gr.VU, sizeof gr.VU), 0);
}

TEST_F(BoxSurfaces, UnbufferedMixedSideBesideFacesStopsTheRun) {
  RECT_GRID gr = grid();
  set_types({U, S, MIXED_TYPE_BOUNDARY, S, S, S});
  // The statement runs in a child process, and the matcher reads only stderr, so the message
  // printed to stdout has to be redirected before the call.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        make_bdry_surfaces(intfc, &gr);
      },
      testing::ExitedWithCode(255), "ERROR in make_bdry_surfaces\\(\\), an unbuffered mixed-type side");
}

TEST_F(BoxSurfaces, PromptChoosesTheSidesAndWidensTheOthers) {
  RECT_GRID gr = grid();
  // One line for each side, in the order of set_types. Yes, y and a 401-character line starting
  // with Y all build a face; no, n and x do not.
  std::string answers = "Yes\ny\nno\nx\nY" + std::string(400, 'x') + "\nn\n";
  int result;
  {
    // The feed has to be in place before the prompt reads its first answer, and it goes out of
    // scope before the results are checked.
    sorvanta_test::StdinFeed feed(answers);
    testing::internal::CaptureStdout();
    result = prompt_make_bdry_surfaces(intfc, &gr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Enter yes to make boundary surface on the upper side of Z-direction: "),
              std::string::npos);
  }
  EXPECT_EQ(result, YES);
  const int want[6] = {U, U, S, S, U, S};
  for (int f = 0; f < 6; ++f) EXPECT_EQ(intfc->rect_bdry_type[f / 2][f % 2], want[f]) << f;
  // Each refused side gets two buffer cells, while z lower, which was accepted, keeps none.
  EXPECT_EQ(gr.lbuf[1], 2);
  EXPECT_EQ(gr.ubuf[1], 2);
  EXPECT_EQ(gr.lbuf[2], 0);
  EXPECT_EQ(gr.ubuf[2], 2);
  // Two cells of 0.25 move the bounds by 0.5: the lower y bound from 0 to -0.5 and the upper z
  // bound from 1 to 1.5.
  EXPECT_DOUBLE_EQ(gr.VL[1], -0.5);
  EXPECT_DOUBLE_EQ(gr.VU[2], 1.5);
  EXPECT_EQ(size_of_pointers(intfc->surfaces), 3);
  EXPECT_NE(face(100), nullptr);
  EXPECT_NE(face(101), nullptr);
  EXPECT_NE(face(104), nullptr);
  EXPECT_EQ(consistent_interface(intfc), YES);
}

}  // namespace
