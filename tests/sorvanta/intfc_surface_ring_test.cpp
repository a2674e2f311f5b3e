// Triangle rings around a vertex: closed and open fans, buffer growth, point rings, shared sides,
// interior-vertex walks, and a hand-built closed octahedron whose neighbour links are checked.
#include <array>
#include <string>

#include "intfc_surface_3d_support.h"

namespace {

class TriRingTest : public SurfaceTest {};

std::vector<TRI*> ring_of(POINT* p, TRI* t, INTERFACE* intfc) {
  TRI** tris = nullptr;
  int n = set_tri_list_around_point(p, t, &tris, intfc);
  std::vector<TRI*> out;
  if (n < 0) return out;
  for (int i = 0; i < n; ++i) out.push_back(tris[i]);
  EXPECT_EQ(tris[n], nullptr);
  return out;
}

TEST_F(TriRingTest, ClosedFanStartsAtGivenTriangleAndRunsBackwards) {
  Fan f = make_fan(s, 6, true);
  for (int start = 0; start < 6; ++start) {
    std::vector<TRI*> r = ring_of(f.centre, f.tris[start], intfc);
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0], f.tris[start]);
    for (size_t i = 1; i < r.size(); ++i) EXPECT_EQ(r[i], Prev_tri_at_vertex(r[i - 1], f.centre));
  }
}

TEST_F(TriRingTest, OpenFanStartsAtItsNextDirectionEnd) {
  Fan f = make_fan(s, 3, false);
  for (TRI* start : f.tris) {
    std::vector<TRI*> r = ring_of(f.centre, start, intfc);
    EXPECT_EQ(r, f.tris);
  }
  // An outer vertex lies on one triangle only.
  EXPECT_EQ(ring_of(f.outer[0], f.tris[0], intfc), std::vector<TRI*>{f.tris[0]});
}

TEST_F(TriRingTest, LargeFanGrowsTheBufferIntact) {
  Fan f = make_fan(s, 30, true);
  std::vector<TRI*> r = ring_of(f.centre, f.tris[0], intfc);
  ASSERT_EQ(r.size(), 30u);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(r[i], f.tris[i]);
  EXPECT_EQ(ring_of(f.centre, f.tris[7], intfc).size(), 30u);
}

TEST_F(TriRingTest, BrokenBackLinkIsFatal) {
  Fan f = make_fan(s, 6, true);
  // tris[3] still points back at tris[2] on side 0, but tris[2] now names tris[4] across side 2.
  f.tris[2]->neighbor[2] = (POINTER)f.tris[4];
  TRI** tris = nullptr;
  EXPECT_DEATH(set_tri_list_around_point(f.centre, f.tris[0], &tris, intfc),
               "ERROR in set_tri_list_around_point\\(\\), inconsistent neighboring tris");
}

TEST_F(TriRingTest, PointRingAndTriangleRing) {
  Fan f = make_fan(s, 6, true);
  POINT* pts[16];
  int n = 0;
  PointArrayRing1(f.centre, f.tris[0], s->hs, &n, pts);
  ASSERT_EQ(n, 6);
  for (int i = 0; i < n; ++i) {
    TRI* t = Tri_of_hse(Hyper_surf_element(pts[i]));
    bool holds = false;
    for (int k = 0; k < 3; ++k) holds = holds || Point_of_tri(t)[k] == pts[i];
    EXPECT_TRUE(holds);
    EXPECT_EQ(t->surf, s);
  }
  TRI* ring[16];
  PointAndFirstRingTris(f.centre, f.tris[2], s->hs, &n, ring);
  EXPECT_EQ(n, 6);
  EXPECT_EQ(ring[0], f.tris[2]);
  TriAndFirstRing(f.tris[0], s->hs, &n, ring);
  EXPECT_EQ(n, 6);
  EXPECT_EQ(ring[0], f.tris[0]);
}

TEST_F(TriRingTest, TwoPointsShareSideNeedsANeighbourOnIt) {
  Fan f = make_fan(s, 3, false);
  // Side 0 of tris[1] runs from the centre to outer[1] and is linked to tris[0].
  EXPECT_EQ(two_points_share_side(f.outer[1], f.tris[1], f.centre, intfc), YES);
  // The side between the centre and outer[0] is the open end of the fan: no neighbour there.
  EXPECT_EQ(two_points_share_side(f.outer[0], f.tris[0], f.centre, intfc), NO);
}

TEST_F(TriRingTest, InteriorVertexWalk) {
  Fan closed = make_fan(s, 6, true);
  TRI* last = nullptr;
  EXPECT_EQ(is_interior_vertex(closed.tris[0], closed.centre, &last, intfc), YES);
  EXPECT_EQ(last, closed.tris[0]);
  set_boundary_point(closed.centre, YES);
  EXPECT_EQ(is_interior_vertex(closed.tris[0], closed.centre, &last, intfc), YES);
  EXPECT_EQ(last, closed.tris[1]);

  Fan open = make_fan(s, 3, false);
  set_boundary_point(open.centre, YES);
  Boundary_tri(open.tris[0]) |= 1u;  // its side from the centre lies on a bond
  EXPECT_EQ(is_interior_vertex(open.tris[2], open.centre, &last, intfc), NO);
  EXPECT_EQ(last, open.tris[0]);
  EXPECT_DEATH(is_interior_vertex(open.tris[0], closed.centre, &last, intfc),
               "ERROR in is_interior_vertex\\(\\), point");
}

// ----- a closed octahedron built by hand ----------------------------------------------------------

// Test-local consistency check: list and surface pointers agree, every side has a neighbour on the
// same surface that runs the shared side the other way and links back, and every vertex ring closes.
std::string octahedron_fault(SURFACE* s, INTERFACE* intfc) {
  int count = 0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next, ++count) {
    if (t->surf != s || t->next->prev != t) return "list links";
    for (int i = 0; i < 3; ++i) {
      TRI* nb = Tri_on_side(t, i);
      if (nb == NULL || nb->surf != s) return "missing neighbour";
      int back = -1;
      for (int j = 0; j < 3; ++j)
        if (Tri_on_side(nb, j) == t) back = j;
      if (back < 0) return "no back link";
      if (Point_of_tri(nb)[back] != Point_of_tri(t)[(i + 1) % 3] ||
          Point_of_tri(nb)[(back + 1) % 3] != Point_of_tri(t)[i])
        return "shared side not opposite";
    }
    for (int k = 0; k < 3; ++k) {
      TRI** tris = nullptr;
      int n = set_tri_list_around_point(Point_of_tri(t)[k], t, &tris, intfc);
      if (n != 4 || Prev_tri_at_vertex(tris[n - 1], Point_of_tri(t)[k]) != t) return "ring not closed";
    }
  }
  return count == s->num_tri ? "" : "count";
}

TEST_F(TriRingTest, HandBuiltOctahedronIsConsistent) {
  std::array<POINT*, 6> v = {point3(1, 0, 0),  point3(-1, 0, 0), point3(0, 1, 0),
                             point3(0, -1, 0), point3(0, 0, 1),  point3(0, 0, -1)};
  std::vector<TRI*> faces;
  for (int sx = 0; sx < 2; ++sx)
    for (int sy = 0; sy < 2; ++sy)
      for (int sz = 0; sz < 2; ++sz) {
        POINT* x = v[sx];
        POINT* y = v[2 + sy];
        POINT* z = v[4 + sz];
        bool positive = ((sx + sy + sz) % 2) == 0;  // an even number of negative axes
        TRI* t = positive ? make_tri(x, y, z, NULL, NULL, NULL, 0) : make_tri(x, z, y, NULL, NULL, NULL, 0);
        insert_tri_at_tail_of_list(t, s);
        faces.push_back(t);
      }
  int links = 0;
  for (size_t i = 0; i < faces.size(); ++i)
    for (size_t j = i + 1; j < faces.size(); ++j) links += link_neighbor_tris(faces[i], faces[j]);
  EXPECT_EQ(links, 12);
  EXPECT_EQ(s->num_tri, 8);
  EXPECT_EQ(octahedron_fault(s, intfc), "");
  for (TRI* t : faces) {  // outward normals
    const TRI_NORMAL_STORE* ts = (const TRI_NORMAL_STORE*)t;
    double dot = 0;
    for (int k = 0; k < 3; ++k)
      dot += ts->tri_nor[k] *
             (Coords(Point_of_tri(t)[0])[k] + Coords(Point_of_tri(t)[1])[k] + Coords(Point_of_tri(t)[2])[k]);
    EXPECT_GT(dot, 0.0);
  }
  for (POINT* p : v) {
    POINT* pts[8];
    int n = 0;
    PointArrayRing1(p, Tri_of_hse(Hyper_surf_element(p)), s->hs, &n, pts);
    EXPECT_EQ(n, 4);
  }
  TRI* ring[16];
  int n = 0;
  TriAndFirstRing(faces[0], s->hs, &n, ring);
  EXPECT_EQ(n, 7);  // all but the opposite face
  TriAndFirstTwoRings(faces[0], s->hs, &n, ring);
  EXPECT_EQ(n, 8);
  POINT* ring1[8];
  POINT* ring2[8];
  int n1 = 0, n2 = 0;
  PointArrayRing2(v[0], faces[0], s->hs, &n1, &n2, ring1, ring2);
  EXPECT_EQ(n1, 4);
  ASSERT_EQ(n2, 1);
  EXPECT_EQ(ring2[0], v[1]);
  // Cutting one link on both sides leaves an open seam the checker sees.
  TRI* t = faces[0];
  TRI* nb = Tri_on_side(t, 0);
  for (int j = 0; j < 3; ++j)
    if (Tri_on_side(nb, j) == t) nb->neighbor[j] = NULL;
  t->neighbor[0] = NULL;
  EXPECT_EQ(octahedron_fault(s, intfc), "missing neighbour");
  EXPECT_EQ(link_neighbor_tris(t, nb), YES);
  EXPECT_EQ(octahedron_fault(s, intfc), "");
}

}  // namespace
