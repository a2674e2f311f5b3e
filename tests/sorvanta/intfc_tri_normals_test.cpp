// Triangle geometry under the three storage types, and the point normals: plane fit (with and without
// the vertex, along a wall), area-weighted and sine-weighted normals on flat, tilted and closed
// configurations, the cached normal and the recorded ring.
#include <cmath>
#include <string>

#include "intfc_surface_3d_support.h"
#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::RuntimeStateGuard;

void expect_vec(const double* got, const double* want, double tol, const std::string& what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tol) << what << " component " << k;
}

// A triangle without neighbours or bond sides.
TRI* bare_tri(POINT* a, POINT* b, POINT* c) {
  return make_tri(a, b, c, NULL, NULL, NULL, 0);
}

class TriNormalTest : public IntfcTest {
 protected:
  // Makes the 3-D interface and its surface under the storage type that `key` selects (none: 16).
  void make_space(const char* key = nullptr) {
    if (key != nullptr) {
      default_debug(0);
      add_to_debug(key);
    }
    intfc = make_interface(3);
    s = make_surface(1, 2, NULL, NULL);
  }
  void SetUp() override {
    IntfcTest::SetUp();
    guard = new RuntimeStateGuard;
  }
  void TearDown() override {
    delete guard;
    IntfcTest::TearDown();
  }
  RuntimeStateGuard* guard = nullptr;
  INTERFACE* intfc = nullptr;
  SURFACE* s = nullptr;
};

// ----- triangle geometry -------------------------------------------------------------------------

struct StorageCase {
  const char* key;
  int type;
};

class TriGeometryTest : public TriNormalTest, public ::testing::WithParamInterface<StorageCase> {};

TEST_P(TriGeometryTest, NormalSidesAndLengthsOfTheUnitRightTriangle) {
  make_space(GetParam().key);
  ASSERT_EQ(tri_storage_type, GetParam().type);
  EXPECT_EQ(size_of_tri(intfc), GetParam().type == 1    ? sizeof(TRI)
                                : GetParam().type == 16 ? sizeof(TRI_NORMAL_STORE)
                                                        : sizeof(TRI_FULL_STORE));
  TRI* t = bare_tri(point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0));
  insert_tri_at_tail_of_list(t, s);
  const double z[3] = {0, 0, 1};
  expect_vec(Tri_normal(t), z, 1e-15, "normal");
  EXPECT_DOUBLE_EQ(sqr_norm(t), 1.0);
  const double sides[3][3] = {{1, 0, 0}, {-1, 1, 0}, {0, -1, 0}};
  const double lengths[3] = {1, std::sqrt(2.0), 1};
  const double* const* sv = side_vector(t);
  for (int i = 0; i < 3; ++i) {
    expect_vec(sv[i], sides[i], 1e-15, "side_vector " + std::to_string(i));
    expect_vec(vector_on_tri_side(t, i, NULL), sides[i], 1e-15, "vector_on_tri_side");
    double out[3] = {9, 9, 9};
    EXPECT_EQ(vector_on_tri_side(t, i, out), out);
    expect_vec(out, sides[i], 1e-15, "copied side");
    EXPECT_DOUBLE_EQ(length_side(t)[i], lengths[i]);
    EXPECT_DOUBLE_EQ(length_of_tri_side(t, i), lengths[i]);
  }
  // Moving a vertex: the stored geometry follows once the normals are reset.
  Coords(Point_of_tri(t)[1])[0] = 2.0;
  reset_normal_on_intfc(intfc);
  const double z2[3] = {0, 0, 2};
  expect_vec(Tri_normal(t), z2, 1e-15, "moved normal");
  EXPECT_DOUBLE_EQ(sqr_norm(t), 4.0);
  EXPECT_DOUBLE_EQ(length_of_tri_side(t, 0), 2.0);
  EXPECT_DOUBLE_EQ(length_side(t)[1], std::sqrt(5.0));
}

INSTANTIATE_TEST_SUITE_P(Storage, TriGeometryTest,
                         ::testing::Values(StorageCase{"MinTStor", 1}, StorageCase{nullptr, 16},
                                           StorageCase{"FullTGeo", 256}),
                         [](const ::testing::TestParamInfo<StorageCase>& info) {
                           return "Type" + std::to_string(info.param.type);
                         });

TEST_F(TriNormalTest, MinimalStorageSharesOneNormalBuffer) {
  make_space("MinTStor");
  TRI* a = bare_tri(point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0));
  TRI* b = bare_tri(point3(0, 0, 0), point3(0, 1, 0), point3(1, 0, 0));
  const double* na = Tri_normal(a);
  const double* nb = Tri_normal(b);
  EXPECT_EQ(na, nb);
  EXPECT_DOUBLE_EQ(na[2], -1.0);
}

TEST_F(TriNormalTest, FullStorageHandsOutTheStoredSides) {
  make_space("FullTGeo");
  TRI* t = bare_tri(point3(0, 0, 0), point3(1, 0, 0), point3(0, 1, 0));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(side_vector(t)[i], vector_on_tri_side(t, i, NULL));
  EXPECT_EQ(length_side(t), length_side(t));
}

TEST_F(TriNormalTest, UnknownStorageTypeIsFatal) {
  make_space();
  EXPECT_DEATH(set_tri_storage_type(2), "ERROR in set_tri_storage_type\\(\\), unknown value 2");
}

// ----- point normals on small configurations ------------------------------------------------------

typedef void (*NormalMethod)(POINT*, HYPER_SURF_ELEMENT*, HYPER_SURF*, double*);

struct Method {
  const char* name;
  NormalMethod fn;
};

const Method kMethods[] = {{"plane fit", plane_fit_normal3d},
                           {"area weighted", area_weighted_normal3d},
                           {"sine weighted", sine_weighted_normal3d}};

// v rotated by `angle` about the unit axis (Rodrigues' formula), into out.
void tri_normals_rotate(const double* v, const double* axis, double angle, double* out) {
  double c = std::cos(angle), sn = std::sin(angle), d = scalar_product(axis, v, 3), cr[3];
  vector_product(axis, v, cr, 3);
  for (int k = 0; k < 3; ++k) out[k] = v[k] * c + cr[k] * sn + axis[k] * d * (1 - c);
}

// Rotates every listed point about the axis and recomputes the triangles' normals.
void rotate_points(const std::vector<POINT*>& pts, const std::vector<TRI*>& tris, const double* axis,
                   double angle) {
  for (POINT* p : pts) {
    double y[3];
    tri_normals_rotate(Coords(p), axis, angle, y);
    for (int k = 0; k < 3; ++k) Coords(p)[k] = y[k];
  }
  for (TRI* t : tris) set_normal_of_tri(t);
}

TEST_F(TriNormalTest, FlatAndTiltedFansGiveThePlaneNormalByEveryMethod) {
  make_space();
  Fan f = make_fan(s, 6, true);
  std::vector<POINT*> pts = f.outer;
  pts.push_back(f.centre);
  const double axis[3] = {1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0};
  struct Case {
    const char* name;
    double angle;
  } cases[] = {{"flat", 0.0}, {"tilted", 0.7}, {"upside down", 3.14159265358979}};
  double done = 0.0;
  for (const Case& c : cases) {
    rotate_points(pts, f.tris, axis, c.angle - done);
    done = c.angle;
    const double z[3] = {0, 0, 1};
    double want[3];
    tri_normals_rotate(z, axis, c.angle, want);
    for (const Method& m : kMethods)
      for (TRI* t : {f.tris[0], f.tris[3]}) {
        double nor[3];
        m.fn(f.centre, Hyper_surf_element_of_tri(t), s->hs, nor);
        expect_vec(nor, want, 1e-12, std::string(c.name) + " " + m.name);
        expect_vec(normal_at_point(f.centre), want, 1e-12, std::string(m.name) + " stores nor");
      }
  }
}

TEST_F(TriNormalTest, ClockwiseFanGivesTheOppositeNormal) {
  make_space();
  POINT* c = point3(0, 0, 0);
  std::vector<POINT*> q;
  for (int i = 0; i < 6; ++i)
    q.push_back(point3(std::cos(-i * 1.0471975511965976), std::sin(-i * 1.0471975511965976), 0));
  std::vector<TRI*> tris;
  for (int i = 0; i < 6; ++i) {
    tris.push_back(bare_tri(c, q[i], q[(i + 1) % 6]));
    insert_tri_at_tail_of_list(tris.back(), s);
  }
  for (int i = 0; i < 6; ++i) link_neighbor_tris(tris[i], tris[(i + 1) % 6]);
  const double down[3] = {0, 0, -1};
  for (const Method& m : kMethods) {
    double nor[3];
    m.fn(c, Hyper_surf_element_of_tri(tris[2]), s->hs, nor);
    expect_vec(nor, down, 1e-12, m.name);
  }
}

TEST_F(TriNormalTest, ClosedOctahedronVerticesPointOutward) {
  make_space();
  ClosedSurface oct = make_sphere(s, 2.0, 0);
  ASSERT_EQ(oct.pts.size(), 6u);
  for (const Method& m : kMethods)
    for (TRI* t : oct.tris)
      for (int k = 0; k < 3; ++k) {
        POINT* p = Point_of_tri(t)[k];
        double nor[3], want[3];
        for (int j = 0; j < 3; ++j) want[j] = Coords(p)[j] / 2.0;
        m.fn(p, Hyper_surf_element_of_tri(t), s->hs, nor);
        expect_vec(nor, want, 1e-12, m.name);
      }
}

TEST_F(TriNormalTest, SineWeightsAreExactForIrregularNeighboursOnASphere) {
  make_space();
  // p at the pole of the unit sphere, five neighbours at uneven polar and azimuthal angles.
  const double polar[5] = {0.3, 0.5, 0.25, 0.45, 0.35};
  const double azim[5] = {0.0, 1.1, 2.6, 3.9, 5.0};
  POINT* p = point3(0, 0, 1);
  std::vector<POINT*> q;
  for (int i = 0; i < 5; ++i)
    q.push_back(point3(std::sin(polar[i]) * std::cos(azim[i]), std::sin(polar[i]) * std::sin(azim[i]),
                       std::cos(polar[i])));
  std::vector<TRI*> tris;
  for (int i = 0; i < 5; ++i) tris.push_back(bare_tri(p, q[i], q[(i + 1) % 5]));
  double nor[3];
  set_nel_max_normal(p, tris.data(), 5, nor);
  const double z[3] = {0, 0, 1};
  expect_vec(nor, z, 1e-12, "Max");
  double alias[3];
  set_normal_from_tris(p, tris.data(), 5, alias);
  expect_vec(alias, nor, 0.0, "alias");
  // The area weights are not exact here.
  for (TRI* t : tris) insert_tri_at_tail_of_list(t, s);
  for (int i = 0; i < 5; ++i) link_neighbor_tris(tris[i], tris[(i + 1) % 5]);
  area_weighted_normal3d(p, Hyper_surf_element_of_tri(tris[0]), s->hs, nor);
  EXPECT_GT(std::fabs(nor[0]) + std::fabs(nor[1]), 1e-4);
}

TEST_F(TriNormalTest, PlaneFitCanLeaveTheVertexOutOnce) {
  make_space();
  Fan f = make_fan(s, 6, true);
  // The outer points stay in z = 0; the centre rises off-axis, so only a fit without it is flat.
  Coords(f.centre)[0] = 0.3;
  Coords(f.centre)[2] = 0.5;
  for (TRI* t : f.tris) set_normal_of_tri(t);
  HYPER_SURF_ELEMENT* hse = Hyper_surf_element_of_tri(f.tris[0]);
  double with[3], without[3], again[3];
  plane_fit_normal3d(f.centre, hse, s->hs, with);
  omit_vertex_in_plane_fit();
  plane_fit_normal3d(f.centre, hse, s->hs, without);
  plane_fit_normal3d(f.centre, hse, s->hs, again);
  const double z[3] = {0, 0, 1};
  expect_vec(without, z, 1e-12, "without the vertex");
  EXPECT_GT(std::fabs(with[0]), 1e-3);
  expect_vec(again, with, 1e-15, "the flag is used once");
}

TEST_F(TriNormalTest, PlaneFitOfAnOpenFanTakesBothBoundaryVertices) {
  make_space();
  // Two triangles around p = origin with their outer points on z = 1; the fan's sides from p to the
  // first and to the last outer point lie on bonds.
  POINT* p = point3(0, 0, 0);
  POINT* q[3] = {point3(1, 0, 1), point3(0, 1, 1), point3(-1, 0, 1)};
  TRI* t0 = bare_tri(p, q[0], q[1]);
  TRI* t1 = bare_tri(p, q[1], q[2]);
  insert_tri_at_tail_of_list(t0, s);
  insert_tri_at_tail_of_list(t1, s);
  link_neighbor_tris(t0, t1);
  Boundary_tri(t0) |= 1u;  // side 0: p -> q0
  Boundary_tri(t1) |= 4u;  // side 2: q2 -> p
  double nor[3];
  omit_vertex_in_plane_fit();
  plane_fit_normal3d(p, Hyper_surf_element_of_tri(t1), s->hs, nor);
  const double z[3] = {0, 0, 1};
  expect_vec(nor, z, 1e-12, "plane of the three outer points");
}

TEST_F(TriNormalTest, UnmodifiedInterfaceAnswersFromTheCachedNormal) {
  make_space();
  Fan f = make_fan(s, 6, true);
  HYPER_SURF_ELEMENT* hse = Hyper_surf_element_of_tri(f.tris[0]);
  double nor[3];
  for (const Method& m : kMethods) {
    intfc->modified = YES;
    m.fn(f.centre, hse, s->hs, nor);
    EXPECT_EQ(Tri_list_at_vertex.p, f.centre) << m.name;
    EXPECT_EQ(Tri_list_at_vertex.num_tris, 6) << m.name;
  }
  intfc->modified = NO;
  const double planted[3] = {1, 0, 0};
  for (int k = 0; k < 3; ++k) normal_at_point(f.centre)[k] = planted[k];
  for (NormalMethod fn : {plane_fit_normal3d, area_weighted_normal3d}) {
    fn(f.centre, hse, s->hs, nor);
    expect_vec(nor, planted, 0.0, "cached");
    EXPECT_EQ(Tri_list_at_vertex.p, nullptr);
    EXPECT_EQ(Tri_list_at_vertex.num_tris, 0);
  }
  // The ring for the caller is then collected anew and recorded.
  TRI** tris = nullptr;
  EXPECT_EQ(tri_list_computed_by_normal(f.centre, f.tris[2], &tris, intfc), 6);
  EXPECT_EQ(tris[0], f.tris[2]);
  EXPECT_EQ(Tri_list_at_vertex.p, f.centre);
  // While a ring is recorded it is handed out whatever the point asked about.
  EXPECT_EQ(tri_list_computed_by_normal(f.outer[0], f.tris[0], &tris, intfc), 6);
  // Sine weights never use the cache.
  sine_weighted_normal3d(f.centre, hse, s->hs, nor);
  const double z[3] = {0, 0, 1};
  expect_vec(nor, z, 1e-12, "sine weighted");
}

TEST_F(TriNormalTest, SineWeightedNormalPrintsUnderItsDebugKey) {
  make_space();
  Fan f = make_fan(s, 6, true);
  default_debug(0);
  add_to_debug("db_nor");
  double nor[3];
  testing::internal::CaptureStdout();
  sine_weighted_normal3d(f.centre, Hyper_surf_element_of_tri(f.tris[0]), s->hs, nor);
  std::string out = testing::internal::GetCapturedStdout();
  for (const char* text :
       {"#db_nor test", "pt=", "modified = 1  nor[0] = ", "db_nor reach", "tnor=", "calc af"})
    EXPECT_NE(out.find(text), std::string::npos) << text;
}

TEST_F(TriNormalTest, WallFitUsesTheWallFanAndAllButTheLastExtraTriangle) {
  make_space();
  POINT* p = point3(0, 0, 0);
  POINT* a[3] = {point3(1, 0, 0), point3(0.5, 1, 0), point3(-1, 0, 0)};
  TRI* w0 = bare_tri(p, a[0], a[1]);
  TRI* w1 = bare_tri(p, a[1], a[2]);
  // Extra triangles: the first follows p with a point in the plane, the last with one far above it.
  TRI* e0 = bare_tri(p, point3(0, -1, 0), a[0]);
  TRI* e1 = bare_tri(p, point3(0, -1, 5), a[0]);
  TRI* wall[2] = {w0, w1};
  TRI* extra[2] = {e0, e1};
  double nor[3];
  const double z[3] = {0, 0, 1};
  plane_fit_normal3d_along_wall(nor, p, wall, 2, extra, 2);
  expect_vec(nor, z, 1e-12, "wall and first extra");
  EXPECT_TRUE(std::isinf(normal_at_point(p)[0]));
  // One extra triangle alone is not used; two wall points leave the fit to the wall triangle.
  plane_fit_normal3d_along_wall(nor, p, wall, 1, extra + 1, 1);
  expect_vec(nor, z, 1e-12, "too few points");
}

}  // namespace
