// Curve crossings on the grid faces of the three-component rebuild: the face edge and corner tables,
// fixed-curve points placed on their nearest face, crossings of the fluid surface between a face's
// two wall crossings (exact, projected, kept off the face's edges) and the inconsistent faces that end
// the run.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "front_test_support.h"
#include "intfc_cube_grid.h"
#include "intfc_surface_3d_support.h"

namespace {

using fcx_Vec = std::array<double, 3>;

// Two linked tris over the parallelogram a, a + u, a + v, a + u + v; normal along u x v.
void fcx_quad(SURFACE* s, fcx_Vec a, fcx_Vec u, fcx_Vec v) {
  POINT* p = point3(a[0], a[1], a[2]);
  POINT* q = point3(a[0] + u[0], a[1] + u[1], a[2] + u[2]);
  POINT* r = point3(a[0] + v[0], a[1] + v[1], a[2] + v[2]);
  POINT* w = point3(a[0] + u[0] + v[0], a[1] + u[1] + v[1], a[2] + u[2] + v[2]);
  // The second tri repeats the edge q-r in the opposite sense, so both tris wind the same way: (q
  // - p) x (r - p) and (w - q) x (r - q) both equal u x v. Swapping two corners of one would flip
  // its normal and with it the side each component lies on. The shared edge is also what lets the
  // two be linked as neighbors.
  TRI* t1 = make_tri(p, q, r, NULL, NULL, NULL, 0);
  TRI* t2 = make_tri(q, w, r, NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t1, s);
  insert_tri_at_tail_of_list(t2, s);
  link_neighbor_tris(t1, t2);
}

// The first term counts the faces normal to z, the bracket those normal to x and to y. For the 4^3
// grid that is 4 * 4 * 5 = 80 plus 4 * (5 * 4 + 4 * 5) = 160, so 240 faces.
int fcx_face_count(const int* g) {
  return g[0] * g[1] * (g[2] + 1) + g[2] * ((g[0] + 1) * g[1] + g[0] * (g[1] + 1));
}

// A 4^3 grid on the unit cube (h = 0.25) with a wall plane y = wall_y (wall component 1 below it,
// fluid 2 under and fluid 3 over z = fluid_z) and the fluid plane z = fluid_z from y = fluid_ylo on;
// its crossings, and face tables with every face asking for a curve crossing.
class FaceCrx3dTest : public FrontIntfcTest {
 protected:
  // The face tables hang off the interface's table, so they are freed before the base class tears
  // the interface down.
  void TearDown() override {
    release();
    reset_face_crx3d_for_tests();
    FrontIntfcTest::TearDown();
  }
  // Makes only the empty interface and its grid. A test with its own surfaces calls this, adds
  // them, and then calls tables(), which has to see the finished geometry.
  void start() {
    intfc = front_interface(3, kState16);
    gr = cube_grid(4);
    set_computational_grid(intfc, &gr);
  }
  // The planes reach 0.1 beyond the unit cube, so their rims lie off the grid lines, except for
  // the fluid's edge at fluid_ylo, which the tests place on purpose. The wall is two surfaces
  // meeting at fluid_z because the component on its far side changes there from 2 to 3.
  void build(double wall_y, double fluid_z, double fluid_ylo) {
    start();
    wall_lo = make_surface(1, 2, NULL, NULL);
    // The spans run z first, then x, so the normal is z x x = +y and points from wall component 1
    // into the fluid. The fluid plane below uses x, then y, which gives +z, from component 2 to 3.
    fcx_quad(wall_lo, {-0.1, wall_y, -0.1}, {0, 0, fluid_z + 0.1}, {1.2, 0, 0});
    wall_hi = make_surface(1, 3, NULL, NULL);
    fcx_quad(wall_hi, {-0.1, wall_y, fluid_z}, {0, 0, 1.1 - fluid_z}, {1.2, 0, 0});
    fluid = make_surface(2, 3, NULL, NULL);
    fcx_quad(fluid, {-0.1, fluid_ylo, fluid_z}, {1.2, 0, 0}, {0, 1.1 - fluid_ylo, 0});
    // The first pair becomes the left state (1, 2) and the second the right state (3, 4); a
    // crossing taken from a fluid tri is checked against these values.
    for (POINT* p : points_of(fluid)) fill_point_states(p, 1, 2, 3, 4);
    tables();
  }
  // Builds the tables in order of dependence: topological grid, surface lists, storage for edge
  // crossings, the edge crossings themselves, then the wall flags. The face sweep reads the edge
  // crossings, so surfaces added after this call are not seen by it.
  void tables() {
    set_topological_grid(intfc, &gr);
    make_interface_topology_lists(intfc);
    set_crx_storage_for_reconstruction(intfc, NO);
    ASSERT_EQ(insert_grid_intfc_crossings(intfc), YES);
    set_wall_flag_for_surface(intfc);
    nf = fcx_face_count(gr.gmax);
    uni_array(&T()->curve_crx_count, nf, sizeof(int));
    uni_array(&T()->curve_crx_type, nf, sizeof(int));
    // A count of 1 asks for a curve crossing on the face and a type of 0 says none has been placed
    // yet; a placed crossing sets the type to 1.
    std::fill(T()->curve_crx_count, T()->curve_crx_count + nf, 1);
    std::fill(T()->curve_crx_type, T()->curve_crx_type + nf, 0);
    T()->n_curve_crx = nf;
    init_face_crx_lists(intfc, nf, nf);
    // Set last, so release() frees the face arrays only once all of them exist.
    allocated = true;
  }
  void release() {
    // Tests that loop over cases release each one themselves and TearDown calls this again; the
    // flag turns the second call into a no-op that does not touch intfc.
    if (!allocated) return;
    free_crx_storage(intfc);
    free_these(5, T()->curve_crx_count, T()->curve_crx_type, T()->curve_crx_lists, T()->curve_crx_lists_store,
               T()->curve_crx_store);
    // The table outlives these arrays until the interface is reset, so its pointers are cleared
    // rather than left pointing at freed storage.
    T()->curve_crx_count = T()->curve_crx_type = NULL;
    T()->curve_crx_lists = NULL;
    T()->curve_crx_lists_store = NULL;
    T()->curve_crx_store = NULL;
    allocated = false;
  }
  // Gives each point once, in order of first appearance. The two tris of a quad name six corners
  // but share two, so the result has four points.
  static std::vector<POINT*> points_of(SURFACE* s) {
    std::vector<POINT*> pts;
    for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next)
      for (int k = 0; k < 3; ++k)
        if (std::find(pts.begin(), pts.end(), Point_of_tri(t)[k]) == pts.end())
          pts.push_back(Point_of_tri(t)[k]);
    return pts;
  }
  INTERFACE_TABLE* T() { return intfc->table; }
  int face(int i, int j, int k, int dir) { return face_index3d(i, j, k, dir, gr.gmax); }
  // Only this face of node ip in direction dir asks for a curve crossing.
  void only_face(const int* ip, int dir) {
    // Clears the requests of all faces first, since tables() sets them all, then restores the one
    // wanted.
    std::fill(T()->curve_crx_count, T()->curve_crx_count + nf, 0);
    T()->curve_crx_count[face(ip[0], ip[1], ip[2], dir)] = 1;
  }
  // A face's list holds an index into the common store, not a pointer. The index is the value of
  // the running count when the crossing was added. Call this only for a face that has a crossing.
  CRXING* curve_crx(int f) { return T()->curve_crx_store + T()->curve_crx_lists[f][0]; }
  // Runs the face sweep over the box of the one face (1, 1, 2) EAST, the face spanning y 0.25..0.5 and
  // z 0.5..0.75 at x = 0.25.
  void sweep_face_of_interest(int* used) {
    // The box covers the whole grid, so the restriction to one face comes from the request counts
    // alone. `used` goes in as the number of store slots already taken and comes out raised by the
    // crossings added.
    only_face(kNode, EAST);
    int smin[3] = {0, 0, 0}, smax[3] = {4, 4, 4};
    insert_curve_crossings(intfc, smin, smax, used);
  }
  static constexpr int kNode[3] = {1, 1, 2};

  INTERFACE* intfc = nullptr;
  RECT_GRID gr{};
  SURFACE *wall_lo = nullptr, *wall_hi = nullptr, *fluid = nullptr;
  int nf = 0;
  bool allocated = false;
};

// Passing kNode to only_face needs its address, which before C++17 requires this definition
// outside the class. From C++17 on the member is implicitly inline and this line is a permitted
// redeclaration.
constexpr int FaceCrx3dTest::kNode[3];

// ----- face edges and corners ------------------------------------------------------------------------

TEST(FaceCrx3dIndexTest, FaceEdgesAndCornersMatchTheGridNumberingInAllSixDirections) {
  // Three different sizes make a mix-up of axes show as a wrong index. Node (1, 2, 3), for
  // example, is 1 + 4 * (2 + 5 * 3) = 69.
  const int g[3] = {3, 4, 5};
  auto E = [&g](int i, int j, int k, int d) { return seg_index3d(i, j, k, d, g); };
  auto N = [&g](int i, int j, int k) { return i + (g[0] + 1) * (j + (g[1] + 1) * k); };
  const int i = 1, j = 2, k = 3;
  struct Case {
    int dir;
    int at[3];  // the face's lower node
    // Edges come as two parallel pairs, the lower one of each pair first, while the corners go
    // around the face. For EAST, edges 0 and 1 run along y at the lower and upper z, and edges 2
    // and 3 run along z at the lower and upper y; the crossing tests below rely on this numbering.
    std::array<int, 4> e, v;
  } cases[] = {
      {EAST,
       {i, j, k},
       {E(i, j, k, NORTH), E(i, j, k + 1, NORTH), E(i, j, k, UPPER), E(i, j + 1, k, UPPER)},
       {N(i, j, k), N(i, j + 1, k), N(i, j + 1, k + 1), N(i, j, k + 1)}},
      {NORTH,
       {i, j, k},
       {E(i, j, k, EAST), E(i, j, k + 1, EAST), E(i, j, k, UPPER), E(i + 1, j, k, UPPER)},
       {N(i, j, k), N(i + 1, j, k), N(i + 1, j, k + 1), N(i, j, k + 1)}},
      {UPPER,
       {i, j, k},
       {E(i, j, k, EAST), E(i, j + 1, k, EAST), E(i, j, k, NORTH), E(i + 1, j, k, NORTH)},
       {N(i, j, k), N(i + 1, j, k), N(i + 1, j + 1, k), N(i, j + 1, k)}},
  };
  const int opposite[3] = {WEST, SOUTH, LOWER};
  for (int c = 0; c < 3; ++c) {
    const Case& cs = cases[c];
    // A face can be named from either node beside its lower corner along the normal: EAST of (1,
    // 2, 3) is WEST of (2, 2, 3). Both names must give the same edges and corners in the same
    // order. Case c has axis c as its normal, so ip[c] is the coordinate to step.
    for (int from_next : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "dir " << cs.dir << (from_next ? " from the next node" : ""));
      int ip[3] = {cs.at[0], cs.at[1], cs.at[2]};
      ip[c] += from_next;
      const int dir = from_next ? opposite[c] : cs.dir;
      int e[4], v[4];
      EXPECT_EQ(edge_index_of_face(e, ip[0], ip[1], ip[2], dir, g), YES);
      EXPECT_EQ(vertex_index_of_face(v, ip[0], ip[1], ip[2], dir, g), YES);
      for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(e[m], cs.e[m]) << m;
        EXPECT_EQ(v[m], cs.v[m]) << m;
      }
    }
  }
}

TEST(FaceCrx3dIndexTest, InvalidDirectionEndsTheRun) {
  const int g[3] = {2, 2, 2};
  int out[4];
  EXPECT_EXIT(edge_index_of_face(out, 0, 0, 0, 3, g), testing::ExitedWithCode(255),
              "ERROR in edge_index_of_face\\(\\), invalid direction 3");
  EXPECT_EXIT(vertex_index_of_face(out, 0, 0, 0, 64, g), testing::ExitedWithCode(255),
              "ERROR in vertex_index_of_face\\(\\), invalid direction 64");
}

TEST(FaceCrx3dIndexTest, CompareCrxOrdersByCoordinateSumAndNeverAnswersZero) {
  struct Cand {
    double crds[3];
    TRI* tri;
    SURFACE* surf;
  };
  // compare_crx gets untyped pointers, so this local struct has to match the layout it reads: 24
  // bytes of coordinates and two 8-byte pointers.
  static_assert(sizeof(Cand) == 40, "a candidate crossing is three doubles, a tri and a surface");
  const Cand lo = {{0.25, 0.5, 0.125}, NULL, NULL}, hi = {{0.5, 0.5, 0.125}, NULL, NULL},
             same = {{0.125, 0.5, 0.25}, NULL, NULL};
  // The sums are 0.875 for lo, 1.125 for hi and 0.875 for same, all exact in binary. The tie
  // between lo and same therefore tests equality itself, and it answers 1 whichever argument comes
  // first.
  EXPECT_EQ(compare_crx(&lo, &hi), -1);
  EXPECT_EQ(compare_crx(&hi, &lo), 1);
  EXPECT_EQ(compare_crx(&lo, &same), 1);
  EXPECT_EQ(compare_crx(&same, &lo), 1);
}

// ----- crossings between two wall crossings ------------------------------------------------------------

TEST_F(FaceCrx3dTest, FaceCrossingFromTheFluidTriOrItsProjection) {
  struct Case {
    const char* name;
    // The wall crosses the face as the segment y = 0.4, z 0.5 to 0.75. A fluid plane starting at
    // 0.38 cuts that segment. One starting at 0.42 misses it by 0.02 but still crosses the face's
    // edge at y = 0.5, z = 0.6, and that height carried over to the segment gives the crossing.
    double fluid_ylo;
    bool on_tri;
  } cases[] = {
      {"fluid surface crosses the wall segment", 0.38, true},
      {"fluid surface stops short of it", 0.42, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build(0.4, 0.6, c.fluid_ylo);
    // Starting at 3 instead of 0 shows that the crossing is appended: it must land in slot 3 and
    // leave the count at 4.
    int used = 3;
    sweep_face_of_interest(&used);
    const int f = face(1, 1, 2, EAST);
    EXPECT_EQ(used, 4);
    EXPECT_EQ(T()->curve_crx_type[f], 1);
    EXPECT_EQ(T()->curve_crx_lists[f][0], 3);
    CRXING* x = curve_crx(f);
    ASSERT_NE(x->pt, nullptr);
    EXPECT_NEAR(Coords(x->pt)[0], 0.25, 1e-12);
    EXPECT_NEAR(Coords(x->pt)[1], 0.4, 1e-9);
    EXPECT_NEAR(Coords(x->pt)[2], 0.6, 1e-9);
    // The point carries the index of its face, which ties it back to the face tables.
    EXPECT_EQ(x->pt->indx, f);
    // No curve has been made through the crossing at this stage, unlike a fixed-curve crossing,
    // which has its curve here.
    EXPECT_EQ(x->hsb, nullptr);
    EXPECT_EQ(x->crx_num, 0);
    EXPECT_EQ(x->lcomp, 2);
    EXPECT_EQ(x->ucomp, 3);
    if (c.on_tri) {
      EXPECT_NE(x->tri, nullptr);
      EXPECT_EQ(x->tri->surf, fluid);
      EXPECT_STATE_VALUES(left_state(x->pt), 1, 2);
      EXPECT_STATE_VALUES(right_state(x->pt), 3, 4);
    } else {
      // Position and components are the same as for a real cut, so the missing tri is what tells a
      // projected crossing from an exact one.
      EXPECT_EQ(x->tri, nullptr);
    }
    release();
    reset_front_intfc_for_tests();
  }
}

TEST_F(FaceCrx3dTest, CrossingKeepsOffTheFaceEdgesInBothDirections) {
  // The smallest distance kept from a face edge, 0.0039 of a cell, here 0.000975. Fluid at z =
  // 0.5002 is only 0.0002 above the edge and moves to 0.500975; the last row, at twice the gap,
  // stays where it is.
  const double gap = 0.0039 * 0.25;
  struct Case {
    double wall_y, fluid_z;
    double want_y, want_z;
  } cases[] = {
      {0.4, 0.5002, 0.4, 0.5 + gap}, {0.4, 0.7499, 0.4, 0.75 - gap},           {0.2501, 0.6, 0.25 + gap, 0.6},
      {0.4999, 0.6, 0.5 - gap, 0.6}, {0.4, 0.5 + 2 * gap, 0.4, 0.5 + 2 * gap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wall y " << c.wall_y << ", fluid z " << c.fluid_z);
    // The fluid starts just 0.00005 before the wall, enough to cut it. In the row with the wall at
    // 0.2501 it starts at 0.25005, still past the edge at y = 0.25; a longer overlap would cross
    // that edge too and give the face two fluid crossings, which ends the run.
    build(c.wall_y, c.fluid_z, c.wall_y - 0.00005);
    int used = 0;
    sweep_face_of_interest(&used);
    CRXING* x = curve_crx(face(1, 1, 2, EAST));
    EXPECT_NEAR(Coords(x->pt)[0], 0.25, 1e-12);
    EXPECT_NEAR(Coords(x->pt)[1], c.want_y, 1e-9);
    EXPECT_NEAR(Coords(x->pt)[2], c.want_z, 1e-9);
    release();
    reset_front_intfc_for_tests();
  }
}

TEST_F(FaceCrx3dTest, SmallestCoordinateSumAmongSeveralFluidCrossings) {
  start();
  // The higher plane is added first, so picking the lower one cannot come from the order of the
  // surfaces. On the segment x = 0.25, y = 0.4 the coordinate sums are 1.35 for the plane at 0.7
  // and 1.2 for the one at 0.55.
  SURFACE* high = make_surface(2, 3, NULL, NULL);
  fcx_quad(high, {-0.1, -0.1, 0.7}, {1.2, 0, 0}, {0, 1.2, 0});
  SURFACE* low = make_surface(2, 3, NULL, NULL);
  fcx_quad(low, {-0.1, -0.1, 0.55}, {1.2, 0, 0}, {0, 1.2, 0});
  SURFACE* wall = make_surface(1, 2, NULL, NULL);
  fcx_quad(wall, {-0.1, 0.4, -0.1}, {0, 0, 1.2}, {1.2, 0, 0});
  tables();
  double p1[3] = {0.25, 0.4, 0.5}, p2[3] = {0.25, 0.4, 0.75}, q[3];
  int node[3] = {1, 1, 2};
  TRI* tri = NULL;
  SURFACE* s = NULL;
  ASSERT_EQ(line_tri_crossing_on_face(q, p1, p2, 2.5e-6, &tri, &s, node, intfc), YES);
  EXPECT_EQ(s, low);
  EXPECT_EQ(tri->surf, low);
  EXPECT_NEAR(q[2], 0.55, 1e-9);
  EXPECT_NEAR(q[1], 0.4, 1e-9);
  // A segment no fluid tri crosses has no candidate; the wall it lies in gives none.
  double a[3] = {0.25, 0.4, 0.3}, b[3] = {0.25, 0.4, 0.5};
  EXPECT_EQ(line_tri_crossing_on_face(q, a, b, 2.5e-6, &tri, &s, node, intfc), NO);
}

TEST_F(FaceCrx3dTest, FacesThatAlreadyHoldACrossingOrNeedNoneAreLeftAlone) {
  build(0.4, 0.6, 0.38);
  const int f = face(1, 1, 2, EAST);
  only_face(kNode, EAST);
  // The geometry would give this face a crossing, so only the type set here can stop it; the other
  // faces are stopped by their count of 0. With `used` still 0 afterwards, neither kind of face
  // took a slot.
  T()->curve_crx_type[f] = 1;
  int used = 0;
  int smin[3] = {0, 0, 0}, smax[3] = {4, 4, 4};
  insert_curve_crossings(intfc, smin, smax, &used);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(T()->curve_crx_type[f], 1);
}

TEST_F(FaceCrx3dTest, CandidatePrintCoversTheFirstFaceOnly) {
  build(0.4, 0.6, 0.38);
  std::fill(T()->curve_crx_count, T()->curve_crx_count + nf, 0);
  // Two faces at x = 0.25 and x = 0.5 see the same wall and fluid, so both reach the candidate
  // search and could print.
  T()->curve_crx_count[face(1, 1, 2, EAST)] = T()->curve_crx_count[face(2, 1, 2, EAST)] = 1;
  default_debug(0);
  add_to_debug("line_tri");
  int used = 0;
  int smin[3] = {0, 0, 0}, smax[3] = {4, 4, 4};
  testing::internal::CaptureStdout();
  insert_curve_crossings(intfc, smin, smax, &used);
  const std::string out = testing::internal::GetCapturedStdout();
  // Both faces got their crossing, so the single print is not due to the second face being passed
  // over. The sweep switches the debug name off after the first one.
  EXPECT_EQ(used, 2);
  EXPECT_FALSE(debugging("line_tri"));
  const size_t all = out.find("#all crx\ncrx=");
  ASSERT_NE(all, std::string::npos) << out;
  EXPECT_EQ(out.find("#all crx", all + 1), std::string::npos) << out;
  EXPECT_NE(out.find("#sort end", all), std::string::npos) << out;
}

TEST_F(FaceCrx3dTest, InconsistentFacesEndTheRun) {
  // Each case edits the face's edges (0, 1: wall, 3: fluid, 2: none) before the sweep.
  struct Case {
    const char* name;
    // Starting at 0.2 puts the fluid across both vertical edges, y = 0.25 and y = 0.5, which makes
    // two fluid crossings. Starting at 0.38 leaves only the one on edge 3, and the edits then
    // change the mix.
    double fluid_ylo;
    int copy_to_2;  // -1 none, else the edge whose crossings edge 2 takes
    int copy_to_3;
    bool drop_3;
    const char* message;
  } cases[] = {
      {"two fluid", 0.2, -1, -1, false,
       "ERROR in insert_curve_crossings 2 fluid crossings in one face, impossible for grid based.\n"
       "icrds=\\(1, 1, 2\\)\ndir = 1\n0 0   1  1 \n.*3 0   1  0 \n"},
      {"three wall", 0.38, 0, -1, false,
       "third wall crx.*ERROR in insert_curve_crossings, fixed wall crx happens wall crossings=3 fluid "
       "crossings=1 in one face."},
      {"four wall", 0.38, 0, 1, false,
       "ERROR in insert_curve_crossings 4 wall crossings in one face, impossible for grid based."},
      {"no fluid", 0.38, -1, -1, true,
       "ERROR in insert_curve_crossings, impossible crx wall crossings=2 fluid crossings=0 in one face."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build(0.4, 0.6, c.fluid_ylo);
    int e[4];
    edge_index_of_face(e, 1, 1, 2, EAST, gr.gmax);
    // The edits and the sweep run in the child process of the exit test, so the tables here stay
    // as built and release() can free them. Output goes to stderr because the message is matched
    // against that stream only.
    EXPECT_EXIT(
        {
          sorvanta_test::stdout_to_stderr();
          for (int to : {2, 3}) {
            const int from = (to == 2) ? c.copy_to_2 : c.copy_to_3;
            if (from < 0) continue;
            // Count and list are copied together because the count says how many entries of the
            // list are valid. Copying edge 0 to edge 2 gives three wall crossings and one fluid;
            // copying edge 1 to edge 3 as well replaces the fluid one and gives four.
            T()->seg_crx_count[e[to]] = T()->seg_crx_count[e[from]];
            T()->seg_crx_lists[e[to]] = T()->seg_crx_lists[e[from]];
          }
          if (c.drop_3) T()->seg_crx_count[e[3]] = 0;
          int used = 0;
          sweep_face_of_interest(&used);
        },
        testing::ExitedWithCode(255), c.message);
    release();
    reset_front_intfc_for_tests();
  }
}

// ----- fixed curves ------------------------------------------------------------------------------------

// A curve through the given points (closed: back to the first) bounding two surfaces of wave types 3
// and 7 (the second one's tris give the states and components), each bond on one tri of each; the
// states sit on the bond-tri links, where a curve point keeps them.
class FixedCurveCrx3dTest : public FaceCrx3dTest {
 protected:
  void build_curve(const std::vector<fcx_Vec>& pts, bool closed = false) {
    start();
    std::vector<POINT*> p;
    for (const fcx_Vec& v : pts) p.push_back(point3(v[0], v[1], v[2]));
    NODE* first = make_node(p[0]);
    // A closed curve has one node as both start and end. All points after the first are then
    // interior, while an open curve keeps its last point for the end node: three points give three
    // bonds closed and two open.
    curve = make_curve(COMP_NONE, COMP_NONE, first, closed ? first : make_node(p.back()));
    const size_t inner_end = closed ? p.size() : p.size() - 1;
    // Splitting the current last bond each time keeps the points in the order given.
    for (size_t k = 1; k < inner_end; ++k) insert_point_in_bond(p[k], curve->last, curve);
    weak = make_surface(1, 2, NULL, NULL);
    strong = make_surface(2, 3, NULL, NULL);
    wave_type(Hyper_surf(weak)) = 3;
    wave_type(Hyper_surf(strong)) = 7;
    for (BOND* b = curve->first; b != NULL; b = b->next)
      for (SURFACE* s : {weak, strong}) {
        const double* a = Coords(b->start);
        // The third corner is offset a little from the bond, to opposite sides in z for the two
        // surfaces, so the tris have area and do not coincide.
        POINT* c = point3(a[0], a[1] + 0.05, a[2] + (s == weak ? 0.01 : -0.01));
        TRI* t = make_tri(b->start, b->end, c, NULL, NULL, NULL, 0);
        insert_tri_at_tail_of_list(t, s);
        BOND_TRI* bt = link_tri_to_bond(NULL, t, s, b, curve);
        if (s == strong && b == curve->first) strong_tri = t;
        // Different values per surface show which one a crossing took its states from: 5, 6 and 7,
        // 8 for the strong surface, 1, 2 and 3, 4 for the weak one.
        const double v = (s == strong) ? 5 : 1;
        for (Locstate st : {left_start_btri_state(bt), left_end_btri_state(bt)}) fill_state(st, {v, v + 1});
        for (Locstate st : {right_start_btri_state(bt), right_end_btri_state(bt)})
          fill_state(st, {v + 2, v + 3});
      }
    tables();
  }
  CURVE* curve = nullptr;
  SURFACE *weak = nullptr, *strong = nullptr;
  TRI* strong_tri = nullptr;
};

TEST_F(FixedCurveCrx3dTest, PointGoesToItsNearestFaceTheFirstAmongEquals) {
  struct Case {
    const char* name;
    // The cell containing each point spans 0.25 to 0.5 in all three directions. In the first row
    // all six faces are 0.125 away and the tie goes to the lower x-face; in the others one face is
    // 0.01 away and the next nearest at least 0.05.
    fcx_Vec p;
    int dir;
    int at[3];
  } cases[] = {
      {"cell centre: x-lower first", {0.375, 0.375, 0.375}, EAST, {1, 1, 1}},
      {"x-upper", {0.49, 0.3, 0.4}, EAST, {2, 1, 1}},
      {"y-lower", {0.3, 0.26, 0.4}, NORTH, {1, 1, 1}},
      {"z-upper", {0.3, 0.4, 0.49}, UPPER, {1, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build_curve({c.p, {0.9, 0.9, 0.9}});
    int smin[3] = {0, 0, 0}, smax[3] = {4, 4, 4}, used = 2;
    POINT* p = curve->first->start;
    insert_fixed_curve_crx_on_face(p, curve->first, curve, smin, smax, intfc, &used);
    const int f = face(c.at[0], c.at[1], c.at[2], c.dir);
    EXPECT_EQ(used, 3);
    EXPECT_EQ(std::count(T()->curve_crx_type, T()->curve_crx_type + nf, 1), 1);
    ASSERT_EQ(T()->curve_crx_type[f], 1);
    EXPECT_EQ(T()->curve_crx_lists[f][0], 2);
    CRXING* x = curve_crx(f);
    // The crossing has a point of its own with exactly the curve point's coordinates: it is filed
    // under the nearest face but not moved onto it.
    ASSERT_NE(x->pt, p);
    for (int d = 0; d < 3; ++d) EXPECT_EQ(Coords(x->pt)[d], c.p[d]);
    EXPECT_EQ(x->pt->indx, f);
    EXPECT_EQ(x->hsb, curve->hsb);
    EXPECT_EQ(x->tri, strong_tri);
    EXPECT_EQ(x->lcomp, 2);
    EXPECT_EQ(x->ucomp, 3);
    EXPECT_EQ(x->crx_num, 0);
    EXPECT_STATE_VALUES(left_state(x->pt), 5, 6);
    EXPECT_STATE_VALUES(right_state(x->pt), 7, 8);
    release();
    reset_front_intfc_for_tests();
  }
}

TEST_F(FixedCurveCrx3dTest, PointsOutsideTheGridOrNearestAFaceOutsideTheBoxAreSkipped) {
  struct Case {
    const char* name;
    fcx_Vec p;
    // The second row is nearest x = 0.5, node 2, past an x limit of 1. In the last two the face's
    // lower node (1, 1, 1) is inside the box, but the face reaches on to node 2 in y or z, so a
    // limit of 1 there leaves it out.
    int smax[3];
  } cases[] = {
      {"outside the grid", {1.5, 0.3, 0.4}, {4, 4, 4}},
      {"face node beyond the box", {0.49, 0.3, 0.4}, {1, 4, 4}},
      {"x-face on the box's last y node", {0.26, 0.3, 0.4}, {4, 1, 4}},
      {"x-face on the box's last z node", {0.26, 0.3, 0.4}, {4, 4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build_curve({c.p, {0.9, 0.9, 0.9}});
    int smin[3] = {0, 0, 0}, smax[3] = {c.smax[0], c.smax[1], c.smax[2]}, used = 0;
    insert_fixed_curve_crx_on_face(curve->first->start, curve->first, curve, smin, smax, intfc, &used);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(std::count(T()->curve_crx_type, T()->curve_crx_type + nf, 0), nf);
    release();
    reset_front_intfc_for_tests();
  }
}

TEST_F(FixedCurveCrx3dTest, ClosedCurvesGiveBondStartsOnlyAndOpenOnesTheirEndToo) {
  // Three points nearest three different faces; a closed curve's end point is its start again, and a
  // second crossing there would end the run.
  const std::vector<fcx_Vec> pts = {{0.3, 0.26, 0.4}, {0.3, 0.74, 0.6}, {0.6, 0.6, 0.74}};
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    build_curve(pts, closed);
    // Each point is 0.01 from its face: y = 0.25, y = 0.75 and z = 0.75. The open curve has only
    // two bonds, so its third point is reached only as the end of the last one.
    const int f[3] = {face(1, 1, 1, NORTH), face(1, 3, 2, NORTH), face(2, 2, 3, UPPER)};
    std::fill(T()->curve_crx_count, T()->curve_crx_count + nf, 0);
    for (int k = 0; k < 3; ++k) T()->curve_crx_count[f[k]] = 1;
    int smin[3] = {0, 0, 0}, smax[3] = {4, 4, 4};
    insert_grid_based_curve_crossings3d(intfc, smin, smax);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(T()->curve_crx_type[f[k]], 1) << k;
      // Slots follow the order of the points along the curve, counted from 0.
      EXPECT_EQ(T()->curve_crx_lists[f[k]][0], k) << k;
    }
    release();
    reset_front_intfc_for_tests();
  }
}

TEST_F(FixedCurveCrx3dTest, WallMovingAndSubdomainCurvesGiveNoFixedCrossings) {
  for (int type : {SUBDOMAIN_HSBDRY, WALL_MOVING_HSBDRY, WALL_MOVING_CROSS_HSBDRY}) {
    SCOPED_TRACE(type);
    build_curve({{0.3, 0.26, 0.4}, {0.3, 0.74, 0.6}});
    curve_type(curve) = type;
    // No face asks for a crossing, and a fixed-curve point landing on such a face ends the run.
    // Returning at all therefore shows that the curve was skipped.
    std::fill(T()->curve_crx_count, T()->curve_crx_count + nf, 0);
    int smin[3] = {0, 0, 0}, smax[3] = {4, 4, 4};
    insert_grid_based_curve_crossings3d(intfc, smin, smax);
    EXPECT_EQ(std::count(T()->curve_crx_type, T()->curve_crx_type + nf, 0), nf);
    release();
    reset_front_intfc_for_tests();
  }
}

TEST_F(FixedCurveCrx3dTest, InconsistentFixedCurvesEndTheRun) {
  struct Case {
    const char* name;
    int edit;  // 0: a bond tri on another curve, 1: face needs no crossing, 2: the face already has one,
               // 3: a bond without tris (no surface to take states from)
    const char* message;
  } cases[] = {
      {"bond tri of another curve", 0, "ERROR insert_fixed_curve_crossings, curve inconsistent."},
      {"bond without tris", 3, "ERROR insert_fixed_curve_crossings, curve inconsistent."},
      {"face without curve crossing", 1, "ERROR insert_fixed_curve_crx_on_face, invalid fixed curve crx."},
      {"second point on a face", 2,
       "ERROR insert_fixed_curve_crx_on_face, multi curve crx, invalid for grid based."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build_curve({{0.3, 0.26, 0.4}, {0.9, 0.9, 0.9}});
    int smin[3] = {0, 0, 0}, smax[3] = {4, 4, 4}, used = 0;
    EXPECT_EXIT(
        {
          sorvanta_test::stdout_to_stderr();
          BOND* b = curve->first;
          if (c.edit == 0) Bond_tris(b)[1]->curve = NULL;
          if (c.edit == 3) Bond_tris(b)[0] = NULL;
          if (c.edit == 1) T()->curve_crx_count[face(1, 1, 1, NORTH)] = 0;
          if (c.edit == 2) insert_fixed_curve_crx_on_face(b->start, b, curve, smin, smax, intfc, &used);
          insert_fixed_curve_crx_on_face(b->start, b, curve, smin, smax, intfc, &used);
        },
        testing::ExitedWithCode(255), c.message);
    release();
    reset_front_intfc_for_tests();
  }
}

// ----- the orientation print ---------------------------------------------------------------------------

TEST_F(FaceCrx3dTest, OrientationPrintNeedsTheCurveOfTheCrossing) {
  build(0.4, 0.6, 0.38);
  int used = 0;
  sweep_face_of_interest(&used);
  int smin[3] = {0, 0, 0}, smax[3] = {4, 4, 4};
  const int* g = gr.gmax;
  auto node = [g](int i, int j, int k) { return i + (g[0] + 1) * (j + (g[1] + 1) * k); };
  // The corners get the components the planes imply: 1 at y = 0.25 before the wall, then at y =
  // 0.5 component 2 below the fluid plane and 3 above it.
  T()->components[node(1, 1, 2)] = T()->components[node(1, 1, 3)] = 1;
  T()->components[node(1, 2, 2)] = 2;
  T()->components[node(1, 2, 3)] = 3;
  // No curve made yet: the reference (fluid) surface has no orientation on it.
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        check_wall_crx_orient(intfc, smin, smax);
      },
      testing::ExitedWithCode(255),
      "\n    1---1--- 3\n    \\|        \\|\n    \\|        3\n    \\|        \\|\n    1---0--- 2\n"
      " 0 0x[0-9a-f]+ \\|  1 \\|  1  2 \\|  [0-9 -]+\\|  2 -1 \\|   o_error\n.*"
      "ERROR check_wall_crx_orient, orient is not set.");
}

}  // namespace
