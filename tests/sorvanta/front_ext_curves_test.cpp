// Exterior curves and physical remnants on the boundary: which curves between boundary nodes go, which
// stay, what the boundary curves that remain receive, and the fatal stops of the boundary walks. The
// fixture is the box [-8, 8]^2 of unit cells, states of two doubles (x, tag): boundary curves carry the
// tags 50 (inside, negative side) and 7 (outside), physical curves 100 (left) and 200 (right).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "front_test_support.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

constexpr COMPONENT kOutside = 1;  // the exterior component, excluded
constexpr COMPONENT kMain = 2;

double tag_of(Locstate s) {
  return values(s)[1];
}

// Every state of c: (x of the point, ltag) on the left, (x, rtag) on the right.
void fill_curve_states(CURVE* c, double ltag, double rtag) {
  auto x = [](POINT* p) { return Coords(p)[0]; };
  fill_state(left_start_state(c), {x(c->start->posn), ltag});
  fill_state(right_start_state(c), {x(c->start->posn), rtag});
  for (BOND* b = c->first; b != c->last; b = b->next)
    fill_point_states(b->end, x(b->end), ltag, x(b->end), rtag);
  fill_state(left_end_state(c), {x(c->end->posn), ltag});
  fill_state(right_end_state(c), {x(c->end->posn), rtag});
}

bool has_curve(INTERFACE* intfc, CURVE* c) {
  for (CURVE** cc = intfc->curves; cc && *cc; ++cc)
    if (*cc == c) return true;
  return false;
}

POINT* pt(double x, double y) {
  double c[2] = {x, y};
  return Point(c);
}

int never_join(NODE*, CURVE*, CURVE*) {
  return NO;
}

class ExtCurveTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    build();
  }
  // A fresh start for the next case of a table.
  void restart() {
    FrontTest::SetUp();
    build();
  }
  void build() {
    old_ = front_interface(2, kState16);  // the step's old interface: left unmodified
    g_ = std::make_unique<front_test::StatedGridFront>(1.0);
    old_->modified = NO;
    intfc_ = g_->intfc;
    exterior_component(intfc_) = kOutside;
    exclude_comp(kOutside, intfc_);
    front().Redist.delete_point_adjacent_to_node = f_delete_point_adjacent_to_node;
    front().check_delete_redundant_node = never_join;  // the boundary curves stay apart unless a test asks
  }
  void TearDown() override {
    g_.reset();
    FrontTest::TearDown();
  }

  Front& front() { return g_->front; }

  // A node with the boundary flag.
  NODE* bnode(double x, double y, int type = FIXED_NODE) {
    NODE* n = node_at(x, y);
    set_is_bdry(n);
    node_type(n) = type;
    return n;
  }
  // The boundary curves ring[i] -> ring[i + 1] (closing the ring), inside (negative side) component
  // kMain, of wave type `wave`.
  std::vector<CURVE*> ring(const std::vector<NODE*>& nodes, int wave = DIRICHLET_BOUNDARY) {
    std::vector<CURVE*> sides;
    for (size_t i = 0; i < nodes.size(); ++i)
      sides.push_back(side(nodes[i], nodes[(i + 1) % nodes.size()], wave));
    return sides;
  }
  CURVE* side(NODE* a, NODE* b, int wave, COMPONENT inside = kMain, const Points& interior = {}) {
    CURVE* c = curve_through(a, b, interior, inside, kOutside);
    wave_type(c->hs) = wave;
    set_is_bdry(c);
    fill_curve_states(c, 50, 7);
    return c;
  }
  CURVE* phys(NODE* a, NODE* b, const Points& interior, COMPONENT neg, COMPONENT pos,
              int wave = FIRST_PHYSICS_WAVE_TYPE) {
    CURVE* c = curve_through(a, b, interior, neg, pos);
    wave_type(c->hs) = wave;
    fill_curve_states(c, 100, 200);
    return c;
  }
  NODE* A() { return corner(-8, -8); }
  NODE* B() { return corner(8, -8); }
  NODE* C() { return corner(8, 8); }
  NODE* D() { return corner(-8, 8); }
  NODE* corner(double x, double y) { return bnode(x, y); }

  // The box with P(-2, -8) and Q(2, -8) on its lower side, and the curve c from P to Q dipping below it:
  // c's left (towards the box) is kMain, the strip between c and PQ component 3.
  struct Bump {
    NODE *P, *Q;
    std::vector<CURVE*> sides;  // AP, PQ, QB, BC, CD, DA
    CURVE* pq;
    CURVE* c;
  };
  Bump bump(int pq_wave = DIRICHLET_BOUNDARY, int c_wave = FIRST_PHYSICS_WAVE_TYPE) {
    Bump b;
    NODE* a = A();
    b.P = bnode(-2, -8);
    b.Q = bnode(2, -8);
    b.sides = ring({a, b.P, b.Q, B(), C(), D()});
    b.pq = b.sides[1];
    wave_type(b.pq->hs) = pq_wave;
    negative_component(b.pq->hs) = 3;
    insert_point_in_bond(pt(0, -8), b.pq->first, b.pq);
    fill_curve_states(b.pq, 50, 7);
    b.c = phys(b.P, b.Q, {{-1, -9}, {1, -9}}, kMain, 3, c_wave);
    return b;
  }

  INTERFACE* old_ = nullptr;
  INTERFACE* intfc_ = nullptr;
  std::unique_ptr<front_test::StatedGridFront> g_;
};

// ----- deleting exterior curves ------------------------------------------------------------------

TEST_F(ExtCurveTest, AnExteriorCurveHandsItsSideToTheBoundaryUnlessASubdomainIsNearer) {
  struct Case {
    int pq_wave, da_wave;
    bool deleted, other_side_cleared;
  } cases[] = {
      {DIRICHLET_BOUNDARY, DIRICHLET_BOUNDARY, true, true},
      {NEUMANN_BOUNDARY, DIRICHLET_BOUNDARY, true, false},
      {DIRICHLET_BOUNDARY, SUBDOMAIN_BOUNDARY, true, true},  // the subdomain lies on the longer path
      {SUBDOMAIN_BOUNDARY, DIRICHLET_BOUNDARY, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.pq_wave * 100 + k.da_wave);
    restart();
    Bump b = bump(k.pq_wave);
    wave_type(b.sides[5]->hs) = k.da_wave;
    f_delete_exterior_curves(&front(), old_);
    EXPECT_EQ(has_curve(intfc_, b.c), !k.deleted);
    EXPECT_EQ(size_of_pointers(intfc_->curves), k.deleted ? 6 : 7);
    if (!k.deleted) {
      EXPECT_EQ(negative_component(b.pq->hs), 3);
      EXPECT_STATE_VALUES(left_start_state(b.pq), -2, 50);
      continue;
    }
    // PQ runs the way c does: c's left side, interpolated at the nearest points of c.
    EXPECT_EQ(negative_component(b.pq->hs), kMain);
    EXPECT_EQ(positive_component(b.pq->hs), kOutside);
    EXPECT_STATE_VALUES(left_start_state(b.pq), -2, 100);
    EXPECT_STATE_VALUES(left_state(b.pq->first->end), 0, 100);
    EXPECT_STATE_VALUES(left_end_state(b.pq), 2, 100);
    double rtag = k.other_side_cleared ? 0 : 7;
    EXPECT_EQ(tag_of(right_start_state(b.pq)), rtag);
    EXPECT_EQ(tag_of(right_state(b.pq->first->end)), rtag);
    EXPECT_EQ(tag_of(right_end_state(b.pq)), rtag);
    EXPECT_STATE_VALUES(left_start_state(b.sides[0]), -8, 50);  // the neighbours keep theirs
  }
}

TEST_F(ExtCurveTest, VectorWavesNeumannAndBoundaryCurvesAreNotCandidates) {
  struct Case {
    int wave;
    bool flagged, deleted;
  } cases[] = {
      {FIRST_PHYSICS_WAVE_TYPE, false, true},
      {FIRST_VECTOR_PHYSICS_WAVE_TYPE - 1, false, true},
      {FIRST_VECTOR_PHYSICS_WAVE_TYPE, false, false},
      {FIRST_VECTOR_PHYSICS_WAVE_TYPE + 1, false, false},
      {NEUMANN_BOUNDARY, false, false},
      {FIRST_PHYSICS_WAVE_TYPE, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.wave);
    restart();
    Bump b = bump(DIRICHLET_BOUNDARY, k.wave);
    if (k.flagged) set_is_bdry(b.c);
    f_delete_exterior_curves(&front(), old_);
    EXPECT_EQ(has_curve(intfc_, b.c), !k.deleted);
  }
}

TEST_F(ExtCurveTest, AOneBondChordIsExteriorWhileTheOldInterfaceIsUnmodified) {
  for (int modified : {NO, YES}) {
    SCOPED_TRACE(modified);
    restart();
    old_->modified = modified;
    // The chord c from P on the lower side to R on the left side cuts off the corner A, component 3.
    NODE *a = A(), *P = bnode(-2, -8), *R = bnode(-8, -2);
    std::vector<CURVE*> s = ring({a, P, B(), C(), D(), R});
    CURVE *ap = s[0], *ra = s[5];
    negative_component(ap->hs) = negative_component(ra->hs) = 3;
    CURVE* c = phys(P, R, {}, 3, kMain);
    f_delete_exterior_curves(&front(), old_);
    EXPECT_EQ(has_curve(intfc_, c), modified == YES);
    if (modified == YES) continue;
    // Both corner curves run against c and take its right side; the nearest point to A is the chord's
    // middle (-5, -5).
    for (CURVE* bc : {ap, ra}) EXPECT_EQ(negative_component(bc->hs), kMain);
    EXPECT_STATE_VALUES(left_start_state(ap), -5, 200);
    EXPECT_STATE_VALUES(left_end_state(ap), -2, 200);
    EXPECT_STATE_VALUES(left_start_state(ra), -8, 200);
    EXPECT_STATE_VALUES(left_end_state(ra), -5, 200);
  }
}

TEST_F(ExtCurveTest, ACurveAlongTheBoundaryIsExteriorWithinATenthOfAPercentOfACell) {
  for (double offset : {0.0005, 0.01}) {
    SCOPED_TRACE(offset);
    restart();
    old_->modified = YES;
    NODE *P = bnode(-2, -8), *Q = bnode(2, -8);
    std::vector<CURVE*> s = ring({A(), P, Q, B(), C(), D()});
    negative_component(s[1]->hs) = 3;
    CURVE* c = phys(P, Q, {{-1, -8 + offset}, {1, -8 + offset}}, kMain, 3);
    f_delete_exterior_curves(&front(), old_);
    EXPECT_EQ(has_curve(intfc_, c), offset > 0.001);
  }
}

TEST_F(ExtCurveTest, AClosedExteriorLoopGoesWithoutTransferAndItsNodeIsJoinedAway) {
  front().check_delete_redundant_node = NULL;
  NODE *a = A(), *P = bnode(-2, -8, NEUMANN_NODE);
  ring({a, P, B(), C(), D()});
  CURVE* c = phys(P, P, {{-3, -9}, {-1, -9}}, kMain, 3);
  f_delete_exterior_curves(&front(), old_);
  EXPECT_FALSE(has_curve(intfc_, c));
  EXPECT_EQ(P->interface, nullptr);
  ASSERT_EQ(size_of_pointers(intfc_->curves), 4);
  ASSERT_NE(a->out_curves, nullptr);
  CURVE* bottom = a->out_curves[0];
  EXPECT_EQ(negative_component(bottom->hs), kMain);
  EXPECT_STATE_VALUES(left_start_state(bottom), -8, 50);
  EXPECT_STATE_VALUES(left_end_state(bottom), 8, 50);
  EXPECT_EQ(bottom->num_points, 3);
}

// ----- physical remnants -------------------------------------------------------------------------

TEST_F(ExtCurveTest, ARemnantGoesWhenShorterThanACellAndItsBoundaryPathIsShort) {
  struct Case {
    const char* name;
    double height;    // of c's middle point above the lower side
    double pq_bulge;  // depth of PQ's middle point below the side, 0 for none
    int wave, q_type;
    int result;
    bool deleted;
  } cases[] = {
      {"short remnant", 0.2, 0, FIRST_PHYSICS_WAVE_TYPE, NEUMANN_NODE, YES, true},
      {"wave 120 is examined", 0.2, 0, FIRST_VECTOR_PHYSICS_WAVE_TYPE, NEUMANN_NODE, YES, true},
      {"wave 121 is not", 0.2, 0, FIRST_VECTOR_PHYSICS_WAVE_TYPE + 1, NEUMANN_NODE, YES, false},
      {"longer than a cell", 0.8, 0, FIRST_PHYSICS_WAVE_TYPE, NEUMANN_NODE, YES, false},
      {"path beyond twice the length", 0.2, 1.0, FIRST_PHYSICS_WAVE_TYPE, NEUMANN_NODE, YES, false},
      {"not between Neumann nodes", 0.2, 0, FIRST_PHYSICS_WAVE_TYPE, FIXED_NODE, YES, false},
      {"no boundary path", 0.2, 0, FIRST_PHYSICS_WAVE_TYPE, NEUMANN_NODE, NO, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    restart();
    front().check_delete_redundant_node = NULL;
    NODE *P = bnode(-0.3, -8, NEUMANN_NODE), *Q = bnode(0.3, -8, k.q_type);
    std::vector<NODE*> nodes = {A(), P, Q, B(), C(), D()};
    std::vector<CURVE*> s = ring(nodes, NEUMANN_BOUNDARY);
    negative_component(s[1]->hs) = 3;
    if (k.pq_bulge > 0) insert_point_in_bond(pt(0, -8 - k.pq_bulge), s[1]->first, s[1]);
    COMPONENT neg = (k.result == NO) ? 5 : kMain, pos = (k.result == NO) ? 6 : 3;
    CURVE* c = phys(P, Q, {{0, -8 + k.height}}, neg, pos, k.wave);
    testing::internal::CaptureStdout();
    EXPECT_EQ(f_delete_phys_remn_on_bdry(&front()), k.result);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(has_curve(intfc_, c), !k.deleted);
    EXPECT_EQ(size_of_pointers(intfc_->curves), k.deleted ? 4 : 7);  // P and Q joined away
    EXPECT_EQ(out.find("WARNING shortest_connecting_bdry_like_path() failed") != std::string::npos,
              k.result == NO);
  }
}

// ----- boundary paths ----------------------------------------------------------------------------

TEST_F(ExtCurveTest, AFaceWalkThatNeverMeetsItsCurveAgainEndsWithAWarning) {
  struct Case {
    COMPONENT neg, pos;
    const char* warning;
  } cases[] = {
      {7, kMain, "WARNING in is_loop_of_bdry_like_curves(), the walk does not come back"},
      {5, 6, "adjacent_curve() returns NULL\nPosssible inconsistent components"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.warning);
    restart();
    NODE* P = bnode(-2, -8);
    ring({A(), P, B(), C(), D()});
    CURVE* c = phys(P, node_at(0, 0), {}, k.neg, k.pos);
    CURVE* cb = c;
    int cb_orient, all2, sub2, all1, sub1;
    double len2, len1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(shortest_connecting_bdry_like_path(c, POSITIVE_ORIENTATION, &cb, &cb_orient, &all2, &sub2,
                                                 &len2, &all1, &sub1, &len1),
              NO);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(cb, nullptr);
    EXPECT_NE(out.find(k.warning), std::string::npos) << out;
    EXPECT_NE(out.find("WARNING shortest_connecting_bdry_like_path() failed"), std::string::npos);
  }
}

TEST_F(ExtCurveTest, TheShorterBoundaryPathGivesTheFirstCurveAndBothLengths) {
  Bump b = bump();
  wave_type(b.sides[4]->hs) = SUBDOMAIN_BOUNDARY;
  CURVE* cb = NULL;
  int cb_orient, all2, sub2, all1, sub1;
  double len2, len1;
  ASSERT_EQ(shortest_connecting_bdry_like_path(b.c, POSITIVE_ORIENTATION, &cb, &cb_orient, &all2, &sub2,
                                               &len2, &all1, &sub1, &len1),
            YES);
  EXPECT_EQ(cb, b.pq);
  EXPECT_EQ(cb_orient, POSITIVE_ORIENTATION);
  EXPECT_DOUBLE_EQ(len2, 4);
  EXPECT_DOUBLE_EQ(len1, 60);
  EXPECT_EQ(all2, YES);
  EXPECT_EQ(all1, YES);
  EXPECT_EQ(sub2, NO);
  EXPECT_EQ(sub1, YES);
  // A physical curve on the shorter path: no connecting curve.
  wave_type(b.pq->hs) = FIRST_PHYSICS_WAVE_TYPE;
  Boundary(b.pq) = 0;
  ASSERT_EQ(shortest_connecting_bdry_like_path(b.c, POSITIVE_ORIENTATION, &cb, &cb_orient, &all2, &sub2,
                                               &len2, &all1, &sub1, &len1),
            YES);
  EXPECT_EQ(all2, NO);
  EXPECT_EQ(cb, nullptr);  // the longer path is not taken
}

TEST_F(ExtCurveTest, TheStateShiftStopsWithAWarningWhereTheBoundaryEnds) {
  NODE *P = bnode(-2, -8), *Q = bnode(2, -8), *M = bnode(0, -8);
  CURVE* pm = side(P, M, DIRICHLET_BOUNDARY);
  CURVE* c = phys(P, Q, {{0, -9}}, kMain, 3);
  testing::internal::CaptureStdout();
  shift_c_states_to_bdry_curves(c, pm, &front());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING in shift_c_states_to_bdry_curves(), next_boundary() failed  cp"),
            std::string::npos);
  EXPECT_STATE_VALUES(left_start_state(pm), -2, 100);  // the first curve got its states
}

TEST_F(ExtCurveTest, NearestBoundaryPointsComeFromBoundaryLikeBondsOnly) {
  NODE *P = bnode(0, 0), *Q = bnode(4, 0), *R = bnode(4, 4);
  CURVE* pq = side(P, Q, DIRICHLET_BOUNDARY);
  CURVE* qr = curve_through(Q, R, {}, 2, 3);
  wave_type(qr->hs) = NEUMANN_BOUNDARY;                            // boundary-like without the flag
  CURVE* far = phys(node_at(4.6, -1), node_at(4.6, 3), {}, 2, 3);  // nearer to (4.5, 2), but physical
  struct Case {
    double x, y, nx, ny;
    CURVE* curve;
  } cases[] = {
      {1, -1, 1, 0, pq},      // a foot on the lower bond
      {4.5, 2, 4, 2, qr},     // a foot on the Neumann curve
      {4.2, -0.1, 4, 0, qr},  // the shared vertex: the bond whose line lies farther
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.x);
    double nx, ny, t;
    BOND* b;
    CURVE* c;
    nearest_bdry_like_point(intfc_->curves, k.x, k.y, &nx, &ny, &t, &b, &c);
    EXPECT_EQ(c, k.curve);
    EXPECT_DOUBLE_EQ(nx, k.nx);
    EXPECT_DOUBLE_EQ(ny, k.ny);
  }
  CURVE* none[] = {far, NULL};
  double nx, ny, t;
  BOND* b = pq->first;
  CURVE* c = pq;
  nearest_bdry_like_point(none, 0, 0, &nx, &ny, &t, &b, &c);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(c, nullptr);
}

// ----- the outside test --------------------------------------------------------------------------

TEST_F(ExtCurveTest, AOneBondCurveOnASideIsOutsideOnlyWhereTheSideHasATolerance) {
  struct Case {
    int side_type;
    double y;
    int outside;
  } cases[] = {
      {MIXED_TYPE_BOUNDARY, -8, YES},       {DIRICHLET_BOUNDARY, -8 + 5e-5, YES},
      {MIXED_TYPE_BOUNDARY, -8 + 2e-4, NO}, {SUBDOMAIN_BOUNDARY, -8, NO},
      {REFLECTION_BOUNDARY, -8, NO},        {OPEN_BOUNDARY, -8, NO},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.side_type * 1000 + k.y);
    intfc_->rect_bdry_type[1][0] = k.side_type;
    CURVE* c = phys(node_at(-2, k.y), node_at(2, k.y), {}, 2, 3);
    EXPECT_EQ(all_pts_on_c_are_ext_to_rect(c, &g_->grid), k.outside);
  }
  CURVE* out = phys(node_at(-2, -8), node_at(2, -8), {{0, -9}}, 2, 3);
  EXPECT_EQ(all_pts_on_c_are_ext_to_rect(out, &g_->grid), YES);
  CURVE* in = phys(node_at(-2, -8), node_at(2, -8), {{-1, -9}, {0, -7}}, 2, 3);
  EXPECT_EQ(all_pts_on_c_are_ext_to_rect(in, &g_->grid), NO);
}

// ----- replacing a physical curve by a boundary curve ---------------------------------------------

TEST_F(ExtCurveTest, TheBoundaryCurveTakesThePairedSideOfThePhysicalCurve) {
  struct Case {
    bool same_start;
    int physical_side;
    COMPONENT comp;         // what the physical side receives
    double start_x, end_x;  // x of the states it receives at its start and end
    double tag;             // 100: cp's left states, 200: its right states
  } cases[] = {
      {true, NEGATIVE_SIDE, 4, -2, 2, 100},
      {true, POSITIVE_SIDE, 5, -2, 2, 200},
      {false, NEGATIVE_SIDE, 5, 2, -2, 200},
      {false, POSITIVE_SIDE, 4, 2, -2, 100},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.same_start * 10 + k.physical_side);
    restart();
    NODE *P = bnode(-2, -8), *Q = bnode(2, -8);
    CURVE* cb = k.same_start ? side(P, Q, DIRICHLET_BOUNDARY) : side(Q, P, DIRICHLET_BOUNDARY);
    if (k.physical_side == POSITIVE_SIDE) {
      negative_component(cb->hs) = kOutside;
      positive_component(cb->hs) = 3;
    }
    CURVE* cp = phys(P, Q, {}, 4, 5);
    interpolate_intfc_states(intfc_) = YES;
    replace_cphys_by_cbdry(cp, cb, &front());
    EXPECT_FALSE(has_curve(intfc_, cp));
    EXPECT_EQ(interpolate_intfc_states(intfc_), YES);
    bool neg = k.physical_side == NEGATIVE_SIDE;
    EXPECT_EQ(neg ? negative_component(cb->hs) : positive_component(cb->hs), k.comp);
    EXPECT_STATE_VALUES(neg ? left_start_state(cb) : right_start_state(cb), k.start_x, k.tag);
    EXPECT_STATE_VALUES(neg ? left_end_state(cb) : right_end_state(cb), k.end_x, k.tag);
  }
}

TEST_F(ExtCurveTest, InteriorPointsAreProjectedOntoTheBoundaryCurveWhileTheyAdvance) {
  struct Case {
    const char* name;
    double qx;         // Q's x: 2, or just beside P for a boundary curve shorter than 2^-10
    bool against;      // cp runs from Q to P
    Points cp_points;  // from cp's start
    std::vector<double> projected;
  } cases[] = {
      {"advancing", 2, false, {{-1, -9}, {0.5, -9.5}, {1, -9}}, {-1, 0.5, 1}},
      {"beyond the end", 2, false, {{-1, -9}, {3, -9}, {1.5, -9}}, {-1}},
      {"turning back", 2, false, {{-1, -9}, {1, -9}, {0, -9}}, {}},
      {"running against", 2, true, {{1, -9}, {-1, -9}}, {}},
      {"too short", 0.0005 - 2, false, {{-1.9998, -8.1}}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    restart();
    NODE *P = bnode(-2, -8), *Q = bnode(k.qx, -8);
    CURVE* cb = side(P, Q, DIRICHLET_BOUNDARY, 3, {{(k.qx - 2) / 2, -8}});
    CURVE* cp = k.against ? phys(Q, P, k.cp_points, 4, 5) : phys(P, Q, k.cp_points, 4, 5);
    replace_cphys_by_cbdry(cp, cb, &front());
    EXPECT_FALSE(has_curve(intfc_, cp));
    ASSERT_EQ(cb->num_points, (int)k.projected.size() + 2);
    BOND* b = cb->first;
    for (double x : k.projected) {
      EXPECT_DOUBLE_EQ(Coords(b->end)[0], x);
      EXPECT_DOUBLE_EQ(Coords(b->end)[1], -8);
      EXPECT_EQ(tag_of(left_state(b->end)), 100);  // cp's left side, point by point
      b = b->next;
    }
  }
}

TEST_F(ExtCurveTest, ASubdomainBoundaryIsNeverReplaced) {
  NODE *P = bnode(-2, -8), *Q = bnode(2, -8);
  CURVE* cb = side(P, Q, SUBDOMAIN_BOUNDARY, 3, {{0, -8}});
  CURVE* cp = phys(P, Q, {{0, -9}}, 4, 5);
  replace_cphys_by_cbdry(cp, cb, &front());
  EXPECT_TRUE(has_curve(intfc_, cp));
  EXPECT_EQ(cb->num_points, 3);
  EXPECT_EQ(negative_component(cb->hs), 3);
}

// ----- correcting after redistribution ------------------------------------------------------------

TEST_F(ExtCurveTest, AnExteriorCurveIsReplacedByTheBoundaryCurveJoiningItsNodes) {
  struct Case {
    int pq_wave, c_wave, result;
    bool replaced;
    const char* message;
  } cases[] = {
      {DIRICHLET_BOUNDARY, FIRST_PHYSICS_WAVE_TYPE, YES, true, ""},
      {NEUMANN_BOUNDARY, FIRST_PHYSICS_WAVE_TYPE, YES, true, ""},
      {NEUMANN_BOUNDARY, FIRST_VECTOR_PHYSICS_WAVE_TYPE, NO, false,
       "WARNING in correct_exterior_curve(), Boundary reflection needed "},
      {SUBDOMAIN_BOUNDARY, FIRST_PHYSICS_WAVE_TYPE, YES, false, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.pq_wave * 1000 + k.c_wave);
    restart();
    Bump b = bump(k.pq_wave, k.c_wave);
    testing::internal::CaptureStdout();
    EXPECT_EQ(correct_for_exterior_curves(&front()), k.result);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(k.message), std::string::npos) << out;
    EXPECT_EQ(has_curve(intfc_, b.c), !k.replaced);
    if (!k.replaced) continue;
    EXPECT_EQ(negative_component(b.pq->hs), kMain);
    ASSERT_EQ(b.pq->num_points, 4);  // c's two points projected
    EXPECT_DOUBLE_EQ(Coords(b.pq->first->end)[0], -1);
    EXPECT_DOUBLE_EQ(Coords(b.pq->last->start)[0], 1);
    EXPECT_STATE_VALUES(left_start_state(b.pq), -2, 100);
    EXPECT_STATE_VALUES(left_end_state(b.pq), 2, 100);
  }
}

TEST_F(ExtCurveTest, ACornerCorrectionSucceedsAndTheScanGoesOn) {
  // c runs outside round the corner B from P on the lower side to R on the right side; a second exterior
  // curve dips below the lower side further left.
  NODE *P0 = bnode(-6, -8), *Q0 = bnode(-4, -8), *P = bnode(6, -8), *R = bnode(8, -6);
  std::vector<CURVE*> s = ring({A(), P0, Q0, P, B(), R, C(), D()});
  CURVE *pb = s[3], *br = s[4], *p0q0 = s[1];
  negative_component(pb->hs) = negative_component(br->hs) = negative_component(p0q0->hs) = 3;
  insert_point_in_bond(pt(7, -8), pb->first, pb);
  fill_curve_states(pb, 50, 7);
  CURVE* c = phys(P, R, {{9, -9}}, kMain, 3);
  fill_state(left_end_state(c), {4, 100});
  CURVE* c0 = phys(P0, Q0, {{-5, -9}}, kMain, 3);
  ASSERT_EQ(correct_for_exterior_curves(&front()), YES);
  EXPECT_FALSE(has_curve(intfc_, c));
  EXPECT_FALSE(has_curve(intfc_, c0));
  EXPECT_EQ(negative_component(pb->hs), kMain);
  EXPECT_EQ(negative_component(br->hs), kMain);
  EXPECT_EQ(pb->num_points, 2);
  EXPECT_STATE_VALUES(left_start_state(pb), 6, 100);  // c's start state
  EXPECT_STATE_VALUES(left_end_state(pb), 5, 100);    // the corner: the mean of c's two end states
  EXPECT_STATE_VALUES(left_start_state(br), 5, 100);
  EXPECT_STATE_VALUES(left_end_state(br), 4, 100);  // c's end state
  EXPECT_EQ(negative_component(p0q0->hs), kMain);
}

TEST_F(ExtCurveTest, ACorrectionWithoutABoundaryToTakeTheCurveFails) {
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"sides apart", "do not share a common boundary curve or a corner node"},
      {"no boundary curve",
       "ERROR in correct_for_exterior_curves(), Unable to identify boundary curve bc or "
       "cornernode nc at curve"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    restart();
    NODE *L = bnode(-8, 0), *R = bnode(8, 0);
    if (std::string(k.name) == "sides apart")
      ring({A(), B(), R, C(), D(), L});
    else
      ring({A(), B(), C(), D()});
    // Straight across the box: its ends share a coordinate, which makes it exterior wherever it lies.
    CURVE* c = phys(L, R, {}, kMain, 3);
    testing::internal::CaptureStdout();
    EXPECT_EQ(correct_for_exterior_curves(&front()), NO);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(k.message), std::string::npos) << out;
    EXPECT_TRUE(has_curve(intfc_, c));
  }
}

TEST_F(ExtCurveTest, NothingIsOutsideABufferedSide) {
  Bump b = bump();
  g_->grid.lbuf[1] = 3;
  EXPECT_EQ(correct_for_exterior_curves(&front()), YES);
  EXPECT_TRUE(has_curve(intfc_, b.c));
  g_->grid.lbuf[1] = 0;
  EXPECT_EQ(correct_for_exterior_curves(&front()), YES);
  EXPECT_FALSE(has_curve(intfc_, b.c));
}

// ----- small queries -----------------------------------------------------------------------------

TEST_F(ExtCurveTest, ThePhysicalSideOfABoundaryCurveFacesAwayFromTheExcludedComponent) {
  CURVE* flagged = side(bnode(0, 0), bnode(1, 0), DIRICHLET_BOUNDARY, kOutside);
  positive_component(flagged->hs) = kMain;
  EXPECT_EQ(physical_side_of_bdry_curve(flagged), POSITIVE_SIDE);
  negative_component(flagged->hs) = kMain;
  EXPECT_EQ(physical_side_of_bdry_curve(flagged), NEGATIVE_SIDE);
  exclude_comp(9, intfc_);
  CURVE* wall = curve_through(node_at(0, 1), node_at(1, 1), {}, 9, kMain);
  wave_type(wall->hs) = NEUMANN_BOUNDARY;
  EXPECT_EQ(physical_side_of_bdry_curve(wall), POSITIVE_SIDE);
  negative_component(wall->hs) = kMain;
  positive_component(wall->hs) = 9;
  EXPECT_EQ(physical_side_of_bdry_curve(wall), NEGATIVE_SIDE);
}

TEST_F(ExtCurveTest, APhysicalOrUnboundedCurveHasNoPhysicalSide) {
  CURVE* c = phys(node_at(0, 0), node_at(1, 0), {}, kMain, 3);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        physical_side_of_bdry_curve(c);
      },
      testing::ExitedWithCode(255), "ERROR in physical_side_of_bdry_curve\\(\\), non bdry curve");
  wave_type(c->hs) = NEUMANN_BOUNDARY;
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        physical_side_of_bdry_curve(c);
      },
      testing::ExitedWithCode(255),
      "ERROR in physical_side_of_bdry_curve\\(\\), interior boundary not bounded by an excluded component");
}

TEST_F(ExtCurveTest, ACurveIsFoundInEitherSlotOfAnyCross) {
  CURVE* a = phys(node_at(0, 0), node_at(1, 0), {}, 2, 3);
  CURVE* b = phys(node_at(0, 1), node_at(1, 1), {}, 2, 3);
  CURVE* other = phys(node_at(0, 2), node_at(1, 2), {}, 2, 3);
  CROSS head{}, next{};
  head.next = &next;
  head.c1 = head.c2 = other;
  next.c1 = other;
  next.c2 = b;
  EXPECT_EQ(is_curve_in_cross_list(&head, b), YES);
  EXPECT_EQ(is_curve_in_cross_list(&head, other), YES);
  EXPECT_EQ(is_curve_in_cross_list(&head, a), NO);
  EXPECT_EQ(is_curve_in_cross_list(NULL, a), NO);
}

// ----- fatal stops of the boundary walks ----------------------------------------------------------

TEST_F(ExtCurveTest, AStateShiftThatNeverReachesTheCurvesEndIsFatal) {
  NODE* P = bnode(-2, -8);
  std::vector<CURVE*> s = ring({A(), P, B(), C(), D()});
  CURVE* c = phys(P, node_at(0, -9), {}, kMain, 3);  // its end lies off the boundary
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        shift_c_states_to_bdry_curves(c, s[1], &front());
      },
      testing::ExitedWithCode(255),
      "ERROR in shift_c_states_to_bdry_curves\\(\\), Possible infinite loop flagged\n\t\tTerminating run");
}

TEST_F(ExtCurveTest, ABoundaryPathTestThatCannotCloseIsFatal) {
  // A curve near the lower side whose nodes are on no boundary: the walk goes round the box forever.
  ring({A(), B(), C(), D()});
  CURVE* round = phys(node_at(-2, -7.9995), node_at(2, -7.9995), {{0, -7.9995}}, kMain, 3);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        c_parallel_to_bdry_like_curves(round, 1, 1);
      },
      testing::ExitedWithCode(255),
      "ERROR in nodes_of_c_on_same_bdry_like_path\\(\\), Possible infinite loop found\n\t\tTerminating run");
  // A boundary curve that ends nowhere: no boundary continues it.
  NODE *M = bnode(10, 10), *N = bnode(14, 10);
  side(M, N, NEUMANN_BOUNDARY);
  CURVE* open = phys(M, node_at(14, 10.0002), {{12, 10.0002}}, kMain, 3);
  EXPECT_EXIT(
      {
        sorvanta_test::stdout_to_stderr();
        binary_output = NO;  // the prints stay text the expectation can read
        c_parallel_to_bdry_like_curves(open, 1, 1);
      },
      testing::ExitedWithCode(255),
      "curve c(.|\n)*bc, bc_orient = (.|\n)*ERROR in nodes_of_c_on_same_bdry_like_path\\(\\), "
      "next_boundary\\(\\) "
      "failed");
}

}  // namespace
