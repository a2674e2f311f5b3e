// Untracking of a one-dimensional point, a two-dimensional curve and a three-dimensional surface: the
// components on both sides become the new one, the hypersurface and what only it held go away.
#include <set>
#include <vector>

#include "front_test_support.h"

namespace {

class FrontUntrackTest : public FrontTest {
 protected:
  // GoogleTest builds a new fixture for each test, so hooks and interface pointers put into front
  // by one test don't reach the next.
  Front front = front_test::zero_front();
};

TEST_F(FrontUntrackTest, AnUntrackedPointHandsTheNewComponentToItsNeighbours) {
  INTERFACE* intfc = front_interface(1, kState16);
  front.interf = intfc;
  POINT* p[3];
  for (int i = 0; i < 3; ++i) {
    double x = i + 1;
    // Neighbouring points share a component: the pairs are 1|2, 2|3 and 3|4 at x = 1, 2, 3.
    // Removing the middle one with new component 7 must therefore leave 1|7 and 7|4, with the
    // outer components 1 and 4 untouched.
    p[i] = make_point(&x, i + 1, i + 2);
  }
  ASSERT_EQ(intfc->num_points, 3);
  EXPECT_EQ(f_untrack_point(p[1], 7, &front), YES);
  EXPECT_EQ(intfc->num_points, 2);
  EXPECT_EQ(positive_component(p[0]->hs), 7);
  EXPECT_EQ(negative_component(p[0]->hs), 1);
  EXPECT_EQ(negative_component(p[2]->hs), 7);
  EXPECT_EQ(positive_component(p[2]->hs), 4);
  EXPECT_EQ(f_untrack_point(p[0], 8, &front), YES);  // no point before it
  // The first point stood at 1|7. With it gone, the side of the last point that faced it changes
  // from 7 to 8, and component 1 has no point left to carry it.
  EXPECT_EQ(negative_component(p[2]->hs), 8);
  EXPECT_EQ(intfc->num_points, 1);
}

TEST_F(FrontUntrackTest, AnInterfaceWithoutPointsUntracksNothing) {
  front.interf = front_interface(1, kState16);
  double x = 0;
  // This point is created without make_point, so the interface's point list stays empty and the
  // call takes its early exit with NO.
  POINT* p = Point(&x);
  testing::internal::CaptureStdout();
  EXPECT_EQ(f_untrack_point(p, 7, &front), NO);
  EXPECT_NE(
      testing::internal::GetCapturedStdout().find("WARNING in f_untrack_point(), intfc->points is NULL"),
      std::string::npos);
}

NODE* node3(double x, double y, double z) {
  double c[3] = {x, y, z};
  return make_node(Point(c));
}

// The surfaces are 1|2 and 2|3, with component 2 between them. Untracking the first as 9 turns the
// second into 9|3. The curve bounding both survives because the kept surface still needs it, while
// the curve bounding only the removed surface goes, along with its two end nodes.
TEST_F(FrontUntrackTest, AnUntrackedSurfaceLeavesTheSharedCurveAndDeletesItsOwn) {
  INTERFACE* intfc = front_interface(3, 0);
  front.interf = intfc;
  NODE* a = node3(0, 0, 0);
  NODE* b = node3(1, 0, 0);
  CURVE* shared = make_curve(0, 0, a, b);
  NODE* c = node3(0, 1, 0);
  NODE* d = node3(1, 1, 0);
  CURVE* own = make_curve(0, 0, c, d);
  SURFACE* gone = make_surface(1, 2, NULL, NULL);
  SURFACE* kept = make_surface(2, 3, NULL, NULL);
  install_curve_in_surface_bdry(gone, shared, POSITIVE_ORIENTATION);
  install_curve_in_surface_bdry(gone, own, NEGATIVE_ORIENTATION);
  install_curve_in_surface_bdry(kept, shared, NEGATIVE_ORIENTATION);
  EXPECT_EQ(f_untrack_surface(gone, 9, &front), YES);
  ASSERT_EQ(size_of_pointers(intfc->surfaces), 1);
  EXPECT_EQ(intfc->surfaces[0], kept);
  EXPECT_EQ(negative_component(kept->hs), 9);
  EXPECT_EQ(positive_component(kept->hs), 3);
  ASSERT_EQ(size_of_pointers(intfc->curves), 1);
  EXPECT_EQ(intfc->curves[0], shared);
  EXPECT_EQ(size_of_pointers(intfc->nodes), 2);
  // Removal of a node is recognised by its cleared interface pointer, so the test reads the node
  // after the deletion and depends on its storage still being readable then.
  EXPECT_EQ(c->interface, nullptr);
  EXPECT_EQ(d->interface, nullptr);
  // The old components on both sides and the new one must all count as one region afterwards,
  // whichever pair is asked about.
  EXPECT_TRUE(equivalent_comps(1, 2, intfc));
  EXPECT_TRUE(equivalent_comps(1, 9, intfc));
  EXPECT_TRUE(equivalent_comps(2, 9, intfc));
}

// Two triangles sharing the curve B-C: A(0, 0), B(4, 0), C(0, 4) around component 1 and B, D(4, 4), C
// around component 2, both in component 3. Every curve has its triangle on its left.
struct TwoTriangles {
  NODE *a, *b, *c, *d;
  // The triangle A-B-C is walked along ab, bc, ca. The other one is walked along bd, dc and then
  // bc backwards, since bc runs from B to C and has component 2 on its right.
  CURVE *ab, *bc, *ca, *bd, *dc;
};

TwoTriangles two_triangles() {
  TwoTriangles t;
  t.a = node_at(0, 0);
  t.b = node_at(4, 0);
  t.c = node_at(0, 4);
  t.d = node_at(4, 4);
  // The first two arguments are the negative and the positive component. The negative one lies to
  // the left of the curve's direction, so 1|3 puts the triangle's inside on the left and the
  // surroundings on the right.
  t.ab = make_curve(1, 3, t.a, t.b);
  t.bc = make_curve(1, 2, t.b, t.c);
  t.ca = make_curve(1, 3, t.c, t.a);
  t.bd = make_curve(2, 3, t.b, t.d);
  t.dc = make_curve(2, 3, t.d, t.c);
  return t;
}

std::set<COMPONENT> components_of_curves(INTERFACE* intfc) {
  std::set<COMPONENT> comps;
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    comps.insert(negative_component((*c)->hs));
    comps.insert(positive_component((*c)->hs));
  }
  return comps;
}

const UNTRACK_FLAG kNoStatesSet = {NO, NO};

TEST_F(FrontUntrackTest, AnUntrackedCurveMergesItsSidesAndItsNodesJoinTheirCurves) {
  // The orientation only says from which end the curve is described, so both values must give the
  // same components, joins and equivalences.
  for (int orient : {POSITIVE_ORIENTATION, NEGATIVE_ORIENTATION}) {
    SCOPED_TRACE(orient);
    INTERFACE* intfc = front_interface(2, kState16);
    front.interf = intfc;
    TwoTriangles t = two_triangles();
    NODE* hole = node_at(1, 1);  // an island of component 6 inside component 1, off both loops
    // The closed curve runs counter-clockwise, with 6 on its left and 1 on its right. It shares no
    // node with the triangles, so following curves from B or C can't reach it, yet its outer side
    // must still change from 1 to 5.
    CURVE* island = curve_through(hole, hole, {{1.5, 1}, {1.5, 1.5}}, 6, 1);
    O_CURVE oc = {t.bc, orient, NULL, NULL};
    EXPECT_EQ(f_untrack_curve(&oc, NULL, 5, 0.1, &front, NULL, NULL, kNoStatesSet), YES);
    // B and C only joined two curves each: both went, leaving two curves between A and D.
    EXPECT_EQ(t.b->interface, nullptr);
    EXPECT_EQ(t.c->interface, nullptr);
    // The three curves are the two joined ones and the island; the three nodes are A, D and the
    // island's own node.
    ASSERT_EQ(size_of_pointers(intfc->curves), 3);
    EXPECT_EQ(size_of_pointers(intfc->nodes), 3);
    for (CURVE** c = intfc->curves; c && *c; ++c) {
      if (*c == island) continue;
      EXPECT_EQ(negative_component((*c)->hs), 5);
      EXPECT_EQ(positive_component((*c)->hs), 3);
    }
    EXPECT_EQ(positive_component(island->hs), 5);
    EXPECT_EQ(components_of_curves(intfc), (std::set<COMPONENT>{3, 5, 6}));
    EXPECT_TRUE(equivalent_comps(1, 2, intfc));
    EXPECT_TRUE(equivalent_comps(1, 5, intfc));
    EXPECT_TRUE(equivalent_comps(2, 5, intfc));
    // Component 3 lies outside both triangles and borders neither side of the untracked curve, so
    // it must not be merged with the new component.
    EXPECT_FALSE(equivalent_comps(3, 5, intfc));
    EXPECT_EQ(interpolate_intfc_states(intfc), NO);  // restored
  }
}

TEST_F(FrontUntrackTest, ACurveWithOneComponentOnBothSidesRenamesNoLoop) {
  INTERFACE* intfc = front_interface(2, kState16);
  front.interf = intfc;
  TwoTriangles t = two_triangles();
  negative_component(t.bc->hs) = 2;  // both sides component 2; triangle A-B-C keeps 1 elsewhere
  O_CURVE oc = {t.bc, POSITIVE_ORIENTATION, NULL, NULL};
  testing::internal::CaptureStdout();  // the joins at B and C warn of their differing components
  EXPECT_EQ(f_untrack_curve(&oc, NULL, 5, 0.1, &front, NULL, NULL, kNoStatesSet), YES);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(size_of_pointers(intfc->curves), 2);  // still deleted, and B and C with it
  EXPECT_EQ(t.b->interface, nullptr);
  // Component 2 has become 5, while 1 is still present because it was on neither side of the
  // removed curve. The two remaining curves carry 1 and 5 between them, which is why 1 and 5 must
  // not be equivalent either.
  EXPECT_EQ(components_of_curves(intfc), (std::set<COMPONENT>{1, 3, 5}));
  EXPECT_FALSE(equivalent_comps(1, 5, intfc));
}

TEST_F(FrontUntrackTest, TheProblemForgetsTheUntrackedCurve) {
  INTERFACE* intfc = front_interface(2, kState16);
  front.interf = intfc;
  TwoTriangles t = two_triangles();
  RPROBLEM* rp = NULL;
  raise_rproblem(&rp, {t.b, t.c}, intfc, NULL);
  ASSERT_NE(rp, nullptr);
  // At B, ab is entered with negative orientation because it ends there, and bc with positive
  // because it starts there. This family holds bc behind another curve and the boundary family
  // starts with bc alone, so removal is tried both for a last entry and for a sole one.
  init_cfamily(&rp->angle_ordered_curves, t.ab, NEGATIVE_ORIENTATION);
  O_CURVE* oc1 = NULL;
  init_o_curve(&oc1, t.bc, POSITIVE_ORIENTATION);
  add_oc_curve_to_family(oc1, &rp->angle_ordered_curves);
  init_cfamily(&rp->boundary_curves, t.bc, POSITIVE_ORIENTATION);
  O_CURVE oc = {t.bc, POSITIVE_ORIENTATION, NULL, NULL};
  f_untrack_curve(&oc, NULL, 5, 0.1, &front, NULL, rp, kNoStatesSet);
  // A family may have become null once its sole curve is gone, so that is checked first. The walk
  // stops at the last entry as well as at a null link, which also ends it if the list is closed
  // into a ring.
  for (O_CURVE_FAMILY* f : {rp->angle_ordered_curves, rp->boundary_curves})
    for (O_CURVE* e = f ? f->first : NULL; e != NULL; e = (e == f->last) ? NULL : e->next)
      EXPECT_NE(e->curve, t.bc);
  free_rp_list(&rp);
}

TEST_F(FrontUntrackTest, AFlowSpecifiedSideIsMadeActiveWithAWarning) {
  struct Case {
    std::vector<COMPONENT> skipped;
    // A warning is expected only when exactly one side is flow specified: that side is then made
    // active. With both or neither marked, the two sides already agree and nothing is reported.
    int warned;  // component named in the warning, 0 for none
  } const cases[] = {{{2}, 2}, {{1}, 1}, {{1, 2}, 0}, {{}, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.warned);
    INTERFACE* intfc = front_interface(2, kState16);
    front.interf = intfc;
    TwoTriangles t = two_triangles();
    for (COMPONENT comp : k.skipped) SetSkipComponentRegion(comp);
    O_CURVE oc = {t.bc, POSITIVE_ORIENTATION, NULL, NULL};
    testing::internal::CaptureStdout();
    f_untrack_curve(&oc, NULL, 5, 0.1, &front, NULL, NULL, kNoStatesSet);
    std::string out = testing::internal::GetCapturedStdout();
    bool warned = out.find("WARNING in f_untrack_curve(), COMPONENT") != std::string::npos;
    EXPECT_EQ(warned, k.warned != 0);
    if (k.warned != 0) {
      EXPECT_NE(out.find("COMPONENT " + std::to_string(k.warned) + " set to active.\n"), std::string::npos);
      EXPECT_EQ(ComponentIsFlowSpecified(k.warned, &front), NO);
    }
    // The marks are set without reference to an interface, so building a new one for the next case
    // is not enough to drop them. This must run at the end of each pass to keep the cases
    // independent.
    reset_flow_regions_for_tests();
  }
}

// Records the nodes offered for deletion and keeps them, so that their curve-end states stay visible.
std::vector<NODE*> offered;
// Returning NO reports the node as not deleted, so the curves at B and C are not joined and their
// end states can be read after the call. The order of the recorded nodes is checked too.
int keep_node(NODE* n, CURVE*, CURVE*) {
  offered.push_back(n);
  return NO;
}

// Gives the new point the states (10 + x, 20 + x) of the old point's abscissa x.
void untrack_states_from_abscissa(Front*, POINTER, POINT* oldp, POINT* newp, HYPER_SURF_ELEMENT*, HYPER_SURF*,
                                  double, double*) {
  // The new point takes the old position unchanged, so a state value seen later tells which old
  // point it came from: x = 4 gives left state 14 and x = 0 gives 10.
  Coords(newp)[0] = Coords(oldp)[0];
  Coords(newp)[1] = Coords(oldp)[1];
  fill_point_states(newp, 10 + Coords(oldp)[0], 0, 20 + Coords(oldp)[0], 0);
}

TEST_F(FrontUntrackTest, ANodeWhoseStatesAreSetIsOnlyOfferedForDeletion) {
  struct Case {
    UNTRACK_FLAG flag;
    bool old_curve;
    // A flag of YES says that the states at that end are set already, so propagation must leave
    // them alone. The start flag governs B and the end flag C. Without an old curve there is
    // nothing to propagate from, and both ends keep their values.
    bool b_set, c_set;  // whether the ends at B (x = 4) and C (x = 0) take propagated states
  } const cases[] = {{{NO, NO}, true, true, true},
                     {{YES, NO}, true, false, true},
                     {{NO, YES}, true, true, false},
                     {{NO, NO}, false, false, false}};
  // Only the address is used, as a non-null wave pointer; the propagation hook above ignores it.
  int wave = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.flag.start_states_set << k.flag.end_states_set << k.old_curve);
    offered.clear();
    INTERFACE* old_intfc = front_interface(2, kState16);
    // The triangles are built in the old interface before it is copied. The untracked curve then
    // comes from the copy and the old curve from the original, so the two must not be mixed up
    // below.
    TwoTriangles old_t = two_triangles();
    set_add_to_correspond_list(YES);
    INTERFACE* intfc = copy_interface(old_intfc);
    ASSERT_NE(intfc, nullptr);
    set_current_interface(intfc);
    CURVE* bc = NULL;
    // The pointers in old_t belong to the old interface, so the copy's curve is found by its
    // components. The pair 1|2 occurs on B-C alone.
    for (CURVE** c = intfc->curves; c && *c; ++c)
      if (negative_component((*c)->hs) == 1 && positive_component((*c)->hs) == 2) bc = *c;
    ASSERT_NE(bc, nullptr);
    NODE *b = bc->start, *c = bc->end;
    for (CURVE** cc = intfc->curves; cc && *cc; ++cc) {
      // The value -1 is one that the hook can't produce at x = 0 or 4, so it marks an end whose
      // state was not overwritten.
      fill_state(left_start_state(*cc), {-1, 0});
      fill_state(left_end_state(*cc), {-1, 0});
    }
    front.interf = intfc;
    front.sizest = kState16;
    front.point_propagate = untrack_states_from_abscissa;
    front.check_delete_redundant_node = keep_node;
    O_CURVE oc = {bc, POSITIVE_ORIENTATION, NULL, NULL};
    O_CURVE oldoc = {old_t.bc, POSITIVE_ORIENTATION, NULL, NULL};
    f_untrack_curve(&oc, k.old_curve ? &oldoc : NULL, 5, 0.1, &front, (POINTER)&wave, NULL, k.flag);
    // Both nodes are offered in every case, start node first, even where no states were propagated
    // to them.
    EXPECT_EQ(offered, (std::vector<NODE*>{b, c}));
    // Once B-C is gone, B has ab coming in and bd going out, and C has dc coming in and ca going
    // out. Index 0 therefore names the single curve on each side.
    ASSERT_EQ(size_of_pointers(b->in_curves), 1);
    ASSERT_EQ(size_of_pointers(c->in_curves), 1);
    EXPECT_EQ(values(left_end_state(b->in_curves[0]))[0], k.b_set ? 14 : -1);
    EXPECT_EQ(values(left_start_state(b->out_curves[0]))[0], k.b_set ? 14 : -1);
    EXPECT_EQ(values(left_end_state(c->in_curves[0]))[0], k.c_set ? 10 : -1);
    EXPECT_EQ(values(left_start_state(c->out_curves[0]))[0], k.c_set ? 10 : -1);
  }
  // The list is global and would otherwise keep pointers to this test's nodes.
  offered.clear();
}

// The triangle A(0, 0), B(4, 0), C(0, 4) with component 1 inside and 3 outside, and a curve from B to
// E(8, 0) with component 3 on both sides.
struct TriangleWithTail {
  CURVE *ab, *bc, *ca, *tail;
};

TriangleWithTail triangle_with_tail() {
  NODE *a = node_at(0, 0), *b = node_at(4, 0), *c = node_at(0, 4);
  return {make_curve(1, 3, a, b), make_curve(1, 3, b, c), make_curve(1, 3, c, a),
          make_curve(3, 3, b, node_at(8, 0))};
}

struct Entry {
  CURVE* curve;
  int orient;
  // Two entries match only if the direction agrees as well: a dangling curve appears twice in one
  // loop, once each way.
  bool operator==(const Entry& o) const { return curve == o.curve && orient == o.orient; }
};

std::vector<Entry> entries(O_CURVE_FAMILY* f) {
  std::vector<Entry> all;
  // The family must not be null here. The walk ends at its last entry and not only at a null link,
  // so a ring would be listed once.
  for (O_CURVE* oc = f->first; oc != NULL; oc = (oc == f->last) ? NULL : oc->next)
    all.push_back({oc->curve, oc->orient});
  return all;
}

TEST_F(FrontUntrackTest, ALoopFollowsTheSideOfItsDirectionAndTurnsBackAtADanglingEnd) {
  front_interface(2, kState16);
  TriangleWithTail t = triangle_with_tail();
  // CLOCKWISE follows the component on the left of the direction of travel and COUNTER_CLOCK the
  // one on the right. Along ab forwards the left is 1, so the tail at B is passed by; the right is
  // 3, so the walk goes out along the tail and back before taking bc. Reversing the start curve
  // swaps the two results.
  const int P = POSITIVE_ORIENTATION, N = NEGATIVE_ORIENTATION;
  struct Case {
    CURVE* start;
    int orient, ang;
    std::vector<Entry> loop;
  } const cases[] = {
      {t.ab, P, CLOCKWISE, {{t.ab, P}, {t.bc, P}, {t.ca, P}}},
      {t.ab, P, COUNTER_CLOCK, {{t.ab, P}, {t.tail, P}, {t.tail, N}, {t.bc, P}, {t.ca, P}}},
      {t.ab, N, COUNTER_CLOCK, {{t.ab, N}, {t.ca, N}, {t.bc, N}}},
      {t.ca, N, CLOCKWISE, {{t.ca, N}, {t.bc, N}, {t.tail, P}, {t.tail, N}, {t.ab, N}}},
      // Turned back onto the start node: the walk goes on from the curve after it there, which is
      // not entered itself.
      {t.tail, P, CLOCKWISE, {{t.tail, P}, {t.tail, N}, {t.ca, N}, {t.bc, N}}},
  };
  testing::internal::CaptureStdout();  // the dangling end's warning
  for (const Case& k : cases) {
    O_CURVE_FAMILY* loop = find_loop(k.start, k.orient, k.ang);
    EXPECT_TRUE(entries(loop) == k.loop) << curve_number(k.start) << " " << k.orient << " " << k.ang;
    // The caller owns the returned family and releases it after comparing.
    free_o_curve_family(loop);
  }
  testing::internal::GetCapturedStdout();
}

TEST_F(FrontUntrackTest, ALoopThatNeverReturnsToItsStartIsFatal) {
  front_interface(2, kState16);
  TriangleWithTail t = triangle_with_tail();
  // A curve into A whose right side (7) matches nothing there: the walk turns around the triangle.
  CURVE* stray = make_curve(3, 7, node_at(-4, 0), t.ab->start);
  EXPECT_FATAL(find_loop(stray, POSITIVE_ORIENTATION, CLOCKWISE),
               "ERROR in find_loop\\(\\), inconsistent configuration found");
  // One whose left side (5) matches nothing: it turns back to its start, where nothing follows.
  negative_component(stray->hs) = 5;
  EXPECT_FATAL(find_loop(stray, POSITIVE_ORIENTATION, CLOCKWISE),
               "ERROR in find_loop\\(\\), inconsistent configuration found");
}

TEST_F(FrontUntrackTest, ALoopTakesTheNewComponentOnItsSide) {
  INTERFACE* intfc = front_interface(2, kState16);
  front.interf = intfc;
  TriangleWithTail t = triangle_with_tail();
  // Component 9 is marked as flow specified before it is handed out, so the later check shows that
  // the call itself made it active.
  SetSkipComponentRegion(9);
  reset_component_of_loop(t.ab, POSITIVE_ORIENTATION, CLOCKWISE, 9, &front);
  for (CURVE* c : {t.ab, t.bc, t.ca}) {
    EXPECT_EQ(negative_component(c->hs), 9);
    EXPECT_EQ(positive_component(c->hs), 3);
  }
  EXPECT_EQ(negative_component(t.tail->hs), 3);
  EXPECT_TRUE(equivalent_comps(1, 9, intfc));
  EXPECT_EQ(ComponentIsFlowSpecified(9, &front), NO);  // made active
  // This walk follows the outside, 3, and passes the tail in both directions. Going out it renames
  // the tail's right side and coming back the other one, so 3|3 becomes 8|8.
  reset_component_of_loop(t.ab, POSITIVE_ORIENTATION, COUNTER_CLOCK, 8, &front);
  for (CURVE* c : {t.ab, t.bc, t.ca}) EXPECT_EQ(positive_component(c->hs), 8);
  EXPECT_EQ(negative_component(t.tail->hs), 8);  // both sides of the tail face the outside
  EXPECT_EQ(positive_component(t.tail->hs), 8);
}

}  // namespace
