// The grid-based rebuild of a three-dimensional front: its box in the expanded dual grid, the curve
// points and curve sides pushed out of that box, the lifted crossings that take a grid node across, the
// choice by tracking method and a whole rebuild of a sphere.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "front_test_support.h"
#include "grid_crossing_tables.h"
#include "intfc_cube_grid.h"
#include "intfc_surface_3d_support.h"

namespace {

using Rebuild3dVec = std::array<double, 3>;

class Rebuild3dTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    intfc_ = front_interface(3, 0);
    s_ = make_surface(1, 2, NULL, NULL);
  }
  // The triangle (a, b, c) whose side a -> b lies on a curve.
  TRI* curve_side(Rebuild3dVec a, Rebuild3dVec b, Rebuild3dVec c) {
    POINT* pa = point3(a[0], a[1], a[2]);
    POINT* pb = point3(b[0], b[1], b[2]);
    POINT* pc = point3(c[0], c[1], c[2]);
    TRI* t = make_tri(pa, pb, pc, NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s_);
    CURVE* curve = make_curve(COMP_NONE, COMP_NONE, make_node(pa), make_node(pb));
    link_tri_to_bond(NULL, t, s_, curve->first, curve);
    set_normal_of_tri(t);
    return t;
  }
  INTERFACE* intfc_ = nullptr;
  SURFACE* s_ = nullptr;
};

void rebuild3d_expect_at(const POINT* p, Rebuild3dVec want) {
  for (int d = 0; d < 3; ++d) EXPECT_NEAR(Coords(p)[d], want[d], 1e-12) << "direction " << d;
}

TEST_F(Rebuild3dTest, TheBoxLeavesBufferCellsAndBoundaryCurvesOutside) {
  struct Case {
    int buf;         // the front grid's buffer at both ends of x
    bool curve_low;  // a boundary curve on the lower x side
    int smin, smax;  // the box in x
  } cases[] = {{0, false, 0, 9}, {0, true, 1, 9}, {3, false, 1, 12}, {1, false, 0, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buf * 10 + c.curve_low);
    double L[3] = {0, 0, 0}, U[3] = {1, 1, 1};
    int gmax[3] = {8, 8, 8}, lbuf[3] = {c.buf, 0, 0}, ubuf[3] = {c.buf, 0, 0};
    RECT_GRID gr, dual, expanded;
    set_rect_grid(L, U, L, U, lbuf, ubuf, gmax, 3, remap_info(), &gr);
    set_computational_grid(intfc_, &gr);
    CURVE* bc = NULL;
    if (c.curve_low) {
      bc = make_curve(COMP_NONE, COMP_NONE, make_node(point3(0, 0.2, 0.2)), make_node(point3(0, 0.8, 0.2)));
      Boundary(bc) = 1;  // the lower x side
    }
    set_dual_grid(&dual, &gr);
    set_expanded_grid(&dual, &expanded);
    int smin[3], smax[3];
    rebuild_box3d(intfc_, &dual, &expanded, smin, smax);
    EXPECT_EQ(smin[0], c.smin);
    EXPECT_EQ(smax[0], c.smax);
    EXPECT_EQ(smin[1], 0);
    EXPECT_EQ(smax[1], expanded.gmax[1]);
    if (bc != NULL) (void)delete_curve(bc);
  }
}

TEST_F(Rebuild3dTest, ACurvePointInTheClosedBoxLeavesThroughItsNearestFace) {
  const double BL[3] = {-1, -1, -1}, BU[3] = {1, 1, 1}, h[3] = {1, 2, 4};
  struct Case {
    Rebuild3dVec a, moved;
    Rebuild3dVec far;  // the other end, far beyond the face that a leaves through
  } cases[] = {
      {{1, 0.3, 0.2}, {1.001, 0.3, 0.2}, {4, 0.3, 0.2}},       // on a face: inside, pushed out
      {{0.1, -0.9, 0.2}, {0.1, -1.002, 0.2}, {0.1, -4, 0.2}},  // nearest face y-lower
      {{-0.5, 0.5, 0}, {-1.001, 0.5, 0}, {-4, 0.5, 0}},        // x-lower before y-upper
      {{0.5, 0, -0.5}, {1.001, 0, -0.5}, {4, 0, -0.5}},        // x-upper before z-lower
      {{0, 0.5, 0.5}, {0, 1.002, 0.5}, {0, 4, 0.5}},           // y-upper before z-upper
      {{0, 0, 0}, {-1.001, 0, 0}, {-4, 0, 0}},                 // all six faces tie: x-lower
      {{0.2, 0.1, 0.95}, {0.2, 0.1, 1.004}, {0.2, 0.1, 4}},    // z-upper
      {{1.5, 0, 0}, {1.5, 0, 0}, {4, 0, 0}},                   // beyond the box: left alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a[0] << " " << c.a[1] << " " << c.a[2]);
    const Rebuild3dVec far = c.far;
    const Rebuild3dVec third = {c.far[0] + 0.5, c.far[1] + 0.5, c.far[2] - 0.5};
    TRI* t = curve_side(c.a, far, third);
    move_curve_points_off_box3d(intfc_, BL, BU, h);
    rebuild3d_expect_at(Point_of_tri(t)[0], c.moved);
    rebuild3d_expect_at(Point_of_tri(t)[1], far);
    EXPECT_EQ(Point_of_tri(t)[0]->sorted, c.moved != c.a ? YES : NO);
    if (c.moved != c.a) {
      const double* n = Tri_normal(t);  // renewed for the moved point
      double e1[3], e2[3], want[3];
      for (int d = 0; d < 3; ++d) {
        e1[d] = Coords(Point_of_tri(t)[1])[d] - Coords(Point_of_tri(t)[0])[d];
        e2[d] = Coords(Point_of_tri(t)[2])[d] - Coords(Point_of_tri(t)[0])[d];
      }
      want[0] = e1[1] * e2[2] - e1[2] * e2[1];
      want[1] = e1[2] * e2[0] - e1[0] * e2[2];
      want[2] = e1[0] * e2[1] - e1[1] * e2[0];
      for (int d = 0; d < 3; ++d) EXPECT_NEAR(n[d], want[d], 1e-12);
    }
    delete_interface(intfc_);
    intfc_ = front_interface(3, 0);
    s_ = make_surface(1, 2, NULL, NULL);
  }
}

TEST_F(Rebuild3dTest, ACurveSideRoundABoxEdgeMovesItsNearerEndOutOfBothPlanesInItsPlane) {
  const double BL[3] = {0, 0, 0}, BU[3] = {1, 1, 1}, h[3] = {1, 1, 1};
  // Sides in the plane z = z0 + 0.2 x, which the moved end keeps; no end is in the closed box. At the
  // height of the box they pass round its vertical edges; above or below it they pass round no edge of
  // the box and stay, however far the plane would take the end along z (a buffer zone's tri nearly
  // parallel to z was stretched eleven cells so).
  auto z = [](double x, double z0) { return z0 + 0.2 * x; };
  struct Case {
    Rebuild3dVec p, q;  // x, y; z from the plane
    int moved;          // 0: p, 1: q, -1: neither
    double x, y;
    double z0 = 0.3;
  } cases[] = {
      {{-0.2, 0.3}, {0.3, -0.1}, 1, -1e-4, -1e-4},        // round x-lower/y-lower, q nearer
      {{0.3, -0.1}, {-0.2, 0.3}, 0, -1e-4, -1e-4},        // the mirror: p nearer
      {{1.2, 0.7}, {0.7, 1.1}, 1, 1 + 1e-4, 1 + 1e-4},    // round x-upper/y-upper
      {{1.2, 0.3}, {0.7, -0.1}, 1, 1 + 1e-4, -1e-4},      // x-upper/y-lower
      {{-0.2, 0.9}, {0.4, 1.2}, 0, -1e-4, 1 + 1e-4},      // x-lower/y-upper, p nearer
      {{-0.2, 0.2}, {0.2, -0.2}, 1, -1e-4, -1e-4},        // equally near: q
      {{0.3, -0.2}, {-0.1, 0.0}, -1, 0, 0},               // q on a plane: not strict
      {{0.0, -0.2}, {-0.3, 0.1}, -1, 0, 0},               // p on a plane: not strict
      {{-0.2, 0.3}, {0.3, -0.1}, 1, -1e-4, -1e-4, 0.98},  // reaching the box along z: moved
      {{-0.2, 0.3}, {0.3, -0.1}, -1, 0, 0, 1.5},          // above the box
      {{-0.2, 0.3}, {0.3, -0.1}, -1, 0, 0, -1.5},         // below the box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p[0] << " " << c.p[1] << " -> " << c.q[0] << " " << c.q[1]
                                    << " at z0 " << c.z0);
    const Rebuild3dVec p = {c.p[0], c.p[1], z(c.p[0], c.z0)}, q = {c.q[0], c.q[1], z(c.q[0], c.z0)};
    const double tx = c.p[0] + c.q[0] + 5;
    TRI* t = curve_side(p, q, {tx, c.p[1] + c.q[1] + 5, z(tx, c.z0)});
    move_curve_points_off_box3d(intfc_, BL, BU, h);
    for (int e = 0; e < 2; ++e) {
      const Rebuild3dVec& orig = e == 0 ? p : q;
      const POINT* pt = Point_of_tri(t)[e];
      if (e == c.moved)
        rebuild3d_expect_at(pt, {c.x, c.y, z(c.x, c.z0)});
      else
        rebuild3d_expect_at(pt, orig);
    }
    delete_interface(intfc_);
    intfc_ = front_interface(3, 0);
    s_ = make_surface(1, 2, NULL, NULL);
  }
}

TEST_F(Rebuild3dTest, OnlyTheGridBasedAndHybridMethodsAreRebuiltHere) {
  Front front = front_test::zero_front();
  front.interf = intfc_;
  for (int code : {1, 4, 6}) {
    front.Redist.tracking_algorithm = code;
    EXPECT_FATAL(
        rebuild_intfc_at_crossings3d(&front),
        "WARNING: rebuild_intfc_at_crossings3d, call 3 comp recon alg.(.|\n)*SorvantaLib/front/fgb3d:");
  }
}

TEST_F(Rebuild3dTest, ASphereIsRebuiltOnTheGridAndTheFrontGetsACopy) {
  RECT_GRID gr = cube_grid(8);
  set_computational_grid(intfc_, &gr);
  set_topological_grid(intfc_, &gr);
  const double centre[3] = {0.5 + 0.0123, 0.5 - 0.0217, 0.5 + 0.0071};
  make_sphere(s_, 0.3, 3, centre);
  Front front = front_test::zero_front();
  front.rect_grid = &gr;
  front.interf = intfc_;
  front.Redist.tracking_algorithm = 2;
  interpolate_intfc_states(intfc_) = NO;
  ASSERT_EQ(rebuild_intfc_at_crossings3d(&front), YES);
  INTERFACE* rebuilt = front.interf;
  EXPECT_NE(rebuilt, intfc_);
  EXPECT_EQ(interface_reconstructed(rebuilt), YES);
  EXPECT_EQ(interpolate_intfc_states(rebuilt), NO);
  // The expanded grid was the working interface's only for the rebuild.
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(topological_grid(rebuilt).gmax[d], gr.gmax[d]);
    EXPECT_DOUBLE_EQ(topological_grid(rebuilt).L[d], gr.L[d]);
  }
  EXPECT_EQ(i_consistent_interface(rebuilt), YES);
  ASSERT_NE(rebuilt->surfaces, nullptr);
  ASSERT_NE(rebuilt->surfaces[0], nullptr);
  // Every vertex of the rebuilt surface lies on an edge of the dual grid (nodes at the cell centres),
  // near the sphere.
  for (TRI* t = first_tri(rebuilt->surfaces[0]); !at_end_of_tri_list(t, rebuilt->surfaces[0]); t = t->next)
    for (int i = 0; i < 3; ++i) {
      const double* x = Coords(Point_of_tri(t)[i]);
      double r = 0;
      int on_lines = 0;
      for (int d = 0; d < 3; ++d) {
        r += (x[d] - centre[d]) * (x[d] - centre[d]);
        const double cells = (x[d] - gr.L[d]) / gr.h[d] + 0.5;
        on_lines += std::fabs(cells - std::round(cells)) < 1e-9;
      }
      EXPECT_NEAR(std::sqrt(r), 0.3, 0.3 * gr.h[0]);
      EXPECT_GE(on_lines, 2);
    }
  delete_interface(rebuilt);
}

// Two spheres on surfaces of their own. Where both surfaces lie between the same two components, on
// the same sides or the other way round, and their crossings meet in a block, the rebuild makes them
// one surface; apart they stay two. A bubble of the outer component closer than a cell inside a ball
// whose surface is of another wave type still ends the run in the block builder.
TEST_F(Rebuild3dTest, SurfacesWithOnePairOfComponentsAreRebuiltAsOneWhereTheyMeet) {
  struct Case {
    const char* name;
    double apart, r2;
    COMPONENT neg2, pos2;
    int wave2;     // added to the first surface's wave type
    int surfaces;  // left by the rebuild; 0: the run ends
  } cases[] = {
      {"overlapping balls", 0.28, 0.2, 1, 2, 0, 1},
      {"balls apart", 0.5, 0.14, 1, 2, 0, 2},
      {"bubble just inside a ball", 0.0, 0.25, 2, 1, 0, 1},
      {"bubble of another wave type just inside a ball", 0.0, 0.25, 2, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RECT_GRID gr = cube_grid(8);
    set_computational_grid(intfc_, &gr);
    set_topological_grid(intfc_, &gr);
    const double c1[3] = {0.5 - c.apart / 2 + 0.0123, 0.5 - 0.0217, 0.5 + 0.0071};
    const double c2[3] = {0.5 + c.apart / 2 + 0.0123, 0.5 - 0.0217, 0.5 + 0.0071};
    const bool inside = c.neg2 != 1;
    make_sphere(s_, inside ? 0.3 : 0.2, 3, c1);
    SURFACE* second = make_surface(c.neg2, c.pos2, NULL, NULL);
    wave_type(Hyper_surf(second)) = wave_type(Hyper_surf(s_)) + c.wave2;
    make_sphere(second, c.r2, 3, c2);
    Front front = front_test::zero_front();
    front.rect_grid = &gr;
    front.interf = intfc_;
    front.Redist.tracking_algorithm = 2;
    interpolate_intfc_states(intfc_) = NO;
    if (c.surfaces == 0) {
      EXPECT_FATAL(rebuild_intfc_at_crossings3d(&front),
                   "more than one surface in a block, code needed(.|\n)*SorvantaLib/intfc/iblkc2:");
      delete_interface(intfc_);
    } else {
      ASSERT_EQ(rebuild_intfc_at_crossings3d(&front), YES);
      EXPECT_EQ(size_of_pointers(front.interf->surfaces), c.surfaces);
      EXPECT_EQ(i_consistent_interface(front.interf), YES);
      delete_interface(front.interf);
    }
    intfc_ = front_interface(3, 0);
    s_ = make_surface(1, 2, NULL, NULL);
  }
}

// A ball and, on a surface of its own, a bubble of the outer component inside it that comes within a
// cell of the ball's side, both carrying states that tell each side's component. Where the bubble's
// sides are the other way round from the ball's, the join inverts it as it goes into the ball's
// surface: every tri's normal points from the ball's negative component to its positive one, and the
// states on the points of its tris and of its crossings change sides with the components. A bubble of
// another wave type is not joined.
TEST_F(Rebuild3dTest, ASurfaceWhoseSidesAreTheOtherWayRoundIsInvertedAsItIsJoined) {
  struct Case {
    const char* name;
    int wave2;  // added to the ball's wave type
    int joined;
  } cases[] = {{"same wave type", 0, 1}, {"another wave type", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delete_interface(intfc_);
    intfc_ = front_interface(3, kState16);
    interpolate_intfc_states(intfc_) = YES;
    RECT_GRID gr = cube_grid(8);
    set_topological_grid(intfc_, &gr);
    SURFACE* ball = make_surface(1, 2, NULL, NULL);
    SURFACE* bubble = make_surface(2, 1, NULL, NULL);
    wave_type(Hyper_surf(bubble)) = wave_type(Hyper_surf(ball)) + c.wave2;
    const double c1[3] = {0.5123, 0.4783, 0.5071}, c2[3] = {0.6123, 0.4783, 0.5071};
    make_sphere(ball, 0.33, 3, c1);
    const ClosedSurface inner = make_sphere(bubble, 0.2, 3, c2);
    for (SURFACE* s : {ball, bubble})
      for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
        for (int k = 0; k < 3; ++k)
          fill_point_states(Point_of_tri(t)[k], negative_component(s->hs), 0, positive_component(s->hs), 0);
    ASSERT_EQ(make_tri_comp_lists(intfc_), YES);
    (void)lay_out_crossing_tables(intfc_);
    ASSERT_EQ(insert_grid_intfc_crossings3d(intfc_), YES);
    int smin[3] = {0, 0, 0};
    testing::internal::CaptureStdout();
    (void)remove_unphysical_crossings3d(intfc_, smin, gr.gmax);
    (void)testing::internal::GetCapturedStdout();

    EXPECT_EQ(join_surfaces_meeting_in_box(intfc_, smin, gr.gmax), c.joined);
    EXPECT_EQ(size_of_pointers(intfc_->surfaces), 2 - c.joined);
    EXPECT_EQ(negative_component(Hyper_surf(ball)), 1);
    EXPECT_EQ(f_consistent_interface(intfc_), YES);
    // Normals out of the ball and, on the ball's surface, into the bubble.
    const int into_bubble = c.joined ? -1 : 1;
    for (TRI* t : inner.tris) {
      double mid[3], out = 0;
      for (int d = 0; d < 3; ++d) {
        mid[d] =
            (Coords(Point_of_tri(t)[0])[d] + Coords(Point_of_tri(t)[1])[d] + Coords(Point_of_tri(t)[2])[d]) /
            3;
        out += Tri_normal(t)[d] * (mid[d] - c2[d]);
      }
      EXPECT_GT(into_bubble * out, 0);
    }
    for (TRI* t = first_tri(ball); !at_end_of_tri_list(t, ball); t = t->next)
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(values(left_state(Point_of_tri(t)[k]))[0], 1, 1e-12);
        EXPECT_NEAR(values(right_state(Point_of_tri(t)[k]))[0], 2, 1e-12);
      }
    INTERFACE_TABLE* T = intfc_->table;
    int on_ball = 0;
    for (int m = 0; m < T->n_crx; ++m) {
      const CRXING* x = T->crx_store + m;
      if (x->hs != Hyper_surf(ball)) continue;
      ++on_ball;
      EXPECT_NEAR(values(left_state(x->pt))[0], 1, 1e-12);
      EXPECT_NEAR(values(right_state(x->pt))[0], 2, 1e-12);
    }
    EXPECT_EQ(on_ball == T->n_crx, c.joined == 1);
    const int* g = gr.gmax;
    for (int iz = 0; iz < g[2]; ++iz)
      for (int iy = 0; iy < g[1]; ++iy)
        for (int ix = 0; ix < g[0]; ++ix)
          for (int k = 0; k < T->num_of_tris[iz][iy][ix]; ++k)
            EXPECT_TRUE(T->surfaces[iz][iy][ix][k] == ball || !c.joined);
    release_crossing_tables(intfc_);
  }
}

// Octahedra on unit cells whose faces pass just short of a grid node that lies inside the curved
// surface through their vertices. The lift moves the node's crossings onto the far edges of their lines
// only where it passes the node on all three axes, each crossing alone on its edge, the node's other
// edges empty and no other node moving a crossing onto the same edge; otherwise the crossings that
// would pass stay a hundredth of an edge short of the node.
TEST_F(Rebuild3dTest, ANodeChangesSidesOnlyWhereItsLoneCrossingsPassItOnAllThreeAxes) {
  struct Octahedron {
    Rebuild3dVec c;
    double r, rz;  // vertices at c +- r along x and y, c +- rz along z
    COMPONENT in, out;
  };
  // Per axis: the crossing moved onto the far edge, held just short of the node, or short of that.
  enum Outcome { MOVED, HELD, SHORT };
  struct Node {
    std::array<int, 3> ip;
    int dir;  // +1: the surface crosses the node's lines below it, the lift moves upward; -1 the reverse
    std::array<Outcome, 3> axes;
  };
  struct Case {
    const char* name;
    std::vector<Octahedron> octahedra;
    std::vector<Node> nodes;
  };
  // Its face x + y + z = const lies 0.15 short of node (5, 5, 5) along each axis; the lift there is
  // held to its limit of half an edge.
  const Octahedron kNear = {{3.95, 3.95, 3.95}, 3, 3, 1, 2};
  const std::array<Outcome, 3> kHeld = {HELD, HELD, HELD};
  const Case cases[] = {
      {"passed on all three axes", {kNear}, {{{5, 5, 5}, 1, {MOVED, MOVED, MOVED}}}},
      // Stretched along z: the face is 0.39 short along x and y and 0.65 along z, beyond the half edge
      // the lift may take.
      {"passed on two axes", {{{3.95, 3.95, 5.85}, 3, 5, 1, 2}}, {{{5, 5, 8}, 1, {HELD, HELD, SHORT}}}},
      // A small octahedron inside about node (4, 5, 5) crosses the node's lower x edge as well.
      {"two crossings on an edge", {kNear, {{4.03, 5.05, 5.02}, 0.3, 0.3, 3, 1}}, {{{5, 5, 5}, 1, kHeld}}},
      // One outside about node (6, 5, 5) crosses its upper x edge.
      {"a crossing on a far edge", {kNear, {{6.03, 5.05, 5.02}, 0.3, 0.3, 3, 2}}, {{{5, 5, 5}, 1, kHeld}}},
      // The mirror image through the edge's middle passes node (6, 5, 5) from above: both nodes would
      // move their x crossing onto the edge between them.
      {"two nodes onto one edge",
       {kNear, {{7.05, 6.05, 6.05}, 3, 3, 1, 2}},
       {{{5, 5, 5}, 1, kHeld}, {{6, 5, 5}, -1, kHeld}}},
  };
  const int kDirs[3] = {EAST, NORTH, UPPER};
  const double gap = 0.01;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RECT_GRID gr = cube_grid(12, 0, 12);
    set_computational_grid(intfc_, &gr);
    set_topological_grid(intfc_, &gr);
    for (size_t i = 0; i < c.octahedra.size(); ++i) {
      const Octahedron& o = c.octahedra[i];
      SURFACE* s = (i == 0) ? s_ : make_surface(o.in, o.out, NULL, NULL);
      ClosedSurface cs = make_sphere(s, o.r, 0, o.c.data());
      Coords(cs.pts[4])[2] = o.c[2] + o.rz;
      Coords(cs.pts[5])[2] = o.c[2] - o.rz;
      for (TRI* t : cs.tris) set_normal_of_tri(t);
    }
    insert_rebuild_crossings3d(intfc_, "insert_grid_crossings3d");
    INTERFACE_TABLE* T = table_of_intfc(intfc_);
    int* gmax = T->rect_grid.gmax;
    // The node's edge along axis a on the surface's side (far = 0) or beyond the node (far = 1).
    auto edge = [&](const Node& n, int a, int far) {
      std::array<int, 3> lo = n.ip;
      if ((far != 0) == (n.dir < 0)) --lo[a];
      return seg_index3d(lo[0], lo[1], lo[2], kDirs[a], gmax);
    };
    std::vector<std::array<int, 6>> before;
    for (const Node& n : c.nodes) {
      std::array<int, 6> counts;
      for (int a = 0; a < 3; ++a)
        for (int far = 0; far < 2; ++far) counts[2 * a + far] = T->seg_crx_count[edge(n, a, far)];
      before.push_back(counts);
    }
    lift_rebuild_crossings3d(intfc_);
    for (size_t k = 0; k < c.nodes.size(); ++k) {
      const Node& n = c.nodes[k];
      for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE(testing::Message() << "node " << k << " axis " << a);
        const int near_e = edge(n, a, 0), far_e = edge(n, a, 1);
        const bool moved = n.axes[a] == MOVED;
        EXPECT_GE(before[k][2 * a], 1);
        EXPECT_EQ(T->seg_crx_count[near_e], before[k][2 * a + moved]);
        EXPECT_EQ(T->seg_crx_count[far_e], before[k][2 * a + !moved]);
        // How far the crossing nearest the node on the surface's side lies short of it, or for a
        // moved crossing how far beyond it.
        const int e = moved ? far_e : near_e;
        double nearest = HUGE_VAL;
        for (int m = 0; m < T->seg_crx_count[e]; ++m) {
          const double x = Coords(T->crx_store[T->seg_crx_lists[e][m]].pt)[a];
          nearest = std::min(nearest, n.dir * (moved ? x - n.ip[a] : n.ip[a] - x));
        }
        if (n.axes[a] == MOVED) {
          EXPECT_GE(nearest, gap - 1e-12);
          EXPECT_LE(nearest, 1 - gap + 1e-12);
        } else if (n.axes[a] == HELD) {
          EXPECT_NEAR(nearest, gap, 1e-12);
        } else {
          EXPECT_GT(nearest, gap + 1e-6);
        }
      }
    }
    free_crx_storage(intfc_);
    delete_interface(intfc_);
    intfc_ = front_interface(3, 0);
    s_ = make_surface(1, 2, NULL, NULL);
  }
}

}  // namespace
