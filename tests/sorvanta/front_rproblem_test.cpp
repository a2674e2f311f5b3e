// Riemann problems of a two-dimensional step: the problem list with its node pairs and merging,
// freeing, statistics, oriented-curve families and their upkeep after splits, joins, inversions and
// deleted nodes.
#include <vector>

#include "front_test_support.h"

namespace {

// Exercises the problem list and its curve families on small hand-made two-dimensional interfaces,
// comparing exact orders, links and counts. A test raises problems through one shared cursor,
// edits nodes, curve slots or families directly, calls an upkeep function and reads the result
// back as plain vectors. The cursor matters: a new problem goes in after it, absorbs overlapping
// problems before it, and becomes the cursor itself, so a pointer to an absorbed problem must not
// be used again. Whatever is still reachable from the cursor at the end is freed by the fixture.
class RproblemTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    intfc_ = front_interface(2, kState16);
  }
  void TearDown() override {
    // The problems point to nodes and curves of the interface, so they go before the base fixture
    // cleans up. The cursor may stand anywhere in the list.
    free_rp_list(&rp_);
    FrontIntfcTest::TearDown();
  }

  // A node of the interface at (x, y).
  NODE* node(double x, double y) { return node_at(x, y); }

  // A new problem after the cursor with the given (new, old) pairs.
  RPROBLEM* raise(std::vector<NODE*> pairs, double dt_frac = 1.0) {
    // A null in the new-node place ends the list, while a null old node does not. Callers
    // therefore pass an even number of entries: {b, NULL} becomes b, NULL, NULL, which is one pair
    // and the end.
    pairs.push_back(NULL);
    // The call moves the cursor to the new problem, which is why the cursor is what gets returned.
    // Merging has already happened by then.
    augment_rproblem_list(&rp_, pairs.data(), 0.1, dt_frac, intfc_, intfc_, NULL, NULL);
    return rp_;
  }

  INTERFACE* intfc_ = nullptr;
  RPROBLEM* rp_ = nullptr;  ///< the list cursor, freed at the end
};

std::vector<NODE*> nodes_of(RPROBLEM* rp) {
  std::vector<NODE*> all;
  // Entries of deleted nodes stay in the list and appear here as null pointers.
  for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next) all.push_back(r->node);
  return all;
}

// Checks the node list's back links and tail.
void expect_linked(RPROBLEM* rp) {
  Rp_node* prev = NULL;
  for (Rp_node* r = rp->first_rp_node; r != NULL; r = r->next) {
    EXPECT_EQ(r->prev, prev);
    prev = r;
  }
  EXPECT_EQ(rp->last_rp_node, prev);
}

std::vector<CURVE*> rproblem_curves_of(O_CURVE_FAMILY* f) {
  std::vector<CURVE*> all;
  if (f == NULL) return all;
  // The walk ends at the last entry and not at a null link, because in a ring the last entry links
  // back to the first and a null never comes.
  for (O_CURVE* oc = f->first; oc != NULL; oc = (oc == f->last) ? NULL : oc->next) all.push_back(oc->curve);
  return all;
}

// Reads the orientations in the same order as the curves above, but needs a family that exists.
std::vector<int> orients_of(O_CURVE_FAMILY* f) {
  std::vector<int> all;
  for (O_CURVE* oc = f->first; oc != NULL; oc = (oc == f->last) ? NULL : oc->next) all.push_back(oc->orient);
  return all;
}

// A family of the given curves, all positively oriented, closed into a ring when asked.
O_CURVE_FAMILY* family(std::vector<CURVE*> curves, bool ring = false) {
  O_CURVE_FAMILY* f = NULL;
  for (CURVE* c : curves) {
    O_CURVE* oc = NULL;
    init_o_curve(&oc, c, POSITIVE_ORIENTATION);
    add_oc_curve_to_family(oc, &f);
  }
  if (ring && f != NULL) {
    // Only the two ends need tying. The walks above give the same result for a ring and an open
    // chain, so tests of the ring check these links separately.
    f->last->next = f->first;
    f->first->prev = f->last;
  }
  return f;
}

}  // namespace

TEST_F(RproblemTest, RepeatedPairGivesOneNode) {
  NODE *a = node(0, 0), *b = node(1, 0), *oa = node(0, 1);
  // The pairs are (a, oa), (b, NULL) and (a, oa) again; the third equals the first in both nodes
  // and adds nothing.
  RPROBLEM* rp = raise({a, oa, b, NULL, a, oa});
  EXPECT_EQ(nodes_of(rp), (std::vector<NODE*>{a, b}));
  expect_linked(rp);
  EXPECT_EQ(rp->first_rp_node->old_node, oa);
  EXPECT_EQ(rp->first_rp_node->states_assigned_at_node, NO);
  EXPECT_EQ(rp->new_intfc, intfc_);
  EXPECT_DOUBLE_EQ(rp->dt, 0.1);
  // The same node with another old node is another pair.
  EXPECT_NE(add_to_rp_node_list(rp, a, NULL), rp->first_rp_node);
  // The pair (b, NULL) is already there, so its existing entry comes back. It still follows the
  // first one, as the pair just added for a did not go between them.
  EXPECT_EQ(add_to_rp_node_list(rp, b, NULL), rp->first_rp_node->next);
  EXPECT_EQ(rp->num_nod, 0);  // statistics are not filled by building
}

TEST_F(RproblemTest, NewProblemAbsorbsEarlierOnesAndLeavesLaterOnes) {
  NODE *n1 = node(0, 0), *n2 = node(1, 0), *n3 = node(2, 0), *n4 = node(3, 0), *n5 = node(4, 0);
  RPROBLEM* a = raise({n1, NULL, n4, NULL}, 0.9);
  RPROBLEM* b = raise({n2, NULL}, 0.5);
  RPROBLEM* c = raise({n3, NULL}, 0.8);
  ASSERT_EQ(a->next, b);
  ASSERT_EQ(b->next, c);
  rp_ = b;  // the cursor in the middle: the new problem goes between b and c
  // The order before merging is a, b, d, c. Problems a and b come earlier and share n1 and n2 with
  // d, so both are absorbed; c shares n3 but comes later and stays.
  RPROBLEM* d = raise({n1, NULL, n2, NULL, n3, NULL, n5, NULL}, 0.7);
  EXPECT_EQ(rp_, d);
  EXPECT_EQ(d->prev, nullptr);
  EXPECT_EQ(d->next, c);
  EXPECT_EQ(c->prev, d);
  // The new problem's own nodes keep their order, and n4, the only node it lacked, is appended
  // from a.
  EXPECT_EQ(nodes_of(d), (std::vector<NODE*>{n1, n2, n3, n5, n4}));
  expect_linked(d);
  // The smallest of 0.7, 0.9 and 0.5 survives.
  EXPECT_DOUBLE_EQ(d->dt_frac, 0.5);
  EXPECT_EQ(nodes_of(c), (std::vector<NODE*>{n3}));
}

TEST_F(RproblemTest, MergeOverTwoSharedNodesKeepsEachOnceWithSmallerFraction) {
  NODE *a = node(0, 0), *b = node(1, 0), *c = node(2, 0);
  RPROBLEM* p2 = raise({b, NULL, c, NULL, a, NULL}, 0.3);
  // Both a and b are shared with p2, yet p2 is absorbed once: only c is appended, and its fraction
  // 0.3 replaces 0.6. From here on p2 is gone.
  RPROBLEM* p1 = raise({a, NULL, b, NULL}, 0.6);
  EXPECT_EQ(rp_, p1);
  EXPECT_EQ(p1->prev, nullptr);
  EXPECT_EQ(nodes_of(p1), (std::vector<NODE*>{a, b, c}));
  expect_linked(p1);
  EXPECT_DOUBLE_EQ(p1->dt_frac, 0.3);
  (void)p2;
  // Problems without a shared node stay apart.
  RPROBLEM* p3 = raise({node(5, 5), NULL});
  merge_and_delete_overlaps(p3, p1);
  EXPECT_EQ(p3->prev, p1);
  EXPECT_EQ(nodes_of(p3).size(), 1u);
}

TEST_F(RproblemTest, FreeListFromTheMiddleFreesBothSides) {
  CURVE* c = curve_through(node(0, 0), node(1, 0), {});
  RPROBLEM* first = raise({node(0, 5), NULL});
  init_o_curve(&first->first_rp_node->neumann1, c, POSITIVE_ORIENTATION);
  init_cfamily(&first->first_rp_node->status_family1, c, NEGATIVE_ORIENTATION);
  RPROBLEM* middle = raise({node(1, 5), NULL});
  // The same curve three times in a ring: freeing has to stop at the last entry and must treat
  // entries, not curves, as what the family owns.
  middle->angle_ordered_curves = family({c, c, c}, true);
  middle->boundary_curves = family({c, c});
  raise({node(2, 5), NULL});
  // The cursor goes back one place, leaving one problem before it and one after it.
  rp_ = middle;
  free_rp_list(&rp_);
  EXPECT_EQ(rp_, nullptr);
  free_rp_list(&rp_);  // an empty cursor is left alone
  free_rp(NULL);
}

TEST_F(RproblemTest, StatisticsFromBoundarySlotsAndNodeTypes) {
  CURVE* c = curve_through(node(0, 0), node(1, 0), {});
  struct Case {
    const char* name;
    std::vector<int> slots;  // 0..5: neumann1 ... subdomain2 set on one node
    int type1, type2, num_bdry_nod;
  };
  // A lone subdomain slot fills both types, whereas a lone neumann slot leaves the second one
  // unknown. Two slots on one node still count as one boundary node.
  const Case cases[] = {
      {"neumann1 and dirichlet1", {0, 2}, NEUMANN_BOUNDARY, DIRICHLET_BOUNDARY, 1},
      {"two neumann", {0, 1}, NEUMANN_BOUNDARY, NEUMANN_BOUNDARY, 1},
      {"dirichlet1 and subdomain1", {2, 4}, DIRICHLET_BOUNDARY, SUBDOMAIN_BOUNDARY, 1},
      {"subdomain1 only", {4}, SUBDOMAIN_BOUNDARY, SUBDOMAIN_BOUNDARY, 1},
      {"neumann1 only", {0}, NEUMANN_BOUNDARY, UNKNOWN_BOUNDARY_TYPE, 1},
      {"none", {}, UNKNOWN_BOUNDARY_TYPE, UNKNOWN_BOUNDARY_TYPE, 0},
  };
  for (const Case& k : cases) {
    // The second node never gets a slot, so the total stays 2 while the boundary count is 0 or 1.
    RPROBLEM* rp = raise({node(3, 3), NULL, node(4, 4), NULL});
    Rp_node* r = rp->first_rp_node;
    // The order here gives the slot numbers in the table their meaning and must stay in step with
    // it.
    O_CURVE** slot[6] = {&r->neumann1,   &r->neumann2,   &r->dirichlet1,
                         &r->dirichlet2, &r->subdomain1, &r->subdomain2};
    for (int s : k.slots) init_o_curve(slot[s], c, POSITIVE_ORIENTATION);
    set_rp_statistics(rp);
    EXPECT_EQ(rp->bdry_type1, k.type1) << k.name;
    EXPECT_EQ(rp->bdry_type2, k.type2) << k.name;
    EXPECT_EQ(rp->num_bdry_nod, k.num_bdry_nod) << k.name;
    EXPECT_EQ(rp->num_nod, 2) << k.name;
    EXPECT_EQ(is_bdry_type(rp), k.num_bdry_nod > 0 ? YES : NO) << k.name;
    free_rp_list(&rp_);
  }
  // Node types fill their counts.
  NODE *nd = node(0, 2), *dn = node(1, 2), *fx = node(2, 2), *src = node(3, 2), *ph = node(4, 2);
  node_type(nd) = NEUMANN_NODE;
  node_type(dn) = DIRICHLET_NODE;
  node_type(fx) = FIXED_NODE;
  node_type(src) = SINK_NODE;
  node_type(ph) = 10;
  RPROBLEM* rp = raise({nd, NULL, dn, NULL, fx, NULL, src, NULL, ph, NULL});
  // Clearing ph from this problem also keeps the two apart: if both still held ph, the problem
  // raised next would absorb this one and leave the pointer dangling.
  rrpnlist_after_delete_node(rp, ph);
  RPROBLEM* p = raise({ph, NULL});
  set_rp_statistics(rp);
  set_rp_statistics(p);
  // Neumann and Dirichlet nodes share one count, so one of each gives 2.
  EXPECT_EQ(rp->num_nd, 2);
  EXPECT_EQ(rp->num_srce, 1);
  EXPECT_EQ(rp->num_fxd, 1);
  EXPECT_EQ(rp->num_phys, 0);  // the deleted node counts in num_nod only
  EXPECT_EQ(rp->num_nod, 5);
  EXPECT_EQ(p->num_phys, 1);
  set_rp_statistics(NULL);
}

TEST_F(RproblemTest, IncidentCountTakesEachListingOfACurve) {
  NODE *n = node(0, 0), *m = node(2, 0);
  CURVE* closed = curve_through(n, n, {{1, 1}, {0, 1}});
  CURVE* open = curve_through(n, m, {});
  CURVE* passive = curve_through(m, n, {});
  start_status(closed) = 3;  // only one of the closed curve's statuses is incident
  end_status(closed) = 1;
  start_status(open) = 3;
  end_status(passive) = 1;
  RPROBLEM* rp = raise({n, NULL});
  set_rp_statistics(rp);
  // The closed curve both starts and ends at n and is counted at both listings, although only its
  // start status is incident. With one for the open curve and none for the passive one, that makes
  // 2 + 1 + 0 = 3.
  EXPECT_EQ(rp->num_incident, 3);
}

TEST_F(RproblemTest, FamilyRemovals) {
  CURVE *a = curve_through(node(0, 0), node(1, 0), {}), *b = curve_through(node(0, 1), node(1, 1), {}),
        *c = curve_through(node(0, 2), node(1, 2), {});
  // The only entry: the family goes.
  O_CURVE_FAMILY* f = family({a});
  O_CURVE* only = f->first;
  // Removing the only entry clears both the entry pointer and the family pointer.
  delete_oc_curve_from_family(&only, &f);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(only, nullptr);
  // First and last of a longer family move the ends to the neighbours.
  f = family({a, b, c});
  // The entry is held in a local because the call clears the pointer it is given.
  O_CURVE* first = f->first;
  delete_oc_curve_from_family(&first, &f);
  EXPECT_EQ(rproblem_curves_of(f), (std::vector<CURVE*>{b, c}));
  EXPECT_EQ(f->first->prev, nullptr);
  O_CURVE* last = f->last;
  delete_oc_curve_from_family(&last, &f);
  EXPECT_EQ(rproblem_curves_of(f), (std::vector<CURVE*>{b}));
  EXPECT_EQ(f->first, f->last);
  free_o_curve_family(f);
  // Every entry of a curve, on a ring too.
  f = family({a, b, a, c, a}, true);
  delete_curve_from_o_curve_family(a, &f);
  EXPECT_EQ(rproblem_curves_of(f), (std::vector<CURVE*>{b, c}));
  EXPECT_EQ(f->last->next, f->first);
  delete_curve_from_o_curve_family(b, &f);
  delete_curve_from_o_curve_family(c, &f);
  EXPECT_EQ(f, nullptr);
  // Join copies the entries of a ring once.
  O_CURVE_FAMILY* g = family({a, b}, true);
  join_cfamilies(&f, g);
  // Joining again appends a second set: repeated curves are not filtered out. The entries are
  // copies, so both families are freed separately below.
  join_cfamilies(&f, g);
  EXPECT_EQ(rproblem_curves_of(f), (std::vector<CURVE*>{a, b, a, b}));
  free_o_curve_family(g);
  free_o_curve_family(f);
  f = NULL;
  add_oc_curve_to_family(NULL, &f);
  EXPECT_EQ(f, nullptr);
  // relocate moves only into an empty slot.
  O_CURVE_FAMILY *dst = NULL, *src = family({a});
  relocate_null_pointer(&dst, &src);
  EXPECT_EQ(src, nullptr);
  EXPECT_EQ(rproblem_curves_of(dst), (std::vector<CURVE*>{a}));
  free_o_curve_family(dst);
}

TEST_F(RproblemTest, BoundarySlotsLoseOnlyBoundaryCurves) {
  CURVE *wall = curve_through(node(0, 0), node(1, 0), {}), *phys = curve_through(node(0, 1), node(1, 1), {});
  wave_type(wall->hs) = NEUMANN_BOUNDARY;
  wave_type(phys->hs) = FIRST_PHYSICS_WAVE_TYPE;
  RPROBLEM* rp = raise({wall->start, NULL});
  Rp_node* r = rp->first_rp_node;
  init_o_curve(&r->neumann1, wall, POSITIVE_ORIENTATION);
  init_o_curve(&r->dirichlet2, wall, NEGATIVE_ORIENTATION);
  init_o_curve(&r->subdomain1, phys, POSITIVE_ORIENTATION);
  // A curve with a physical wave type and no boundary mark is left in its slot.
  delete_curve_from_rp_node(phys, r, rp);
  EXPECT_NE(r->subdomain1, nullptr);
  // The wall leaves both slots, whatever kind of slot it is in and whichever orientation the entry
  // has.
  delete_curve_from_rp_node(wall, r, rp);
  EXPECT_EQ(r->neumann1, nullptr);
  EXPECT_EQ(r->dirichlet2, nullptr);
  // The boundary mark alone now makes the curve count as a boundary, though its wave type is
  // unchanged.
  set_is_bdry(phys);
  delete_curve_from_rp_node(phys, r, rp);
  EXPECT_EQ(r->subdomain1, nullptr);
}

TEST_F(RproblemTest, NodeLookupAndDeletedNodes) {
  NODE *n = node(0, 0), *o = node(0, 1);
  RPROBLEM* rp = raise({n, o});
  Rp_node* r = NULL;
  // The lookup matches the old node of a pair as well as the new one.
  EXPECT_EQ(rp_node_with_node(&r, rp, o), YES);
  EXPECT_EQ(r, rp->first_rp_node);
  // A null node never matches, which matters because deleted nodes leave null entries behind. A
  // failed lookup also clears the result.
  EXPECT_EQ(rp_node_with_node(&r, rp, NULL), NO);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(rp_node_with_node(&r, NULL, n), NO);
  rrpnlist_after_delete_node(rp, n);
  EXPECT_EQ(rp->first_rp_node->node, nullptr);
  EXPECT_EQ(rp_node_with_node(&r, rp, n), NO);
}

TEST_F(RproblemTest, SplitReplacesByOrientationAndAddsTheSplitNode) {
  NODE *n = node(0, 0), *m = node(4, 0);
  CURVE* c = curve_through(n, m, {{1, 0}, {2, 0}});
  wave_type(c->hs) = NEUMANN_BOUNDARY;
  CURVE* other = curve_through(n, node(0, 4), {});
  RPROBLEM* rp = raise({n, NULL});
  rp->angle_ordered_curves = family({c, other, c}, true);
  rp->angle_ordered_curves->last->orient = NEGATIVE_ORIENTATION;
  rp->boundary_curves = family({c});
  // The cut is at (1, 0): the first piece runs from n to there and the second from there to m.
  CURVE** split = split_curve(c->first->end, c->first, c, 1, 2, 1, 2);
  ASSERT_NE(split, nullptr);
  // Copied out of the returned array, since both pieces are still needed after the second split.
  CURVE* pieces[2] = {split[0], split[1]};
  // A positive entry takes the second piece, which starts at the split node, and a negative entry
  // takes the first, which ends there. So {c+, other, c-} becomes {second, other, first}.
  roclists_after_split(rp, c, pieces, YES);
  EXPECT_EQ(rproblem_curves_of(rp->angle_ordered_curves), (std::vector<CURVE*>{pieces[1], other, pieces[0]}));
  // A single boundary entry becomes the two ends of the angle-ordered family.
  EXPECT_EQ(rproblem_curves_of(rp->boundary_curves), (std::vector<CURVE*>{pieces[1], pieces[0]}));
  EXPECT_EQ(orients_of(rp->boundary_curves), (std::vector<int>{POSITIVE_ORIENTATION, NEGATIVE_ORIENTATION}));
  EXPECT_EQ(nodes_of(rp), (std::vector<NODE*>{n, pieces[0]->end}));
  EXPECT_EQ(rp->last_rp_node->old_node, nullptr);
  // Two boundary entries are replaced in place; without add_node no node is added.
  CURVE** again = split_curve(pieces[1]->first->end, pieces[1]->first, pieces[1], 1, 2, 1, 2);
  ASSERT_NE(again, nullptr);
  roclists_after_split(rp, pieces[1], again, NO);
  EXPECT_EQ(rproblem_curves_of(rp->boundary_curves), (std::vector<CURVE*>{again[1], pieces[0]}));
  EXPECT_EQ(nodes_of(rp).size(), 2u);
}

TEST_F(RproblemTest, JoinMergesEntriesAndTheBoundaryBracket) {
  CURVE *c1 = curve_through(node(0, 0), node(1, 0), {}), *c2 = curve_through(node(1, 0), node(2, 0), {}),
        *x = curve_through(node(1, 0), node(1, 1), {}), *c = curve_through(node(0, 0), node(2, 0), {});
  RPROBLEM* rp = raise({c1->end, NULL});
  rp->angle_ordered_curves = family({c1, x, c2}, true);
  rp->boundary_curves = family({c1, c2});
  // These entries belong to the caller and are updated in place, outside any family.
  O_CURVE oc1 = {c1, POSITIVE_ORIENTATION, NULL, NULL}, oc2 = {c2, NEGATIVE_ORIENTATION, NULL, NULL};
  // In the ring c1, x, c2 the two joined curves are neighbours across the closing link, so their
  // entries collapse into one at the front.
  roclists_after_join(rp, c1, &oc1, c2, &oc2, c);
  EXPECT_EQ(rproblem_curves_of(rp->angle_ordered_curves), (std::vector<CURVE*>{c, x}));
  EXPECT_EQ(rp->angle_ordered_curves->last->next, rp->angle_ordered_curves->first);
  EXPECT_EQ(rproblem_curves_of(rp->boundary_curves), (std::vector<CURVE*>{c}));
  EXPECT_EQ(oc1.curve, c);
  EXPECT_EQ(oc2.curve, c);
  // A bracket of one curve goes entirely; an angle-ordered family of the two curves keeps one entry.
  free_o_curve_family(rp->angle_ordered_curves);
  rp->angle_ordered_curves = family({c1, c2}, true);
  // The boundary family enters this call holding only c from the first join, and such a single
  // entry is removed. Null caller entries are accepted.
  roclists_after_join(rp, c1, NULL, c2, NULL, c);
  EXPECT_EQ(rp->boundary_curves, nullptr);
  EXPECT_EQ(rproblem_curves_of(rp->angle_ordered_curves), (std::vector<CURVE*>{c}));
  roclists_after_join(NULL, c1, NULL, c2, NULL, c);
}

TEST_F(RproblemTest, InvertTurnsEveryEntryOfTheCurve) {
  CURVE *c = curve_through(node(0, 0), node(1, 0), {}), *x = curve_through(node(0, 0), node(0, 1), {});
  RPROBLEM* rp = raise({c->start, NULL});
  rp->angle_ordered_curves = family({c, x}, true);
  rp->boundary_curves = family({x, c});
  O_CURVE oc = {c, POSITIVE_ORIENTATION, NULL, NULL};
  // Only the recorded orientations flip, and the entries keep their places. The curve itself is
  // not turned by this test.
  roclists_after_invert(rp, c, &oc);
  EXPECT_EQ(orients_of(rp->angle_ordered_curves),
            (std::vector<int>{NEGATIVE_ORIENTATION, POSITIVE_ORIENTATION}));
  EXPECT_EQ(orients_of(rp->boundary_curves), (std::vector<int>{POSITIVE_ORIENTATION, NEGATIVE_ORIENTATION}));
  EXPECT_EQ(oc.orient, NEGATIVE_ORIENTATION);
}

namespace {
// A plain function pointer carries no state of its own, so the hook counts here, and the test sets
// the count to zero before use.
int user_frees = 0;
void count_user_free(Rp_node*, RPROBLEM*) {
  ++user_frees;
}
}  // namespace

TEST_F(RproblemTest, ProblemsUseTheirCopyOfTheHookRecord) {
  user_frees = 0;
  // The hooks must be set before the problem is raised, because the problem takes its copy then.
  rp_user_hook()->user_free_rp_node = count_user_free;
  rp_user_hook()->size_rp_node = (int)sizeof(Rp_node) + 64;
  RPROBLEM* rp = raise({node(0, 0), NULL, node(1, 0), NULL});
  EXPECT_EQ(rp->hooks.user_free_rp_node, count_user_free);
  // Resets the shared record while the problem still exists. If freeing consulted the shared
  // record, the count below would stay 0; the problem's own copy gives one call for each of its
  // two nodes.
  reset_rp_for_tests();
  EXPECT_EQ(rp_user_hook()->user_free_rp_node, f_user_free_rp_node);
  EXPECT_EQ(rp_user_hook()->size_rp_node, (int)sizeof(Rp_node));
  // Freed here so that the calls can be counted; the fixture then finds an empty cursor.
  free_rp_list(&rp_);
  EXPECT_EQ(user_frees, 2);
}
