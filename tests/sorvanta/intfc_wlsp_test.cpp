// Weighted least-squares normals and curvature: point chains on open and closed curves, the 2-D fit
// on circles and lines (and where it writes at nodes), the rough 3-D normal, and the 3-D fit on flat
// and tilted patches, small and large neighbourhoods and sampled spheres of several radii.
#include <cmath>
#include <string>

#include "intfc_surface_3d_support.h"

namespace {

// ----- two dimensions ----------------------------------------------------------------------------

// The points of a curve in order, the end node's position last (once for a closed curve).
std::vector<POINT*> wlsp_points_of(CURVE* c) {
  std::vector<POINT*> pts{c->first->start};
  for (BOND* b = c->first; b != NULL; b = b->next)
    if (b->end != c->first->start) pts.push_back(b->end);
  return pts;
}

// A counter-clockwise closed curve of n points on the circle of radius r about the origin.
CURVE* wlsp_circle(double r, int n) {
  NODE* nd = node_at(r, 0);
  std::vector<std::pair<double, double>> interior;
  for (int i = 1; i < n; ++i)
    interior.push_back({r * std::cos(6.28318530717958 * i / n), r * std::sin(6.28318530717958 * i / n)});
  return curve_through(nd, nd, interior);
}

// An open curve through (0, 0), (1, 0), ..., (n - 1, 0) with the given heights.
CURVE* line_curve(int n, const std::vector<double>& heights = {}) {
  std::vector<std::pair<double, double>> interior;
  for (int i = 1; i + 1 < n; ++i) interior.push_back({(double)i, heights.empty() ? 0.0 : heights[i]});
  return curve_through(node_at(0, 0), node_at(n - 1, 0), interior);
}

class WlspCurveTest : public IntfcTest {
 protected:
  void SetUp() override {
    IntfcTest::SetUp();
    make_interface(2);
  }
};

TEST_F(WlspCurveTest, ChainOnAnOpenCurveCentresThePointWhereItCan) {
  CURVE* c = line_curve(7);
  std::vector<POINT*> pts = wlsp_points_of(c);
  ASSERT_EQ(pts.size(), 7u);
  struct Case {
    int n;
    int first[7];  // first chain index for p at index 0..6
  } cases[] = {{5, {0, 0, 0, 1, 2, 2, 2}}, {4, {0, 0, 1, 2, 3, 3, 3}}, {7, {0, 0, 0, 0, 0, 0, 0}}};
  for (const Case& cs : cases)
    for (int i = 0; i < 7; ++i) {
      POINT* chain[7] = {};
      ASSERT_EQ(IntfcGetPointChain(pts[i], chain, cs.n), YES) << "n " << cs.n << " i " << i;
      for (int j = 0; j < cs.n; ++j)
        EXPECT_EQ(chain[j], pts[cs.first[i] + j]) << "n " << cs.n << " i " << i << " j " << j;
    }
  POINT* chain[8];
  EXPECT_EQ(IntfcGetPointChain(pts[3], chain, 8), NO);
}

TEST_F(WlspCurveTest, ChainOnAClosedCurveWrapsAround) {
  CURVE* c = wlsp_circle(1.0, 6);
  std::vector<POINT*> pts = wlsp_points_of(c);
  ASSERT_EQ(pts.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    POINT* chain[5];
    ASSERT_EQ(IntfcGetPointChain(pts[i], chain, 5), YES);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(chain[j], pts[(i - 2 + j + 6) % 6]) << "i " << i << " j " << j;
  }
}

TEST_F(WlspCurveTest, CirclesGiveOutwardNormalsAndCurvatureOneOverRadius) {
  for (double r : {0.5, 1.0, 4.0}) {
    CURVE* c = wlsp_circle(r, 256);
    for (POINT* p : wlsp_points_of(c)) {
      ASSERT_EQ(WLSP_compute_normal2d(p, Hyper_surf_element(p), c->hs), YES);
      bool node = (p == c->start->posn);
      const double* nor = node ? start_normal(c) : normal_at_point(p);
      double kappa = node ? start_curvature(c) : p->curvature;
      EXPECT_NEAR(nor[0], Coords(p)[0] / r, 1e-6) << "r " << r;
      EXPECT_NEAR(nor[1], Coords(p)[1] / r, 1e-6) << "r " << r;
      EXPECT_NEAR(kappa * r, 1.0, 1e-3) << "r " << r;
    }
  }
}

TEST_F(WlspCurveTest, StraightLineHasZeroCurvatureAndTheRightHandNormal) {
  CURVE* c = line_curve(9);
  POINT* p = wlsp_points_of(c)[4];
  ASSERT_EQ(WLSP_compute_normal2d(p, Hyper_surf_element(p), c->hs), YES);
  EXPECT_NEAR(normal_at_point(p)[0], 0.0, 1e-14);
  EXPECT_NEAR(normal_at_point(p)[1], -1.0, 1e-14);
  EXPECT_NEAR(p->curvature, 0.0, 1e-14);
}

TEST_F(WlspCurveTest, NodePointsWriteTheCurveSlots) {
  // On y = x^2 / 8 the start node's chain is the first five points, the chain of the third point
  // too, so both fits agree; likewise the end node and the third point from the end.
  std::vector<double> h;
  for (int i = 0; i < 8; ++i) h.push_back(i * i / 8.0);
  CURVE* c = line_curve(8, h);
  Coords(c->end->posn)[1] = 49.0 / 8.0;
  std::vector<POINT*> pts = wlsp_points_of(c);
  struct Case {
    POINT* node;
    BOND* bond;
    POINT* twin;
    const double* nor;
    const double* kappa;
  } cases[] = {{pts[0], c->first, pts[2], start_normal(c), &start_curvature(c)},
               {pts[7], c->last, pts[5], end_normal(c), &end_curvature(c)}};
  for (const Case& cs : cases) {
    double untouched = normal_at_point(cs.node)[0];
    ASSERT_EQ(WLSP_compute_normal2d(cs.node, Hyper_surf_element_of_bond(cs.bond), c->hs), YES);
    ASSERT_EQ(WLSP_compute_normal2d(cs.twin, Hyper_surf_element(cs.twin), c->hs), YES);
    EXPECT_DOUBLE_EQ(*cs.kappa, cs.twin->curvature);
    EXPECT_GT(*cs.kappa, 0.0);
    for (int k = 0; k < 2; ++k) EXPECT_DOUBLE_EQ(cs.nor[k], normal_at_point(cs.twin)[k]);
    EXPECT_EQ(std::isinf(normal_at_point(cs.node)[0]), std::isinf(untouched));
  }
}

TEST_F(WlspCurveTest, UnusableInputAnswersNo) {
  CURVE* shortc = line_curve(4);
  POINT* p = wlsp_points_of(shortc)[1];
  EXPECT_EQ(WLSP_compute_normal2d(p, Hyper_surf_element(p), shortc->hs), NO);
  EXPECT_EQ(WLSP_compute_normal2d(p, NULL, shortc->hs), NO);
  EXPECT_EQ(WLSP_compute_normal2d(p, Hyper_surf_element(p), NULL), NO);
  // A bond that does not hold the point.
  CURVE* c = line_curve(7);
  std::vector<POINT*> pts = wlsp_points_of(c);
  EXPECT_EQ(WLSP_compute_normal2d(pts[4], Hyper_surf_element_of_bond(c->first), c->hs), NO);
  // Coincident points leave no tangent.
  for (int i = 1; i <= 5; ++i) Coords(pts[i])[0] = Coords(pts[i])[1] = 0.0;
  EXPECT_EQ(WLSP_compute_normal2d(pts[3], Hyper_surf_element(pts[3]), c->hs), NO);
}

// ----- three dimensions ----------------------------------------------------------------------------

class WlspSurfaceTest : public SurfaceTest {
 protected:
  // Both passes over the listed points.
  void fit_all(const std::vector<POINT*>& pts) {
    for (POINT* p : pts) ASSERT_EQ(WLSP_compute_normal3d0(p, Hyper_surf_element(p), s->hs), YES);
    for (POINT* p : pts) ASSERT_EQ(WLSP_compute_normal3d(p, Hyper_surf_element(p), s->hs), YES);
  }
};

void set_ref_nor(POINT* p, double x, double y, double z) {
  p->_ref_nor[0] = x;
  p->_ref_nor[1] = y;
  p->_ref_nor[2] = z;
}

TEST_F(WlspSurfaceTest, RoughNormalIsTheSummedTriangleNormal) {
  ClosedSurface oct = make_sphere(s, 1.0, 0);
  for (POINT* p : oct.pts) {
    ASSERT_EQ(WLSP_compute_normal3d0(p, NULL, NULL), YES);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p->_ref_nor[k], Coords(p)[k], 1e-15);
  }
  POINT* lone = point3(0, 0, 0);
  EXPECT_EQ(WLSP_compute_normal3d0(lone, NULL, NULL), NO);
}

TEST_F(WlspSurfaceTest, FitWithoutAUsableTriangleAnswersNo) {
  ClosedSurface oct = make_sphere(s, 1.0, 0);
  POINT* p = oct.pts[0];
  TRI* away = NULL;  // a face not holding p
  for (TRI* t : oct.tris)
    if (Point_of_tri(t)[0] != p && Point_of_tri(t)[1] != p && Point_of_tri(t)[2] != p) away = t;
  ASSERT_NE(away, nullptr);
  EXPECT_EQ(WLSP_compute_normal3d(p, Hyper_surf_element_of_tri(away), s->hs), NO);
  EXPECT_EQ(WLSP_compute_normal3d(p, NULL, s->hs), NO);
  EXPECT_EQ(WLSP_compute_normal3d(p, Hyper_surf_element(p), NULL), NO);
  // Without a first pass the rough normal is made on the spot.
  ASSERT_EQ(WLSP_compute_normal3d(p, Hyper_surf_element(p), s->hs), YES);
  EXPECT_NEAR(p->_ref_nor[0], 1.0, 1e-15);
}

TEST_F(WlspSurfaceTest, TiltedPlaneIsFittedExactly) {
  // z = 0.3 x - 0.2 y over a fan; rough normals straight up, so the fit must find the slope.
  struct Case {
    int fan;
    bool closed;
    bool linear;
  } cases[] = {{6, true, false}, {3, false, true}, {70, true, false}};
  for (const Case& cs : cases) {
    Fan f = make_fan(s, cs.fan, cs.closed);
    std::vector<POINT*> pts = f.outer;
    pts.push_back(f.centre);
    for (POINT* p : pts) {
      Coords(p)[2] = 0.3 * Coords(p)[0] - 0.2 * Coords(p)[1];
      set_ref_nor(p, 0, 0, 1);
    }
    ASSERT_EQ(WLSP_compute_normal3d(f.centre, Hyper_surf_element_of_tri(f.tris[0]), s->hs), YES);
    double len = std::sqrt(1 + 0.09 + 0.04);
    const double want[3] = {-0.3 / len, 0.2 / len, 1 / len};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(normal_at_point(f.centre)[k], want[k], 1e-12) << "fan " << cs.fan;
    EXPECT_NEAR(f.centre->curvature, 0.0, 1e-12) << "fan " << cs.fan;
    if (cs.linear) {
      EXPECT_EQ(f.centre->curvature, 0.0);
      EXPECT_TRUE(std::signbit(f.centre->curvature));
    }
  }
}

TEST_F(WlspSurfaceTest, NeighboursTurnedAwayCarryNoWeight) {
  Fan f = make_fan(s, 6, true);
  std::vector<POINT*> pts = f.outer;
  pts.push_back(f.centre);
  for (POINT* p : pts) set_ref_nor(p, 0, 0, 1);
  Coords(f.outer[2])[2] = 5.0;
  set_ref_nor(f.outer[2], 0, 0, -1);
  ASSERT_EQ(WLSP_compute_normal3d(f.centre, Hyper_surf_element_of_tri(f.tris[0]), s->hs), YES);
  EXPECT_NEAR(normal_at_point(f.centre)[0], 0.0, 1e-12);
  EXPECT_NEAR(normal_at_point(f.centre)[1], 0.0, 1e-12);
  EXPECT_NEAR(normal_at_point(f.centre)[2], 1.0, 1e-12);
  EXPECT_NEAR(f.centre->curvature, 0.0, 1e-12);
}

// A surface a cell across, an octahedron of radius 0.05 in the unit cube: at each vertex the
// neighbours' reference normals stand at right angles to the vertex's own, so that no neighbour carries
// weight and the fit leaves the reference normal, along the radius. The cosines come out of rounding
// instead of as zeros, another rounding where the octahedron lies elsewhere (as its copy a period away
// across a periodic side does): the fit of that rounding, its columns scaled to unit length, gave
// normals as far off as (0.78, -0.63, 0) for (0, -1, 0).
TEST_F(WlspSurfaceTest, NeighboursAtRightAnglesCarryNoWeightWhateverTheRounding) {
  const double centres[][3] = {
      {0.8981, 0.5285, 0.9691}, {0.8981, 0.5285, -0.0309}, {-0.1019, 0.4712, 0.0046}};
  for (const auto& c : centres) {
    ClosedSurface oct = make_sphere(s, 0.05, 0, c);
    fit_all(oct.pts);
    for (POINT* p : oct.pts)
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(normal_at_point(p)[k], (Coords(p)[k] - c[k]) / 0.05, 1e-12)
            << "centre " << c[0] << " " << c[1] << " " << c[2] << " direction " << k;
  }
}

// A pyramid's apex above a square of neighbours on the axes of its tangent frame, the bipyramid's far
// apex below it: the neighbours' offsets across the frame, and so the products of the two, are zeros,
// and the fit is linear. A reference normal off the vertical by rounding turns the frame by rounding,
// and the product's column, scaled to unit length, made the fit quadratic with another normal; the
// apex must get the same normal and curvature either way.
TEST_F(WlspSurfaceTest, OffsetsAcrossTheFrameAtRoundingAreZeros) {
  ClosedSurface pyramid = make_closed_surface(
      s, {{0, 0, 0.4}, {1, 0, -0.3}, {0, 1, -0.3}, {-1, 0, -0.3}, {0, -1, -0.3}, {0, 0, -5}},
      {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {5, 2, 1}, {5, 3, 2}, {5, 4, 3}, {5, 1, 4}});
  POINT* apex = pyramid.pts[0];
  for (POINT* p : pyramid.pts) ASSERT_EQ(WLSP_compute_normal3d0(p, Hyper_surf_element(p), s->hs), YES);
  double nor[2][3], kappa[2];
  for (int rounded = 0; rounded < 2; ++rounded) {
    set_ref_nor(apex, rounded ? 1e-17 : 0.0, rounded ? -3e-17 : 0.0, 1.0);
    ASSERT_EQ(WLSP_compute_normal3d(apex, Hyper_surf_element_of_tri(pyramid.tris[0]), s->hs), YES);
    for (int k = 0; k < 3; ++k) nor[rounded][k] = normal_at_point(apex)[k];
    kappa[rounded] = apex->curvature;
  }
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(nor[1][k], nor[0][k], 1e-12) << "direction " << k;
  EXPECT_NEAR(kappa[1], kappa[0], 1e-9);
  EXPECT_NEAR(nor[0][2], 1.0, 1e-12);
}

TEST_F(WlspSurfaceTest, SampledSpheresGiveCurvatureOneOverRadius) {
  // Subdivided octahedra: the fit's error is of second order in the mesh spacing, the same at every
  // radius.
  const double centre[3] = {0.25, -0.5, 1.0};
  for (double rho : {0.2, 1.0, 5.0}) {
    double worst_kappa[2] = {0.0, 0.0};
    for (int level : {3, 4}) {
      ClosedSurface sph = make_sphere(s, rho, level, centre);
      fit_all(sph.pts);
      double worst_nor = 0.0;
      for (POINT* p : sph.pts) {
        double radial[3];
        for (int k = 0; k < 3; ++k) radial[k] = (Coords(p)[k] - centre[k]) / rho;
        worst_nor = std::fmax(worst_nor, 1.0 - scalar_product(normal_at_point(p), radial, 3));
        worst_kappa[level - 3] = std::fmax(worst_kappa[level - 3], std::fabs(p->curvature * rho - 1.0));
      }
      EXPECT_LT(worst_nor, 1e-6) << "rho " << rho << " level " << level;
    }
    EXPECT_LT(worst_kappa[0], 0.07) << "rho " << rho;
    EXPECT_LT(worst_kappa[1], 0.02) << "rho " << rho;
    EXPECT_LT(worst_kappa[1], worst_kappa[0] / 3) << "rho " << rho;
  }
}

}  // namespace
