// The block-matched exchange of grid-reconstructed interfaces: clipping by centroids, the mirror
// test of reflecting sides, the rebuild of the block layer that straddles a reflecting plane, the
// matching of a buffer's layer against the local one and the averaging of matched curve states.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "front_scatter3d_support.h"
#include "front_test_support.h"
#include "intfc_cube_grid.h"
#include "intfc_surface_3d_support.h"

namespace {

// A unit cube of 4 cells a side (h = 0.25, ltol = 2.5e-7) over a current front interface.
class Scatter3d2Test : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    intfc = front_interface(3, kState16);
    gr = cube_grid(4);
    set_computational_grid(intfc, &gr);
    set_block_match_tolerance(&gr);
    s = make_surface(1, 2, NULL, NULL);
  }
  TRI* tri(SURFACE* on, POINT* a, POINT* b, POINT* c) {
    TRI* t = make_tri(a, b, c, NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, on);
    return t;
  }
  static POINT* pt(const double* x) { return point3(x[0], x[1], x[2]); }
  // The same tri again, made of fresh points (with one coordinate moved by d).
  TRI* copy_of(SURFACE* on, TRI* t, int coord = 0, double d = 0) {
    POINT* p[3];
    for (int k = 0; k < 3; ++k) {
      double x[3] = {Coords(Point_of_tri(t)[k])[0], Coords(Point_of_tri(t)[k])[1],
                     Coords(Point_of_tri(t)[k])[2]};
      x[coord] += d;
      p[k] = pt(x);
    }
    return tri(on, p[0], p[1], p[2]);
  }
  INTERFACE* intfc = nullptr;
  RECT_GRID gr;
  SURFACE* s = nullptr;
};

TEST_F(Scatter3d2Test, ToleranceIsAMillionthOfTheSmallestSpacing) {
  RECT_GRID g = cube_grid(4);
  g.h[1] = 0.125;
  EXPECT_DOUBLE_EQ(line_cross_tolerance(&g), 1.25e-7);
}

TEST_F(Scatter3d2Test, ClipRemovesTrisWhoseCentroidLiesAtLeastLtolBeyondABound) {
  // Centroid x of a tri with all vertices at x: exactly ltol beyond the bound goes, half of it stays,
  // on both sides.
  const double ltol = line_cross_tolerance(&gr);
  const double L[3] = {0, 0, 0}, U[3] = {1, 1, 1};
  struct Case {
    double x;
    int nb;
    bool removed;
  } cases[] = {{L[0] - ltol, 0, true}, {L[0] - 0.5 * ltol, 0, false},
               {U[0] + ltol, 1, true}, {U[0] + 0.5 * ltol, 1, false},
               {0.5, 0, false},        {0.5, 1, false}};
  for (const Case& c : cases) {
    SURFACE* on = make_surface(1, 2, NULL, NULL);
    tri(on, point3(c.x, 0.1, 0.1), point3(c.x, 0.2, 0.1), point3(c.x, 0.1, 0.2));
    ASSERT_EQ((c.x + c.x + c.x) / 3.0, c.x);  // the centroid is exactly x
    open_null_sides2(intfc, L, U, 0, c.nb);
    // A surface left without tris is deleted.
    EXPECT_EQ(pointer_is_in_array(on, intfc->surfaces), !c.removed) << c.x << " side " << c.nb;
    if (!c.removed) (void)delete_surface(on);
  }
}

TEST_F(Scatter3d2Test, ReflectedTriTestTriesRotationsInOrderWithinATolerance) {
  // t1 at x > 0; its mirror about x = 0 has the reversed vertex order.
  TRI* t1 = tri(s, point3(0.1, 0, 0), point3(0.2, 0.25, 0), point3(0.1, 0, 0.25));
  auto M = [&](int k, double dy = 0) {
    POINT* p = Point_of_tri(t1)[k];
    return point3(-Coords(p)[0], Coords(p)[1] + dy, Coords(p)[2]);
  };
  const double tol = 1e-5 * gr.h[0];
  for (int r = 0; r < 3; ++r)
    for (int a = 0; a < 3; ++a) {
      // Rotation r for start vertex a: M(P0) at Q[r + 1], M(P1) at Q[r], M(P2) at Q[r + 2].
      POINT* Q[3];
      Q[(r + 1) % 3] = M(a);
      Q[r] = M((a + 1) % 3);
      Q[(r + 2) % 3] = M((a + 2) % 3);
      TRI* t2 = tri(s, Q[0], Q[1], Q[2]);
      int ir = -7;
      EXPECT_EQ(is_reflected_tri(t1, t2, 0, 0, &gr, a, &ir), YES) << r << a;
      EXPECT_EQ(ir, r);
      // Exactly the tolerance off in one coordinate of one vertex: no.
      Q[(r + 1) % 3] = M(a, tol);
      t2 = tri(s, Q[0], Q[1], Q[2]);
      ir = -7;
      EXPECT_EQ(is_reflected_tri(t1, t2, 0, 0, &gr, a, &ir), NO) << r << a;
      EXPECT_EQ(ir, -7);
      Q[(r + 1) % 3] = M(a, 0.9 * tol);
      EXPECT_EQ(is_reflected_tri(t1, tri(s, Q[0], Q[1], Q[2]), 0, 0, &gr, a, &ir), YES);
    }
  // The unreflected copy is not a mirror; at the upper side the plane is x = 1.
  int ir = -7;
  EXPECT_EQ(is_reflected_tri(t1, copy_of(s, t1), 0, 0, &gr, 0, &ir), NO);
  TRI* up = tri(s, point3(0.9, 0, 0), point3(0.8, 0.25, 0), point3(0.9, 0, 0.25));
  TRI* up_m = tri(s, point3(1.2, 0.25, 0), point3(1.1, 0, 0), point3(1.1, 0, 0.25));
  EXPECT_EQ(is_reflected_tri(up, up_m, 0, 1, &gr, 0, &ir), YES);
  EXPECT_EQ(ir, 0);
  // A tri whose vertices coincide fits every rotation: the first, 0, wins.
  TRI* dot = tri(s, point3(0.1, 0.1, 0.1), point3(0.1, 0.1, 0.1), point3(0.1, 0.1, 0.1));
  TRI* dot_m = tri(s, point3(-0.1, 0.1, 0.1), point3(-0.1, 0.1, 0.1), point3(-0.1, 0.1, 0.1));
  EXPECT_EQ(is_reflected_tri(dot, dot_m, 0, 0, &gr, 0, &ir), YES);
  EXPECT_EQ(ir, 0);
}

// The layer straddling x = 0 reaches from the outer face x = -h/2 to the inner face x = h/2.
TEST_F(Scatter3d2Test, StraddlingBlockRebuildsQuadrilateralsKeepsFaceTrisAndDropsTheRest) {
  const double c = 0.125;
  // One side on the inner face, third vertex on the outer face.
  POINT* P0 = point3(c, 0, 0);
  POINT* P1 = point3(c, 0.2, 0);
  POINT* P2 = point3(-c, 0.1, 0);
  TRI* quad = tri(s, P0, P1, P2);
  POINT* M0 = point3(-c, 0, 0);
  POINT* M1 = point3(-c, 0.2, 0);
  TRI* quad_m = tri(s, M1, M0, point3(c, 0.1, 0));
  // A neighbour across the quad tri's side P2 -> P0 must forget it.
  TRI* nbr = tri(s, P0, P2, point3(0, -0.1, 0));
  ASSERT_EQ(link_neighbor_tris(quad, nbr), YES);
  // Wholly on the inner face, and its mirror wholly on the outer face.
  TRI* face = tri(s, point3(c, 0, 0.1), point3(c, 0.1, 0.1), point3(c, 0, 0.2));
  TRI* face_m = tri(s, point3(-c, 0.1, 0.1), point3(-c, 0, 0.1), point3(-c, 0, 0.2));
  // One vertex on the face: goes with its mirror.
  TRI* gone = tri(s, point3(c, 0, 0.3), point3(0, 0.1, 0.3), point3(0, 0, 0.35));
  TRI* gone_m = tri(s, point3(0, 0.1, 0.3), point3(-c, 0, 0.3), point3(0, 0, 0.35));
  const int before = s->num_tri;
  std::vector<TRI*> S = {quad, face, gone}, R = {gone_m, face_m, quad_m};
  int n = 3;
  ASSERT_EQ(reconstruct_tris_in_rfl_block(S.data(), R.data(), &n, s, 0, 0, &gr), YES);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(S[0], quad);
  EXPECT_EQ(S[1], face);
  EXPECT_EQ(R[0], face_m);
  EXPECT_EQ(R[1], quad_m);
  EXPECT_EQ(s->num_tri, before - 2);
  // The pair covers P0, P1, M(P1), M(P0) and shares the diagonal P1 - M(P0).
  EXPECT_THAT(std::vector<POINT*>(Point_of_tri(quad), Point_of_tri(quad) + 3),
              testing::ElementsAre(P0, P1, M0));
  EXPECT_THAT(std::vector<POINT*>(Point_of_tri(quad_m), Point_of_tri(quad_m) + 3),
              testing::ElementsAre(M1, M0, P1));
  EXPECT_EQ(Tri_on_side(quad, 1), quad_m);
  EXPECT_EQ(Tri_on_side(quad_m, 1), quad);
  EXPECT_EQ(quad->neighbor[2], nullptr);
  EXPECT_EQ(nbr->neighbor[0], nullptr);
  EXPECT_EQ(quad_m->neighbor[2], nullptr);
  EXPECT_EQ(Coords(Point_of_tri(face)[0])[0], c);
  // A local tri without a mirror still goes, and the counts then differ.
  TRI* lone = tri(s, point3(0, 0.5, 0.5), point3(0.05, 0.6, 0.5), point3(0, 0.5, 0.6));
  TRI* other = tri(s, point3(-c, 0.5, 0.5), point3(-c, 0.6, 0.5), point3(-c, 0.5, 0.6));
  std::vector<TRI*> S2 = {lone}, R2 = {other};
  n = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(reconstruct_tris_in_rfl_block(S2.data(), R2.data(), &n, s, 0, 0, &gr), NO);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              testing::HasSubstr("Final number of triangles do not match j1 = 0  j2 = 1"));
}

class Scatter3d2MatchTest : public Scatter3d2Test {
 protected:
  void SetUp() override {
    Scatter3d2Test::SetUp();
    adj = make_surface(1, 2, NULL, NULL);
    table.assign(2 * (size_t)size, NULL);
    reset_hash_table(table.data(), size);
  }
  int match(std::vector<TRI*> S, std::vector<TRI*> A) {
    return match_tris_in_block(S.data(), A.data(), (int)S.size(), s, adj, &gr, table.data(), size);
  }
  POINT* partner(POINT* q) { return (POINT*)find_from_hash_table((POINTER)q, table.data(), size); }
  SURFACE* adj = nullptr;
  const int size = 4 * 32 + 1;
  std::vector<POINTER> table;
};

TEST_F(Scatter3d2MatchTest, BufferTriNumberedFromTheThirdVertexMatchesWithRotationOne) {
  TRI* ts = tri(s, point3(0, 0.1, 0.1), point3(0.05, 0.2, 0.1), point3(0, 0.1, 0.2));
  POINT* P[3] = {Point_of_tri(ts)[0], Point_of_tri(ts)[1], Point_of_tri(ts)[2]};
  // The buffer's copy lies 0.4 h further in x and starts at the local vertex 2.
  TRI* tc = copy_of(adj, ts, 0, 0.4 * gr.h[0]);
  TRI* ta = tri(adj, Point_of_tri(tc)[2], Point_of_tri(tc)[0], Point_of_tri(tc)[1]);
  remove_tri_from_surface(tc, adj, NO);
  ASSERT_EQ(match({ts}, {ta}), YES);
  // ts now starts at its old vertex 2, so that vertex k faces vertex k of ta.
  EXPECT_THAT(std::vector<POINT*>(Point_of_tri(ts), Point_of_tri(ts) + 3),
              testing::ElementsAre(P[2], P[0], P[1]));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(partner(Point_of_tri(ta)[k]), Point_of_tri(ts)[k]) << k;
    // Both moved to their midpoint.
    for (int d = 0; d < 3; ++d)
      EXPECT_DOUBLE_EQ(Coords(Point_of_tri(ts)[k])[d], Coords(Point_of_tri(ta)[k])[d]);
  }
  EXPECT_NEAR(Coords(P[0])[0], 0.2 * gr.h[0], 1e-15);
}

TEST_F(Scatter3d2MatchTest, EqualDistancesGoToTheEarlierBufferTri) {
  TRI* t1 = tri(s, point3(0, 0.1, 0.1), point3(0.05, 0.2, 0.1), point3(0, 0.1, 0.2));
  TRI* t2 = copy_of(s, t1);
  TRI* a1 = copy_of(adj, t1, 1, 0.1 * gr.h[1]);
  TRI* a2 = copy_of(adj, t1, 1, 0.1 * gr.h[1]);
  ASSERT_EQ(match({t1, t2}, {a1, a2}), YES);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(partner(Point_of_tri(a1)[k]), Point_of_tri(t1)[k]);
    EXPECT_EQ(partner(Point_of_tri(a2)[k]), Point_of_tri(t2)[k]);
  }
}

TEST_F(Scatter3d2MatchTest, VertexPairsTooFarApartFailTheBlock) {
  struct Case {
    double dx, dy;
    int result;
  } cases[] = {
      {0.4, 0, YES},     // 0.4 h in one coordinate, the others within ltol
      {0.6, 0, NO},      // more than h/2
      {1e-4, 1e-4, NO},  // beyond ltol in two coordinates, however small
  };
  for (const Case& c : cases) {
    TRI* ts = tri(s, point3(0, 0.1, 0.1), point3(0.05, 0.2, 0.1), point3(0, 0.1, 0.2));
    TRI* ta = copy_of(adj, ts, 0, c.dx * gr.h[0]);
    for (int k = 0; k < 3; ++k) Coords(Point_of_tri(ta)[k])[1] += c.dy * gr.h[1];
    testing::internal::CaptureStdout();
    EXPECT_EQ(match({ts}, {ta}), c.result) << c.dx << " " << c.dy;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("unmatched tri found") != std::string::npos, c.result == NO);
  }
}

TEST_F(Scatter3d2MatchTest, BlockWithDifferentTriCountsFailsBeforeAnythingChanges) {
  RECT_GRID dual;
  set_dual_grid(&dual, &gr);
  // Two local tris and three buffer tris in the block around (0, 0.3, 0.3) of the layer at x = 0.
  TRI* t1 = tri(s, point3(0, 0.3, 0.3), point3(0.05, 0.35, 0.3), point3(0, 0.3, 0.35));
  TRI* t2 = tri(s, point3(0, 0.32, 0.32), point3(0.05, 0.36, 0.32), point3(0, 0.32, 0.36));
  for (TRI* t : {t1, t2, t1}) copy_of(adj, t);
  const double x0 = Coords(Point_of_tri(t1)[0])[0];
  testing::internal::CaptureStdout();
  EXPECT_EQ(append_buffer_surface2(s, adj, &gr, &dual, 0, 0, table.data(), size), NO);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, testing::HasSubstr("local and adjacent sides have different number of tris"));
  EXPECT_THAT(out, testing::HasSubstr("Local number of tris: 2"));
  EXPECT_THAT(out, testing::HasSubstr("Adjacent number of tris: 3"));
  EXPECT_EQ(s->num_tri, 2);
  EXPECT_EQ(adj->num_tri, 3);
  EXPECT_EQ(Coords(Point_of_tri(t1)[0])[0], x0);
}

TEST_F(Scatter3d2Test, MatchedCurveSidesAverageTheirStates) {
  // ts and ta share no points; side 0 of each lies on a bond of its own curve.
  TRI* ts = tri(s, point3(0, 0, 0), point3(0.1, 0, 0), point3(0, 0.1, 0));
  SURFACE* adj = make_surface(1, 2, NULL, NULL);
  TRI* ta = copy_of(adj, ts, 0, 0.01);
  auto link = [&](TRI* t, SURFACE* on) {
    CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(Point_of_tri(t)[0]), make_node(Point_of_tri(t)[1]));
    return link_tri_to_bond(NULL, t, on, c->first, c);
  };
  BOND_TRI* bs = link(ts, s);
  BOND_TRI* ba = link(ta, adj);
  fill_state(left_start_btri_state(bs), {1, 2});
  fill_state(left_start_btri_state(ba), {3, 6});
  fill_state(right_end_btri_state(bs), {10, 0});
  fill_state(right_end_btri_state(ba), {20, 0});
  average_btris(ts, s, ta);
  for (BOND_TRI* bt : {bs, ba}) {
    EXPECT_DOUBLE_EQ(values(left_start_btri_state(bt))[0], 2);
    EXPECT_DOUBLE_EQ(values(left_start_btri_state(bt))[1], 4);
    EXPECT_DOUBLE_EQ(values(right_end_btri_state(bt))[0], 15);
  }
  // A curve side on one tri only, or a curve point facing a plain point, ends the run.
  TRI* plain = copy_of(adj, ts);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        for (int k = 0; k < 3; ++k)
          set_boundary_point(Point_of_tri(plain)[k], Boundary_point(Point_of_tri(ts)[k]));
        average_btris(ts, s, plain);
      },
      testing::ExitedWithCode(255), "ERROR boundary side inconsistent, impossible for grid based.");
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        average_btris(ts, s, plain);
      },
      testing::ExitedWithCode(255), "ERROR Boundary_point inconsistent, impossible for grid based.");
}

TEST_F(Scatter3d2Test, CurveConnectionCheckComparesConsecutiveLinks) {
  Disc d = make_disc(s);   // a closed curve of four bonds round a fan
  check_surface_curve(s);  // links made in order share their states
  // Breaking the link between the last and the first bond matters only on a closed curve.
  BOND_TRI* last = Bond_tris(d.curve->last)[0];
  left_end_btri_state(last) = (Locstate)store(kState16);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        check_curve_connect(d.curve, s);
      },
      testing::ExitedWithCode(255), "ERROR check_curve_connect, left btri state isinconsistent.");
  // The interface-wide check looks only at surfaces between components 2 and 3.
  testing::internal::CaptureStdout();
  check_intfc_curve_connect(intfc);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("#check_intfc_curve_connect"));
  negative_component(Hyper_surf(s)) = 2;
  positive_component(Hyper_surf(s)) = 3;
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        check_intfc_curve_connect(intfc);
      },
      testing::ExitedWithCode(255), "left btri state isinconsistent.");
}

double scat3d2_wave(POINTER, double* x) {
  const double two_pi = 6.283185307179586;
  return x[2] - 0.5 - 0.1 * std::sin(two_pi * x[0]) * std::sin(two_pi * x[1]);
}

// A grid-reconstructed level surface over the unit box of n cells a side (buffers of `buf` cells in
// x and y) and a single-process front over it.
class Scatter3d2FrontTest : public FrontIntfcTest {
 protected:
  void build(int n, int buf, LEVEL_FUNC func, POINTER params) {
    intfc = front_interface(3, kState16);
    REMAP_INFO remap;
    set_remap(3, IDENTITY_REMAP, &remap);
    double L[3] = {0, 0, 0}, U[3] = {1, 1, 1};
    int gmax[3] = {n, n, n}, b[3] = {buf, buf, 0};
    set_rect_grid(L, U, L, U, b, b, gmax, 3, &remap, &gr);
    set_computational_grid(intfc, &gr);
    SURFACE* s = NULL;
    ASSERT_EQ(make_level_surface(&gr, intfc, 1, 2, func, params, &s), YES);
    ASSERT_EQ(interface_reconstructed(intfc), YES);
    pp.Global_grid.dim = 3;
    pp.gmax[0] = pp.gmax[1] = pp.gmax[2] = 1;
    front.interf = intfc;
    front.rect_grid = computational_grid(intfc);
    front.pp_grid = &pp;
  }
  void set_sides(int type) {
    for (int i = 0; i < 3; ++i) intfc->rect_bdry_type[i][0] = intfc->rect_bdry_type[i][1] = type;
  }
  // The smallest and largest tri centroid coordinate in direction d.
  std::pair<double, double> centroid_range(int d) {
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (SURFACE** sp = intfc->surfaces; sp && *sp; ++sp)
      for (TRI* t = first_tri(*sp); !at_end_of_tri_list(t, *sp); t = t->next) {
        double c = 0;
        for (int k = 0; k < 3; ++k) c += Coords(Point_of_tri(t)[k])[d] / 3;
        lo = std::min(lo, c);
        hi = std::max(hi, c);
      }
    return {lo, hi};
  }
  int tri_count() {
    int n = 0;
    for (SURFACE** sp = intfc->surfaces; sp && *sp; ++sp) n += (*sp)->num_tri;
    return n;
  }
  int subdomain_curves() {
    int n = 0;
    for (CURVE** c = intfc->curves; c && *c; ++c)
      if (curve_type(*c) == SUBDOMAIN_HSBDRY) ++n;
    return n;
  }
  INTERFACE* intfc = nullptr;
  RECT_GRID gr;
  PP_GRID pp{};
  Front front{};
};

TEST_F(Scatter3d2FrontTest, SidesWithoutNeighboursOnlyClipHalfACellBeyondTheDomainOrItsOpenBuffer) {
  build(8, 2, scat3d2_wave, NULL);
  const double h = gr.h[0];
  set_sides(MIXED_TYPE_BOUNDARY);
  intfc->rect_bdry_type[0][0] = OPEN_BOUNDARY;
  INTERFACE* before = current_interface();
  ASSERT_EQ(f_intfc_communication3d2(&front), YES);
  EXPECT_EQ(current_interface(), before);
  const double tol = 1e-6 * h;
  auto x = centroid_range(0), y = centroid_range(1);
  // Open lower x side: the clip is at VL - h/2, which the surface's own buffer reaches.
  EXPECT_LT(x.first, -0.5 * h);
  EXPECT_GT(x.first, gr.VL[0] - 0.5 * h - tol);
  EXPECT_LE(x.second, 1 + 0.5 * h);
  EXPECT_GT(x.second, 1 + 0.5 * h - h);
  EXPECT_GT(y.first, -0.5 * h - tol);
  EXPECT_LE(y.second, 1 + 0.5 * h);
  EXPECT_GE(subdomain_curves(), 1);
  EXPECT_EQ(f_consistent_interface(intfc), YES);
}

TEST_F(Scatter3d2FrontTest, ReflectingSideWithAnEmptySlabChangesNothingAndKeepsTheStatus) {
  Sphere sp{{0.5 + 0.0123, 0.5 - 0.0217, 0.5 + 0.0071}, 0.2};
  build(16, 2, sphere_func, (POINTER)&sp);
  set_sides(REFLECTION_BOUNDARY);
  const int tris = tri_count();
  set_copy_intfc_states(NO);
  INTERFACE* before = current_interface();
  for (int status : {NO, YES}) EXPECT_EQ(reflect_buffer_interface(intfc, 0, 0, status), status);
  EXPECT_EQ(copy_intfc_states(), NO);
  EXPECT_EQ(current_interface(), before);
  EXPECT_EQ(tri_count(), tris);
  EXPECT_EQ(f_intfc_communication3d2(&front), YES);
  EXPECT_EQ(tri_count(), tris);
  EXPECT_EQ(copy_intfc_states(), NO);
  set_copy_intfc_states(YES);
}

TEST_F(Scatter3d2FrontTest, ClipForOutputCutsToTheVirtualDomainOfTheGivenGrid) {
  for (bool reconstructed : {true, false}) {
    SCOPED_TRACE(reconstructed);
    build(8, 2, scat3d2_wave, NULL);
    interface_reconstructed(intfc) = reconstructed ? YES : NO;
    RECT_GRID out = cube_grid(4, 0.25, 0.75);
    clip_front_for_output(&front, &out);
    const double h = out.h[0];
    auto x = centroid_range(0);
    if (reconstructed) {
      // Centroids within half a cell of the output grid.
      EXPECT_GT(x.first, 0.25 - 0.5 * h - 1e-9);
      EXPECT_LT(x.second, 0.75 + 0.5 * h + 1e-9);
    } else {
      // Only tris wholly beyond the domain go: none stays wholly outside.
      for (TRI* t = first_tri(intfc->surfaces[0]); !at_end_of_tri_list(t, intfc->surfaces[0]); t = t->next) {
        bool out_lo = true, out_hi = true;
        for (int k = 0; k < 3; ++k) {
          out_lo = out_lo && Coords(Point_of_tri(t)[k])[0] < 0.25 - 1e-3;
          out_hi = out_hi && Coords(Point_of_tri(t)[k])[0] > 0.75 + 1e-3;
        }
        EXPECT_FALSE(out_lo || out_hi);
      }
    }
    EXPECT_GE(subdomain_curves(), 1);
    EXPECT_EQ(f_consistent_interface(intfc), YES);
  }
}

using Scat3d2Pos = std::array<double, 3>;

// The distinct vertex positions of the interface, sorted.
std::vector<Scat3d2Pos> scat3d2_vertices(INTERFACE* intfc) {
  return scatter3d_vertices(intfc);
}

// No two tris with the same three vertex positions.
bool scat3d2_no_tri_twice(INTERFACE* intfc) {
  return scatter3d_no_tri_twice(intfc);
}

bool scat3d2_has_near(const std::vector<Scat3d2Pos>& pts, const Scat3d2Pos& p, double tol) {
  return std::any_of(pts.begin(), pts.end(), [&](const Scat3d2Pos& q) {
    return std::fabs(p[0] - q[0]) <= tol && std::fabs(p[1] - q[1]) <= tol && std::fabs(p[2] - q[2]) <= tol;
  });
}

// The periodic wave with one subdomain: each periodic side cuts its strip, shifts it across and
// joins it block by block; the computational part stays, the buffers hold the periodic images and a
// second exchange changes nothing.
TEST_F(Scatter3d2FrontTest, PeriodicSurfaceJoinsItsImagesAndASecondExchangeChangesNothing) {
  build(8, 2, scat3d2_wave, NULL);
  const double h = gr.h[0];
  set_sides(MIXED_TYPE_BOUNDARY);
  for (int i = 0; i < 2; ++i) intfc->rect_bdry_type[i][0] = intfc->rect_bdry_type[i][1] = SUBDOMAIN_BOUNDARY;
  auto inside = [](const Scat3d2Pos& p) { return p[0] >= 0 && p[0] <= 1 && p[1] >= 0 && p[1] <= 1; };
  std::vector<Scat3d2Pos> before;
  for (const Scat3d2Pos& p : scat3d2_vertices(intfc))
    if (inside(p)) before.push_back(p);

  testing::internal::CaptureStdout();
  const int status = f_intfc_communication3d2(&front);
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(status, YES) << out;
  std::vector<Scat3d2Pos> after = scat3d2_vertices(intfc), inner;
  for (const Scat3d2Pos& p : after)
    if (inside(p)) inner.push_back(p);
  ASSERT_EQ(inner.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_TRUE(scat3d2_has_near({before[i]}, inner[i], 1e-12 * h)) << i;
  for (const Scat3d2Pos& p : after) {
    Scat3d2Pos image = {p[0] - std::floor(p[0]), p[1] - std::floor(p[1]), p[2]};
    Scat3d2Pos wrapped = {image[0] == 0 ? 1.0 : image[0], image[1] == 0 ? 1.0 : image[1], p[2]};
    EXPECT_TRUE(scat3d2_has_near(before, image, 1e-9) || scat3d2_has_near(before, wrapped, 1e-9))
        << p[0] << " " << p[1];
  }
  // The buffers reach two cells beyond the domain on each periodic side.
  for (int d = 0; d < 2; ++d) {
    auto r = centroid_range(d);
    EXPECT_LT(r.first, -1.5 * h) << d;
    EXPECT_GT(r.second, 1 + 1.5 * h) << d;
  }
  EXPECT_TRUE(scat3d2_no_tri_twice(intfc));
  EXPECT_GE(subdomain_curves(), 1);
  for (TRI* t = first_tri(intfc->surfaces[0]); !at_end_of_tri_list(t, intfc->surfaces[0]); t = t->next)
    for (int k = 0; k < 3; ++k) ASSERT_NE(t->neighbor[k], nullptr);
  EXPECT_EQ(f_consistent_interface(intfc), YES);

  testing::internal::CaptureStdout();
  ASSERT_EQ(f_intfc_communication3d2(&front), YES) << testing::internal::GetCapturedStdout();
  (void)testing::internal::GetCapturedStdout();
  std::vector<Scat3d2Pos> again = scat3d2_vertices(intfc);
  ASSERT_EQ(again.size(), after.size());
  for (size_t i = 0; i < after.size(); ++i)
    EXPECT_TRUE(scat3d2_has_near({after[i]}, again[i], 1e-12 * h)) << i;
  EXPECT_TRUE(scat3d2_no_tri_twice(intfc));
}

// A mirrored surface made in its own interface, joined to s at the reflecting side x = 0.
class Scatter3d2ReflectTest : public Scatter3d2Test {
 protected:
  void SetUp() override {
    Scatter3d2Test::SetUp();
    rfl = front_interface(3, kState16);
    set_computational_grid(rfl, &gr);
    rs = make_surface(1, 2, NULL, NULL);
  }
  int join() {
    set_current_interface(intfc);
    const int size = 4 * 64 + 1;
    std::vector<POINTER> table(2 * (size_t)size, NULL);
    reset_hash_table(table.data(), size);
    return append_reflected_surface(s, rs, 0, 0, table.data(), size);
  }
  INTERFACE* rfl = nullptr;
  SURFACE* rs = nullptr;
};

TEST_F(Scatter3d2ReflectTest, MirroredCurvesMoveToTheLocalSurfaceBeforeTheCopyGoes) {
  const double c = 0.125;
  POINT* P0 = point3(c, 0, 0);
  POINT* P1 = point3(c, 0.2, 0);
  TRI* t = tri(s, P0, P1, point3(-c, 0.1, 0));
  // The mirror, its side M(P1) -> M(P0) on a curve of the mirrored interface.
  TRI* rt = tri(rs, point3(-c, 0.2, 0), point3(-c, 0, 0), point3(c, 0.1, 0));
  CURVE* rc =
      make_curve(COMP_NONE, COMP_NONE, make_node(Point_of_tri(rt)[0]), make_node(Point_of_tri(rt)[1]));
  link_tri_to_bond(NULL, rt, rs, rc->first, rc);
  ASSERT_EQ(join(), YES);
  ASSERT_EQ(s->num_tri, 2);
  TRI* copy = t->next;
  EXPECT_EQ(Tri_on_side(t, 1), copy);
  EXPECT_EQ(Tri_on_side(copy, 1), t);
  EXPECT_EQ(Point_of_tri(copy)[2], P1);
  // The copied curve bounds s with its orientation, and its link names s.
  ASSERT_EQ(size_of_pointers(intfc->curves), 1);
  CURVE* cc = intfc->curves[0];
  EXPECT_TRUE(pointer_is_in_array(s, cc->pos_surfaces));
  EXPECT_TRUE(pointer_is_in_array(cc, s->pos_curves));
  EXPECT_EQ(size_of_pointers(cc->pos_surfaces) + size_of_pointers(cc->neg_surfaces), 1);
  ASSERT_EQ(size_of_pointers(Bond_tris(cc->first)), 1);
  EXPECT_EQ(Bond_tris(cc->first)[0]->surface, s);
  EXPECT_EQ(Bond_tris(cc->first)[0]->tri, copy);
  EXPECT_EQ(size_of_pointers(intfc->surfaces), 1);
}

TEST_F(Scatter3d2ReflectTest, BlockWithDifferentLocalAndMirroredCountsGivesNo) {
  // Two local tris and three mirrored ones in the block around (0, 0.3, 0.3).
  TRI* t1 = tri(s, point3(0, 0.3, 0.3), point3(0.05, 0.35, 0.3), point3(0, 0.3, 0.35));
  TRI* t2 = tri(s, point3(0, 0.32, 0.32), point3(0.05, 0.36, 0.32), point3(0, 0.32, 0.36));
  for (TRI* t : {t1, t2, t1}) copy_of(rs, t, 0, -0.01);
  testing::internal::CaptureStdout();
  EXPECT_EQ(join(), NO);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              testing::HasSubstr("local and reflected sides have different number of tris"));
}

// One local tri of the layer at the periodic side x = 0 goes: its block then holds one tri less
// than the buffer's, and the failed join ends the run.
TEST_F(Scatter3d2FrontTest, UnequalBlockCountsAtAPeriodicSideEndTheRun) {
  build(8, 2, scat3d2_wave, NULL);
  set_sides(MIXED_TYPE_BOUNDARY);
  intfc->rect_bdry_type[0][0] = intfc->rect_bdry_type[0][1] = SUBDOMAIN_BOUNDARY;
  SURFACE* s = intfc->surfaces[0];
  TRI* gone = NULL;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s) && gone == NULL; t = t->next) {
    double c[2] = {0, 0};
    for (int k = 0; k < 3; ++k)
      for (int d = 0; d < 2; ++d) c[d] += Coords(Point_of_tri(t)[k])[d] / 3;
    if (c[0] > 0 && c[0] < 0.4 * gr.h[0] && c[1] > 0.25 && c[1] < 0.75) gone = t;
  }
  ASSERT_NE(gone, nullptr);
  remove_out_domain_tri(gone, s);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        f_intfc_communication3d2(&front);
      },
      testing::ExitedWithCode(255),
      "WARNING in f_intfc_communication3d2 buffer_extension3d2 failed for i = 0");
}

// Reflecting x sides: the slab next to each is mirrored, the straddling layer rebuilt and the
// mirror joined, so the buffer holds the mirror image of the surface.
TEST_F(Scatter3d2FrontTest, ReflectingSidesGetTheMirroredSlab) {
  build(8, 2, scat3d2_wave, NULL);
  const double h = gr.h[0];
  set_sides(MIXED_TYPE_BOUNDARY);
  intfc->rect_bdry_type[0][0] = intfc->rect_bdry_type[0][1] = REFLECTION_BOUNDARY;
  std::vector<Scat3d2Pos> before = scat3d2_vertices(intfc);
  testing::internal::CaptureStdout();
  const int status = f_intfc_communication3d2(&front);
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(status, YES) << out;
  auto x = centroid_range(0);
  EXPECT_LT(x.first, -h);
  EXPECT_GT(x.second, 1 + h);
  // Every vertex beyond a reflecting side is the mirror of a vertex inside.
  for (const Scat3d2Pos& p : scat3d2_vertices(intfc)) {
    if (p[0] >= -0.5 * h && p[0] <= 1 + 0.5 * h) continue;
    Scat3d2Pos m = {p[0] < 0 ? -p[0] : 2 - p[0], p[1], p[2]};
    EXPECT_TRUE(scat3d2_has_near(before, m, 1e-9)) << p[0] << " " << p[1] << " " << p[2];
  }
  EXPECT_TRUE(scat3d2_no_tri_twice(intfc));
  testing::internal::CaptureStdout();
  const int consistent = f_consistent_interface(intfc);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(consistent, YES) << out;
}

// Under "scatter_old" the join pairs surfaces by serial and merges no curves; the periodic wave
// still gets its images.
TEST_F(Scatter3d2FrontTest, OldJoinFormPairsBySerial) {
  build(8, 2, scat3d2_wave, NULL);
  set_sides(MIXED_TYPE_BOUNDARY);
  intfc->rect_bdry_type[0][0] = intfc->rect_bdry_type[0][1] = SUBDOMAIN_BOUNDARY;
  add_to_debug("scatter_old");
  testing::internal::CaptureStdout();
  const int status = f_intfc_communication3d2(&front);
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(status, YES) << out;
  EXPECT_EQ(size_of_pointers(intfc->surfaces), 1);
  auto x = centroid_range(0);
  EXPECT_LT(x.first, -1.5 * gr.h[0]);
  EXPECT_GT(x.second, 1 + 1.5 * gr.h[0]);
  EXPECT_TRUE(scat3d2_no_tri_twice(intfc));
}

double scat3d2_low_sheet(POINTER, double* x) {
  return x[2] - 0.3 - 0.05 * std::sin(6.283185307179586 * x[0]);
}

// Two sheets that claim the same serial: the second mirrored sheet meets the first local one, its
// blocks do not fit, the reflecting side fails in direction 0 and neither direction 1 nor the
// subdomain curves follow.
TEST_F(Scatter3d2FrontTest, AFailedReflectingSideStopsTheExchangeWithoutSubdomainCurves) {
  build(8, 2, scat3d2_wave, NULL);
  SURFACE* low = NULL;
  ASSERT_EQ(make_level_surface(&gr, intfc, 1, 2, scat3d2_low_sheet, NULL, &low), YES);
  Hyper_surf(low)->hs_serial = Hyper_surf(intfc->surfaces[0])->hs_serial;
  set_sides(MIXED_TYPE_BOUNDARY);
  for (int i = 0; i < 2; ++i) intfc->rect_bdry_type[i][0] = intfc->rect_bdry_type[i][1] = REFLECTION_BOUNDARY;
  testing::internal::CaptureStdout();
  const int status = f_intfc_communication3d2(&front);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, NO);
  EXPECT_THAT(
      out, testing::HasSubstr("WARNING in reflect_buffer_interface(), append_rfl_intfc_to_buffer() failed"));
  EXPECT_THAT(out, testing::HasSubstr("WARNING in f_intfc_communication3d2(), failure status produced"));
  EXPECT_EQ(subdomain_curves(), 0);
  auto y = centroid_range(1);
  EXPECT_GT(y.first, -0.5 * gr.h[1] - 1e-9);
  EXPECT_LT(y.second, 1 + 0.5 * gr.h[1] + 1e-9);
}

// With buffers of two cells the strip for the upper neighbour reaches 2.5 h into the domain from
// x = 0, the one for the lower neighbour 2.5 h from x = 1; the interface itself is not cut.
TEST_F(Scatter3d2FrontTest, PeriodicStripsReachTwoAndAHalfCellsIntoTheDomain) {
  build(8, 2, scat3d2_wave, NULL);
  const double h = gr.h[0];
  set_block_match_tolerance(&gr);
  const int tris = tri_count();
  int me[3] = {0, 0, 0};
  for (int side : {0, 1}) {
    INTERFACE* buf = cut_buf_interface2(intfc, 0, side, me, me);
    INTERFACE* local = intfc;
    intfc = buf;
    auto x = centroid_range(0);
    intfc = local;
    if (side == 0) {
      EXPECT_LT(x.second, 2.5 * h);
      EXPECT_GT(x.second, 2 * h);
    } else {
      EXPECT_GT(x.first, 1 - 2.5 * h);
      EXPECT_LT(x.first, 1 - 2 * h);
    }
    EXPECT_NE(buf, intfc);
    (void)delete_interface(buf);
  }
  EXPECT_EQ(tri_count(), tris);
}

}  // namespace
