// The interface layer's random-operation stress test run on front interfaces: state size 16 with
// interpolation on, copies interleaved (some recording their correspondence), node lists built and
// boundary-state tables grown under older copies. After every operation the touched interfaces are
// checked: records, node list, states and correspondence records; all interfaces at intervals.
#include <cstring>

#include "front_test_support.h"
#include "intfc_stress_support.h"

namespace {

using intfc_stress::holds;
using intfc_stress::in_storage;

constexpr int kDoubles = kState16 / sizeof(double);  // each kept in [0, 1]

bool state_ok(INTERFACE* intfc, Locstate s) {
  if (s == NULL || !in_storage(intfc->table, s)) return false;
  for (int k = 0; k < kDoubles; ++k) {
    double v = values(s)[k];
    if (!(v >= 0.0 && v <= 1.0)) return false;
  }
  return true;
}

// Interpolation only forms convex combinations, so every state stays in [0, 1].
void check_states(INTERFACE* intfc) {
  ASSERT_EQ(size_of_state(intfc), kState16);
  for (CURVE** c = intfc->curves; c && *c; ++c) {
    ASSERT_TRUE(state_ok(intfc, left_start_state(*c)) && state_ok(intfc, right_start_state(*c)) &&
                state_ok(intfc, left_end_state(*c)) && state_ok(intfc, right_end_state(*c)));
    for (BOND* b = (*c)->first; b != NULL; b = b->next) {
      ASSERT_TRUE(state_ok(intfc, left_state(b->start)) && state_ok(intfc, right_state(b->start)));
      ASSERT_NE(left_state(b->start), right_state(b->start));
    }
  }
}

// The node list runs from first_node to last_node through live nodes of the interface, both ways.
void check_node_list(INTERFACE* intfc) {
  int nodes = size_of_pointers(intfc->nodes), seen = 0;
  NODE* prev = NULL;
  for (NODE* n = first_node(intfc); n != NULL; prev = n, n = next_node(n)) {
    ASSERT_LE(++seen, nodes) << "node list longer than the node array";
    ASSERT_TRUE(holds(intfc->nodes, n));
    ASSERT_EQ(n->interface, intfc);
    ASSERT_EQ(prev_node(n), prev);
  }
  ASSERT_EQ(last_node(intfc), prev);
}

// Every record's arrays hold its interfaces' hypersurface lists in order; entries are 0, 1 or 3.
void check_records() {
  for (CORRESPOND* cor = correspondence_list(); cor != NULL; cor = cor->next) {
    ASSERT_TRUE(exists_interface(cor->newintfc) && exists_interface(cor->oldintfc));
    ASSERT_EQ(cor->num_newhs, size_of_pointers(cor->newintfc->hss));
    ASSERT_EQ(cor->num_oldhs, size_of_pointers(cor->oldintfc->hss));
    ASSERT_GT(cor->newhs_space, 0);
    ASSERT_GT(cor->oldhs_space, 0);
    for (int i = 0; i < cor->num_newhs; ++i) ASSERT_EQ(cor->newhs[i], cor->newintfc->hss[i]);
    for (int j = 0; j < cor->num_oldhs; ++j) ASSERT_EQ(cor->oldhs[j], cor->oldintfc->hss[j]);
    ASSERT_TRUE(cor->newhs[cor->num_newhs] == NULL && cor->oldhs[cor->num_oldhs] == NULL);
    for (int i = 0; i < cor->num_newhs; ++i)
      for (int j = 0; j < cor->num_oldhs; ++j) {
        int e = cor->incmtrx[i][j];
        ASSERT_TRUE(e == 0 || e == 1 || e == 3) << e;
      }
  }
}

// A link points into the storage of a live interface, never into a released one.
template <typename T>
void check_link(T* link) {
  if (link == NULL) return;
  bool live = false;
  for (INTERFACE_TABLE* T2 = interface_table_list(); T2 != NULL && !live; T2 = T2->next)
    live = in_storage(T2, link);
  ASSERT_TRUE(live);
}

void check_links(INTERFACE* intfc) {
  for (HYPER_SURF** hs = intfc->hss; hs && *hs; ++hs) {
    ASSERT_NO_FATAL_FAILURE(check_link(correspond_hyper_surf(*hs)));
    ASSERT_NO_FATAL_FAILURE(check_link(hs_copied_from(*hs)));
    ASSERT_NO_FATAL_FAILURE(check_link(hs_copied_to(*hs)));
  }
  for (HYPER_SURF_BOUNDARY** b = intfc->hses; b && *b; ++b) {
    ASSERT_NO_FATAL_FAILURE(check_link(correspond_hyper_surf_bdry(*b)));
    ASSERT_NO_FATAL_FAILURE(check_link(hsb_copied_from(*b)));
    ASSERT_NO_FATAL_FAILURE(check_link(hsb_copied_to(*b)));
  }
}

// Reads every entry of the interface's boundary-state table: a released table or entry shows under
// the address sanitizer.
void check_bstates(INTERFACE* intfc) {
  BOUNDARY_STATE** table = bstate_list(intfc);
  ASSERT_NE(table, nullptr);
  for (int i = -1; i < num_bstates(intfc); ++i) {
    if (table[i] != NULL) {
      ASSERT_EQ(boundary_state_function(table[i]), nullptr);
    }
  }
}

void check_front_interface(INTERFACE* intfc) {
  ASSERT_NO_FATAL_FAILURE(intfc_stress::check_interface(intfc));
  ASSERT_EQ(i_consistent_interface(intfc), YES);
  ASSERT_NO_FATAL_FAILURE(check_states(intfc));
  ASSERT_NO_FATAL_FAILURE(check_node_list(intfc));
  ASSERT_NO_FATAL_FAILURE(check_links(intfc));
  ASSERT_NO_FATAL_FAILURE(check_bstates(intfc));
}

// The copy holds the source's curves in order, point for point, with equal states.
void check_copy(INTERFACE* source, INTERFACE* copy) {
  ASSERT_EQ(size_of_pointers(copy->curves), size_of_pointers(source->curves));
  // Hypersurface i of the copy is the copy of hypersurface i of the source: the records' diagonal.
  for (int k = 0; source->hss && source->hss[k]; ++k) ASSERT_EQ(hs_copied_from(copy->hss[k]), source->hss[k]);
  for (int k = 0; source->curves && source->curves[k]; ++k) {
    CURVE *c = source->curves[k], *cc = copy->curves[k];
    ASSERT_EQ(cc->num_points, c->num_points);
    ASSERT_EQ(std::memcmp(left_start_state(c), left_start_state(cc), size_of_state(source)), 0);
    ASSERT_EQ(std::memcmp(right_end_state(c), right_end_state(cc), size_of_state(source)), 0);
    for (BOND *b = c->first, *bc = cc->first; b != NULL; b = b->next, bc = bc->next) {
      ASSERT_EQ(Coords(bc->start)[0], Coords(b->start)[0]);
      ASSERT_EQ(std::memcmp(left_state(b->start), left_state(bc->start), size_of_state(source)), 0);
      ASSERT_EQ(std::memcmp(right_state(b->start), right_state(bc->start), size_of_state(source)), 0);
    }
  }
  // The node list maps node for node onto the copy.
  NODE* n = first_node(source);
  NODE* m = first_node(copy);
  for (; n != NULL && m != NULL; n = next_node(n), m = next_node(m)) {
    int i = 0;
    while (source->nodes[i] != n) ++i;
    ASSERT_EQ(copy->nodes[i], m);
  }
  ASSERT_TRUE(n == NULL && m == NULL);
}

class FrontStress : public intfc_stress::Stress {
 public:
  explicit FrontStress(unsigned seed) : Stress(seed) {}

  INTERFACE* step() override {
    last_copy = NULL;
    int op = pick(100);
    int live = live_interfaces();
    if (live == 0 || op >= 10) return Stress::step();
    INTERFACE* intfc = random_interface(live);
    set_current_interface(intfc);
    if (op < 6 && live < 8) {
      if (pick(2) == 0) set_add_to_correspond_list(YES);
      last_copy = copy_interface(intfc);
      if (last_copy != NULL) ++copies;
    } else if (op < 8) {
      build_node_list(intfc);
    } else {
      grow_bstates(intfc);
    }
    return intfc;
  }

  INTERFACE* last_copy = NULL;  ///< the copy the last step made, if it made one
  int copies = 0;
  int growths = 0;

 protected:
  INTERFACE* new_interface() override {
    set_size_of_intfc_state(kState16);
    INTERFACE* intfc = make_interface(2);
    interpolate_intfc_states(intfc) = YES;
    return intfc;
  }

  POINT* new_point() override {
    POINT* p = Stress::new_point();
    for (Locstate s : {left_state(p), right_state(p)})
      for (int k = 0; k < kDoubles; ++k) values(s)[k] = uniform();
    return p;
  }

 private:
  // A node list over a random selection of the nodes, in random order, as the node loop builds one.
  void build_node_list(INTERFACE* intfc) {
    first_node(intfc) = last_node(intfc) = NULL;
    for (NODE** n = intfc->nodes; n && *n; ++n) prev_node(*n) = next_node(*n) = NULL;
    int nodes = size_of_pointers(intfc->nodes);
    for (int k = 0; k < nodes; ++k) {
      NODE* n = intfc->nodes[pick(nodes)];
      if (n == first_node(intfc) || prev_node(n) != NULL) continue;
      prev_node(n) = last_node(intfc);
      if (last_node(intfc) != NULL)
        next_node(last_node(intfc)) = n;
      else
        first_node(intfc) = n;
      last_node(intfc) = n;
    }
  }

  // Appends or places an entry beyond the end, so the table grows while copies share it.
  void grow_bstates(INTERFACE* intfc) {
    BOUNDARY_STATE bstate = {};
    int index = (pick(2) == 0) ? -1 : num_bstates(intfc) + pick(3);
    if (add_bstate_to_list(&bstate, intfc, index) >= 0) ++growths;
  }
};

}  // namespace

class FrontStressTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    f_set_interface_hooks(2, NULL);
  }
};

TEST_F(FrontStressTest, RandomOperationsWithCopiesKeepStatesListsAndRecordsConsistent) {
  FrontStress stress(20241213u);
  for (int i = 0; i < 10000; ++i) {
    INTERFACE* touched = stress.step();
    if (touched != NULL && exists_interface(touched)) {
      ASSERT_NO_FATAL_FAILURE(check_front_interface(touched)) << "after operation " << i;
    }
    if (stress.last_copy != NULL) {
      ASSERT_NO_FATAL_FAILURE(check_front_interface(stress.last_copy)) << "after operation " << i;
      ASSERT_NO_FATAL_FAILURE(check_copy(touched, stress.last_copy)) << "after operation " << i;
    }
    ASSERT_NO_FATAL_FAILURE(check_records()) << "after operation " << i;
    if (i % 500 == 0) {
      ASSERT_NO_FATAL_FAILURE(intfc_stress::check_all(check_front_interface)) << "after operation " << i;
    }
  }
  ASSERT_NO_FATAL_FAILURE(intfc_stress::check_all(check_front_interface));
  EXPECT_GT(stress.splits, 500);
  EXPECT_GT(stress.joins, 150);
  EXPECT_GT(stress.copies, 150);
  EXPECT_GT(stress.growths, 80);
}

// A copy shares its source's boundary-state table; growing either one leaves the other's readable,
// before and after the source goes.
TEST_F(FrontStressTest, BoundaryStateTableGrownUnderAnOlderCopyStaysReadable) {
  set_size_of_intfc_state(kState16);
  INTERFACE* a = make_interface(2);
  double value[kDoubles] = {0.25, 0.75};
  BOUNDARY_STATE bstate = {};
  boundary_state(&bstate) = value;
  int first = add_bstate_to_list(&bstate, a, -1);
  ASSERT_GE(first, 0);
  INTERFACE* b = copy_interface(a);
  ASSERT_EQ(bstate_list(b), bstate_list(a));
  ASSERT_EQ(add_bstate_to_list(&bstate, a, first + 10), first + 10);
  ASSERT_NE(bstate_list(b), bstate_list(a));
  ASSERT_EQ(num_bstates(b), first + 1);
  EXPECT_EQ(bstate_of_index(b, first + 10), nullptr);
  for (INTERFACE* intfc : {a, b}) {
    BOUNDARY_STATE* entry = bstate_of_index(intfc, first);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::memcmp(boundary_state(entry), value, sizeof(value)), 0);
    ASSERT_NO_FATAL_FAILURE(check_bstates(intfc));
  }
  ASSERT_EQ(delete_interface(a), YES);
  ASSERT_NO_FATAL_FAILURE(check_bstates(b));
  EXPECT_EQ(add_bstate_to_list(&bstate, b, -1), first + 1);
  ASSERT_NO_FATAL_FAILURE(check_bstates(b));
  EXPECT_EQ(std::memcmp(boundary_state(bstate_of_index(b, first)), value, sizeof(value)), 0);
}
