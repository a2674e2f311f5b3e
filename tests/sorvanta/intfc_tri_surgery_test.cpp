// Triangle surgery: lookups of a bond's side and orientation in a triangle, polygon retriangulation,
// winding numbers, vertex deletion, diagonal flips, side deletion and triangle collapse.
#include <filesystem>
#include <set>
#include <string>

#include "intfc_tri_surgery_support.h"
#include "itripolygon.h"
#include "sorvanta_test_support.h"

namespace {

class TriSurgeryTest : public SurfaceTest {
 protected:
  TRI_POLYGON poly;

  // A lone triangle whose sides 1 and 2 lie on bonds of two one-bond curves.
  TRI* tri_with_two_bond_sides() {
    POINT* a = point3(0, 0, 0);
    POINT* b = point3(1, 0, 0);
    POINT* c = point3(0, 1, 0);
    CURVE* c1 = make_curve(COMP_NONE, COMP_NONE, make_node(b), make_node(c));
    CURVE* c2 = make_curve(COMP_NONE, COMP_NONE, make_node(c), make_node(a));
    TRI* t = make_tri(a, b, c, NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    link_tri_to_bond(NULL, t, s, c1->first, c1);
    link_tri_to_bond(NULL, t, s, c2->first, c2);
    return t;
  }

  // The polygon around vertex pt of t, with the ring triangles as old triangles.
  int polygon_at(POINT* pt, TRI* t) {
    TRI** ring = NULL;
    int n = set_tri_list_around_point(pt, t, &ring, intfc);
    polygon_around_vertex(pt, ring, n, &poly);
    return n;
  }
  int retriangulate(int nv, POINT** ip, int nip, double nz, TRI*** newtris = nullptr,
                    int* num_new = nullptr) {
    double nor[3] = {0, 0, nz};
    return retriangulate_polygon(poly.v.data(), nv, ip, nip, nor, poly.oldtris.data(),
                                 (int)poly.oldtris.size(), s, poly.nb_bond_tri.data(), poly.nb_tri.data(),
                                 newtris, num_new);
  }
  std::set<TRI*> tris_of(SURFACE* surf) {
    std::set<TRI*> all;
    for (TRI* t = first_tri(surf); !at_end_of_tri_list(t, surf); t = t->next) all.insert(t);
    return all;
  }
  // Each point of `pts` is linked to a triangle of surf that has it as a vertex.
  void expect_live_links(const std::vector<POINT*>& pts, SURFACE* surf) {
    std::set<TRI*> on = tris_of(surf);
    for (POINT* p : pts) {
      TRI* x = Tri_of_hse(Hyper_surf_element(p));
      EXPECT_EQ(on.count(x), 1u) << Coords(p)[0] << "," << Coords(p)[1];
      if (on.count(x) != 0) {
        EXPECT_GE(vertex_of_tri(x, p), 0);
      }
    }
  }
};

TEST_F(TriSurgeryTest, BondSideAndOrientationLookups) {
  POINT* a = point3(0, 0, 0);
  POINT* b = point3(1, 0, 0);
  POINT* c = point3(0, 1, 0);
  CURVE* along = make_curve(COMP_NONE, COMP_NONE, make_node(a), make_node(b));
  CURVE* against = make_curve(COMP_NONE, COMP_NONE, make_node(a), make_node(c));
  CURVE* elsewhere = make_curve(COMP_NONE, COMP_NONE, make_node(b), make_node(c));
  TRI* t = make_tri(a, b, c, NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t, s);
  link_tri_to_bond(NULL, t, s, along->first, along);
  link_tri_to_bond(NULL, t, s, against->first, against);
  struct Case {
    BOND* bond;
    int side;
    ORIENTATION orient;
  } cases[] = {{along->first, 0, POSITIVE_ORIENTATION},
               {against->first, 2, NEGATIVE_ORIENTATION},
               {elsewhere->first, 3, ORIENTATION_NOT_SET}};
  for (const Case& k : cases) {
    EXPECT_EQ(side_of_tri_with_bond(k.bond, t), k.side);
    EXPECT_EQ(orientation_of_bond_at_tri(k.bond, t), k.orient);
  }
}

TEST_F(TriSurgeryTest, WindingNumbers) {
  double ccw[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  double cw[8] = {0, 0, 0, 1, 1, 1, 1, 0};
  double centre[2] = {0.5, 0.5}, outside[2] = {2, 0.5};
  EXPECT_EQ(winding_number(ccw, centre, 4), 1);
  EXPECT_EQ(winding_number(cw, centre, 4), -1);
  EXPECT_EQ(winding_number(ccw, outside, 4), 0);
  EXPECT_EQ(winding_number(ccw, centre, 0), 0);
  // A square walked twice winds twice.
  double twice[16] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1};
  EXPECT_EQ(winding_number(twice, centre, 8), 2);
}

// The hole left by a fan's centre is filled with n - 2 triangles linked to the outside ones, in
// both normal directions (the reversed one is retried with the normal turned round).
TEST_F(TriSurgeryTest, RetriangulatesFanHoleAndRestoresOuterLinks) {
  for (int n : {4, 6})
    for (double nz : {1.0, -1.0}) {
      SURFACE* fs = make_surface(1, 2, NULL, NULL);
      std::swap(s, fs);
      RingedFan r = make_ringed_fan(s, n);
      ASSERT_EQ(polygon_at(r.fan.centre, r.fan.tris[0]), n);
      TRI** newtris = nullptr;
      int num_new = -1;
      ASSERT_EQ(retriangulate(n, NULL, 0, nz, &newtris, &num_new), YES) << n << " " << nz;
      EXPECT_EQ(num_new, n - 2);
      EXPECT_EQ(newtris[num_new], nullptr);
      EXPECT_EQ(s->num_tri, 2 * n - 2);
      std::set<TRI*> on_s = tris_of(s);
      for (TRI* old : r.fan.tris) EXPECT_EQ(on_s.count(old), 0u);
      for (int i = 0; i < num_new; ++i) {
        EXPECT_EQ(on_s.count(newtris[i]), 1u);
        EXPECT_EQ(vertex_of_tri(newtris[i], r.fan.centre), -1);
      }
      for (TRI* out : r.outside) {
        TRI* in = Tri_on_side(out, 0);
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(on_s.count(in), 1u);
      }
      EXPECT_EQ(broken_link(s), "");
      EXPECT_TRUE(all_up(s));
      std::swap(s, fs);
    }
}

TEST_F(TriSurgeryTest, PolygonWithInteriorPointGetsFanAroundIt) {
  RingedFan r = make_ringed_fan(s, 5);
  polygon_at(r.fan.centre, r.fan.tris[0]);
  POINT* inner = point3(0.1, 0.1, 0);
  int num_new = 0;
  ASSERT_EQ(retriangulate(5, &inner, 1, 1.0, nullptr, &num_new), YES);
  EXPECT_EQ(num_new, 5);
  EXPECT_EQ(broken_link(s), "");
  EXPECT_TRUE(all_up(s));
}

// Under "retriang" the polygon, frame and links are traced and the geomview views written to the
// working directory; the consistency checks before and after pass on a sound surface.
TEST_F(TriSurgeryTest, RetriangulationTraceWritesItsViews) {
  sorvanta_test::RuntimeStateGuard guard;
  sorvanta_test::TempDir dir;
  std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  i_user_interface(intfc)._consistent_interface = [](INTERFACE*) { return YES; };
  RingedFan r = make_ringed_fan(s, 5);
  polygon_at(r.fan.centre, r.fan.tris[0]);
  default_debug(0);
  add_to_debug("retriang");
  testing::internal::CaptureStdout();
  int status = retriangulate(5, NULL, 0, 1.0);
  std::string out = testing::internal::GetCapturedStdout();
  unset_debug();
  std::filesystem::current_path(cwd);
  EXPECT_EQ(status, YES);
  for (const char* text :
       {"5 vertices\n", "X Y RETRIANGULATE_PROJECTED_POINTS", "Projected point list, nv = 5\n",
        "3 new triangles\n", "3 new triangles with neighbors\n", "magnitude = 1\n",
        "oldtris[4] - Tri = ", "nb_tri[4] - Tri = ", "newtris[2] - Tri = "})
    EXPECT_NE(out.find(text), std::string::npos) << text;
  for (const char* name : {"axes", "oldtris", "neighbors", "boundary", "newtris"})
    EXPECT_TRUE(std::filesystem::exists(dir.file(std::string("retriangulate_polygon-") + name + ".list")))
        << name;
}

// Refusals print their warning and leave the surface as it was.
TEST_F(TriSurgeryTest, RefusedRetriangulationLeavesSurfaceUntouched) {
  RingedFan r = make_ringed_fan(s, 6);
  polygon_at(r.fan.centre, r.fan.tris[0]);
  std::vector<TriSnapshot> before;
  for (TRI* t : tris_of(s)) before.emplace_back(t);
  auto unchanged = [&]() {
    size_t i = 0;
    for (TRI* t : tris_of(s))
      if (!(TriSnapshot(t) == before[i++])) return false;
    return s->num_tri == 12;
  };
  POINT* far_point = point3(5, 5, 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(retriangulate(6, &far_point, 1, 1.0), NO);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "WARNING in retriangulate_polygon(), internal vertex not in polygon"),
            std::string::npos);
  EXPECT_TRUE(unchanged());

  // A bow tie: its first pair of non-adjacent sides crosses with a negative determinant.
  POINT* bow[4] = {point3(0, 0, 0), point3(1, 1, 0), point3(1, 0, 0), point3(0, 1, 0)};
  poly.v.assign(bow, bow + 4);
  poly.nb_bond_tri.assign(4, nullptr);
  poly.nb_tri.assign(4, nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(retriangulate(4, NULL, 0, 1.0), NO);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "WARNING in retriangulate_polygon(), projected polygon is tangled"),
            std::string::npos);

  // Three points on one line: the triangulation refuses, as it does where it would add a point.
  POINT* line[3] = {point3(0, 0, 0), point3(1, 0, 0), point3(2, 0, 0)};
  poly.v.assign(line, line + 3);
  testing::internal::CaptureStdout();
  EXPECT_EQ(retriangulate(3, NULL, 0, 1.0), NO);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "WARNING in retriangulate_polygon(), plane projection is tangled"),
            std::string::npos);
  EXPECT_TRUE(unchanged());

  // Without a normal there is no plane to project on.
  poly.v.assign(line, line + 3);
  testing::internal::CaptureStdout();
  EXPECT_EQ(retriangulate_polygon(poly.v.data(), 3, NULL, 0, NULL, NULL, 0, s, poly.nb_bond_tri.data(),
                                  poly.nb_tri.data(), NULL, NULL),
            NO);
  EXPECT_NE(
      testing::internal::GetCapturedStdout().find("WARNING in retriangulate_polygon(), invalid polygon"),
      std::string::npos);
  EXPECT_TRUE(unchanged());
}

// The unit square split along (0,0)-(1,1), each outer side carrying an outside triangle or, for the
// bottom side, optionally a bond.
TEST_F(TriSurgeryTest, FlipDiagonalSwapsTheSplitOfASquare) {
  for (bool bond_below : {false, true}) {
    SURFACE* sq = make_surface(1, 2, NULL, NULL);
    POINT* A = point3(0, 0, 0);
    POINT* B = point3(1, 0, 0);
    POINT* C = point3(1, 1, 0);
    POINT* D = point3(0, 1, 0);
    TRI* t = make_tri(A, B, C, NULL, NULL, NULL, 0);
    TRI* u = make_tri(A, C, D, NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, sq);
    insert_tri_at_tail_of_list(u, sq);
    link_neighbor_tris(t, u);
    std::vector<TRI*> outs;
    struct Side {
      POINT *p, *q;
      double x, y;
    } sides[] = {{B, A, 0.5, -1}, {C, B, 2, 0.5}, {D, C, 0.5, 2}, {A, D, -1, 0.5}};
    BOND_TRI* bt = nullptr;
    for (const Side& e : sides) {
      if (bond_below && e.p == B) {
        CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(A), make_node(B));
        bt = link_tri_to_bond(NULL, t, sq, c->first, c);
        continue;
      }
      TRI* o = make_tri(e.p, e.q, point3(e.x, e.y, 0), NULL, NULL, NULL, 0);
      insert_tri_at_tail_of_list(o, sq);
      link_neighbor_tris(o, t) || link_neighbor_tris(o, u);
      outs.push_back(o);
    }
    ASSERT_EQ(flip_diagonal(t, 2), YES);
    for (TRI* x : {t, u}) {
      EXPECT_GE(vertex_of_tri(x, B), 0);
      EXPECT_GE(vertex_of_tri(x, D), 0);
    }
    EXPECT_EQ(broken_link(sq), "") << bond_below;
    EXPECT_TRUE(all_up(sq));
    EXPECT_EQ(sq->num_tri, bond_below ? 5 : 6);
    if (bond_below) {
      EXPECT_GE(vertex_of_tri(bt->tri, A), 0);
      EXPECT_GE(vertex_of_tri(bt->tri, B), 0);
    }
  }
}

TEST_F(TriSurgeryTest, FlipDiagonalRefusesBondSide) {
  POINT* a = point3(0, 0, 0);
  POINT* b = point3(1, 0, 0);
  CURVE* c = make_curve(COMP_NONE, COMP_NONE, make_node(a), make_node(b));
  TRI* t = make_tri(a, b, point3(0, 1, 0), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t, s);
  link_tri_to_bond(NULL, t, s, c->first, c);
  TriSnapshot before(t);
  EXPECT_EQ(flip_diagonal(t, 0), NO);
  EXPECT_TRUE(TriSnapshot(t) == before);
}

// Deleting the centre of a ringed fan (flat, or raised above its ring) leaves n - 2 triangles in
// its place, linked to every outside triangle.
TEST_F(TriSurgeryTest, DeleteVertexRetriangulatesFanWithOuterLinksRestored) {
  for (int n : {4, 6})
    for (double z : {0.0, 0.3}) {
      SURFACE* fs = make_surface(1, 2, NULL, NULL);
      RingedFan r = make_ringed_fan(fs, n);
      Coords(r.fan.centre)[2] = z;
      ASSERT_EQ(delete_vertex_of_tri(r.fan.centre, r.fan.tris[1], fs), YES) << n << " " << z;
      EXPECT_EQ(fs->num_tri, 2 * n - 2);
      std::set<TRI*> on_s = tris_of(fs);
      for (TRI* x : on_s) EXPECT_EQ(vertex_of_tri(x, r.fan.centre), -1);
      for (TRI* out : r.outside) EXPECT_EQ(on_s.count(Tri_on_side(out, 0)), 1u);
      EXPECT_EQ(broken_link(fs), "");
      EXPECT_TRUE(all_up(fs));
    }
}

// A fold: one outside triangle lies across two sides of the hole, over the fan itself.
TEST_F(TriSurgeryTest, DeleteVertexRefusesAFoldedRing) {
  Fan f = make_fan(s, 4, true);
  TRI* over = make_tri(f.outer[2], f.outer[1], f.outer[0], NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(over, s);
  link_neighbor_tris(over, f.tris[0]);
  link_neighbor_tris(over, f.tris[1]);
  testing::internal::CaptureStdout();
  int status = delete_vertex_of_tri(f.centre, f.tris[0], s);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, NO);
  EXPECT_NE(out.find("WARNING in retriangulate_polygon(), fold in polygon"), std::string::npos) << out;
}

TEST_F(TriSurgeryTest, DeleteSideRefusesFoldedBackBondPair) {
  TRI* t = tri_with_two_bond_sides();
  testing::internal::CaptureStdout();
  EXPECT_EQ(delete_side_of_tri(t, s, 0), NO);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("WARNING in delete_side_of_tri(), can't delete side "
                                                        "since this would produce a folded back bond pair"),
            std::string::npos);
  EXPECT_EQ(s->num_tri, 1);
}

// Deleting a spoke of a ringed hexagonal fan merges the centre into the outer vertex: the two
// triangles on the spoke go, the rest stays linked and oriented, and the points linked to the
// removed triangles are linked to survivors.
TEST_F(TriSurgeryTest, DeleteInteriorSideMergesItsEnds) {
  RingedFan r = make_ringed_fan(s, 6);
  TRI* t = r.fan.tris[1];
  POINT* q = r.fan.outer[1];
  ASSERT_EQ(Point_of_tri(t)[0], r.fan.centre);
  ASSERT_EQ(Point_of_tri(r.fan.tris[0])[1], r.fan.outer[0]);
  Hyper_surf_element(r.fan.centre) = Hyper_surf_element_of_tri(t);
  Hyper_surf_element(q) = Hyper_surf_element_of_tri(t);
  Hyper_surf_element(r.fan.outer[2]) = Hyper_surf_element_of_tri(t);
  Hyper_surf_element(r.fan.outer[0]) = Hyper_surf_element_of_tri(r.fan.tris[0]);
  ASSERT_EQ(delete_side_of_tri(t, s, 0), YES);
  EXPECT_EQ(s->num_tri, 10);
  std::set<TRI*> on_s = tris_of(s);
  EXPECT_EQ(on_s.count(t), 0u);
  EXPECT_EQ(on_s.count(r.fan.tris[0]), 0u);
  for (TRI* x : on_s) EXPECT_EQ(vertex_of_tri(x, r.fan.centre), -1);
  EXPECT_NEAR(Coords(q)[0], 0.5 * std::cos(6.28318530717958 / 6), 1e-12);
  EXPECT_EQ(broken_link(s), "");
  EXPECT_TRUE(all_up(s));
  expect_live_links({q, r.fan.outer[2], r.fan.outer[0]}, s);
}

// Collapsing a triangle moves every vertex linked to it onto a neighbour left holding that vertex.
TEST_F(TriSurgeryTest, CollapseMovesVertexLinksToSurvivors) {
  RingedFan r = make_ringed_fan(s, 6);
  TRI* t = r.fan.tris[1];
  for (int i = 0; i < 3; ++i) Hyper_surf_element(Point_of_tri(t)[i]) = Hyper_surf_element_of_tri(t);
  std::vector<POINT*> pts(Point_of_tri(t), Point_of_tri(t) + 3);
  ASSERT_EQ(collapse_tri_on_side(t, s, 1), YES);
  EXPECT_EQ(tris_of(s).count(t), 0u);
  expect_live_links(pts, s);
}

TEST_F(TriSurgeryTest, CollapseRefusesOverlappingBonds) {
  TRI* t = tri_with_two_bond_sides();
  testing::internal::CaptureStdout();
  EXPECT_EQ(collapse_tri_on_side(t, s, 0), NO);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "WARNING in collapse_tri_on_side(), can't collapse to overlapping bonds"),
            std::string::npos);
}

}  // namespace
