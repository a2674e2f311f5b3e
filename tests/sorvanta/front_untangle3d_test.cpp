// Untangling of crossing surfaces on hand-made crossing curves: barycentric weights, cutting a crossed
// tri along its crossing bonds, splitting the cut surfaces, deleting the pieces inside the tangle and
// the whole untangling with its states.
#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "front_test_support.h"
#include "funtan3d.h"
#include "intfc_surface_3d_support.h"

namespace {

using testing::HasSubstr;

// ---------------------------------------------------------------------------------------------
// Barycentric weights

class TriWeightTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    intfc = front_interface(3, 0);
    s = make_surface(1, 2, NULL, NULL);
  }
  TRI* tri(std::array<double, 3> a, std::array<double, 3> b, std::array<double, 3> c) {
    TRI* t = make_tri(point3(a[0], a[1], a[2]), point3(b[0], b[1], b[2]), point3(c[0], c[1], c[2]), NULL,
                      NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    return t;
  }
  INTERFACE* intfc = nullptr;
  SURFACE* s = nullptr;
};

TEST_F(TriWeightTest, WeightsAreTheBarycentricCoordinatesInTheTrisPlane) {
  TRI* t = tri({1, 0, 2}, {3, 1, 2}, {0, 4, 2});
  struct Case {
    std::array<double, 3> w;  // expected weights
    double lift;              // offset along the normal, which the weights ignore
  } cases[] = {{{0.2, 0.3, 0.5}, 0.0},
               {{1, 0, 0}, 0.0},
               {{0, 0.4, 0.6}, 0.7},
               {{0.1, 0.1, 0.8}, -3.0},
               {{1.000004, -0.000004, 0}, 0.0}};
  for (const Case& c : cases) {
    double x[3];
    for (int d = 0; d < 3; ++d) {
      x[d] = 0;
      for (int k = 0; k < 3; ++k) x[d] += c.w[k] * Coords(Point_of_tri(t)[k])[d];
    }
    x[2] += c.lift;
    double w[3], h[3] = {1, 1, 1};
    set_weight_for_tri_interpolation(x, t, w, h, intfc);
    double expect[3] = {c.w[0], c.w[1], c.w[2]};
    if (c.w[1] < 0) expect[0] = 1, expect[1] = 0;  // a weight just below zero is clipped, then renormalised
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], expect[k], 1e-12) << c.w[0] << " " << k;
    EXPECT_NEAR(w[0] + w[1] + w[2], 1.0, 1e-14);
  }
}

TEST_F(TriWeightTest, ADegenerateTriGivesThirdsWithAWarning) {
  TRI* t = tri({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
  double x[3] = {5, 0, 0}, w[3], h[3] = {1, 1, 1};
  testing::internal::CaptureStdout();
  set_weight_for_tri_interpolation(x, t, w, h, intfc);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr("WARNING in set_weight_for_tri_interpolation(), degenerate tri found"));
  for (double v : w) EXPECT_DOUBLE_EQ(v, 1.0 / 3.0);
}

TEST_F(TriWeightTest, APointWellOutsideTheTriEndsTheRun) {
  TRI* t = tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  double x[3] = {-0.01, 0.5, 0}, w[3], h[3] = {1, 1, 1};
  EXPECT_FATAL(set_weight_for_tri_interpolation(x, t, w, h, intfc),
               "ERROR in set_weight_for_tri_interpolation\\(\\), negative weight beyond tolerance\n"
               "f = \\(.*\\)\np = \\(-0.01 0.5 0\\)\np0 = \\(0 0 0\\)");
}

// ---------------------------------------------------------------------------------------------
// Hand-made crossing curves

// Where q lies on t: a vertex, inside side k, or inside t.
C_SURF_FLAG flag_of(POINT* q, TRI* t) {
  POINT** p = Point_of_tri(t);
  for (int k = 0; k < 3; ++k)
    if (p[k] == q) return {1, 0, -1};
  for (int k = 0; k < 3; ++k) {
    const double *a = Coords(p[k]), *b = Coords(p[(k + 1) % 3]), *x = Coords(q);
    double d[3], w[3], c[3];
    for (int i = 0; i < 3; ++i) d[i] = b[i] - a[i], w[i] = x[i] - a[i];
    c[0] = d[1] * w[2] - d[2] * w[1];
    c[1] = d[2] * w[0] - d[0] * w[2];
    c[2] = d[0] * w[1] - d[1] * w[0];
    double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2], dw = d[0] * w[0] + d[1] * w[1] + d[2] * w[2];
    if (c[0] * c[0] + c[1] * c[1] + c[2] * c[2] < 1e-20 * dd * dd && dw > 0 && dw < dd) return {1, 1, k};
  }
  return {0, 0, -1};
}

void add_to_crossing_list(TRI* t, C_BOND* cb) {
  C_BOND** list = (C_BOND**)Tri_workspace(t);
  add_to_pointers(cb, &list);
  Tri_workspace(t) = (POINTER)list;
}

// A crossing bond a -> b lying in t0 and t1 (either may be NULL), listed in their crossing lists.
C_BOND* crossing_bond(POINT* a, POINT* b, TRI* t0, TRI* t1) {
  C_BOND* cb = CBond(NULL, a, b, t0, t1);
  TRI* t[2] = {t0, t1};
  for (int i = 0; i < 2; ++i) {
    if (t[i] == NULL) continue;
    cb->s[i].start_flag = flag_of(a, t[i]);
    cb->s[i].end_flag = flag_of(b, t[i]);
    add_to_crossing_list(t[i], cb);
  }
  return cb;
}

C_CURVE* crossing_curve(INTERFACE* intfc, SURFACE* s0, SURFACE* s1, const std::vector<C_BOND*>& bonds) {
  C_CURVE* c = (C_CURVE*)store(sizeof(C_CURVE));
  *c = C_CURVE{};
  c->interface = intfc;
  c->s[0] = s0;
  c->s[1] = s1;
  for (size_t i = 0; i < bonds.size(); ++i) {
    bonds[i]->prev = (i > 0) ? bonds[i - 1] : NULL;
    bonds[i]->next = (i + 1 < bonds.size()) ? bonds[i + 1] : NULL;
  }
  c->first = bonds.front();
  c->last = bonds.back();
  c->num_points = (int)bonds.size() + 1;
  add_to_pointers(c, &intfc->c_curves);
  add_to_pointers(c, &s0->c_curves);
  if (s1 != NULL && s1 != s0) add_to_pointers(c, &s1->c_curves);
  return c;
}

// The tri of s with a side running a -> b.
TRI* tri_with_side(SURFACE* s, POINT* a, POINT* b) {
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k)
      if (Point_of_tri(t)[k] == a && Point_of_tri(t)[(k + 1) % 3] == b) return t;
  return NULL;
}

// A curve through pts (closed when the last is the first), each bond linked to the tri of s along it.
CURVE* curve_along(SURFACE* s, const std::vector<POINT*>& pts) {
  INTERFACE* intfc = current_interface();
  NODE* n0 = node_of_point(pts.front(), intfc);
  if (n0 == NULL) n0 = make_node(pts.front());
  NODE* n1 = (pts.back() == pts.front()) ? n0 : node_of_point(pts.back(), intfc);
  if (n1 == NULL) n1 = make_node(pts.back());
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, n0, n1);
  for (size_t i = 1; i + 1 < pts.size(); ++i) insert_point_in_bond(pts[i], c->last, c);
  for (BOND* b = c->first; b != NULL; b = b->next)
    link_tri_to_bond(NULL, tri_with_side(s, b->start, b->end), s, b, c);
  return c;
}

int tri_count(SURFACE* s) {
  int n = 0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) ++n;
  return n;
}

int surface_count(INTERFACE* intfc) {
  int n = 0;
  for (SURFACE** s = intfc->surfaces; s && *s; ++s) ++n;
  return n;
}

int c_curve_count(INTERFACE* intfc) {
  int n = 0;
  for (C_CURVE** c = (C_CURVE**)intfc->c_curves; c && *c; ++c) ++n;
  return n;
}

int bond_tri_count(BOND* b) {
  int n = 0;
  for (BOND_TRI** bt = Bond_tris(b); bt && *bt; ++bt) ++n;
  return n;
}

// Every tri neighbour across a side names the tri back across the same two points.
void expect_neighbours_agree(SURFACE* s) {
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k) {
      if (is_side_bdry(t, k) || Tri_on_side(t, k) == NULL) continue;
      TRI* nb = Tri_on_side(t, k);
      POINT *a = Point_of_tri(t)[k], *b = Point_of_tri(t)[(k + 1) % 3];
      bool back = false;
      for (int j = 0; j < 3; ++j)
        if (Tri_on_side(nb, j) == t && Point_of_tri(nb)[j] == b && Point_of_tri(nb)[(j + 1) % 3] == a)
          back = true;
      EXPECT_TRUE(back) << "tri side " << k;
    }
}

class CdtTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    intfc = front_interface(3, 0);
    s = make_surface(1, 2, NULL, NULL);
    other = make_surface(3, 4, NULL, NULL);
  }
  TRI* add_tri(POINT* a, POINT* b, POINT* c) {
    TRI* t = make_tri(a, b, c, NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    return t;
  }
  INTERFACE* intfc = nullptr;
  SURFACE* s = nullptr;
  SURFACE* other = nullptr;
};

TEST_F(CdtTest, OneCrossingBondCutsTheTriIntoTrisOfItsOrientation) {
  struct Case {
    std::array<double, 3> end;  // the bond runs from the middle of side 0 to here
    int end_corner;             // or to this corner
    int tris, points;
  } cases[] = {{{0.5, 0.5, 0}, -1, 3, 5}, {{0, 0, 0}, 2, 2, 4}, {{0.25, 0.25, 0}, -1, 4, 5}};
  for (const Case& c : cases) {
    SURFACE* surf = make_surface(1, 2, NULL, NULL);
    POINT *p0 = point3(0, 0, 0), *p1 = point3(1, 0, 0), *p2 = point3(0, 1, 0);
    TRI* t = make_tri(p0, p1, p2, NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, surf);
    POINT* end = (c.end_corner == 2) ? p2 : point3(c.end[0], c.end[1], c.end[2]);
    C_BOND* cb = crossing_bond(point3(0.5, 0, 0), end, t, NULL);
    C_CURVE* cc = crossing_curve(intfc, surf, other, {cb});
    ASSERT_EQ(cdt_retriangulate_surface_along_c_curves(surf), YES);
    EXPECT_EQ(tri_count(surf), c.tris);
    std::set<POINT*> pts;
    for (TRI* n = first_tri(surf); !at_end_of_tri_list(n, surf); n = n->next) {
      EXPECT_NE(n, t);
      EXPECT_GT(Tri_normal(n)[2], 0.0);
      for (int k = 0; k < 3; ++k) pts.insert(Point_of_tri(n)[k]);
    }
    EXPECT_EQ((int)pts.size(), c.points);
    ASSERT_NE(cb->bond, nullptr);
    EXPECT_EQ(cb->c_curve, cc);
    EXPECT_EQ(bond_tri_count(cb->bond), 2);
    for (BOND_TRI** bt = Bond_tris(cb->bond); *bt; ++bt) EXPECT_EQ((*bt)->surface, surf);
    expect_neighbours_agree(surf);
  }
}

// Two tris sharing the side p0 - p1, each cut by two crossing bonds through the same two points of
// that side; the points are made in opposite distance order on the two tris.
TEST_F(CdtTest, CrossingPointsOnASharedSideAreOrderedAndLinkedPairwise) {
  POINT *p0 = point3(0, 0, 0), *p1 = point3(1, 0, 0), *up = point3(0, 1, 0), *down = point3(0, -1, 0);
  TRI* t1 = add_tri(p0, p1, up);
  TRI* t2 = add_tri(p1, p0, down);
  link_neighbor_tris(t1, t2);
  POINT *x1 = point3(0.7, 0, 0), *x2 = point3(0.3, 0, 0);
  C_BOND* a = crossing_bond(x1, point3(0, 0.7, 0), t1, NULL);
  C_BOND* b = crossing_bond(x2, point3(0, 0.3, 0), t1, NULL);
  C_BOND* c = crossing_bond(x1, point3(0, -0.7, 0), t2, NULL);
  C_BOND* d = crossing_bond(x2, point3(0, -0.3, 0), t2, NULL);
  crossing_curve(intfc, s, other, {a, c, b, d});
  ASSERT_EQ(cdt_retriangulate_surface_along_c_curves(s), YES);
  EXPECT_EQ(tri_count(s), 10);
  expect_neighbours_agree(s);
  int across = 0;  // tri links across the line y = 0
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
    for (int k = 0; k < 3; ++k)
      if (Coords(Point_of_tri(t)[k])[1] == 0 && Coords(Point_of_tri(t)[(k + 1) % 3])[1] == 0 &&
          Tri_on_side(t, k) != NULL)
        ++across;
  EXPECT_EQ(across, 2 * 3);
}

// With three equal sides the plane frame starts at corner 2 along side 2.
TEST_F(CdtTest, TheLastOfEqualSidesIsThePlaneReference) {
  TRI* t = add_tri(point3(1, 0, 0), point3(0, 1, 0), point3(0, 0, 1));
  C_BOND* cb = crossing_bond(point3(0.5, 0.5, 0), point3(0, 0.5, 0.5), t, NULL);
  crossing_curve(intfc, s, other, {cb});
  sorvanta_test::RuntimeStateGuard guard;
  default_debug(0);
  add_to_debug("untan3d");
  testing::internal::CaptureStdout();
  EXPECT_EQ(cdt_retriangulate_surface_along_c_curves(s), YES);
  std::string out = testing::internal::GetCapturedStdout();
  auto xy_of = [&](int v) {
    size_t at = out.find("vertex " + std::to_string(v) + "\n");
    size_t xy = (at == std::string::npos) ? at : out.find("x, y = ", at);
    return (xy == std::string::npos) ? std::string() : out.substr(xy, out.find('\n', xy) - xy);
  };
  EXPECT_EQ(xy_of(2), "x, y = 0 0");
  EXPECT_EQ(xy_of(0), "x, y = 1.41421 0");
}

TEST_F(CdtTest, CrossingBondsThatCannotBeTriangulatedFailTheSurface) {
  struct Case {
    const char* name;
    std::array<double, 3> a0, a1, b0, b1;  // two crossing bonds in the tri
    const char* warning;
  } cases[] = {
      {"crossing bonds",
       {0.5, 0, 0},
       {0, 0.5, 0},
       {0.1, 0.1, 0},
       {0.4, 0.4, 0},
       "WARNING in prepare_v_and_e_for_cdt(), two c_bonds intersect with each other!"},
      // A bond flagged inside the tri that leaves it: its segment crosses side 0.
      {"bond leaving the tri",
       {0.2, 0.2, 0},
       {0.5, -0.2, 0},
       {0.1, 0.5, 0},
       {0.2, 0.5, 0},
       "WARNING in cdt_triangulate_one_tri(), the triangulation refused the crossing bonds"},
  };
  for (const Case& c : cases) {
    SURFACE* surf = make_surface(1, 2, NULL, NULL);
    TRI* t = make_tri(point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0), NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, surf);
    C_BOND* a = crossing_bond(point3(c.a0[0], c.a0[1], c.a0[2]), point3(c.a1[0], c.a1[1], c.a1[2]), t, NULL);
    C_BOND* b = crossing_bond(point3(c.b0[0], c.b0[1], c.b0[2]), point3(c.b1[0], c.b1[1], c.b1[2]), t, NULL);
    a->s[0].end_flag = C_SURF_FLAG{0, 0, -1};
    crossing_curve(intfc, surf, other, {a, b});
    testing::internal::CaptureStdout();
    int status = cdt_retriangulate_surface_along_c_curves(surf);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, NO) << c.name;
    EXPECT_THAT(out, HasSubstr(c.warning)) << c.name;
    EXPECT_THAT(out, HasSubstr("WARNING in in cdt_retriangulate_surface_along_c_curves(), "
                               "cdt_triangulate_one_tri() failed!"))
        << c.name;
  }
}

TEST_F(CdtTest, UnequalCuttingOfASharedSideFailsTheSurface) {
  POINT *p0 = point3(0, 0, 0), *p1 = point3(1, 0, 0);
  TRI* t1 = add_tri(p0, p1, point3(0, 1, 0));
  TRI* t2 = add_tri(p1, p0, point3(0, -1, 0));
  link_neighbor_tris(t1, t2);
  C_BOND* a = crossing_bond(point3(0.5, 0, 0), point3(0, 0.5, 0), t1, NULL);        // through the shared side
  C_BOND* b = crossing_bond(point3(0.2, -0.2, 0), point3(0.3, -0.4, 0), t2, NULL);  // inside t2 only
  crossing_curve(intfc, s, other, {a, b});
  testing::internal::CaptureStdout();
  EXPECT_EQ(cdt_retriangulate_surface_along_c_curves(s), NO);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("unequal segment counts on a shared side"));
}

TEST_F(CdtTest, ACrossingPointOnASideAlongACurveEndsTheRun) {
  POINT *p0 = point3(0, 0, 0), *p1 = point3(1, 0, 0), *p2 = point3(0, 1, 0);
  TRI* t = add_tri(p0, p1, p2);
  curve_along(s, {p0, p1});
  C_BOND* cb = crossing_bond(point3(0.5, 0, 0), point3(0, 0.5, 0), t, NULL);
  crossing_curve(intfc, s, other, {cb});
  EXPECT_FATAL(
      cdt_retriangulate_surface_along_c_curves(s),
      "ERROR in cdt_retriangulate_surface_along_c_curves\\(\\) Code needed for tri-bond intersection");
}

TEST_F(CdtTest, ACrossingCurveOfOtherSurfacesEndsTheRun) {
  POINT *p0 = point3(0, 0, 0), *p1 = point3(1, 0, 0), *p2 = point3(0, 1, 0);
  TRI* t = add_tri(p0, p1, p2);
  C_BOND* cb = crossing_bond(point3(0.5, 0, 0), point3(0, 0.5, 0), t, NULL);
  C_CURVE* cc = crossing_curve(intfc, other, other, {cb});
  add_to_pointers(cc, &s->c_curves);
  EXPECT_FATAL(
      cdt_retriangulate_surface_along_c_curves(s),
      "ERROR in cdt_retriangulate_surface_along_c_curves\\(\\), surfaces on c_curve do not match surf");
}

// ---------------------------------------------------------------------------------------------
// A sheet crossing an open pyramid
//
// The sheet: a fan of four tris about (0, 0, 0.5) in the plane z = 0.5 with corners (+-2, +-2),
// bounded by a closed curve. The pyramid: the four faces from the square (+-1, 0, 0), (0, +-1, 0) to
// the tip (0, 0, 1), normals inwards, bounded by a closed curve along the square. The crossing curve
// is the closed loop of eight crossing bonds where the sheet cuts the pyramid's faces. After the
// cut, the sheet's outside and the pyramid's foot bound other curves; its tip and the sheet's inside
// do not.

const double kLinearLeft[4] = {1, 2, 3, 5};  // 1 + 2x + 3y + 5z
const double kLinearRight[4] = {7, -1, 0.5, 2};

double linear(const double* f, const double* x) {
  return f[0] + f[1] * x[0] + f[2] * x[1] + f[3] * x[2];
}

class UntangleTest : public FrontIntfcTest {
 protected:
  void build(size_t sizest, bool one_surface = false, bool closed = false) {
    intfc = front_interface(3, sizest);
    set_computational_grid(intfc, &gf.grid);
    gf.front.interf = intfc;
    gf.front.sizest = sizest;
    gf.front._tri_state_interpolator = linear_tri_state_interpolator;
    add_tangle(0, one_surface, closed);
    cross = (CROSS*)store(sizeof(CROSS));
    cross->c_curve = cc;
  }
  // One sheet and pyramid, moved by x0 along x. Closed: the sheet closes below in a cone to
  // (x0, 0, -5) and the pyramid has its floor, so that no piece bounds another curve.
  void add_tangle(double x0, bool one_surface, bool closed, SURFACE* on_sheet = nullptr,
                  bool hand_made = true) {
    sheet = (on_sheet != nullptr) ? on_sheet : make_surface(1, 2, NULL, NULL);
    pyramid = one_surface ? sheet : make_surface(1, 2, NULL, NULL);
    auto at = [x0](double x, double y, double z) { return point3(x0 + x, y, z); };
    POINT* C = at(0, 0, 0.5);
    std::vector<POINT*> Q, A, E, D;
    for (int k = 0; k < 4; ++k) {
      double aq = M_PI / 4 * (2 * k - 1), aa = M_PI / 2 * k, ad = aa + M_PI / 4;
      Q.push_back(at(2 * std::sqrt(2.0) * std::cos(aq), 2 * std::sqrt(2.0) * std::sin(aq), 0.5));
      A.push_back(at(std::round(std::cos(aa)), std::round(std::sin(aa)), 0));
      E.push_back(at(std::round(std::cos(aa)) / 2, std::round(std::sin(aa)) / 2, 0.5));
      D.push_back(at(0.25 * std::sqrt(2.0) * std::cos(ad), 0.25 * std::sqrt(2.0) * std::sin(ad), 0.5));
    }
    POINT* T = at(0, 0, 1);
    std::vector<TRI*> F, P;
    auto add = [](std::vector<TRI*>& v, SURFACE* s, POINT* a, POINT* b, POINT* c) {
      v.push_back(make_tri(a, b, c, NULL, NULL, NULL, 0));
      insert_tri_at_tail_of_list(v.back(), s);
    };
    for (int k = 0; k < 4; ++k) add(F, sheet, C, Q[k], Q[(k + 1) % 4]);
    for (int k = 0; k < 4; ++k) add(P, pyramid, A[(k + 1) % 4], A[k], T);
    if (closed) {
      POINT* low = at(0, 0, -5);
      for (int k = 0; k < 4; ++k) add(F, sheet, low, Q[(k + 1) % 4], Q[k]);
      add(P, pyramid, A[0], A[1], A[2]);
      add(P, pyramid, A[0], A[2], A[3]);
    }
    for (std::vector<TRI*>* v : {&F, &P})
      for (size_t i = 0; i < v->size(); ++i)
        for (size_t j = i + 1; j < v->size(); ++j) link_neighbor_tris((*v)[i], (*v)[j]);
    sheet_tris = F;
    pyramid_tris = P;
    if (size_of_state(intfc) != 0)
      for (std::vector<TRI*>* v : {&F, &P})
        for (TRI* t : *v)
          for (int k = 0; k < 3; ++k) fill_linear(Point_of_tri(t)[k]);
    corners = Q;
    if (!closed) {
      if (on_sheet == nullptr) rim = curve_along(sheet, {Q[0], Q[1], Q[2], Q[3], Q[0]});
      foot = curve_along(pyramid, {A[1], A[0], A[3], A[2], A[1]});
      if (size_of_state(intfc) != 0 && on_sheet == nullptr) {
        fill_links(rim);
        fill_links(foot);
      }
    }
    bonds.clear();
    if (!hand_made) return;  // the crossing curve is left to the search
    for (int k = 0; k < 4; ++k) {
      bonds.push_back(crossing_bond(E[k], D[k], F[k], P[k]));
      bonds.push_back(crossing_bond(D[k], E[(k + 1) % 4], F[(k + 1) % 4], P[k]));
    }
    cc = crossing_curve(intfc, sheet, pyramid, bonds);
    sheet_outside = 12;  // after the cut: three tris per fan tri between the loop and the rim
    pyramid_foot = 12;
  }
  void fill_linear(POINT* p) {
    values(left_state(p))[0] = linear(kLinearLeft, Coords(p));
    values(right_state(p))[0] = linear(kLinearRight, Coords(p));
  }
  void fill_links(CURVE* c) {
    for (BOND* b = c->first; b != NULL; b = b->next)
      for (BOND_TRI** bt = Bond_tris(b); *bt; ++bt) {
        values(left_start_btri_state(*bt))[0] = linear(kLinearLeft, Coords(b->start));
        values(right_start_btri_state(*bt))[0] = linear(kLinearRight, Coords(b->start));
        values(left_end_btri_state(*bt))[0] = linear(kLinearLeft, Coords(b->end));
        values(right_end_btri_state(*bt))[0] = linear(kLinearRight, Coords(b->end));
      }
  }
  // The tangle without a hand-made crossing curve, for the search to find.
  void build_for_search(bool closed) {
    intfc = front_interface(3, 0);
    set_computational_grid(intfc, &gf.grid);
    gf.front.interf = intfc;
    gf.front.sizest = 0;
    gf.front._tri_state_interpolator = linear_tri_state_interpolator;
    add_tangle(0, false, closed, nullptr, false);
  }
  int retriangulate_and_split() {
    for (SURFACE** s = intfc->surfaces; *s; ++s)
      if (!cdt_retriangulate_surface_along_c_curves(*s)) return NO;
    return split_surfaces_at_c_curves(intfc);
  }
  front_test::GridFront gf{3, 0.5, 3.0};
  INTERFACE* intfc = nullptr;
  SURFACE* sheet = nullptr;
  SURFACE* pyramid = nullptr;
  CURVE* rim = nullptr;
  CURVE* foot = nullptr;
  std::vector<TRI*> sheet_tris, pyramid_tris;
  std::vector<POINT*> corners;  // the sheet's corners of the last tangle
  std::vector<C_BOND*> bonds;
  C_CURVE* cc = nullptr;
  CROSS* cross = nullptr;
  int sheet_outside = 0, pyramid_foot = 0;
};

TEST_F(UntangleTest, SplittingGivesFourPiecesColouredInDiscoveryOrder) {
  for (bool one_surface : {false, true}) {
    SCOPED_TRACE(one_surface ? "a surface crossing itself" : "two surfaces");
    build(0, one_surface);
    ASSERT_EQ(retriangulate_and_split(), YES);
    ASSERT_NE(cc->curve, nullptr);
    EXPECT_EQ(cc->curve->start, cc->curve->end);
    EXPECT_EQ(cc->curve->num_points, 9);
    EXPECT_EQ(surface_count(intfc), 4);
    EXPECT_FALSE(pointer_is_in_array(sheet, intfc->surfaces));
    BOND* first = cc->curve->first;
    ASSERT_EQ(bond_tri_count(first), 4);
    for (int j = 0; j < 4; ++j) {
      TRI* t = Bond_tris(first)[j]->tri;
      EXPECT_EQ(Tri_index(t), j + 1);
      for (TRI* u = first_tri(t->surf); !at_end_of_tri_list(u, t->surf); u = u->next)
        EXPECT_EQ(Tri_index(u), j + 1);
    }
    for (BOND* b = first; b != NULL; b = b->next) EXPECT_EQ(bond_tri_count(b), 4);
    reset_front_intfc_for_tests();
    bonds.clear();
  }
}

// 26 tangles give 104 pieces: the colour tables grow past their first 100 entries.
TEST_F(UntangleTest, ManyPiecesGrowTheColourTables) {
  build(0);
  std::vector<C_CURVE*> loops = {cc};
  for (int i = 1; i < 26; ++i) {
    add_tangle(10.0 * i, false, false);
    loops.push_back(cc);
  }
  ASSERT_EQ(retriangulate_and_split(), YES);
  EXPECT_EQ(surface_count(intfc), 104);
  for (size_t i = 0; i < loops.size(); ++i) {
    BOND* first = loops[i]->curve->first;
    int tris = 0;
    for (int j = 0; j < 4; ++j) {
      TRI* t = Bond_tris(first)[j]->tri;
      EXPECT_EQ(Tri_index(t), (int)(4 * i) + j + 1);
      tris += tri_count(t->surf);
    }
    EXPECT_EQ(tris, 2 * 8 + 2 * 12);
  }
}

TEST_F(UntangleTest, APieceNoCrossingCurveTouchesIsLeftAndFailsTheSplit) {
  build(0);
  make_sphere(sheet, 0.2, 0, std::array<double, 3>{1.5, 1.5, 0.5}.data());  // closed, apart from the loop
  testing::internal::CaptureStdout();
  EXPECT_EQ(retriangulate_and_split(), NO);
  EXPECT_THAT(
      testing::internal::GetCapturedStdout(),
      HasSubstr("WARNING in split_surfaces_at_c_curves(), triangles remain on surface to be deleted"));
}

TEST_F(UntangleTest, UnphysicalPiecesAreDeletedAndTheRestJoined) {
  for (size_t sizest : {size_t(0), sizeof(double)}) {
    SCOPED_TRACE(sizest);
    build(sizest);
    INTERFACE* caller = make_interface(3);  // current until the untangling makes its own current
    ASSERT_EQ(scalar_unravel_3d(&gf.front, &cross), YES);
    EXPECT_EQ(current_interface(), caller);
    ASSERT_EQ(surface_count(intfc), 1);
    SURFACE* joined = intfc->surfaces[0];
    EXPECT_EQ(tri_count(joined), sheet_outside + pyramid_foot);
    EXPECT_TRUE(pointer_is_in_array(rim, joined->pos_curves));
    EXPECT_TRUE(pointer_is_in_array(foot, joined->pos_curves));
    EXPECT_EQ(i_consistent_interface(intfc), YES);
    reset_front_intfc_for_tests();
    bonds.clear();
  }
}

// One sheet over two pyramids, its two fans bridged: the sheet's outside meets both loops, so the
// surface joined at the first loop takes its place at the second.
TEST_F(UntangleTest, AJoinedSurfaceReplacesItsPiecesAtTheOtherTangles) {
  intfc = front_interface(3, 0);
  gf.grid.L[0] = -3;
  gf.grid.U[0] = 13;
  set_computational_grid(intfc, &gf.grid);
  gf.front.interf = intfc;
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  add_tangle(0, false, false, s);
  std::vector<POINT*> qa = corners;
  std::vector<TRI*> fa = sheet_tris;
  add_tangle(10, false, false, s);
  std::vector<POINT*> qb = corners;
  std::vector<TRI*> fb = sheet_tris;
  TRI* b0 = make_tri(qa[0], qb[3], qb[2], NULL, NULL, NULL, 0);
  TRI* b1 = make_tri(qa[0], qb[2], qa[1], NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(b0, s);
  insert_tri_at_tail_of_list(b1, s);
  link_neighbor_tris(b0, b1);
  link_neighbor_tris(b1, fa[0]);
  link_neighbor_tris(b0, fb[2]);
  curve_along(s, {qa[1], qa[2], qa[3], qa[0], qb[3], qb[0], qb[1], qb[2], qa[1]});
  cross = (CROSS*)store(sizeof(CROSS));
  cross->c_curve = cc;
  ASSERT_EQ(scalar_unravel_3d(&gf.front, &cross), YES);
  ASSERT_EQ(surface_count(intfc), 1);
  EXPECT_EQ(tri_count(intfc->surfaces[0]), 2 * (sheet_outside + pyramid_foot) + 2);
  EXPECT_EQ(i_consistent_interface(intfc), YES);
}

TEST_F(UntangleTest, StatesAtCrossingPointsAreInterpolatedAndSharedAlongTheChain) {
  build(sizeof(double));
  testing::internal::CaptureStdout();
  scalar_unravel_3d(&gf.front, &cross);
  testing::internal::GetCapturedStdout();
  for (size_t j = 0; j < bonds.size(); ++j) {
    F_C_BOND* f = (F_C_BOND*)bonds[j];
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(values(f->left_start_c_bond_state[i])[0], linear(kLinearLeft, Coords(bonds[j]->start)),
                  1e-12);
      EXPECT_NEAR(values(f->right_end_c_bond_state[i])[0], linear(kLinearRight, Coords(bonds[j]->end)),
                  1e-12);
      if (j == 0) continue;
      F_C_BOND* prev = (F_C_BOND*)bonds[j - 1];
      EXPECT_EQ(f->left_start_c_bond_state[i], prev->left_end_c_bond_state[i]);
      EXPECT_EQ(f->right_start_c_bond_state[i], prev->right_end_c_bond_state[i]);
    }
  }
  EXPECT_NE(((F_C_BOND*)bonds[0])->left_start_c_bond_state[0],
            ((F_C_BOND*)bonds[0])->left_start_c_bond_state[1]);
}

// Two tris at an angle whose sine is 0.01, with sides that cross the crossing line 0.9 of the crossing
// tolerance apart in the search's measure, that is that over the sine apart along the line: the search
// makes one crossing point at their midpoint, beyond the side of each tri by half that distance, where
// the far corner of either tri would weigh about -8e-5. The states come from each tri's side instead.
TEST_F(UntangleTest, AnEndMergedFromTwoSideCrossingsTakesItsStatesOnEachTrisSide) {
  intfc = front_interface(3, sizeof(double));
  set_computational_grid(intfc, &gf.grid);
  gf.front.interf = intfc;
  gf.front.sizest = sizeof(double);
  gf.front._tri_state_interpolator = linear_tri_state_interpolator;
  const double sine = 0.01, cosine = std::sqrt(1 - sine * sine);
  const double apart = 0.9 * cross_tolerance(intfc) / sine;
  auto tilted = [&](double x, double r) { return point3(x, r * cosine, r * sine); };
  TRI* t0 =
      make_tri(tilted(-apart / 2, -0.1), tilted(-apart / 2, 0.1), tilted(0.3, 0.05), NULL, NULL, NULL, 0);
  TRI* t1 = make_tri(point3(apart / 2, -0.1, 0), point3(apart / 2, 0.1, 0), point3(0.25, -0.04, 0), NULL,
                     NULL, NULL, 0);
  for (TRI* t : {t0, t1}) {
    insert_tri_at_tail_of_list(t, make_surface(1, 2, NULL, NULL));
    for (int k = 0; k < 3; ++k) fill_linear(Point_of_tri(t)[k]);
  }
  CROSS* found = NULL;
  testing::internal::CaptureStdout();  // the tris are listed as larger than a block
  ASSERT_EQ(intersections(intfc, &found, YES), YES);
  testing::internal::GetCapturedStdout();
  ASSERT_NE(found, nullptr);
  C_BOND* cb = found->c_curve->first;
  const bool at_start = std::fabs(Coords(cb->start)[0]) < std::fabs(Coords(cb->end)[0]);
  const double* merged = Coords(at_start ? cb->start : cb->end);
  EXPECT_NEAR(merged[0], 0.0, 1e-12);
  for (int i = 0; i < 2; ++i) {
    const C_SURF_FLAG& flag = at_start ? cb->s[i].start_flag : cb->s[i].end_flag;
    EXPECT_EQ(flag.edge_vertex, 1);  // inside the tri's side by the bond's record
    EXPECT_EQ(flag.tri_side_index, 0);
  }
  ASSERT_EQ(set_states_at_cross_points(&gf.front, intfc), YES);
  F_C_BOND* f = (F_C_BOND*)cb;
  for (int i = 0; i < 2; ++i) {
    const double foot[3] = {cb->s[i].t == t0 ? -apart / 2 : apart / 2, 0, 0};
    Locstate left = at_start ? f->left_start_c_bond_state[i] : f->left_end_c_bond_state[i];
    Locstate right = at_start ? f->right_start_c_bond_state[i] : f->right_end_c_bond_state[i];
    EXPECT_NEAR(values(left)[0], linear(kLinearLeft, foot), 1e-12) << i;
    EXPECT_NEAR(values(right)[0], linear(kLinearRight, foot), 1e-12) << i;
  }
}

TEST_F(UntangleTest, AnEmptyCrossListChangesNothing) {
  build(0);
  INTERFACE* caller = make_interface(3);
  CROSS* none = NULL;
  EXPECT_EQ(scalar_unravel_3d(&gf.front, &none), YES);
  EXPECT_EQ(current_interface(), caller);
  EXPECT_EQ(surface_count(intfc), 2);
  EXPECT_EQ(c_curve_count(intfc), 1);
  EXPECT_EQ(cc->first->bond, nullptr);
}

// The grid's lower z bound against the pyramid's tip at z = 1: on the face counts inside.
TEST_F(UntangleTest, CrossingCurvesOutsideTheGridAreDropped) {
  struct Case {
    double lz;
    bool kept;
  } cases[] = {{1.0, true}, {1.0 + 1e-9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lz);
    gf.grid.L[2] = c.lz;
    build(0);
    // A second crossing curve whose tris all lie outside, one of them a sheet tri the kept loop cuts.
    SURFACE* far = make_surface(1, 2, NULL, NULL);
    ClosedSurface ball = make_sphere(far, 0.5, 0, std::array<double, 3>{2.5, 2.5, 0.0}.data());
    C_BOND* stray = crossing_bond(point3(1.2, -0.1, 0.5), point3(1.2, 0.1, 0.5), sheet_tris[0], ball.tris[0]);
    crossing_curve(intfc, sheet, far, {stray});
    ASSERT_EQ(scalar_unravel_3d(&gf.front, &cross), YES);
    EXPECT_EQ(stray->bond, nullptr);
    EXPECT_EQ(c_curve_count(intfc), c.kept ? 1 : 0);
    EXPECT_EQ(surface_count(intfc), c.kept ? 2 : 3);
    EXPECT_TRUE(far->c_curves == NULL || far->c_curves[0] == NULL);
    if (!c.kept) {
      EXPECT_EQ(tri_count(sheet), 4);
    }
    EXPECT_EQ(i_consistent_interface(intfc), YES);
    reset_front_intfc_for_tests();
    bonds.clear();
  }
}

// Two sheets crossing along the y axis from one shared corner to another, every border on a curve:
// each of the four pieces bounds another curve.
TEST_F(UntangleTest, FourPhysicalRegionsLeaveTheTangleUnresolved) {
  intfc = front_interface(3, 0);
  set_computational_grid(intfc, &gf.grid);
  gf.front.interf = intfc;
  SURFACE* s1 = make_surface(1, 2, NULL, NULL);
  SURFACE* s2 = make_surface(1, 2, NULL, NULL);
  POINT *m0 = point3(0, -1, 0), *m2 = point3(0, 1, 0), *R = point3(1, 0, 0), *L = point3(-1, 0, 0);
  POINT *D = point3(0, 0, -1), *U = point3(0, 0, 1);
  TRI* t[4] = {make_tri(m0, R, L, NULL, NULL, NULL, 0), make_tri(L, R, m2, NULL, NULL, NULL, 0),
               make_tri(m0, D, U, NULL, NULL, NULL, 0), make_tri(U, D, m2, NULL, NULL, NULL, 0)};
  for (int i = 0; i < 4; ++i) insert_tri_at_tail_of_list(t[i], i < 2 ? s1 : s2);
  link_neighbor_tris(t[0], t[1]);
  link_neighbor_tris(t[2], t[3]);
  curve_along(s1, {m0, R, m2});
  curve_along(s1, {m2, L, m0});
  curve_along(s2, {m0, D, m2});
  curve_along(s2, {m2, U, m0});
  POINT* P = point3(0, 0, 0);
  cc = crossing_curve(intfc, s1, s2, {crossing_bond(m0, P, t[0], t[2]), crossing_bond(P, m2, t[1], t[3])});
  cross = (CROSS*)store(sizeof(CROSS));
  cross->c_curve = cc;
  INTERFACE* caller = make_interface(3);
  testing::internal::CaptureStdout();
  EXPECT_EQ(scalar_unravel_3d(&gf.front, &cross), NO);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(current_interface(), caller);
  EXPECT_THAT(out,
              HasSubstr("WARNING in delete_inconsistent_surfs(), 1 unresolved tangles\nTangled interface"));
  EXPECT_THAT(out, HasSubstr("WARNING in scalar_unravel_3d(), delete_inconsistent_surfs() failed"));
  EXPECT_THAT(out, HasSubstr("num_physical_regions = 4"));
  EXPECT_EQ(surface_count(intfc), 4);
}

TEST_F(UntangleTest, AFailedStepRestoresTheCallersInterface) {
  const char* warnings[] = {
      "WARNING in scalar_unravel_3d(), cdt_retriangulate_surface_along_c_curves() failed",
      "WARNING in scalar_unravel_3d(), split_surfaces_at_c_curves() failed"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(warnings[i]);
    build(0);
    if (i == 0) {  // a second crossing curve of the sheet with itself, crossing the loop in a sheet tri
      C_BOND* cb = crossing_bond(point3(0.3, -0.1, 0.5), point3(0.4, 0.2, 0.5), sheet_tris[0], NULL);
      cb->s[1] = cb->s[0];
      crossing_curve(intfc, sheet, sheet, {cb});
    } else {  // a closed piece of the sheet that no crossing curve touches
      make_sphere(sheet, 0.2, 0, std::array<double, 3>{1.5, 1.5, 0.5}.data());
    }
    INTERFACE* caller = make_interface(3);
    testing::internal::CaptureStdout();
    EXPECT_EQ(scalar_unravel_3d(&gf.front, &cross), NO);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr(warnings[i]));
    EXPECT_EQ(current_interface(), caller);
    reset_front_intfc_for_tests();
  }
}

TEST_F(UntangleTest, NoPhysicalRegionLeavesTheTangleUnresolved) {
  build(0, false, true);
  testing::internal::CaptureStdout();
  EXPECT_EQ(scalar_unravel_3d(&gf.front, &cross), NO);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out,
              HasSubstr("WARNING in delete_inconsistent_surfs(), 1 unresolved tangles\nTangled interface"));
  EXPECT_THAT(out, HasSubstr("num_physical_regions = 0"));
  EXPECT_EQ(surface_count(intfc), 4);
}

// End to end with the crossing search: an open tangle is untangled into one consistent surface with
// no crossing left; a closed one has no physical region and stays unresolved.
TEST_F(UntangleTest, TanglesFoundByTheSearchAreUntangledOrReportedUnresolved) {
  build_for_search(false);
  CROSS* found = NULL;
  ASSERT_EQ(intersections(intfc, &found, YES), YES);
  ASSERT_NE(found, nullptr);
  INTERFACE* caller = make_interface(3);
  ASSERT_EQ(scalar_unravel_3d(&gf.front, &found), YES);
  EXPECT_EQ(current_interface(), caller);
  EXPECT_EQ(surface_count(intfc), 1);
  EXPECT_EQ(i_consistent_interface(intfc), YES);
  CROSS* again = NULL;
  ASSERT_EQ(intersections(intfc, &again, YES), YES);
  EXPECT_EQ(again, nullptr);

  reset_front_intfc_for_tests();
  build_for_search(true);
  found = NULL;
  testing::internal::CaptureStdout();  // the cone's long tris are listed as they leave the grid
  ASSERT_EQ(intersections(intfc, &found, YES), YES);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(scalar_unravel_3d(&gf.front, &found), NO);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr("unresolved tangles"));
}

// A first bond with five links does not fit the four pieces of a record: the step fails.
TEST_F(UntangleTest, ACurveWithMoreThanFourLinksAtItsFirstBondFailsTheStep) {
  build(0);
  POINT *a = point3(5, 0, 0), *b = point3(6, 0, 0);
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(a), make_node(b));
  for (int i = 0; i < 5; ++i) {
    SURFACE* s = make_surface(1, 2, NULL, NULL);
    TRI* t = make_tri(a, b, point3(5.5, std::cos(i), std::sin(i)), NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    link_tri_to_bond(NULL, t, s, c->first, c);
  }
  cc->curve = c;
  testing::internal::CaptureStdout();
  EXPECT_EQ(delete_inconsistent_surfs(intfc), NO);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr("WARNING in set_nclist(), unexpected case 5 > 4 surfaces"));
  EXPECT_THAT(out, HasSubstr("WARNING in delete_inconsistent_surfs(), set_nclist() failed"));
}

// Fewer links come from a tangle through a shared vertex or along a side: the step fails too, so that
// the redistribution can repair the tangle otherwise.
TEST_F(UntangleTest, ACurveWithFewerThanFourLinksAtItsFirstBondFailsTheStep) {
  build(0);
  cc->curve = rim;  // one link per bond
  testing::internal::CaptureStdout();
  EXPECT_EQ(delete_inconsistent_surfs(intfc), NO);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr("WARNING in set_nclist(), unexpected case 1 < 4 surfaces"));
  EXPECT_THAT(out, HasSubstr("WARNING in delete_inconsistent_surfs(), set_nclist() failed"));
}

}  // namespace
