// The first form of the three-dimensional buffer exchange: a triangulated surface clipped to its
// subdomain gets its periodic or mirrored images joined back into the buffer zones, band tris
// folded into their local twins, and its open edges closed with subdomain curves again.
#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "front_scatter3d_support.h"
#include "front_test_support.h"
#include "intfc_dialogue_support.h"
#include "intfc_surface_3d_support.h"
#include "sorvanta_test_support.h"

namespace {

using Scat3dPos = std::array<double, 3>;

const double kScat3dPi = 3.14159265358979323846;

// z = 0.5 + a sin 2πx sin 2πy (periodic in x and y), or z = 0.5 + a x (not periodic in x).
struct Scat3dWave {
  double a;
  bool tilted;
};

double scat3d_wave(POINTER p, double* x) {
  const Scat3dWave* w = static_cast<const Scat3dWave*>(p);
  double z = w->tilted ? 0.5 + w->a * x[0]
                       : 0.5 + w->a * std::sin(2 * kScat3dPi * x[0]) * std::sin(2 * kScat3dPi * x[1]);
  return x[2] - z;
}

struct Scat3dBall {
  double c[3];
  double r;
  bool periodic;  // repeated with period 1 in x and y
};

double scat3d_ball(POINTER p, double* x) {
  const Scat3dBall* b = static_cast<const Scat3dBall*>(p);
  double d[3];
  for (int i = 0; i < 3; ++i) {
    d[i] = x[i] - b->c[i];
    if (b->periodic && i < 2) d[i] -= std::round(d[i]);
  }
  return std::hypot(d[0], d[1], d[2]) - b->r;
}

// A scratch working directory for the files a refused join writes, left again at the end.
class Scat3dScratchDir {
 public:
  Scat3dScratchDir() {
    EXPECT_NE(getcwd(old_, sizeof old_), nullptr);
    EXPECT_EQ(chdir(dir_.path().c_str()), 0);
  }
  ~Scat3dScratchDir() { EXPECT_EQ(chdir(old_), 0); }

 private:
  sorvanta_test::TempDir dir_;
  char old_[4096] = "";
};

// One subdomain over the unit cube with n cells each way and two buffer cells on the x and y sides;
// the z sides are plain walls unless a test says otherwise.
class Scatter3dTest : public FrontIntfcTest {
 protected:
  void build(LEVEL_FUNC f, POINTER params, int xlower = SUBDOMAIN_BOUNDARY, int xupper = SUBDOMAIN_BOUNDARY,
             int xbuf = 2, int n = 8) {
    intfc = front_interface(3, kState16);
    double L[3] = {0, 0, 0}, U[3] = {1, 1, 1};
    int gmax[3] = {n, n, n}, lbuf[3] = {xbuf, 2, 0}, ubuf[3] = {xbuf, 2, 0};
    scatter3d_set_grids(intfc, &grid, L, U, gmax, lbuf, ubuf);
    intfc->rect_bdry_type[0][0] = xlower;
    intfc->rect_bdry_type[0][1] = xupper;
    intfc->rect_bdry_type[1][0] = intfc->rect_bdry_type[1][1] = SUBDOMAIN_BOUNDARY;
    intfc->rect_bdry_type[2][0] = intfc->rect_bdry_type[2][1] = DIRICHLET_BOUNDARY;
    SURFACE* s = NULL;
    ASSERT_EQ(make_level_surface(&grid, intfc, 1, 2, f, params, &s), YES);
    scatter3d_attach_front(&front, &pp, &grid, intfc);
  }
  std::vector<TRI*> tris() {
    std::vector<TRI*> v;
    for (SURFACE** s = intfc->surfaces; s && *s; ++s)
      for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) v.push_back(t);
    return v;
  }
  // The distinct vertex positions, sorted.
  std::vector<Scat3dPos> vertices() { return scatter3d_vertices(intfc); }
  bool inside(const Scat3dPos& p, double margin = 0) const {
    return p[0] >= -margin && p[0] <= 1 + margin && p[1] >= -margin && p[1] <= 1 + margin;
  }
  static bool near(const Scat3dPos& a, const Scat3dPos& b, double tol) {
    return std::fabs(a[0] - b[0]) <= tol && std::fabs(a[1] - b[1]) <= tol && std::fabs(a[2] - b[2]) <= tol;
  }
  static bool has_near(const std::vector<Scat3dPos>& pts, const Scat3dPos& p, double tol) {
    return std::any_of(pts.begin(), pts.end(), [&](const Scat3dPos& q) { return near(p, q, tol); });
  }
  // No tri listed twice or with the same three vertex positions as another.
  bool no_tri_twice() { return scatter3d_no_tri_twice(intfc); }
  bool every_side_linked() {
    for (TRI* t : tris())
      for (int k = 0; k < 3; ++k)
        if (t->neighbor[k] == NULL) return false;
    return true;
  }
  int consistent() {
    testing::internal::CaptureStdout();
    int status = f_consistent_interface(intfc);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, YES) << out;
    return status;
  }
  int exchange() {
    testing::internal::CaptureStdout();
    int status = scatter_front(&front);
    out_ = testing::internal::GetCapturedStdout();
    return status;
  }
  // A further exchange succeeds and leaves the vertices where they were, to tol.
  void expect_exchange_moves_nothing(const std::vector<Scat3dPos>& before, double tol) {
    ASSERT_EQ(exchange(), YES) << out_;
    std::vector<Scat3dPos> again = vertices();
    ASSERT_EQ(again.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(near(before[i], again[i], tol)) << i;
  }
  INTERFACE* intfc = nullptr;
  RECT_GRID grid{};
  PP_GRID pp{};
  Front front = front_test::zero_front();
  std::string out_;
};

// The periodic wave: the computational part stays where it was, the buffers carry the periodic
// images out to the buffer width on every side and corner, every band tri is there once and the
// front is consistent; a second exchange changes nothing.
TEST_F(Scatter3dTest, PeriodicSurfaceGetsItsImagesInTheBuffersAndASecondExchangeChangesNothing) {
  Scat3dWave wave{0.1, false};
  build(scat3d_wave, (POINTER)&wave);
  const double h = grid.h[0];
  std::vector<Scat3dPos> before, inner;
  for (const Scat3dPos& p : vertices())
    if (inside(p)) before.push_back(p);
  INTERFACE* current = current_interface();
  const int copy_states = copy_intfc_states();

  ASSERT_EQ(exchange(), YES) << out_;
  EXPECT_EQ(current_interface(), current);
  EXPECT_EQ(copy_intfc_states(), copy_states);
  std::vector<Scat3dPos> after = vertices();
  for (const Scat3dPos& p : after)
    if (inside(p)) inner.push_back(p);
  ASSERT_EQ(inner.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(near(before[i], inner[i], 1e-12 * h)) << i;
  bool corner[2][2] = {{false, false}, {false, false}};
  for (const Scat3dPos& p : after) {
    EXPECT_TRUE(inside(p, 3 * h + 1e-9)) << p[0] << " " << p[1];  // a kept tri reaches a cell past the buffer
    Scat3dPos image = {p[0] - std::floor(p[0]), p[1] - std::floor(p[1]), p[2]};
    Scat3dPos wrapped = {image[0] == 0 ? 1.0 : image[0], image[1] == 0 ? 1.0 : image[1], p[2]};
    EXPECT_TRUE(has_near(before, image, 1e-9) || has_near(before, wrapped, 1e-9)) << p[0] << " " << p[1];
    if (std::fabs(p[0] - 0.5) > 0.5 + h && std::fabs(p[1] - 0.5) > 0.5 + h)
      corner[p[0] > 0.5][p[1] > 0.5] = true;
  }
  for (auto& row : corner)
    for (bool c : row) EXPECT_TRUE(c);  // all four corner buffers are filled
  EXPECT_TRUE(no_tri_twice());
  EXPECT_TRUE(every_side_linked());
  EXPECT_EQ(consistent(), YES);

  expect_exchange_moves_nothing(after, 1e-12 * h);
  EXPECT_TRUE(no_tri_twice());
  EXPECT_EQ(consistent(), YES);
}

// Seeded random periodic surfaces z = 0.5 + a sin 2π(x + p) sin 2π(y + q) + b cos 2π(x + y): every
// exchange succeeds, leaves a consistent front and is repeated without change.
double scat3d_random_wave(POINTER p, double* x) {
  const double* c = static_cast<const double*>(p);
  const double w = 2 * kScat3dPi;
  return x[2] - (0.5 + c[0] * std::sin(w * (x[0] + c[2])) * std::sin(w * (x[1] + c[3])) +
                 c[1] * std::cos(w * (x[0] + x[1])));
}

TEST_F(Scatter3dTest, SeededRandomPeriodicSurfacesExchangeConsistentlyAndIdempotently) {
  std::mt19937 rng(38);
  std::uniform_real_distribution<double> amp(0.02, 0.12), phase(0.0, 1.0);
  for (int round = 0; round < 3; ++round) {
    double c[4] = {amp(rng), 0.5 * amp(rng), phase(rng), phase(rng)};
    const int n = (round == 1) ? 12 : 8;
    build(scat3d_random_wave, (POINTER)c, SUBDOMAIN_BOUNDARY, SUBDOMAIN_BOUNDARY, 2, n);
    ASSERT_EQ(exchange(), YES) << "round " << round << out_;
    std::vector<Scat3dPos> once = vertices();
    EXPECT_TRUE(no_tri_twice()) << round;
    EXPECT_EQ(consistent(), YES) << round;
    ASSERT_EQ(exchange(), YES) << "round " << round << out_;
    std::vector<Scat3dPos> twice = vertices();
    ASSERT_EQ(twice.size(), once.size()) << round;
    for (size_t i = 0; i < once.size(); ++i) EXPECT_TRUE(near(once[i], twice[i], 1e-12)) << round << " " << i;
    (void)delete_interface(intfc);
  }
}

// A ball round the corner (0, 0) of the box: its four quarters meet in every x-y corner, and the
// exchange fills each corner cell from the opposite ones.
TEST_F(Scatter3dTest, BallAcrossABoxCornerFillsTheCornerCells) {
  Scat3dBall ball{{0, 0, 0.5}, 0.3, true};
  build(scat3d_ball, (POINTER)&ball);
  ASSERT_EQ(exchange(), YES) << out_;
  const double h = grid.h[0];
  int quadrant[2][2] = {{0, 0}, {0, 0}};
  for (const Scat3dPos& p : vertices())
    if (std::fabs(p[0] - 0.5) > 0.5 && std::fabs(p[1] - 0.5) > 0.5) ++quadrant[p[0] > 0.5][p[1] > 0.5];
  for (auto& row : quadrant)
    for (int n : row) EXPECT_GT(n, 0);
  for (const Scat3dPos& p : vertices()) EXPECT_TRUE(inside(p, 3 * h + 1e-9));
  EXPECT_TRUE(no_tri_twice());
  EXPECT_TRUE(every_side_linked());
  EXPECT_EQ(consistent(), YES);
}

// Reflecting x sides: the strip inside the lower x side, here a small ball in it, is mirrored at
// that side and joined there; the upper strip is empty.
TEST_F(Scatter3dTest, AReflectingSideGetsTheMirroredStrip) {
  Scat3dBall ball{{0.09375, 0.53125, 0.53125}, 0.03, false};  // about a grid node, within the strip
  build(scat3d_ball, (POINTER)&ball, REFLECTION_BOUNDARY, REFLECTION_BOUNDARY, 2, 16);
  std::vector<Scat3dPos> before = vertices();
  ASSERT_FALSE(before.empty());
  const int tris_before = (int)tris().size();
  ASSERT_EQ(exchange(), YES) << out_;
  int mirrored = 0;
  for (const Scat3dPos& p : vertices()) {
    EXPECT_LT(p[0], 0.5);
    if (p[0] >= 0) continue;
    ++mirrored;
    EXPECT_TRUE(has_near(before, {-p[0], p[1], p[2]}, 1e-12)) << p[0];
  }
  EXPECT_EQ(mirrored, (int)before.size());
  EXPECT_EQ((int)tris().size(), 2 * tris_before);
  EXPECT_EQ(size_of_pointers(intfc->surfaces), 1);
  EXPECT_TRUE(every_side_linked());
  EXPECT_EQ(consistent(), YES);
}

// A ball inside the reflecting lower x side, moved so that its nearest vertex lies a given depth
// inside the side, its sides crossing nothing: at every depth, also within the join's tolerance of
// the plane, the exchange mirrors the whole ball beyond the side.
TEST_F(Scatter3dTest, ABallNextToAReflectingSideIsMirroredAtEveryDepth) {
  for (double depth : {1e-5, 3e-5, 0.005, 0.0}) {
    SCOPED_TRACE(depth);
    Scat3dBall ball{{0.09375, 0.53125, 0.53125}, 0.05, false};
    build(scat3d_ball, (POINTER)&ball, REFLECTION_BOUNDARY, REFLECTION_BOUNDARY, 2, 16);
    POINT *p, *nearest = NULL;
    HSE_T* hse;
    HYPER_SURF* hs;
    (void)next_point(intfc, NULL, NULL, NULL);
    while (next_point(intfc, &p, &hse, &hs))
      if (nearest == NULL || Coords(p)[0] < Coords(nearest)[0]) nearest = p;
    const double shift = depth * grid.h[0] - Coords(nearest)[0];
    (void)next_point(intfc, NULL, NULL, NULL);
    while (next_point(intfc, &p, &hse, &hs)) Coords(p)[0] += shift;
    Coords(nearest)[0] = depth * grid.h[0];
    const std::vector<Scat3dPos> before = vertices();
    ASSERT_GT(before[1][0], before[0][0]);  // one nearest vertex
    const int tris_before = (int)tris().size();
    Scat3dScratchDir scratch;  // for the file a refused join writes
    ASSERT_EQ(exchange(), YES) << out_;
    EXPECT_EQ((int)tris().size(), 2 * tris_before);
    int mirrored = 0;
    for (const Scat3dPos& p : vertices())
      if (p[0] < 0) {
        ++mirrored;
        EXPECT_TRUE(has_near(vertices(), {-p[0], p[1], p[2]}, 1e-12)) << p[0];
      }
    EXPECT_EQ(mirrored, (int)before.size());
    EXPECT_EQ(size_of_pointers(intfc->surfaces), 1);
    EXPECT_TRUE(every_side_linked());
    EXPECT_EQ(consistent(), YES);
    (void)delete_interface(intfc);
  }
}

// With no buffer on the x sides the clip keeps half a cell outside, and the strip cut for a
// neighbour is one cell wide; with two buffer cells it is two.
TEST_F(Scatter3dTest, ClipAndStripWidthsFollowTheBufferWidths) {
  Scat3dWave wave{0.1, false};
  for (int xbuf : {0, 2}) {
    build(scat3d_wave, (POINTER)&wave, SUBDOMAIN_BOUNDARY, SUBDOMAIN_BOUNDARY, xbuf);
    const double h = grid.h[0];
    const double tol = 4e-5 * h;
    set_floating_point_tolerance1(grid.h);
    clip_intfc_at_grid_bdry1(intfc);
    double xmin = HUGE_VAL;
    for (const Scat3dPos& p : vertices()) xmin = std::min(xmin, p[0]);
    // A kept tri reaches at most one cell beyond the clipping plane.
    EXPECT_GE(xmin, (xbuf == 0 ? -h / 2 : 0.0) - h - tol) << xbuf;
    EXPECT_LT(xmin, 0.0) << xbuf;
    int me[3] = {0, 0, 0}, him[3] = {0, 0, 0};
    INTERFACE* strip = cut_buf_interface1(intfc, 0, 0, me, him);
    const double width = std::max(xbuf, 1) * h;
    double lo_max = -HUGE_VAL;  // the largest smallest x of a strip tri
    for (SURFACE** s = strip->surfaces; s && *s; ++s)
      for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) {
        double lo = HUGE_VAL;
        for (int k = 0; k < 3; ++k) lo = std::min(lo, Coords(Point_of_tri(t)[k])[0]);
        lo_max = std::max(lo_max, lo);
      }
    EXPECT_LE(lo_max, width + tol) << xbuf;
    EXPECT_GT(lo_max, width - h) << xbuf;
    EXPECT_EQ(current_interface(), intfc);
    (void)delete_interface(strip);
    (void)delete_interface(intfc);
  }
}

// Open x sides: the clip keeps the interface out to the virtual domain's bound.
TEST_F(Scatter3dTest, OpenSidesClipAtTheVirtualDomain) {
  Scat3dWave wave{0.1, false};
  build(scat3d_wave, (POINTER)&wave, OPEN_BOUNDARY, OPEN_BOUNDARY);
  set_floating_point_tolerance1(grid.h);
  clip_intfc_at_grid_bdry1(intfc);
  const double h = grid.h[0];
  double xmin = HUGE_VAL, xmax = -HUGE_VAL;
  for (const Scat3dPos& p : vertices()) {
    xmin = std::min(xmin, p[0]);
    xmax = std::max(xmax, p[0]);
  }
  EXPECT_LT(xmin, grid.VL[0] + h / 2);
  EXPECT_GT(xmax, grid.VU[0] - h / 2);
}

// The test for points near an open side: strictly less than one cell inside the virtual bound.
TEST_F(Scatter3dTest, PointsLessThanACellInsideAnOpenSideAreReported) {
  Scat3dWave wave{0.1, false};
  build(scat3d_wave, (POINTER)&wave, OPEN_BOUNDARY, SUBDOMAIN_BOUNDARY);
  intfc->rect_bdry_type[2][1] = OPEN_BOUNDARY;
  const double h = grid.h[0];
  struct Case {
    double x[3];
    int result, dir;
    double nor3;
  } cases[] = {
      {{grid.VL[0] + h, 0.5, 0.5}, NO, -1, 0},               // exactly one cell inside: not reported
      {{grid.VL[0] + 0.999 * h, 0.5, 0.5}, YES, 0, -0.999},  // slightly less
      {{grid.VU[0] - 0.5 * h, 0.5, 0.5}, NO, -1, 0},         // the upper x side is not open
      {{0.5, 0.5, grid.VU[2] - 0.25 * h}, YES, 2, -0.25},
      {{0.5, 0.5, 0.5}, NO, -1, 0},
  };
  for (const Case& c : cases) {
    int dir = -1;
    double nor[4] = {9, 9, 9, 9};
    EXPECT_EQ(point_outside_open_bdry(&dir, nor, c.x, intfc), c.result) << c.x[0] << " " << c.x[2];
    if (c.result == NO) {
      for (double v : nor) EXPECT_EQ(v, 0.0);
      continue;
    }
    EXPECT_EQ(dir, c.dir);
    EXPECT_NEAR(nor[3], c.nor3, 1e-9);
    EXPECT_EQ(nor[c.dir], c.dir == 0 ? -1.0 : 1.0);
  }
}

// A surface that is not periodic in x cannot be joined at x: the exchange fails in direction 0
// and leaves the interface without subdomain curves, the switches as they were.
TEST_F(Scatter3dTest, AFailedJoinInTheFirstDirectionAnswersNoWithoutSubdomainCurves) {
  Scat3dScratchDir scratch;
  Scat3dWave tilt{0.1, true};
  build(scat3d_wave, (POINTER)&tilt);
  INTERFACE* current = current_interface();
  EXPECT_EQ(exchange(), NO);
  EXPECT_THAT(out_, testing::HasSubstr("failed for i = 0, j = 0"));
  EXPECT_THAT(out_, testing::HasSubstr("#error surface file app_nsna_0.plt"));
  EXPECT_TRUE(intfc->curves == NULL || intfc->curves[0] == NULL);
  EXPECT_EQ(current_interface(), current);
  EXPECT_EQ(access("app_nsna_0.plt", F_OK), 0);
}

// Joining one strip by hand, a band point of the buffer moved along y. Within tol1 the pair is joined
// at its midpoint. Beyond it the point is the same point of the band's tris: the pair is joined at the
// copy that lay on its own side of the plane, the buffer's beyond it or the local one before it. A
// tenth of a cell away it is not taken for the same point, also where the cell is so small that tol1
// stays at its floor; with a band tri of the buffer taken away, the bands differ: the join is refused,
// naming the points left without a partner.
struct Scat3dBandMove {
  const char* name;
  double move;  // in units of tol1
  bool beyond;  // the point moved lies beyond the plane x = 0, where the buffer's copy is kept
  bool one_tri_less;
  double cell;  // the spacing the join's tolerances are set from; 0 for the grid's
};

void PrintTo(const Scat3dBandMove& c, std::ostream* os) {
  *os << c.name;
}

class BandPairJoin3dTest : public Scatter3dTest, public testing::WithParamInterface<Scat3dBandMove> {};

TEST_P(BandPairJoin3dTest, AMovedBandPointIsJoinedWhereItsOwnSideHasItUnlessTheBandsDiffer) {
  const Scat3dBandMove& c = GetParam();
  Scat3dScratchDir scratch;
  Scat3dWave wave{0.1, false};
  build(scat3d_wave, (POINTER)&wave);
  const double cell[3] = {c.cell, c.cell, c.cell};
  const double* h = c.cell > 0 ? cell : grid.h;
  set_floating_point_tolerance1(h);
  const double tol = std::max(4e-5 * h[1], 2.220446049250313e-15);
  clip_intfc_at_grid_bdry1(intfc);
  int me[3] = {0, 0, 0}, him[3] = {0, 0, 0};
  INTERFACE* strip = cut_buf_interface1(intfc, 0, 1, me, him);
  shift_interface(strip, 0, -1.0);
  // The vertex of a strip tri crossing the plane x = 0 nearest to that plane on the side asked moves
  // along y; a strip tri crossing the plane away from it is the one taken away.
  POINT* moved = NULL;
  TRI* far_tri = NULL;
  SURFACE* far_surf = NULL;
  for (SURFACE** s = strip->surfaces; s && *s; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) {
      double lo = HUGE_VAL, hi = -HUGE_VAL, y = 0;
      for (int k = 0; k < 3; ++k) {
        lo = std::min(lo, Coords(Point_of_tri(t)[k])[0]);
        hi = std::max(hi, Coords(Point_of_tri(t)[k])[0]);
        y += Coords(Point_of_tri(t)[k])[1] / 3;
      }
      if (lo > 0 || hi < 0) continue;
      if (y < 0.2 && far_tri == NULL) {
        far_tri = t;
        far_surf = *s;
      }
      for (int k = 0; k < 3; ++k) {
        POINT* p = Point_of_tri(t)[k];
        if (Coords(p)[1] > 0.3 && Coords(p)[1] < 0.7 && (Coords(p)[0] < 0) == c.beyond && Coords(p)[0] != 0 &&
            (moved == NULL || std::fabs(Coords(p)[0]) < std::fabs(Coords(moved)[0])))
          moved = p;
      }
    }
  ASSERT_NE(moved, nullptr);
  ASSERT_NE(far_tri, nullptr);
  const double x0 = Coords(moved)[0], y0 = Coords(moved)[1];
  Coords(moved)[1] += c.move * tol;
  if (c.one_tri_less) remove_out_domain_tri(far_tri, far_surf);
  testing::internal::CaptureStdout();
  int status = append_adj_intfc_to_buffer1(intfc, strip, 0, 0);
  std::string out = testing::internal::GetCapturedStdout();
  const bool refused = c.one_tri_less || c.move * tol > 0.1 * h[1];  // the bands differ or it moved too far
  EXPECT_EQ(status, refused ? NO : YES) << out;
  if (refused) {
    EXPECT_THAT(out, testing::HasSubstr("add_matching_pt_to_hash_table: check nearest point pairs"));
    EXPECT_THAT(out, testing::HasSubstr("pa("));
    EXPECT_THAT(out, testing::HasSubstr("ps("));
    EXPECT_THAT(out, testing::HasSubstr("can't match tris on with buffer surface"));
  } else {
    const double y_kept = c.move <= 1 ? y0 + 0.5 * c.move * tol : c.beyond ? y0 + c.move * tol : y0;
    const double y_gone = c.move <= 1 ? y0 : c.beyond ? y0 : y0 + c.move * tol;
    int kept = 0, gone = 0;
    for (const Scat3dPos& p : vertices())
      if (std::fabs(p[0] - x0) < 1e-12) {
        kept += std::fabs(p[1] - y_kept) < 1e-12;
        gone += std::fabs(p[1] - y_gone) < 1e-12;
      }
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(gone, 0);
    EXPECT_TRUE(no_tri_twice());
  }
  (void)delete_interface(strip);
  (void)delete_interface(intfc);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, BandPairJoin3dTest,
    testing::Values(Scat3dBandMove{"HalfTol1", 0.5, true, false, 0},
                    Scat3dBandMove{"TwiceTol1Beyond", 2.0, true, false, 0},
                    Scat3dBandMove{"TwiceTol1Before", 2.0, false, false, 0},
                    Scat3dBandMove{"FourHundredTol1Beyond", 400.0, true, false, 0},
                    Scat3dBandMove{"FourHundredTol1Before", 400.0, false, false, 0},
                    Scat3dBandMove{"MoreThanATenthOfACellBeyond", 3000.0, true, false, 0},
                    Scat3dBandMove{"TwiceTol1OneTriLess", 2.0, true, true, 0},
                    // tol1 at its floor, 2.2e-15: the move is 0.22 of the cell
                    Scat3dBandMove{"MoreThanATenthOfACellAtTol1sFloor", 100.0, true, false, 1e-12}),
    [](const testing::TestParamInfo<Scat3dBandMove>& info) { return info.param.name; });

// A buffer surface matching no local surface is copied in whole with its serial.
TEST_F(Scatter3dTest, AnUnmatchedBufferSurfaceIsCopiedWithItsSerial) {
  Scat3dWave wave{0.1, false};
  build(scat3d_wave, (POINTER)&wave);
  set_floating_point_tolerance1(grid.h);
  INTERFACE* buf = front_interface(3, kState16);
  SURFACE* lone = make_surface(3, 4, NULL, NULL);
  Fan fan = make_fan(lone, 5, true);
  Hyper_surf(lone)->hs_serial = 77;
  reset_intfc_num_points(buf);
  const int before = size_of_pointers(intfc->surfaces);
  set_current_interface(intfc);
  EXPECT_EQ(append_adj_intfc_to_buffer1(intfc, buf, 0, 0), YES);
  ASSERT_EQ(size_of_pointers(intfc->surfaces), before + 1);
  SURFACE* copy = intfc->surfaces[before];
  EXPECT_EQ(Hyper_surf(copy)->hs_serial, 77);
  EXPECT_EQ(negative_component(Hyper_surf(copy)), 3);
  EXPECT_EQ(copy->num_tri, (int)fan.tris.size());
  std::set<POINT*> originals(fan.outer.begin(), fan.outer.end());
  originals.insert(fan.centre);
  for (TRI* t = first_tri(copy); !at_end_of_tri_list(t, copy); t = t->next)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(originals.count(Point_of_tri(t)[k]), 0u);
}

// Two balls of one pair of components, each on a surface of its own, one of them in the strip cut at
// the lower x side, under both forms of the exchange and in both orders: the ball's periodic image is
// joined to its own surface alone, and the other ball is left as it was.
TEST_F(Scatter3dTest, BuffersOfSurfacesWithOnePairOfComponentsJoinOnlyTheSurfaceTheyCameFrom) {
  Scat3dBall in_strip{{0.1, 0.5, 0.5}, 0.08, false}, away{{0.6, 0.5, 0.5}, 0.12, false};
  for (int on_grid : {NO, YES})
    for (bool strip_first : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << "reconstructed on the grid " << on_grid << ", strip ball first " << strip_first);
      build(scat3d_ball, (POINTER)(strip_first ? &in_strip : &away), SUBDOMAIN_BOUNDARY, SUBDOMAIN_BOUNDARY,
            2, 16);
      SURFACE* second = NULL;
      ASSERT_EQ(make_level_surface(&grid, intfc, 1, 2, scat3d_ball,
                                   (POINTER)(strip_first ? &away : &in_strip), &second),
                YES);
      ASSERT_NE(second, nullptr);
      SURFACE* ball = strip_first ? intfc->surfaces[0] : second;
      SURFACE* other = strip_first ? second : intfc->surfaces[0];
      const int ball_tris = ball->num_tri, other_tris = other->num_tri;
      intfc->reconstructed_on_grid = on_grid;

      ASSERT_EQ(exchange(), YES) << out_;
      ASSERT_EQ(size_of_pointers(intfc->surfaces), 2);
      EXPECT_GT(ball->num_tri, ball_tris);  // the image beyond the upper x side
      EXPECT_EQ(other->num_tri, other_tris);
      std::set<POINT*> of_ball;
      for (TRI* t = first_tri(ball); !at_end_of_tri_list(t, ball); t = t->next)
        for (int k = 0; k < 3; ++k) of_ball.insert(Point_of_tri(t)[k]);
      for (TRI* t = first_tri(other); !at_end_of_tri_list(t, other); t = t->next)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(of_ball.count(Point_of_tri(t)[k]), 0u);
      EXPECT_EQ(consistent(), YES);
      (void)delete_interface(intfc);
    }
}

TEST_F(Scatter3dTest, SurfacesMatchBySerialOnlyWhenBothAreBoundarySurfaces) {
  intfc = front_interface(3, kState16);
  struct Case {
    int bdry1, bdry2, serial2, neg2;
    int matched;
  } cases[] = {
      {1, 1, 5, 1, YES}, {1, 1, 6, 1, NO},  // both boundary: the serials decide
      {1, 1, 5, 9, YES},                    // even with other components
      {1, 0, 6, 1, YES}, {0, 1, 5, 9, NO},  // otherwise the components decide
  };
  for (const Case& c : cases) {
    SURFACE* s1 = make_surface(1, 2, NULL, NULL);
    SURFACE* s2 = make_surface(c.neg2, 2, NULL, NULL);
    Boundary(s1) = c.bdry1;
    Boundary(s2) = c.bdry2;
    Hyper_surf(s1)->hs_serial = 5;
    Hyper_surf(s2)->hs_serial = c.serial2;
    EXPECT_EQ(surfaces_matched(s1, s2), c.matched) << c.bdry1 << c.bdry2 << c.serial2 << c.neg2;
  }
}

// Folding a duplicate tri: its neighbour across a side the kept tri lacks moves over, and a bond
// link the kept tri lacks stays on the bond for the kept tri.
TEST_F(Scatter3dTest, MergingTwoTrisHandsOverNeighboursAndTheBondLink) {
  intfc = front_interface(3, kState16);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  POINT *a = point3(0, 0, 0), *b = point3(1, 0, 0), *c = point3(0, 1, 0), *d = point3(1, 1, 0);
  auto tri = [&](POINT* p, POINT* q, POINT* r) {
    TRI* t = make_tri(p, q, r, NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    return t;
  };
  TRI* t1 = tri(a, b, c);
  TRI* t2 = tri(a, b, c);
  TRI* nb = tri(b, d, c);  // across side 1 (b-c)
  link_neighbor_tris(t2, nb);
  CURVE* curve = make_curve(COMP_NONE, COMP_NONE, make_node(a), make_node(b));
  BOND_TRI* bt = link_tri_to_bond(NULL, t2, s, curve->first, curve);
  ASSERT_TRUE(is_side_bdry(t2, 0));
  testing::internal::CaptureStdout();
  merge_two_tris(t1, t2, s, s);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, testing::HasSubstr("#merge_two_tris: bond on block face."));
  EXPECT_EQ(s->num_tri, 2);
  EXPECT_EQ(Tri_on_side(t1, 1), nb);
  EXPECT_EQ(Tri_on_side(nb, 2), t1);
  ASSERT_TRUE(is_side_bdry(t1, 0));
  EXPECT_EQ(Bond_tri_on_side(t1, 0), bt);
  EXPECT_EQ(bt->tri, t1);
  ASSERT_NE(Bond_tris(curve->first), nullptr);
  EXPECT_EQ(Bond_tris(curve->first)[0], bt);  // still linked to its bond
  EXPECT_EQ(t1->neighbor[2], nullptr);
}

}  // namespace

namespace {

// The old join form pairs surfaces by serial only: with equal serials it joins the strips as the
// current form does, and it never copies a buffer surface without a twin.
TEST_F(Scatter3dTest, TheOldJoinFormPairsBySerialAndCopiesNothingElse) {
  Scat3dWave wave{0.1, false};
  build(scat3d_wave, (POINTER)&wave);
  ASSERT_EQ(exchange(), YES) << out_;
  std::vector<Scat3dPos> current_form = vertices();
  (void)delete_interface(intfc);
  build(scat3d_wave, (POINTER)&wave);
  add_to_debug("scatter_old");
  ASSERT_EQ(exchange(), YES) << out_;
  EXPECT_EQ(vertices(), current_form);
  EXPECT_EQ(consistent(), YES);

  INTERFACE* buf = front_interface(3, kState16);
  SURFACE* lone = make_surface(1, 2, NULL, NULL);
  (void)make_fan(lone, 5, true);
  Hyper_surf(lone)->hs_serial = 77;
  reset_intfc_num_points(buf);
  const int surfaces = size_of_pointers(intfc->surfaces);
  const int tri_count = (int)tris().size();
  EXPECT_EQ(append_adj_intfc_to_buffer1_old(intfc, buf, 0, 0), YES);
  EXPECT_EQ(size_of_pointers(intfc->surfaces), surfaces);
  EXPECT_EQ((int)tris().size(), tri_count);
}

// Curves of a buffer are found in the current interface through the point table: an existing
// curve with the same bonds is reused, otherwise a copy is made and its points entered.
TEST_F(Scatter3dTest, BufferCurvesAreMatchedThroughThePointTable) {
  auto three_point_curve = [](double y) {
    POINT *a = point3(0, y, 0), *b = point3(1, y, 0), *c = point3(2, y, 0);
    CURVE* curve = make_curve(COMP_NONE, COMP_NONE, make_node(a), make_node(c));
    (void)insert_point_in_bond(b, curve->first, curve);
    return curve;
  };
  INTERFACE* buf = front_interface(3, kState16);
  CURVE* theirs = three_point_curve(0);
  CURVE* other = three_point_curve(1);
  intfc = front_interface(3, kState16);
  CURVE* mine = three_point_curve(0);
  const int size = 4 * 6 + 1;
  std::vector<POINTER> table(2 * size);
  reset_hash_table(table.data(), size);
  for (BOND *b = theirs->first, *m = mine->first; b != NULL; b = b->next, m = m->next) {
    if (b == theirs->first) (void)add_to_hash_table((POINTER)b->start, (POINTER)m->start, table.data(), size);
    (void)add_to_hash_table((POINTER)b->end, (POINTER)m->end, table.data(), size);
  }
  EXPECT_EQ(curves_match(mine, theirs, table.data(), size), YES);
  EXPECT_EQ(curves_match(mine, other, table.data(), size), NO);
  EXPECT_EQ(matching_curve(theirs, table.data(), size), mine);
  EXPECT_EQ(matching_node(theirs->end, table.data(), size), mine->end);
  EXPECT_EQ(size_of_pointers(intfc->curves), 1);

  CURVE* copy = matching_curve(other, table.data(), size);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, mine);
  EXPECT_EQ(copy->interface, intfc);
  EXPECT_EQ(curves_match(copy, other, table.data(), size), YES);
  EXPECT_EQ(matching_curve(other, table.data(), size), copy);  // made once
  EXPECT_EQ(size_of_pointers(intfc->curves), 2);
  (void)buf;
}

// Near an open side every vertex less than a cell inside lists its tri; the 3000th entry ends the run.
TEST_F(Scatter3dTest, TooManyTrisNearAnOpenSideEndTheRun) {
  Scat3dWave wave{0.1, false};
  build(scat3d_wave, (POINTER)&wave, OPEN_BOUNDARY, SUBDOMAIN_BOUNDARY);
  SURFACE* s = make_surface(3, 4, NULL, NULL);
  const double x = grid.VL[0] + 0.5 * grid.h[0];
  for (int i = 0; i < 1000; ++i) {
    double y = 0.001 * i;
    TRI* t = make_tri(point3(x, y, 0.1), point3(x, y + 0.0005, 0.1), point3(x, y, 0.2), NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
  }
  EXPECT_FATAL(sep_common_pt_for_open_bdry(intfc), "ERROR sep_common_pt_for_open_bdry too many tris.");
}

}  // namespace

namespace {

// A tri wholly off the plane belongs to the band when a tri on its bond reaches the plane.
TEST_F(Scatter3dTest, ATriBondedToATriAtThePlaneBelongsToTheBand) {
  intfc = front_interface(3, kState16);
  const double h[3] = {1, 1, 1};
  set_floating_point_tolerance1(h);
  for (double reach : {-0.5, 3e-5, 1e-4}) {  // the other tri's smallest x
    SURFACE *s1 = make_surface(1, 2, NULL, NULL), *s2 = make_surface(2, 3, NULL, NULL);
    POINT *p = point3(1, 0, 0), *q = point3(1, 1, 0);
    CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(p), make_node(q));
    TRI* off = make_tri(p, q, point3(2, 0, 1), NULL, NULL, NULL, 0);
    TRI* other = make_tri(q, p, point3(reach, 0, -1), NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(off, s1);
    insert_tri_at_tail_of_list(other, s2);
    link_tri_to_bond(NULL, off, s1, c->first, c);
    link_tri_to_bond(NULL, other, s2, c->first, c);
    const int expected = reach < 4e-5 ? YES : NO;
    EXPECT_EQ(tri_bond_cross_line(off, 0, 0.0), expected) << reach;
    EXPECT_EQ(tri_bond_cross_test(off, 0, 0.0), expected) << reach;
    EXPECT_EQ(tri_bond_cross_line(off, 0, 5.0), NO) << reach;
  }
}

}  // namespace

namespace {

// Every vertex beyond a reflecting x side, or inside within the strip (two cells) of it, has its
// mirror image in that side among the vertices.
bool scat3d_mirrored_at_x_sides(const std::vector<Scat3dPos>& v, double h) {
  for (const Scat3dPos& p : v)
    for (double wall : {0.0, 1.0}) {
      if (std::fabs(p[0] - wall) > 2 * h - 1e-9 && (p[0] - wall) * (wall == 0.0 ? 1 : -1) > 0) continue;
      const Scat3dPos image = {2 * wall - p[0], p[1], p[2]};
      if (!std::any_of(v.begin(), v.end(), [&](const Scat3dPos& q) {
            return std::fabs(q[0] - image[0]) < 1e-12 && std::fabs(q[1] - image[1]) < 1e-12 &&
                   std::fabs(q[2] - image[2]) < 1e-12;
          }))
        return false;
    }
  return true;
}

// A tilted plane crossing both reflecting x sides is cut at each, joined to its mirror image there
// into one consistent surface whose buffers mirror the strips, and a second exchange changes nothing.
TEST_F(Scatter3dTest, ASurfaceCrossingReflectingSidesIsJoinedToItsMirrorImages) {
  Scat3dWave tilt{0.1, true};
  build(scat3d_wave, (POINTER)&tilt, REFLECTION_BOUNDARY, REFLECTION_BOUNDARY);
  const double h = grid.h[0];
  ASSERT_EQ(exchange(), YES) << out_;
  std::vector<Scat3dPos> once = vertices();
  EXPECT_TRUE(scat3d_mirrored_at_x_sides(once, h));
  EXPECT_TRUE(std::any_of(once.begin(), once.end(), [](const Scat3dPos& p) { return p[0] < 0; }));
  EXPECT_TRUE(std::any_of(once.begin(), once.end(), [](const Scat3dPos& p) { return p[0] > 1; }));
  EXPECT_EQ(size_of_pointers(intfc->surfaces), 1);
  EXPECT_TRUE(no_tri_twice());
  EXPECT_TRUE(every_side_linked());
  EXPECT_EQ(consistent(), YES);

  expect_exchange_moves_nothing(once, 1e-12);
  EXPECT_EQ(consistent(), YES);
}

// At the lower x side of a grid whose plane is x = -0.5 (spacing 0.25): a fan about the origin in
// z = 0 reaching beyond the plane, and a lone tri one vertex of which lies 0.001 inside with no
// neighbour beyond.
class ReflectBand3dTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    intfc_ = front_interface(3, kState16);
    double L[3] = {-0.5, -2, -2}, U[3] = {2, 2, 2};
    int gmax[3] = {10, 16, 16};
    set_rect_grid(L, U, L, U, NULL, NULL, gmax, 3, remap_info(), &grid_);
    surf_ = make_surface(1, 2, NULL, NULL);
  }
  // Tris (origin, q[i], q[i + 1]) round the closed polygon q, linked in turn.
  std::vector<TRI*> fan(const std::vector<std::array<double, 2>>& q) {
    POINT* c = point3(0, 0, 0);
    std::vector<POINT*> outer;
    for (const std::array<double, 2>& xy : q) outer.push_back(point3(xy[0], xy[1], 0));
    std::vector<TRI*> tris;
    for (size_t i = 0; i < outer.size(); ++i) {
      tris.push_back(make_tri(c, outer[i], outer[(i + 1) % outer.size()], NULL, NULL, NULL, 0));
      insert_tri_at_tail_of_list(tris.back(), surf_);
    }
    for (size_t i = 0; i < tris.size(); ++i) link_neighbor_tris(tris[i], tris[(i + 1) % tris.size()]);
    return tris;
  }
  std::vector<TRI*> tris() const {
    std::vector<TRI*> v;
    for (TRI* t = first_tri(surf_); !at_end_of_tri_list(t, surf_); t = t->next) v.push_back(t);
    return v;
  }
  INTERFACE* intfc_ = nullptr;
  RECT_GRID grid_{};
  SURFACE* surf_ = nullptr;
};

TEST_F(ReflectBand3dTest, TheCutBandGetsItsMirrorImageSharingThePointsOnThePlane) {
  // q[2] lies 0.002 inside, next to q[3] beyond: it moves onto the plane.
  std::vector<TRI*> f =
      fan({{{1, 0}}, {{0.5, 1}}, {{-0.498, 0.9}}, {{-1, 0.2}}, {{-0.8, -0.8}}, {{0.3, -1}}});
  POINT* near_beyond = Point_of_tri(f[2])[1];
  POINT* lone = point3(-0.499, 1.5, 0);
  TRI* t = make_tri(lone, point3(0, 1.5, 0), point3(0, 1.8, 0), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t, surf_);

  ASSERT_EQ(mirror_band_at_reflecting_side(intfc_, &grid_, 0, 0), YES);
  EXPECT_EQ(Coords(near_beyond)[0], -0.5);
  EXPECT_EQ(Coords(lone)[0], -0.499);
  std::vector<TRI*> local, mirrored;
  for (TRI* tri : tris()) {
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int k = 0; k < 3; ++k) {
      lo = std::min(lo, Coords(Point_of_tri(tri)[k])[0]);
      hi = std::max(hi, Coords(Point_of_tri(tri)[k])[0]);
    }
    ASSERT_TRUE(lo >= -0.5 || hi <= -0.5) << "a tri crosses the plane";
    (lo >= -0.5 ? local : mirrored).push_back(tri);
  }
  // Each local tri with a vertex on the plane has one mirror image: the same points on the plane, the
  // others mirrored, the vertices in reversed order; a side on the plane joins the two.
  int band = 0;
  for (TRI* tri : local) {
    POINT** v = Point_of_tri(tri);
    int on = 0;
    for (int k = 0; k < 3; ++k) on += (Coords(v[k])[0] == -0.5);
    if (on == 0) continue;
    ++band;
    int images = 0;
    for (TRI* m : mirrored) {
      POINT** w = Point_of_tri(m);
      const POINT* order[3] = {w[1], w[0], w[2]};
      bool same = true;
      for (int k = 0; k < 3; ++k) {
        if (Coords(v[k])[0] == -0.5) {
          same = same && order[k] == v[k];
          continue;
        }
        same = same && std::fabs(Coords(order[k])[0] - (-1 - Coords(v[k])[0])) < 1e-15 &&
               Coords(order[k])[1] == Coords(v[k])[1] && Coords(order[k])[2] == Coords(v[k])[2];
      }
      images += same;
    }
    EXPECT_EQ(images, 1);
    for (int k = 0; k < 3; ++k)
      if (Coords(v[k])[0] == -0.5 && Coords(v[(k + 1) % 3])[0] == -0.5) {
        TRI* across = Tri_on_side(tri, k);
        ASSERT_NE(across, nullptr);
        EXPECT_NE(std::find(mirrored.begin(), mirrored.end(), across), mirrored.end());
      }
  }
  EXPECT_EQ(band, (int)mirrored.size());
  EXPECT_EQ(band, 5);  // the tri before q[2], and the four pieces left of the three tris cut
}

// The points of the interface lying exactly on the plane x = -0.5.
std::vector<POINT*> reflect_band_points_on_plane(INTERFACE* intfc) {
  std::vector<POINT*> on;
  for (SURFACE** s = intfc->surfaces; s && *s; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next)
      for (int k = 0; k < 3; ++k) {
        POINT* p = Point_of_tri(t)[k];
        if (Coords(p)[0] == -0.5 && std::find(on.begin(), on.end(), p) == on.end()) on.push_back(p);
      }
  return on;
}

// Two fan points 0.001 apart beyond the plane: the cut would leave two points 0.0005 apart on it; they
// become one, at their midpoint. A tri whose points all lie within the snapping distance (0.0025) on
// both sides of the plane goes with the part beyond.
TEST_F(ReflectBand3dTest, TheCutLeavesNoShortSideAndNoTriInThePlane) {
  (void)fan({{{1, 0}}, {{0, 1}}, {{-1, 0.0005}}, {{-1, -0.0005}}, {{0, -1}}});
  TRI* flat =
      make_tri(point3(-0.499, 1.5, 0), point3(-0.501, 1.6, 0), point3(-0.499, 1.5, 0.1), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(flat, surf_);
  ASSERT_EQ(mirror_band_at_reflecting_side(intfc_, &grid_, 0, 0), YES);
  const std::vector<POINT*> on = reflect_band_points_on_plane(intfc_);
  bool midpoint = false;
  for (size_t i = 0; i < on.size(); ++i) {
    midpoint = midpoint || (std::fabs(Coords(on[i])[1]) < 1e-15 && Coords(on[i])[2] == 0);
    for (size_t j = i + 1; j < on.size(); ++j)
      EXPECT_GE(distance_between_positions(Coords(on[i]), Coords(on[j]), 3), 0.0025);
  }
  EXPECT_TRUE(midpoint);
  for (TRI* t : tris()) {
    EXPECT_NE(t, flat);
    int on_plane = 0;
    for (int k = 0; k < 3; ++k) on_plane += (Coords(Point_of_tri(t)[k])[0] == -0.5);
    EXPECT_LT(on_plane, 3);
  }
}

// A fan whose centre lies 0.001 beyond the plane and whose rim lies inside would only touch its mirror
// image: the centre moves inside by the snapping distance and nothing is mirrored.
TEST_F(ReflectBand3dTest, APointOnlyTouchingThePlaneMovesInside) {
  std::vector<TRI*> f = fan({{{0.5, 0}}, {{-0.2, 0.5}}, {{-0.2, -0.5}}});
  POINT* centre = Point_of_tri(f[0])[0];
  Coords(centre)[0] = -0.501;
  ASSERT_EQ(mirror_band_at_reflecting_side(intfc_, &grid_, 0, 0), YES);
  EXPECT_DOUBLE_EQ(Coords(centre)[0], -0.5 + 0.0025);
  EXPECT_EQ(tris(), f);
}

// A curve reaching the plane is not mirrored: the band is refused and nothing moves.
TEST_F(ReflectBand3dTest, ACurveAtThePlaneIsRefusedAndNothingChanges) {
  Disc disc = make_disc(surf_);  // radius 1 about the origin, its rim a curve
  const std::vector<Scat3dPos> before = scatter3d_vertices(intfc_);
  testing::internal::CaptureStdout();
  EXPECT_EQ(mirror_band_at_reflecting_side(intfc_, &grid_, 0, 0), NO);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              testing::HasSubstr("WARNING in mirror_band_at_reflecting_side(), a curve meets the reflecting "
                                 "plane x[0] = -0.5"));
  EXPECT_EQ(scatter3d_vertices(intfc_), before);
  EXPECT_EQ(surf_->num_tri, 4);
  (void)disc;
}

}  // namespace
