// The local repair of a tangled three-dimensional front: boxes of unphysical grid nodes, their merge,
// the whole repair of a sphere with a fold under locally grid-based tracking, repairs that give up and
// leave the interface as it was, the deletion of stray pieces in repair boxes, and the checks of
// null-side loops, triangle normals and edges shared by three triangles.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "front_test_support.h"
#include "intfc_cube_grid.h"
#include "intfc_dialogue_support.h"
#include "intfc_surface_3d_support.h"

namespace {

using testing::HasSubstr;

using R3rBox = std::array<int, 6>;  // bmin then bmax

std::vector<R3rBox> r3r_boxes(const CELL_BOX* list) {
  std::vector<R3rBox> out;
  for (const CELL_BOX* b = list; b != NULL; b = b->next)
    out.push_back({b->bmin[0], b->bmin[1], b->bmin[2], b->bmax[0], b->bmax[1], b->bmax[2]});
  return out;
}

// The list of boxes, linked both ways, from the given bounds.
CELL_BOX* r3r_list(const std::vector<R3rBox>& boxes) {
  CELL_BOX* head = NULL;
  CELL_BOX* last = NULL;
  for (const R3rBox& r : boxes) {
    CELL_BOX* b = (CELL_BOX*)store(sizeof(CELL_BOX));
    *b = CELL_BOX{};
    for (int d = 0; d < 3; ++d) {
      b->bmin[d] = r[d];
      b->bmax[d] = r[3 + d];
    }
    b->prev = last;
    if (last != NULL) last->next = b;
    if (head == NULL) head = b;
    last = b;
  }
  return head;
}

class Repair3dTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    reset_repair3d_for_tests();
    intfc_ = front_interface(3, 0);
  }
  void TearDown() override {
    reset_repair3d_for_tests();
    FrontTest::TearDown();
  }
  INTERFACE* intfc_ = nullptr;
};

TEST_F(Repair3dTest, FaceNeighboursShareABoxEdgeAndCornerNeighboursDoNot) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 3>> ips;
    std::vector<R3rBox> boxes;
  } cases[] = {
      {"none", {}, {}},
      {"face chain out of order", {{3, 3, 3}, {5, 3, 3}, {4, 3, 3}, {5, 4, 3}}, {{3, 3, 3, 5, 4, 3}}},
      {"edge neighbours", {{3, 3, 3}, {4, 4, 3}}, {{3, 3, 3, 3, 3, 3}, {4, 4, 3, 4, 4, 3}}},
      {"corner neighbours", {{3, 3, 3}, {4, 4, 4}}, {{3, 3, 3, 3, 3, 3}, {4, 4, 4, 4, 4, 4}}},
      {"two groups interleaved",
       {{1, 1, 1}, {6, 6, 6}, {1, 1, 2}, {6, 6, 7}, {1, 1, 3}},
       {{1, 1, 1, 1, 1, 3}, {6, 6, 6, 6, 6, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> flat;
    for (const auto& ip : c.ips) flat.insert(flat.end(), ip.begin(), ip.end());
    CELL_BOX* boxes = (CELL_BOX*)1;
    make_boxes_from_ips(reinterpret_cast<int(*)[3]>(flat.data()), (int)c.ips.size(), &boxes);
    EXPECT_EQ(r3r_boxes(boxes), c.boxes);
    // The input is left as it was: the grouping works on its own copy.
    for (size_t i = 0; i < c.ips.size(); ++i)
      for (int d = 0; d < 3; ++d) EXPECT_EQ(flat[3 * i + d], c.ips[i][d]);
    // Neither single-node box holds a corner of the other, so the merge keeps them apart.
    EXPECT_EQ(merge_adjacent_boxes(boxes), YES);
    EXPECT_EQ(r3r_boxes(boxes), c.boxes);
  }
}

TEST_F(Repair3dTest, TheGroupingTableGrowsWithTheNodeCount) {
  // 4608 nodes two apart: no two are face neighbours, so each makes a box of its own.
  std::vector<int> flat;
  for (int k = 0; k < 18; ++k)
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) flat.insert(flat.end(), {2 * i, 2 * j, 2 * k});
  const int nip = (int)flat.size() / 3;
  ASSERT_GT(nip, 4500);
  CELL_BOX* boxes = NULL;
  make_boxes_from_ips(reinterpret_cast<int(*)[3]>(flat.data()), nip, &boxes);
  const std::vector<R3rBox> got = r3r_boxes(boxes);
  ASSERT_EQ((int)got.size(), nip);
  EXPECT_EQ(got.back(), (R3rBox{30, 30, 34, 30, 30, 34}));
}

TEST_F(Repair3dTest, MergeJoinsBoxesWithACornerInsideTheOther) {
  struct Case {
    const char* name;
    std::vector<R3rBox> in, out;
    int answer;
  } cases[] = {
      {"empty", {}, {}, YES},
      {"meeting in a face", {{0, 0, 0, 2, 2, 2}, {2, 0, 0, 4, 2, 2}}, {{0, 0, 0, 4, 2, 2}}, YES},
      {"apart by one node",
       {{0, 0, 0, 2, 2, 2}, {3, 0, 0, 4, 2, 2}},
       {{0, 0, 0, 2, 2, 2}, {3, 0, 0, 4, 2, 2}},
       YES},
      // A cross: neither holds a corner of the other.
      {"crossing bars",
       {{0, 2, 2, 6, 3, 3}, {2, 0, 2, 3, 6, 3}},
       {{0, 2, 2, 6, 3, 3}, {2, 0, 2, 3, 6, 3}},
       YES},
      // The third joins the first only after the first took in the second.
      {"chain restarts from the head",
       {{0, 0, 0, 1, 1, 1}, {5, 5, 5, 6, 6, 6}, {1, 1, 1, 5, 5, 5}},
       {{0, 0, 0, 6, 6, 6}},
       YES},
      {"merged 10 wide", {{0, 0, 0, 5, 1, 1}, {5, 0, 0, 10, 1, 1}}, {{0, 0, 0, 10, 1, 1}}, YES},
      {"merged 11 wide", {{0, 0, 0, 5, 1, 1}, {5, 0, 0, 11, 1, 1}}, {{0, 0, 0, 11, 1, 1}}, NO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CELL_BOX* list = r3r_list(c.in);
    testing::internal::CaptureStdout();
    EXPECT_EQ(merge_adjacent_boxes(list), c.answer);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r3r_boxes(list), c.out);
    EXPECT_EQ(out.find("box is too large") != std::string::npos, c.answer == NO);
    for (CELL_BOX* b = list; b != NULL && b->next != NULL; b = b->next) EXPECT_EQ(b->next->prev, b);
  }
}

// The first list of a repair: an interface without tangled triangles keeps the boxes of the nodes.
class Repair3dBoxesTest : public Repair3dTest {
 protected:
  void SetUp() override {
    Repair3dTest::SetUp();
    grid_ = cube_grid(16);
    set_topological_grid(intfc_, &grid_);
  }
  std::vector<R3rBox> boxes_of(std::vector<std::array<int, 3>> ips, const int* smin, const int* smax) {
    int lo[3] = {smin[0], smin[1], smin[2]}, hi[3] = {smax[0], smax[1], smax[2]};
    testing::internal::CaptureStdout();
    CELL_BOX* boxes =
        set_reconstruction_boxes(reinterpret_cast<int(*)[3]>(ips.data()), (int)ips.size(), lo, hi, intfc_);
    out_ = testing::internal::GetCapturedStdout();
    for (CELL_BOX* b = boxes; b != NULL; b = b->next) {
      EXPECT_EQ(b->grid, &topological_grid(intfc_));
      for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(b->smin[d], smin[d]);
        EXPECT_EQ(b->smax[d], smax[d]);
      }
    }
    return r3r_boxes(boxes);
  }
  std::vector<std::array<int, 3>> row(int n) {
    std::vector<std::array<int, 3>> ips;
    for (int i = 0; i < n; ++i) ips.push_back({4 + i, 5, 5});
    return ips;
  }
  RECT_GRID grid_{};
  std::string out_;
};

TEST_F(Repair3dBoxesTest, ABoxSevenCellsWidePassesAndIsClampedIntoTheRange) {
  const int smin[3] = {0, 0, 0}, smax[3] = {16, 16, 16};
  EXPECT_EQ(boxes_of(row(8), smin, smax), std::vector<R3rBox>({{4, 5, 5, 11, 5, 5}}));
  EXPECT_THAT(out_, HasSubstr("#no tangled tris in box."));
  // Nodes outside the range are pulled into it.
  const int lo[3] = {5, 6, 0}, hi[3] = {9, 16, 4};
  EXPECT_EQ(boxes_of(row(8), lo, hi), std::vector<R3rBox>({{5, 6, 4, 9, 6, 4}}));
}

TEST_F(Repair3dBoxesTest, ABoxEightCellsWideEndsTheRun) {
  int smin[3] = {0, 0, 0}, smax[3] = {16, 16, 16};
  auto ips = row(9);
  EXPECT_FATAL(set_reconstruction_boxes(reinterpret_cast<int(*)[3]>(ips.data()), 9, smin, smax, intfc_),
               "ERROR set_reconstruction_boxes, too many bad ips");
}

TEST_F(Repair3dBoxesTest, AMergeBeyondTenCellsEndsTheRun) {
  // Two groups 6 cells wide, not face-connected, whose boxes [4, 10] x [5, 7] x 5 and
  // [9, 15] x 7 x [5, 6] share the node (9, 7, 5): merged they span 11 cells.
  std::vector<std::array<int, 3>> ips = row(7);
  ips.push_back({4, 6, 5});
  ips.push_back({4, 7, 5});
  for (int i = 0; i < 7; ++i) ips.push_back({9 + i, 7, 6});
  ips.push_back({12, 7, 5});
  int smin[3] = {0, 0, 0}, smax[3] = {16, 16, 16};
  const int n = (int)ips.size();
  EXPECT_FATAL(
      set_reconstruction_boxes(reinterpret_cast<int(*)[3]>(ips.data()), n, smin, smax, intfc_),
      "WARNING merge_adjacent_boxesbox is too large when merging.(.|\n)*track_comp_and_repair3d\\(\\) "
      "failed!");
}

int r3r_comm(Front*) {
  return YES;
}

// The front grid's lower buffers the library's repair ran with.
int r3r_repair_lbuf[3] = {-1, -1, -1};

int r3r_recording_repair(Front* front) {
  for (int d = 0; d < 3; ++d) r3r_repair_lbuf[d] = front->rect_grid->lbuf[d];
  return repair_intfc_at_crossings3d(front);
}

double r3r_volume(INTERFACE* intfc) {
  double v = 0.0;
  for (SURFACE** s = intfc->surfaces; s && *s; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) {
      const double* a = Coords(Point_of_tri(t)[0]);
      const double* b = Coords(Point_of_tri(t)[1]);
      const double* c = Coords(Point_of_tri(t)[2]);
      v += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
            a[2] * (b[0] * c[1] - b[1] * c[0])) /
           6.0;
    }
  return std::fabs(v);
}

std::vector<std::array<double, 3>> r3r_points(INTERFACE* intfc) {
  std::vector<std::array<double, 3>> pts;
  for (SURFACE** s = intfc->surfaces; s && *s; ++s)
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next)
      for (int k = 0; k < 3; ++k) {
        const double* x = Coords(Point_of_tri(t)[k]);
        pts.push_back({x[0], x[1], x[2]});
      }
  return pts;
}

// A sphere of radius 0.3 on the unit cube of 32 cells a side under locally grid-based tracking with
// the library's repair.
class Repair3dSphereTest : public Repair3dTest {
 protected:
  void SetUp() override {
    Repair3dTest::SetUp();
    REMAP_INFO remap;
    set_remap(3, IDENTITY_REMAP, &remap);
    double L[3] = {0, 0, 0}, U[3] = {1, 1, 1};
    int gmax[3] = {32, 32, 32};
    set_rect_grid(L, U, L, U, lbuf_, ubuf_, gmax, 3, &remap, &grid_);
    set_computational_grid(intfc_, &grid_);
    set_topological_grid(intfc_, &grid_);
    f_user_interface(intfc_).intfc_communication = r3r_comm;
    front_.rect_grid = &grid_;
    front_.interf = intfc_;
    front_.step = 0;
    front_.Redist.tracking_algorithm = 6;
    front_.repair_intfc_at_crossings = repair_intfc_at_crossings3d;
    s_ = make_surface(1, 2, NULL, NULL);
    sphere_ = make_sphere(s_, 0.3, 4, centre_);
    for (TRI* t : sphere_.tris) set_normal_of_tri(t);
    volume_ = r3r_volume(intfc_);
  }
  void TearDown() override {
    set_repeat(NO);
    Repair3dTest::TearDown();
  }
  // A second sphere of radius 0.2 on a surface of its own, its centre `apart` from the first's along x.
  // It is of another wave type than the first: a block that holds both is one the rebuild cannot take.
  void second_sphere(double apart) {
    const double centre[3] = {centre_[0] + apart, centre_[1], centre_[2]};
    SURFACE* other = make_surface(1, 2, NULL, NULL);
    wave_type(Hyper_surf(other)) = wave_type(Hyper_surf(s_)) + 1;
    for (TRI* t : make_sphere(other, 0.2, 3, centre).tris) set_normal_of_tri(t);
  }
  // Folds the top of the sphere over its neighbours: the pole's ring rises `lift` cells and the pole
  // moves `theta` rad towards +x to `sink` cells below the sphere, so its fan dives through the surface.
  void fold(double theta = 0.45, double lift = 1.5, double sink = 1.5) {
    POINT* top = sphere_.pts[0];
    for (POINT* p : sphere_.pts)
      if (Coords(p)[2] > Coords(top)[2]) top = p;
    std::vector<POINT*> ring;
    for (TRI* t : sphere_.tris) {
      const int v = vertex_of_tri(t, top);
      if (v < 0) continue;
      for (int k = 1; k < 3; ++k)
        if (std::find(ring.begin(), ring.end(), Point_of_tri(t)[(v + k) % 3]) == ring.end())
          ring.push_back(Point_of_tri(t)[(v + k) % 3]);
    }
    const double h = grid_.h[0];
    for (POINT* q : ring) {
      double* x = Coords(q);
      double r = 0.0;
      for (int d = 0; d < 3; ++d) r += (x[d] - centre_[d]) * (x[d] - centre_[d]);
      r = std::sqrt(r);
      for (int d = 0; d < 3; ++d) x[d] = centre_[d] + (x[d] - centre_[d]) * (r + lift * h) / r;
    }
    const double r = 0.3 - sink * h;
    double* x = Coords(top);
    x[0] = centre_[0] + r * std::sin(theta);
    x[1] = centre_[1];
    x[2] = centre_[2] + r * std::cos(theta);
    for (TRI* t : sphere_.tris) set_normal_of_tri(t);
  }
  int lbuf_[3] = {0, 0, 0}, ubuf_[3] = {0, 0, 0};
  RECT_GRID grid_{};
  Front front_ = front_test::zero_front();
  SURFACE* s_ = nullptr;
  ClosedSurface sphere_;
  double volume_ = 0.0;
  const double centre_[3] = {0.5 + 0.0123, 0.5 - 0.0217, 0.5 + 0.0071};
};

TEST_F(Repair3dSphereTest, AFoldIsCutOutAndRebuilt) {
  fold();
  // Points more than four cells from the fold are left where they are.
  std::vector<std::array<double, 3>> fixed;
  const double fold_at[3] = {centre_[0] + 0.3 * std::sin(0.25), centre_[1],
                             centre_[2] + 0.3 * std::cos(0.25)};
  for (POINT* p : sphere_.pts) {
    const double* x = Coords(p);
    double d2 = 0.0;
    for (int d = 0; d < 3; ++d) d2 += (x[d] - fold_at[d]) * (x[d] - fold_at[d]);
    if (std::sqrt(d2) > 0.2 + 4 * grid_.h[0]) continue;  // near enough to be a box's neighbour
    if (std::sqrt(d2) > 8 * grid_.h[0]) fixed.push_back({x[0], x[1], x[2]});
  }
  ASSERT_GT(fixed.size(), 10u);
  CROSS* cross = NULL;
  ASSERT_EQ(intersections(intfc_, &cross, YES), YES);
  ASSERT_NE(cross, nullptr);
  cross = NULL;
  testing::internal::CaptureStdout();
  const int status = redistribute3d(&front_, NO, NO);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, GOOD_REDISTRIBUTION) << out;
  INTERFACE* repaired = front_.interf;
  EXPECT_NE(repaired, intfc_);
  EXPECT_EQ(front_.redis_flag, YES);
  cross = NULL;
  EXPECT_EQ(intersections(repaired, &cross, YES), YES);
  EXPECT_EQ(cross, nullptr);
  EXPECT_EQ(consistent_interface(repaired), YES);
  EXPECT_NEAR(r3r_volume(repaired), volume_, 0.01 * volume_);
  const auto after = r3r_points(repaired);
  for (const auto& x : fixed) EXPECT_NE(std::find(after.begin(), after.end(), x), after.end());
}

TEST_F(Repair3dSphereTest, ACleanSphereComesBackAsAnEqualCopy) {
  const auto before = r3r_points(intfc_);
  int tris = 0;
  for (TRI* t = first_tri(s_); !at_end_of_tri_list(t, s_); t = t->next) ++tris;
  front_.redis_flag = 7;
  EXPECT_EQ(repair_intfc_at_crossings3d(&front_), YES);
  EXPECT_EQ(front_.redis_flag, 7);
  INTERFACE* copy = front_.interf;
  ASSERT_NE(copy, intfc_);
  EXPECT_EQ(r3r_points(copy), before);
  ASSERT_NE(copy->surfaces[0], nullptr);
  int copied = 0;
  for (TRI* t = first_tri(copy->surfaces[0]); !at_end_of_tri_list(t, copy->surfaces[0]); t = t->next)
    ++copied;
  EXPECT_EQ(copied, tris);
  // The working grid was the repair's only.
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(topological_grid(copy).gmax[d], grid_.gmax[d]);
    EXPECT_DOUBLE_EQ(topological_grid(copy).L[d], grid_.L[d]);
  }
  EXPECT_EQ(consistent_interface(copy), YES);
  delete_interface(copy);
}

// The same on a subdomain with two buffer cells on each side, so that a repeated step repairs on three
// more.
class Repair3dBufferedTest : public Repair3dSphereTest {
 protected:
  void SetUp() override {
    for (int d = 0; d < 3; ++d) lbuf_[d] = ubuf_[d] = 2;
    Repair3dSphereTest::SetUp();
    for (int d = 0; d < 3; ++d)
      intfc_->rect_bdry_type[d][0] = intfc_->rect_bdry_type[d][1] = SUBDOMAIN_BOUNDARY;
  }
};

TEST_F(Repair3dBufferedTest, TheRepeatRepairsOnMoreBufferCellsAndRestoresBothGrids) {
  const RECT_GRID comp = *computational_grid(intfc_);
  const RECT_GRID top = topological_grid(intfc_);
  fold();
  front_.repair_intfc_at_crossings = r3r_recording_repair;
  set_repeat(YES);
  testing::internal::CaptureStdout();
  const int status = redistribute3d(&front_, NO, NO);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, GOOD_REDISTRIBUTION) << out;
  INTERFACE* repaired = front_.interf;
  ASSERT_NE(repaired, intfc_);
  EXPECT_EQ(front_.rect_grid, &grid_);
  EXPECT_EQ(front_.redis_flag, YES);
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(r3r_repair_lbuf[d], 5);
    EXPECT_EQ(computational_grid(repaired)->lbuf[d], comp.lbuf[d]);
    EXPECT_EQ(computational_grid(repaired)->ubuf[d], comp.ubuf[d]);
    EXPECT_DOUBLE_EQ(computational_grid(repaired)->GL[d], comp.GL[d]);
    EXPECT_EQ(topological_grid(repaired).gmax[d], top.gmax[d]);
    EXPECT_DOUBLE_EQ(topological_grid(repaired).L[d], top.L[d]);
  }
  CROSS* cross = NULL;
  EXPECT_EQ(intersections(repaired, &cross, YES), YES);
  EXPECT_EQ(cross, nullptr);
  EXPECT_EQ(consistent_interface(repaired), YES);
  EXPECT_NEAR(r3r_volume(repaired), volume_, 0.01 * volume_);
}

// Expects the interface's computational and topological grids to be `comp` and `top`.
void r3r_expect_grids(INTERFACE* intfc, const RECT_GRID& comp, const RECT_GRID& top) {
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(computational_grid(intfc)->lbuf[d], comp.lbuf[d]) << d;
    EXPECT_EQ(computational_grid(intfc)->ubuf[d], comp.ubuf[d]) << d;
    EXPECT_DOUBLE_EQ(computational_grid(intfc)->GL[d], comp.GL[d]) << d;
    EXPECT_EQ(topological_grid(intfc).gmax[d], top.gmax[d]) << d;
    EXPECT_DOUBLE_EQ(topological_grid(intfc).L[d], top.L[d]) << d;
  }
}

// A repeated step repairs on more buffer cells, and the repair replaces the front's interface, deleting
// the one it took. Four free storage chunks before the step make the fresh copy that ends a give-up
// take the deleted interface's first chunk as its second, so that the deleted interface's record is
// cleared before the grids are put back.
struct R3rRepeatCase {
  const char* name;
  bool gives_up;  // the two crossing spheres, or the folded sphere that the repair rebuilds
  int status;
};

void PrintTo(const R3rRepeatCase& c, std::ostream* os) {
  *os << c.name;
}

class Repair3dRepeatTest : public Repair3dBufferedTest, public testing::WithParamInterface<R3rRepeatCase> {};

TEST_P(Repair3dRepeatTest, TheGridsGoBackIntoTheFrontsInterfaceOnly) {
  const R3rRepeatCase& c = GetParam();
  const RECT_GRID comp = *computational_grid(intfc_);
  const RECT_GRID top = topological_grid(intfc_);
  if (c.gives_up)
    second_sphere(0.46);
  else
    fold();
  const auto before = r3r_points(intfc_);
  std::vector<INTERFACE*> spare(4);
  for (INTERFACE*& s : spare) s = make_interface(3);
  for (INTERFACE* s : spare) delete_interface(s);
  set_current_interface(intfc_);
  set_repeat(YES);
  testing::internal::CaptureStdout();
  const int status = redistribute3d(&front_, NO, NO);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, c.status) << out;
  INTERFACE* intfc = front_.interf;
  EXPECT_EQ(front_.rect_grid, &grid_);
  r3r_expect_grids(intfc, comp, top);
  if (c.gives_up) {
    EXPECT_THAT(out, HasSubstr("the repair in boxes cannot take the tangle"));
    EXPECT_EQ(r3r_points(intfc), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, Repair3dRepeatTest,
                         testing::Values(R3rRepeatCase{"gives_up_after_the_cut", true, UNABLE_TO_UNTANGLE},
                                         R3rRepeatCase{"succeeds", false, GOOD_REDISTRIBUTION}),
                         [](const testing::TestParamInfo<R3rRepeatCase>& info) {
                           return std::string(info.param.name);
                         });

// A second sphere of radius 0.2 on a surface of its own crosses the first. With the centres 0.3 apart
// their overlap is a lens of unphysical nodes 12 cells across, wider than a box and than a merge of
// boxes; 0.46 apart it is a thin lens whose cells meet both surfaces, which the rebuild of a block
// cannot take.
struct R3rGiveUpCase {
  const char* name;
  int (*repair)(Front*);
  double apart;
  const char* says;
  const char* unwinds_from;  // null when the repair answers NO without a clean-up exit
};

void PrintTo(const R3rGiveUpCase& c, std::ostream* os) {
  *os << c.name;
}

class Repair3dGiveUpTest : public Repair3dSphereTest, public testing::WithParamInterface<R3rGiveUpCase> {};

TEST_P(Repair3dGiveUpTest, TheFrontKeepsItsInterfaceAndTheRunGoesOn) {
  const R3rGiveUpCase& c = GetParam();
  second_sphere(c.apart);
  const auto before = r3r_points(intfc_);
  const double volume = r3r_volume(intfc_);
  testing::internal::CaptureStdout();
  const int answer = c.repair(&front_);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(answer, NO);
  EXPECT_THAT(out, HasSubstr(c.says));
  if (c.unwinds_from != nullptr)
    EXPECT_THAT(out, testing::ContainsRegex(std::string(c.unwinds_from) +
                                            ":[0-9]+: clean_up unwinds to the enclosing repair\n"));
  else
    EXPECT_THAT(out, testing::Not(HasSubstr("clean_up")));
  INTERFACE* kept = front_.interf;
  EXPECT_EQ(r3r_points(kept), before);
  EXPECT_NEAR(r3r_volume(kept), volume, 1e-12 * volume);
  EXPECT_EQ(consistent_interface(kept), YES);
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(topological_grid(kept).gmax[d], grid_.gmax[d]);
    EXPECT_DOUBLE_EQ(topological_grid(kept).L[d], grid_.L[d]);
    EXPECT_DOUBLE_EQ(topological_grid(kept).U[d], grid_.U[d]);
  }
  delete_interface(kept);
}

// The clocks started and not stopped in a print made under "CLOCK".
int r3r_open_clocks(const std::string& out) {
  std::istringstream lines(out);
  std::string line;
  int open = 0;
  while (std::getline(lines, line)) {
    const size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos || line.compare(at, 5, "CLOCK") != 0) continue;
    const size_t next = line.find_first_not_of(' ', at + 5);
    open += (next != std::string::npos && line[next] == '(') ? 1 : -1;
  }
  return open;
}

TEST_P(Repair3dGiveUpTest, ASecondGiveUpTakesNoMoreStorage) {
  const R3rGiveUpCase& c = GetParam();
  second_sphere(c.apart);
  int used[2];
  for (int& u : used) {
    testing::internal::CaptureStdout();
    const int answer = c.repair(&front_);
    (void)testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer, NO);
    u = get_vmalloc_storage_use();
  }
  EXPECT_EQ(used[1], used[0]);
}

TEST_P(Repair3dGiveUpTest, StopsTheClocksItStarted) {
  const R3rGiveUpCase& c = GetParam();
  second_sphere(c.apart);
  default_debug(0);
  add_to_debug("CLOCK");
  testing::internal::CaptureStdout();
  const int answer = c.repair(&front_);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(answer, NO);
  EXPECT_THAT(out, HasSubstr("CLOCK"));
  EXPECT_EQ(r3r_open_clocks(out), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Repairs, Repair3dGiveUpTest,
    testing::Values(R3rGiveUpCase{"at_crossings_box_too_wide", repair_intfc_at_crossings3d, 0.3,
                                  "ERROR set_reconstruction_boxes, too many bad ips\n",
                                  "SorvantaLib/front/fgb3d"},
                    R3rGiveUpCase{"at_crossings_block_of_two_surfaces", repair_intfc_at_crossings3d, 0.46,
                                  "more than one surface in a block", "SorvantaLib/intfc/iblkc2"},
                    R3rGiveUpCase{"at_tangles_merge_too_wide", repair_intfc_at_tangles3d, 0.3,
                                  "box is too large when merging", nullptr},
                    R3rGiveUpCase{"at_tangles_block_of_two_surfaces", repair_intfc_at_tangles3d, 0.46,
                                  "more than one surface in a block", "SorvantaLib/intfc/iblkc2"}),
    [](const testing::TestParamInfo<R3rGiveUpCase>& info) { return std::string(info.param.name); });

int r3r_live_interfaces() {
  int n = 0;
  for (INTERFACE_TABLE* T = interface_table_list(); T != NULL; T = T->next) ++n;
  return n;
}

// Faults that the test interfaces meet on demand in a local repair (an interface's hooks go with its
// copies): the copy that keeps the interface before the first box is cut, the repair's first copy,
// answers NULL or throws, or the first tri made after that copy throws.
enum class R3rFault { kKeepCopyFails, kKeepCopyThrows, kTriAfterTheCopyThrows };

struct R3rFaults {
  R3rFault fault = R3rFault::kKeepCopyFails;
  int copies = 0;
  bool tri_armed = false;
  INTERFACE* (*copy)(INTERFACE*) = nullptr;
  TRI* (*make_tri)(POINT*, POINT*, POINT*, POINTER, POINTER, POINTER, int) = nullptr;
};
R3rFaults r3r_faults;

INTERFACE* r3r_faulty_copy(INTERFACE* intfc) {
  const bool keeping = (++r3r_faults.copies == 1);
  if (keeping && r3r_faults.fault == R3rFault::kKeepCopyFails) return NULL;
  if (keeping && r3r_faults.fault == R3rFault::kKeepCopyThrows) throw std::runtime_error("copy");
  INTERFACE* copy = r3r_faults.copy(intfc);
  r3r_faults.tri_armed = keeping && r3r_faults.fault == R3rFault::kTriAfterTheCopyThrows;
  return copy;
}

TRI* r3r_faulty_make_tri(POINT* p0, POINT* p1, POINT* p2, POINTER n0, POINTER n1, POINTER n2, int bdry) {
  if (r3r_faults.tri_armed) {
    r3r_faults.tri_armed = false;
    throw std::runtime_error("make_tri");
  }
  return r3r_faults.make_tri(p0, p1, p2, n0, n1, n2, bdry);
}

struct R3rFaultCase {
  const char* name;
  R3rFault fault;
};

void PrintTo(const R3rFaultCase& c, std::ostream* os) {
  *os << c.name;
}

// The folded sphere, which the repair would rebuild in a box, on an interface with the faulty hooks.
class Repair3dFaultTest : public Repair3dSphereTest, public testing::WithParamInterface<R3rFaultCase> {
 protected:
  void SetUp() override {
    Repair3dSphereTest::SetUp();
    r3r_faults = R3rFaults{};
    r3r_faults.fault = GetParam().fault;
    I_USER_HOOKS& hooks = i_user_interface(intfc_);
    r3r_faults.copy = hooks._copy_interface;
    r3r_faults.make_tri = hooks._make_tri;
    hooks._copy_interface = r3r_faulty_copy;
    hooks._make_tri = r3r_faulty_make_tri;
    fold();
  }
};

TEST_P(Repair3dFaultTest, TheFrontKeepsItsInterfaceAndNothingOfTheRepairStays) {
  const bool copy_fails = GetParam().fault == R3rFault::kKeepCopyFails;
  const auto before = r3r_points(intfc_);
  const int live = r3r_live_interfaces();
  int answer = -1;
  testing::internal::CaptureStdout();
  if (copy_fails)
    answer = repair_intfc_at_crossings3d(&front_);
  else
    EXPECT_THROW(repair_intfc_at_crossings3d(&front_), std::runtime_error);
  const std::string out = testing::internal::GetCapturedStdout();
  if (copy_fails) {
    // No box is cut without the kept interface: the repair gives up.
    EXPECT_EQ(answer, NO);
    EXPECT_THAT(out, HasSubstr("WARNING in rebuild_repair_boxes(), unable to copy the interface before the "
                               "boxes are cut\n"));
  }
  INTERFACE* intfc = front_.interf;
  EXPECT_EQ(r3r_live_interfaces(), live);
  EXPECT_EQ(current_interface(), intfc);
  EXPECT_EQ(r3r_points(intfc), before);
  EXPECT_EQ(consistent_interface(intfc), YES);
  EXPECT_EQ(table_of_intfc(intfc)->seg_crx_count, nullptr);
  r3r_expect_grids(intfc, grid_, grid_);
  // Neither the restore point nor the unwinding scope outlives the repair: clean_up ends the run again.
  EXPECT_FATAL(clean_up(ERROR), "error: calling clean_up");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Repair3dFaultTest,
    testing::Values(R3rFaultCase{"keep_copy_fails", R3rFault::kKeepCopyFails},
                    R3rFaultCase{"keep_copy_throws", R3rFault::kKeepCopyThrows},
                    R3rFaultCase{"tri_after_the_copy_throws", R3rFault::kTriAfterTheCopyThrows}),
    [](const testing::TestParamInfo<R3rFaultCase>& info) { return std::string(info.param.name); });

// Locally grid-based tracking whose repair gives up falls back to the rebuild of the whole interface,
// which cannot take a block of the two crossing spheres either.
struct R3rFallbackCase {
  const char* name;
  double apart;
};

void PrintTo(const R3rFallbackCase& c, std::ostream* os) {
  *os << c.name;
}

class Repair3dFallbackTest : public Repair3dSphereTest, public testing::WithParamInterface<R3rFallbackCase> {
 protected:
  void SetUp() override {
    Repair3dSphereTest::SetUp();
    second_sphere(GetParam().apart);
  }
};

TEST_P(Repair3dFallbackTest, ABlockTheWholeRebuildCannotTakeFailsTheStepNotTheRun) {
  const auto before = r3r_points(intfc_);
  default_debug(0);
  add_to_debug("CLOCK");
  testing::internal::CaptureStdout();
  const int status = redistribute3d(&front_, NO, NO);
  const std::string out = testing::internal::GetCapturedStdout();
  // The advance makes such a step again with a smaller time step.
  EXPECT_EQ(status, UNABLE_TO_UNTANGLE);
  EXPECT_THAT(out, HasSubstr("WARNING in redistribute3d(), the repair in boxes cannot take the tangle, "
                             "rebuilding the interface on the grid\n"));
  EXPECT_THAT(out, HasSubstr("WARNING in redistribute3d(), the rebuild on the grid failed, the front keeps "
                             "its interface\n"));
  EXPECT_EQ(r3r_open_clocks(out), 0);
  INTERFACE* intfc = front_.interf;
  EXPECT_EQ(current_interface(), intfc);
  EXPECT_EQ(r3r_points(intfc), before);
  EXPECT_EQ(consistent_interface(intfc), YES);
  r3r_expect_grids(intfc, grid_, grid_);
}

TEST_P(Repair3dFallbackTest, ASecondFailedStepTakesNoMoreStorage) {
  int used[2];
  for (int& u : used) {
    testing::internal::CaptureStdout();
    const int status = redistribute3d(&front_, NO, NO);
    (void)testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, UNABLE_TO_UNTANGLE);
    u = get_vmalloc_storage_use();
  }
  EXPECT_EQ(used[1], used[0]);
}

INSTANTIATE_TEST_SUITE_P(Rebuilds, Repair3dFallbackTest,
                         testing::Values(R3rFallbackCase{"box_too_wide", 0.3},
                                         R3rFallbackCase{"block_of_two_surfaces", 0.46}),
                         [](const testing::TestParamInfo<R3rFallbackCase>& info) {
                           return std::string(info.param.name);
                         });

// Exits that a failed step meets on demand inside the unwinding scope of a local repair or of its
// fallback, the whole rebuild: the step's `copy`-th copy of the interface answers NULL, or ends in a
// clean-up exit once it has copied the surfaces; or, under "consistency", the check after the
// subdomain curves are installed behind the whole rebuild's blocks finds the interface inconsistent.
enum class R3rExit { kCopyFails, kCopyCleansUp, kCheckAfterTheBlocks };

struct R3rExits {
  R3rExit exit = R3rExit::kCopyFails;
  int copy = 0;        // the copy of the step that fails or exits
  int copies = 0;      // the copies made in the step so far
  bool armed = false;  // the copy under way exits after its surfaces
  INTERFACE* (*copy_interface)(INTERFACE*) = nullptr;
  SURFACE* (*copy_surface)(SURFACE*, CURVE**, CURVE**, int) = nullptr;
};
R3rExits r3r_exits;

INTERFACE* r3r_exiting_copy(INTERFACE* intfc) {
  const bool chosen = (++r3r_exits.copies == r3r_exits.copy);
  if (chosen && r3r_exits.exit == R3rExit::kCopyFails) return NULL;
  r3r_exits.armed = chosen && r3r_exits.exit == R3rExit::kCopyCleansUp;
  INTERFACE* copy = r3r_exits.copy_interface(intfc);
  r3r_exits.armed = false;
  return copy;
}

SURFACE* r3r_exiting_copy_surface(SURFACE* s, CURVE** pos_curves, CURVE** neg_curves, int copy_tris) {
  SURFACE* copy = r3r_exits.copy_surface(s, pos_curves, neg_curves, copy_tris);
  if (r3r_exits.armed) {
    r3r_exits.armed = false;
    clean_up(ERROR);
  }
  return copy;
}

int r3r_inconsistent(INTERFACE*) {
  return NO;
}

// Makes the `copy`-th copy of a step on intfc and its copies meet `exit`.
I_USER_HOOKS& r3r_install_exits(INTERFACE* intfc, R3rExit exit, int copy) {
  r3r_exits = R3rExits{};
  r3r_exits.exit = exit;
  r3r_exits.copy = copy;
  I_USER_HOOKS& hooks = i_user_interface(intfc);
  r3r_exits.copy_interface = hooks._copy_interface;
  r3r_exits.copy_surface = hooks._copy_surface;
  hooks._copy_interface = r3r_exiting_copy;
  hooks._copy_surface = r3r_exiting_copy_surface;
  return hooks;
}

struct R3rExitCase {
  const char* name;
  R3rExit exit;
  int copy;
  bool fallback;  // a step of redistribute3d with no repair in boxes installed, which rebuilds the whole
                  // interface; else the repair in boxes of the folded sphere
  const char* says;
  const char* unwinds_from;  // null when no clean-up exit unwinds
};

void PrintTo(const R3rExitCase& c, std::ostream* os) {
  *os << c.name;
}

class Repair3dExitTest : public Repair3dSphereTest, public testing::WithParamInterface<R3rExitCase> {
 protected:
  void SetUp() override {
    Repair3dSphereTest::SetUp();
    const R3rExitCase& c = GetParam();
    I_USER_HOOKS& hooks = r3r_install_exits(intfc_, c.exit, c.copy);
    if (c.exit == R3rExit::kCheckAfterTheBlocks) {
      hooks._consistent_interface = r3r_inconsistent;
      default_debug(0);
      add_to_debug("consistency");
    }
    if (c.fallback)
      front_.repair_intfc_at_crossings = NULL;
    else
      fold();
  }
};

TEST_P(Repair3dExitTest, FailedStepsAfterTheFirstTakeNoMoreStorageNorInterfaces) {
  const R3rExitCase& c = GetParam();
  const auto before = r3r_points(intfc_);
  const int live = r3r_live_interfaces();
  int used[3];
  for (int& u : used) {
    r3r_exits.copies = 0;
    testing::internal::CaptureStdout();
    const int answer = c.fallback ? redistribute3d(&front_, NO, NO) : repair_intfc_at_crossings3d(&front_);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer, c.fallback ? UNABLE_TO_UNTANGLE : NO) << out;
    EXPECT_THAT(out, HasSubstr(c.says));
    if (c.unwinds_from != nullptr) {
      EXPECT_THAT(out, testing::ContainsRegex(std::string(c.unwinds_from) +
                                              ":[0-9]+: clean_up unwinds to the enclosing repair\n"));
    }
    u = get_vmalloc_storage_use();
    EXPECT_EQ(r3r_live_interfaces(), live);
    EXPECT_EQ(current_interface(), front_.interf);
    EXPECT_EQ(copy_from_to_lists(), NO);
    EXPECT_EQ(r3r_points(front_.interf), before);
    r3r_expect_grids(front_.interf, grid_, grid_);
  }
  EXPECT_EQ(used[1], used[0]);
  EXPECT_EQ(used[2], used[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, Repair3dExitTest,
    testing::Values(R3rExitCase{"repair_keep_copy_cleans_up", R3rExit::kCopyCleansUp, 1, false, "",
                                "tests/sorvanta/front_repair3d_test"},
                    R3rExitCase{"fallback_copy_cleans_up", R3rExit::kCopyCleansUp, 2, true,
                                "the rebuild on the grid failed, the front keeps its interface\n",
                                "tests/sorvanta/front_repair3d_test"},
                    R3rExitCase{"fallback_copy_fails", R3rExit::kCopyFails, 2, true,
                                "WARNING in finish_grid_rebuild3d(), unable to copy the rebuilt interface\n",
                                nullptr},
                    R3rExitCase{"fallback_check_after_the_blocks", R3rExit::kCheckAfterTheBlocks, 0, true,
                                "ERROR in install_subdomain_bdry_curves(), intfc is inconsistent\n",
                                "SorvantaLib/front/fscat3d1"}),
    [](const testing::TestParamInfo<R3rExitCase>& info) { return std::string(info.param.name); });

// The repair's own last copy, of the rebuilt interface, ends in a clean-up exit once it has copied the
// surfaces, inside a caller's scope that unwinds (the repair's own has ended by then): the exit
// reaches the caller, the interface kept to restore goes, and the front keeps the working interface
// on its own grids. Each attempt repairs a fresh copy of the folded sphere (the repair's first copy
// keeps it before the first box is cut) and deletes what the front holds after it.
TEST_F(Repair3dSphereTest, AnExitFromTheRepairsLastCopyLeavesNoInterfaceNorStorage) {
  (void)r3r_install_exits(intfc_, R3rExit::kCopyCleansUp, 2);
  fold();
  const int live = r3r_live_interfaces();
  int used[3];
  for (int& u : used) {
    front_.interf = copy_interface(intfc_);
    r3r_exits.copies = 0;
    testing::internal::CaptureStdout();
    EXPECT_THROW(
        {
          CleanUpUnwinding unwinding;
          (void)repair_intfc_at_crossings3d(&front_);
        },
        CleanUpUnwound);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out,
                testing::ContainsRegex(
                    "tests/sorvanta/front_repair3d_test:[0-9]+: clean_up unwinds to the enclosing repair\n"));
    EXPECT_EQ(r3r_live_interfaces(), live + 1);
    EXPECT_EQ(current_interface(), front_.interf);
    EXPECT_EQ(table_of_intfc(front_.interf)->seg_crx_count, nullptr);
    r3r_expect_grids(front_.interf, grid_, grid_);
    (void)delete_interface(front_.interf);
    front_.interf = intfc_;
    set_current_interface(intfc_);
    u = get_vmalloc_storage_use();
  }
  EXPECT_EQ(used[1], used[0]);
  EXPECT_EQ(used[2], used[0]);
}

// A small sphere next to the big one of the fixture (components 1 inside, 2 outside), at an offset
// from its centre, on a surface of its own (1 inside) unless on the big one's: its normals outwards
// unless inverted (a void), closed unless open (its first tri taken out), in a repair box or not, and
// whether delete_stray_pieces deletes it. A sheet instead of a sphere is a flat closed box 4 cells
// across and 0.1 cell thick, upright across (1, 1, 0), about the centre of the cell at the offset;
// its repair box is the cell two further along x and y, whose widening by a cell its bounds reach
// but its tris stay 1.3 cells from. What the repair did to it: made it (unless flagged), found it as a
// closed piece of its own and left it as it was (kFound), cut into such a piece (kCut: it had one tri
// more), or tore it off the big sphere (kTorn: its tris were the big sphere's). The big sphere is
// found and left as it was unless a piece is torn off it. The node components may have contradicted
// every crossing of the piece's tris (kContradicted), and confirmed one of its first tri (kConfirmed).
enum R3rPieceFlag : unsigned {
  kInverted = 1,
  kOnBig = 2,
  kOpen = 4,
  kBoxed = 8,
  kDeleted = 16,
  kSheet = 32,
  kFound = 64,
  kCut = 128,
  kTorn = 256,
  kContradicted = 512,
  kConfirmed = 1024
};

// The offset from the big sphere's centre to a point 0.002 from the grid node (4, 15, 16).
constexpr std::array<double, 3> kR3rAboutANode = {4 / 32.0 - 0.5123 + 0.002, 15 / 32.0 - 0.4783 + 0.001,
                                                  16 / 32.0 - 0.5071 - 0.0015};

struct R3rPiece {
  std::array<double, 3> at;
  double radius;
  unsigned flags;
};

struct R3rStrayCase {
  const char* name;
  std::vector<R3rPiece> pieces;
};

void PrintTo(const R3rStrayCase& c, std::ostream* os) {
  *os << c.name;
}

class Repair3dStrayPiecesTest : public Repair3dSphereTest, public testing::WithParamInterface<R3rStrayCase> {
 protected:
  // The box of the cell that holds x.
  R3rBox cell_at(const double* x) const {
    R3rBox b;
    for (int d = 0; d < 3; ++d) {
      b[d] = (int)std::floor((x[d] - grid_.L[d]) / grid_.h[d]);
      b[3 + d] = b[d] + 1;
    }
    return b;
  }
  // The sheet about the centre of cell `cell` (its box's lower corner), and the sheet's repair box.
  ClosedSurface sheet(SURFACE* s, const R3rBox& cell, R3rBox* box) const {
    const double h = grid_.h[0], r = std::sqrt(0.5);
    const double axes[3][3] = {{r, -r, 0}, {r, r, 0}, {0, 0, 1}};  // across, through, up
    const double half[3] = {2 * h, 0.05 * h, 2 * h};
    std::vector<std::array<double, 3>> verts;
    for (int v = 0; v < 8; ++v) {
      std::array<double, 3> x;
      for (int d = 0; d < 3; ++d) {
        x[d] = grid_.L[d] + (cell[d] + 0.5) * h;
        for (int a = 0; a < 3; ++a) x[d] += ((v >> a) & 1 ? 1 : -1) * half[a] * axes[a][d];
      }
      verts.push_back(x);
    }
    *box = cell;
    for (int d = 0; d < 2; ++d) {
      (*box)[d] += 2;
      (*box)[3 + d] += 2;
    }
    // Two tris a face, counter-clockwise seen from outside.
    const std::vector<std::array<int, 3>> faces = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6},
                                                   {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3},
                                                   {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    return make_closed_surface(s, verts, faces);
  }
};

TEST_P(Repair3dStrayPiecesTest, DeletesTheClosedPiecesInBoxesThatAreThinOrFaceTheWrongSide) {
  // The big sphere is in a box in every case, at its +x pole.
  const double pole[3] = {centre_[0] + 0.3, centre_[1], centre_[2]};
  std::vector<R3rBox> boxes = {cell_at(pole)};
  std::set<SURFACE*> surfaces = {s_};
  std::set<TRI*> kept(sphere_.tris.begin(), sphere_.tris.end());
  int deleted = 0;
  std::vector<std::pair<unsigned, std::vector<TRI*>>> histories;
  for (const R3rPiece& p : GetParam().pieces) {
    const double at[3] = {centre_[0] + p.at[0], centre_[1] + p.at[1], centre_[2] + p.at[2]};
    SURFACE* s = (p.flags & kOnBig) ? s_ : make_surface(1, 2, NULL, NULL);
    R3rBox box = cell_at(at);
    ClosedSurface sphere =
        (p.flags & kSheet) ? sheet(s, box, &box) : make_sphere(s, p.radius, p.radius < 0.01 ? 1 : 2, at);
    for (TRI* t : sphere.tris) (p.flags & kInverted) ? invert_tri(t) : set_normal_of_tri(t);
    if (p.flags & kOpen) {
      remove_tri_from_surface(sphere.tris[0], s, NO);
      sphere.tris.erase(sphere.tris.begin());
    }
    if (p.flags & kBoxed) boxes.push_back(box);
    histories.push_back({p.flags, sphere.tris});
    if (p.flags & kDeleted) {
      ++deleted;
      continue;
    }
    kept.insert(sphere.tris.begin(), sphere.tris.end());
    surfaces.insert(s);
  }
  SURFACE_PIECES before = surface_pieces_of(intfc_);
  const int big = before.piece_of.at(sphere_.tris[0]);
  for (const auto& [flags, tris] : histories) {
    const int own = before.piece_of.at(tris[0]);
    if (flags & kCut) ++before.tris[own];
    for (TRI* t : tris)
      if (flags & kTorn)
        before.piece_of[t] = big;
      else if (!(flags & (kFound | kCut)))
        before.piece_of.erase(t);
    if (flags & kTorn) before.tris[big] += (int)tris.size();
    if (flags & kContradicted) before.contradicted.insert(tris.begin(), tris.end());
    if (flags & kConfirmed) before.confirmed.insert(tris[0]);
  }
  CELL_BOX* list = r3r_list(boxes);
  for (CELL_BOX* b = list; b != NULL; b = b->next) b->grid = &grid_;
  EXPECT_EQ(delete_stray_pieces(intfc_, list, before), deleted);
  std::set<SURFACE*> left;
  std::set<TRI*> tris;
  for (SURFACE** s = intfc_->surfaces; s && *s; ++s) {
    left.insert(*s);
    for (TRI* t = first_tri(*s); !at_end_of_tri_list(t, *s); t = t->next) tris.insert(t);
  }
  EXPECT_EQ(left, surfaces);
  EXPECT_EQ(tris, kept);
}

// A piece 0.06 in radius, about two cells, encloses nodes of the grid across a cell; one 0.004 or 0.012
// in radius at these offsets encloses none (the nearest node lies 0.014 and 0.018 from its centre).
// One 0.0125 in radius about 0.002 from the node (4, 15, 16), less than a cell across, encloses that
// node alone. An open piece, or one across the domain's lower x side (0.002 from it), is not judged.
INSTANTIATE_TEST_SUITE_P(
    Pieces, Repair3dStrayPiecesTest,
    testing::Values(
        R3rStrayCase{"big_sphere_alone", {}},
        R3rStrayCase{"outer_side_faces_the_inside", {{{-0.1, 0, 0}, 0.06, kBoxed | kDeleted}}},
        R3rStrayCase{"the_same_on_the_big_surface", {{{-0.1, 0, 0}, 0.06, kOnBig | kBoxed | kDeleted}}},
        R3rStrayCase{"void_inside", {{{-0.1, 0, 0}, 0.06, kInverted | kBoxed}}},
        R3rStrayCase{"sphere_outside", {{{-0.4, 0, 0}, 0.06, kBoxed}}},
        // Judged first, the big sphere has nothing settled to be judged against.
        R3rStrayCase{"void_outside", {{{-0.4, 0, 0}, 0.06, kInverted | kBoxed | kDeleted}}},
        R3rStrayCase{"thin_void_inside", {{{-0.1, 0, 0}, 0.004, kInverted | kBoxed | kDeleted}}},
        R3rStrayCase{"thin_sphere_outside", {{{-0.4, 0, 0}, 0.004, kBoxed | kDeleted}}},
        R3rStrayCase{"sphere_outside_less_than_a_cell_across", {{{-0.4, 0, 0}, 0.012, kBoxed | kDeleted}}},
        R3rStrayCase{"open_sphere_inside", {{{-0.1, 0, 0}, 0.06, kOpen | kBoxed}}},
        R3rStrayCase{"thin_sphere_across_the_domain_edge", {{{-0.5103, 0, 0}, 0.004, kBoxed}}},
        R3rStrayCase{"far_from_the_boxes", {{{-0.1, 0, 0}, 0.06, 0}}},
        R3rStrayCase{"mixed",
                     {{{-0.1, 0, 0}, 0.06, kBoxed | kDeleted},
                      {{0, 0.1, 0}, 0.06, kInverted | kBoxed},
                      {{0, -0.1, 0}, 0.004, kBoxed | kDeleted},
                      {{-0.4, 0, 0}, 0.06, kBoxed}}},
        // The void is 0.01 from the stray sphere, the two spheres 0.02 apart.
        R3rStrayCase{"void_beside_a_stray_sphere",
                     {{{-0.2, 0, 0}, 0.03, kInverted | kBoxed}, {{-0.1, 0, 0}, 0.06, kBoxed | kDeleted}}},
        R3rStrayCase{"two_stray_spheres",
                     {{{-0.1, 0, 0}, 0.06, kBoxed | kDeleted}, {{0.04, 0, 0}, 0.06, kBoxed | kDeleted}}},
        R3rStrayCase{"thin_sheet_off_a_box", {{{-0.4, 0, 0}, 0, kSheet | kBoxed}}},
        // Found and left as it was, a piece is kept whatever its size, but not facing the wrong side.
        R3rStrayCase{"thin_sphere_found", {{{-0.4, 0, 0}, 0.004, kFound | kBoxed}}},
        R3rStrayCase{"sphere_less_than_a_cell_across_found", {{{-0.4, 0, 0}, 0.012, kFound | kBoxed}}},
        R3rStrayCase{"void_outside_found", {{{-0.4, 0, 0}, 0.06, kInverted | kFound | kBoxed | kDeleted}}},
        // Made or cut, a piece about one node is kept; torn off a larger piece, it needs nodes across a
        // cell, and one without a node goes however it came.
        R3rStrayCase{"droplet_made_about_a_node", {{kR3rAboutANode, 0.0125, kBoxed}}},
        R3rStrayCase{"droplet_cut_about_a_node", {{kR3rAboutANode, 0.0125, kCut | kBoxed}}},
        R3rStrayCase{"torn_off_about_a_node", {{kR3rAboutANode, 0.0125, kTorn | kBoxed | kDeleted}}},
        R3rStrayCase{"torn_off_across_cells", {{{-0.4, 0, 0}, 0.06, kTorn | kBoxed}}},
        R3rStrayCase{"cut_sphere_less_than_a_cell_across", {{{-0.4, 0, 0}, 0.012, kCut | kBoxed | kDeleted}}},
        // Torn off or made, a piece that the node components contradict at its crossings and confirm
        // at none goes, however the grid carries it; found and left as it was, it stays.
        R3rStrayCase{"torn_off_across_cells_contradicted",
                     {{{-0.4, 0, 0}, 0.06, kTorn | kBoxed | kContradicted | kDeleted}}},
        R3rStrayCase{"made_across_cells_contradicted",
                     {{{-0.4, 0, 0}, 0.06, kBoxed | kContradicted | kDeleted}}},
        R3rStrayCase{"torn_off_across_cells_contradicted_and_confirmed",
                     {{{-0.4, 0, 0}, 0.06, kTorn | kBoxed | kContradicted | kConfirmed}}},
        R3rStrayCase{"found_contradicted", {{{-0.4, 0, 0}, 0.06, kFound | kBoxed | kContradicted}}},
        // So does one across the domain's side, which the buffer zone's image of it completes (the far
        // half of a bubble across a periodic side), and an open one, cut by the buffer zone's edge or
        // torn; confirmed, an open one stays. Before, neither was judged, and either, left, condemned
        // the piece that the space around it faces.
        R3rStrayCase{"torn_off_across_the_domain_edge_contradicted",
                     {{{-0.5103, 0, 0}, 0.06, kTorn | kBoxed | kContradicted | kDeleted}}},
        R3rStrayCase{"open_torn_off_contradicted",
                     {{{-0.4, 0, 0}, 0.06, kOpen | kTorn | kBoxed | kContradicted | kDeleted}}},
        R3rStrayCase{"open_torn_off_contradicted_and_confirmed",
                     {{{-0.4, 0, 0}, 0.06, kOpen | kTorn | kBoxed | kContradicted | kConfirmed}}}),
    [](const testing::TestParamInfo<R3rStrayCase>& info) { return std::string(info.param.name); });

// A flat mesh of n x n unit cells in the plane z = 0, each cell cut along its rising diagonal into a
// lower and an upper triangle (counter-clockwise about +z); the faces in `holes` (cell x, cell y, 0
// lower or 1 upper) are left out.
struct R3rMesh {
  ClosedSurface cs;
  int n = 0;
  POINT* at(int i, int j) const { return cs.pts[i + (n + 1) * j]; }
};

R3rMesh r3r_mesh(SURFACE* s, int n, const std::vector<std::array<int, 3>>& holes, double side = 1.0) {
  std::vector<std::array<double, 3>> verts;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) verts.push_back({side * i, side * j, 0.3});
  std::vector<std::array<int, 3>> faces;
  auto v = [n](int i, int j) { return i + (n + 1) * j; };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      if (std::find(holes.begin(), holes.end(), std::array<int, 3>{i, j, 0}) == holes.end())
        faces.push_back({v(i, j), v(i + 1, j), v(i + 1, j + 1)});
      if (std::find(holes.begin(), holes.end(), std::array<int, 3>{i, j, 1}) == holes.end())
        faces.push_back({v(i, j), v(i + 1, j + 1), v(i, j + 1)});
    }
  R3rMesh m;
  m.cs = make_closed_surface(s, verts, faces);
  m.n = n;
  for (TRI* t : m.cs.tris) set_normal_of_tri(t);
  return m;
}

// The triangle of the set whose null side `side` runs from a to b.
TRI* r3r_null_side(const std::vector<TRI*>& tris, POINT* a, POINT* b, int* side) {
  for (TRI* t : tris)
    for (int k = 0; k < 3; ++k)
      if (Point_of_tri(t)[k] == a && Point_of_tri(t)[(k + 1) % 3] == b && t->neighbor[k] == NULL) {
        *side = k;
        return t;
      }
  return NULL;
}

int r3r_tri_count(SURFACE* s) {
  int n = 0;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) ++n;
  return n;
}

struct R3rLoop {
  TRI** tris = nullptr;
  int* sides = nullptr;
  POINT** pts = nullptr;
  int num = 0;
  double* normal = nullptr;
};

class Repair3dLoopTest : public Repair3dTest {
 protected:
  void SetUp() override {
    Repair3dTest::SetUp();
    s_ = make_surface(1, 2, NULL, NULL);
  }
  int walk(TRI* t, int side, int orient) {
    return null_side_loop(t, side, orient, &loop_.tris, &loop_.sides, &loop_.pts, &loop_.num, &loop_.normal);
  }
  SURFACE* s_ = nullptr;
  R3rLoop loop_;
};

TEST_F(Repair3dLoopTest, ATriangleWithThreeNullSidesIsRemoved) {
  TRI* t = make_tri(point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(t, s_);
  set_normal_of_tri(t);
  ASSERT_EQ(walk(t, 1, 1), YES);
  ASSERT_EQ(loop_.num, 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(loop_.tris[k], t);
    EXPECT_EQ(loop_.sides[k], (1 + k) % 3);
    EXPECT_EQ(loop_.pts[k], Point_of_tri(t)[(1 + k) % 3]);
  }
  EXPECT_EQ(loop_.pts[3], loop_.pts[0]);
  EXPECT_EQ(check_degenerated_loop(loop_.tris, loop_.sides, loop_.pts, loop_.num), YES);
  EXPECT_EQ(r3r_tri_count(s_), 0);
}

TEST_F(Repair3dLoopTest, APinchPointIsCutOutAndTheHoleClosed) {
  // Two one-triangle holes meeting only at the node (2, 2).
  R3rMesh m = r3r_mesh(s_, 4, {{1, 1, 0}, {2, 2, 0}});
  int side = -1;
  TRI* t = r3r_null_side(m.cs.tris, m.at(2, 1), m.at(1, 1), &side);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(walk(t, side, 1), YES);
  ASSERT_EQ(loop_.num, 3);
  const POINT* want[4] = {m.at(2, 1), m.at(1, 1), m.at(2, 2), m.at(2, 1)};
  for (int k = 0; k <= 3; ++k) EXPECT_EQ(loop_.pts[k], want[k]) << k;
  EXPECT_EQ(loop_.tris[2], r3r_null_side(m.cs.tris, m.at(2, 2), m.at(2, 1), &side));
  const int before = r3r_tri_count(s_);
  EXPECT_EQ(check_degenerated_loop(loop_.tris, loop_.sides, loop_.pts, loop_.num), YES);
  ASSERT_EQ(r3r_tri_count(s_), before + 1);
  TRI* patch = last_tri(s_);
  EXPECT_EQ(Point_of_tri(patch)[0], m.at(2, 1));
  EXPECT_EQ(Point_of_tri(patch)[1], m.at(2, 2));
  EXPECT_EQ(Point_of_tri(patch)[2], m.at(1, 1));
  for (int k = 0; k < 3; ++k) EXPECT_NE(patch->neighbor[k], nullptr) << k;
  // The other hole is still open; a loop longer than three sides is left alone.
  t = r3r_null_side(m.cs.tris, m.at(3, 3), m.at(3, 2), &side);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(walk(t, side, 1), YES);
  EXPECT_EQ(loop_.num, 3);
  ASSERT_EQ(walk(m.cs.tris[0], 0, 1), YES);  // the mesh's rim
  EXPECT_EQ(loop_.num, 16);
  EXPECT_EQ(check_degenerated_loop(loop_.tris, loop_.sides, loop_.pts, loop_.num), NO);
}

TEST_F(Repair3dLoopTest, APlanarSquareLoopGivesItsUnitNormal) {
  struct Case {
    int orient;
    double nz;
  } cases[] = {{1, 1.0}, {2, 1.0}, {0, -1.0}};
  R3rMesh m = r3r_mesh(s_, 1, {}, 0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orient);
    ASSERT_EQ(walk(m.cs.tris[0], 0, c.orient), YES);
    EXPECT_EQ(loop_.num, 4);
    EXPECT_NEAR(loop_.normal[0], 0.0, 1e-12);
    EXPECT_NEAR(loop_.normal[1], 0.0, 1e-12);
    EXPECT_NEAR(loop_.normal[2], c.nz, 1e-12);
  }
}

TEST_F(Repair3dLoopTest, LoopsOfUpTo300SidesAreWalked) {
  Fan f = make_fan(s_, 300, true);
  ASSERT_EQ(walk(f.tris[0], 1, 1), YES);
  EXPECT_EQ(loop_.num, 300);
  SURFACE* big = make_surface(1, 2, NULL, NULL);
  Fan g = make_fan(big, 301, true);
  EXPECT_FATAL(walk(g.tris[0], 1, 1), "2 300 301\n301 301 0");
}

TEST_F(Repair3dLoopTest, SmoothingMovesOnlyInteriorPointsTowardsTheirRingMean) {
  R3rMesh m = r3r_mesh(s_, 2, {});
  POINT* centre = m.at(1, 1);
  std::vector<std::array<double, 3>> before;
  for (POINT* p : m.cs.pts) {
    if (p != centre) set_boundary_point(p, YES);
    before.push_back({Coords(p)[0], Coords(p)[1], Coords(p)[2]});
  }
  Coords(centre)[0] += 0.4;
  Coords(centre)[2] += 0.2;
  // The ring of (1, 1) has the mean (1, 1, 0.3); the point moves by the weight towards it.
  const double w = 0.806225774829855;
  smooth_tris(m.cs.tris.data(), (int)m.cs.tris.size());
  EXPECT_NEAR(Coords(centre)[0], w * 1.0 + (1 - w) * 1.4, 1e-12);
  EXPECT_NEAR(Coords(centre)[1], 1.0, 1e-12);
  EXPECT_NEAR(Coords(centre)[2], w * 0.3 + (1 - w) * 0.5, 1e-12);
  for (size_t i = 0; i < m.cs.pts.size(); ++i) {
    if (m.cs.pts[i] == centre) continue;
    for (int d = 0; d < 3; ++d) EXPECT_EQ(Coords(m.cs.pts[i])[d], before[i][d]);
  }
  for (POINT* p : m.cs.pts) set_boundary_point(p, NO);
  std::vector<TRI*> many(1667, m.cs.tris[0]);
  EXPECT_FATAL(smooth_tris(many.data(), 1667), "ERROR smooth_tris, too many points  1667.");
}

TEST_F(Repair3dLoopTest, FewerThanThreeSidesCannotBeADegenerateLoop) {
  TRI* t = make_tri(point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0), NULL, NULL, NULL, 0);
  TRI* tris[2] = {t, t};
  int sides[2] = {0, 1};
  POINT* pts[3] = {Point_of_tri(t)[0], Point_of_tri(t)[1], Point_of_tri(t)[0]};
  EXPECT_FATAL(check_degenerated_loop(tris, sides, pts, 2),
               "ERROR in check_degenerated_loops, num_tris = 2.");
}

TEST_F(Repair3dLoopTest, BadNormalsEndTheRun) {
  struct Case {
    const char* name;
    double scale;
    double nan_at;
    bool fatal;
  } cases[] = {
      {"unit", 1.0, 0, false}, {"tiny", 1e-9, 0, false}, {"zero", 0.0, 0, true}, {"nan", 1.0, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    INTERFACE* intfc = front_interface(3, 0);
    SURFACE* s = make_surface(1, 2, NULL, NULL);
    const double y = c.nan_at ? std::nan("") : c.scale;
    TRI* t = make_tri(point3(0, 0, 0), point3(c.scale, 0, 0), point3(0, y, 0), NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(t, s);
    set_normal_of_tri(t);
    if (c.fatal)
      EXPECT_FATAL(check_normal_on_intfc(intfc), "ERROR check_normal_on_intfc,  bad normal appears.");
    else
      EXPECT_EQ(check_normal_on_intfc(intfc), YES);
  }
}

TEST_F(Repair3dLoopTest, AnEdgeOfThreeTrianglesEndsTheRun) {
  R3rMesh m = r3r_mesh(s_, 2, {});
  testing::internal::CaptureStdout();
  EXPECT_EQ(check_extension_of_surface_global(s_), YES);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              HasSubstr("Entering check_extension_of_surface_global!\n"
                        "Surface contains no triple edge and is topologically sound!"));
  // A third triangle on the side (0, 0) - (1, 1), far down the list and linked to nothing.
  TRI* extra = make_tri(m.at(1, 1), m.at(0, 0), point3(0.5, 0.5, 1.0), NULL, NULL, NULL, 0);
  insert_tri_at_tail_of_list(extra, s_);
  EXPECT_FATAL(check_extension_of_surface_global(s_),
               "Triple edge found\nTriangle 1:(.|\n)*Triangle 2:(.|\n)*Triangle 3:");
}

}  // namespace
