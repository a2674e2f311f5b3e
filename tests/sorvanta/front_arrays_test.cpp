// Element arrays, counts and allocation wrappers of the programming interface: curve, node and
// interface lists in their stated order, surface points numbered by first appearance, the point-to-curve
// and point-to-node lookups, and the allocation wrappers' bookkeeping names, zeroed blocks and release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front_test_support.h"
#include "intfc_surface_3d_support.h"

namespace {

// Tests that build small interfaces by hand, so that each count and each array order can be worked
// out from the geometry. A test first checks the count, then passes a caller-owned array of that
// size to the matching array call and compares pointers, not coordinates. The last test covers the
// allocation wrappers and measures storage use against a baseline taken before the first request.
class FrontArraysTest : public FrontTest {};

TEST_F(FrontArraysTest, AOneBondCurveHasTwoPointsThatLearnTheirBondAndCurve) {
  front_interface(2, 0);
  CURVE* c = curve_through(node_at(0, 0), node_at(1, 0), {});
  EXPECT_EQ(SV_NumOfCurvePoints(c), 2);
  EXPECT_EQ(SV_NumOfCurveBonds(c), 1);
  POINT* pts[2] = {NULL, NULL};
  // One link is cleared on each end point, so the checks below pass for these two only if the
  // array call sets them again.
  c->first->start->hse = NULL;
  c->first->end->hs = NULL;
  SV_ArrayOfCurvePoints(c, pts);
  EXPECT_EQ(pts[0], c->first->start);
  EXPECT_EQ(pts[1], c->first->end);
  for (POINT* p : pts) {
    EXPECT_EQ(Hyper_surf_element(p), Hyper_surf_element_of_bond(c->first));
    EXPECT_EQ(Hyper_surf(p), c->hs);
  }
  BOND* bonds[1] = {NULL};
  SV_ArrayOfCurveBonds(c, bonds);
  EXPECT_EQ(bonds[0], c->first);
}

TEST_F(FrontArraysTest, InterfaceAndNodeListsComeInTheirStatedOrder) {
  INTERFACE* intfc = front_interface(2, 0);
  EXPECT_EQ(SV_NumOfIntfcNodes(intfc), 0);  // no list yet
  EXPECT_EQ(SV_NumOfIntfcCurves(intfc), 0);
  // Three curves meet at the origin: a and b end there, c starts there.
  NODE* o = node_at(0, 0);
  CURVE* a = curve_through(node_at(-1, 0), o, {{-0.5, 0.1}});
  CURVE* b = curve_through(node_at(0, -1), o, {});
  CURVE* c = curve_through(o, node_at(2, 0), {{0.5, 0}, {1, 0}, {1.5, 0}});
  EXPECT_EQ(SV_NumOfIntfcNodes(intfc), 4);
  EXPECT_EQ(SV_NumOfIntfcCurves(intfc), 3);
  EXPECT_EQ(SV_NumOfIntfcSurfaces(intfc), 0);
  // A curve has one bond more than it has interior points: a has 1 and gives 2, b has none and
  // gives 1, c has 3 and gives 4.
  EXPECT_EQ(SV_NumOfIntfcBonds(intfc), 2 + 1 + 4);
  POINT* p;
  HYPER_SURF_ELEMENT* hse;
  HYPER_SURF* hs;
  // The expected count comes from walking the interface; the call with null arguments restarts the
  // walk, so it is not counted as a step.
  int steps = 0;
  (void)next_point(intfc, NULL, NULL, NULL);
  while (next_point(intfc, &p, &hse, &hs)) ++steps;
  EXPECT_EQ(SV_NumOfIntfcPoints(intfc), steps);
  EXPECT_GT(steps, 0);

  // Sized before the call because only a bare pointer is passed; the same three slots are reused
  // for the node's curves.
  std::vector<CURVE*> curves(3);
  SV_ArrayOfIntfcCurves(intfc, curves.data());
  EXPECT_EQ(curves, (std::vector<CURVE*>{a, b, c}));
  EXPECT_EQ(SV_NumOfNodeCurves(o), 3);
  SV_ArrayOfNodeCurves(o, curves.data());
  EXPECT_EQ(curves, (std::vector<CURVE*>{a, b, c}));  // incoming, then outgoing

  // The node position is on all three: the first curve in the list has it.
  EXPECT_EQ(SV_CurveOfPoint(intfc, o->posn), a);
  EXPECT_EQ(SV_CurveOfPoint(intfc, c->first->start), a);
  // The last bond of c starts at its interior point (1.5, 0), which lies on no other curve, so
  // here the answer is c rather than a.
  EXPECT_EQ(SV_CurveOfPoint(intfc, c->last->start), c);
  EXPECT_EQ(SV_CurveOfPoint(intfc, c->start->posn), a);
  EXPECT_EQ(SV_NodeOfPoint(intfc, o->posn), o);
  // The first bond of c ends at the interior point (0.5, 0), which is no node's position.
  EXPECT_EQ(SV_NodeOfPoint(intfc, c->first->end), nullptr);
  double far[2] = {9, 9};
  EXPECT_EQ(SV_CurveOfPoint(intfc, Point(far)), nullptr);
}

TEST_F(FrontArraysTest, SurfacePointsAreNumberedByFirstAppearance) {
  INTERFACE* intfc = make_interface(3);
  EXPECT_EQ(SV_NumOfIntfcNodes(intfc), 0);
  SURFACE* s = make_surface(1, 2, NULL, NULL);
  sheet_at_x(s, 0.0);  // two triangles (a, b, c) and (b, d, c)
  TRI* t1 = first_tri(s);
  TRI* t2 = t1->next;
  POINT* a = Point_of_tri(t1)[0];
  POINT* b = Point_of_tri(t1)[1];
  POINT* c = Point_of_tri(t1)[2];
  POINT* d = Point_of_tri(t2)[1];
  EXPECT_EQ(SV_NumOfIntfcSurfaces(intfc), 1);
  EXPECT_EQ(SV_NumOfSurfTris(s), 2);
  EXPECT_EQ(SV_NumOfIntfcTris(intfc), 2);
  EXPECT_EQ(SV_NumOfSurfCurves(s), 0);

  a->indx = b->indx = c->indx = d->indx = 77;  // stale marks are cleared first
  EXPECT_EQ(SV_NumOfSurfPoints(s), 4);
  // Counting leaves numbers from 0 in the points, while filling the array below leaves numbers
  // from 1. Both write the same field, so each set is checked before the next call overwrites it.
  EXPECT_EQ((std::vector<int>{a->indx, b->indx, c->indx, d->indx}), (std::vector<int>{0, 1, 2, 3}));
  std::vector<POINT*> pts(4);
  SV_ArrayOfSurfPoints(s, pts.data());
  EXPECT_EQ(pts, (std::vector<POINT*>{a, b, c, d}));
  EXPECT_EQ((std::vector<int>{a->indx, b->indx, c->indx, d->indx}), (std::vector<int>{1, 2, 3, 4}));

  TRI** ring = NULL;
  // Both triangles share b, so the ring has two members; the check accepts either order.
  EXPECT_EQ(SV_FirstRingTrisAroundPoint(b, t1, &ring), 2);
  EXPECT_TRUE((ring[0] == t1 && ring[1] == t2) || (ring[0] == t2 && ring[1] == t1));
}

TEST_F(FrontArraysTest, AllocationWrappersRecordZeroedBlocksAndFreeTheseReleasesThem) {
  const int before = get_vmalloc_storage_use();
  double* s = NULL;
  double* v = NULL;
  double** m = NULL;
  double*** t3 = NULL;
  double**** q = NULL;
  double***** q5 = NULL;
  double****** q6 = NULL;
  // The scalar wrapper takes a size in bytes, while the others take one extent per dimension and
  // then the element size.
  SV_ScalarMemoryAlloc(&s, 3 * sizeof(double));
  SV_VectorMemoryAlloc(&v, 5, sizeof(double));
  SV_MatrixMemoryAlloc(&m, 2, 3, sizeof(double));
  SV_TriArrayMemoryAlloc(&t3, 2, 2, 2, sizeof(double));
  SV_QuadArrayMemoryAlloc(&q, 2, 1, 2, 1, sizeof(double));
  SV_QuinArrayMemoryAlloc(&q5, 1, 2, 1, 2, 1, sizeof(double));
  SV_SexArrayMemoryAlloc(&q6, 1, 1, 2, 1, 1, 2, sizeof(double));
  // Each term is the last element of its block, so the indices are the extents less one: 2, 1, 2,
  // 1 gives [1][0][1][0].
  EXPECT_EQ(s[2] + v[4] + m[1][2] + t3[1][1][1] + q[1][0][1][0] + q5[0][1][0][1][0] + q6[0][0][1][0][0][1],
            0.0);
  m[1][2] = 4.0;  // the rows are usable
  EXPECT_EQ(m[1][2], 4.0);
  FILE* f = std::tmpfile();
  alloc_view(f);
  std::string view = sorvanta_test::stream_contents(f);
  std::fclose(f);
  for (const char* name :
       {"scalar", "vector", "matrix", "tri_array", "quad_array", "quin_array", "sex_array"})
    EXPECT_NE(view.find(name), std::string::npos) << name;
  EXPECT_GT(get_vmalloc_storage_use(), before);

  vmalloc_debug_on = 2;
  testing::internal::CaptureStdout();
  // The leading 7 is the number of pointers that follow and must change with the list.
  SV_FreeThese(7, s, v, m, t3, q, q5, q6);
  std::string out = testing::internal::GetCapturedStdout();
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(out.rfind("Request to free_these: ", 0), 0u) << out;
  EXPECT_NE(out.find('\n'), std::string::npos);
  EXPECT_EQ(get_vmalloc_storage_use(), before);
}

}  // namespace
