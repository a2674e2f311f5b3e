// Interface storage, currency, operation tables and dispatch.
#include <cmath>

#include "intfc_test_support.h"

using StorageTest = IntfcTest;

// Exercises the life of an interface: which one is current, how its memory is handed out in chunks
// and reused, and how its operations are reached through per-dimension tables. Making an interface
// makes it current and gives it its own copy of the static table for its dimension, so the order
// of table changes and creations matters. Released chunks go to a free list that later interfaces
// draw from, which is why several tests count free chunks between steps. Calls that must end the
// program are run as death tests.
TEST_F(StorageTest, MakeDeleteKeepsNewestSurvivorCurrent) {
  // Deleting an interface that is not current leaves the choice alone. Deleting the current one
  // picks the newest survivor: removing 0 while it is current gives 2, not its neighbour 1.
  struct Case {
    int deleted;   // index of the interface deleted
    int current;   // index current before deleting
    int expected;  // index current afterwards
  } cases[] = {{2, 2, 1}, {1, 2, 2}, {0, 2, 2}, {2, 0, 0}, {0, 0, 2}};
  for (const Case& k : cases) {
    reset_intfc_for_tests();
    INTERFACE* in[3] = {make_interface(2), make_interface(2), make_interface(2)};
    EXPECT_EQ(current_interface(), in[2]);
    set_current_interface(in[k.current]);
    EXPECT_EQ(delete_interface(in[k.deleted]), YES);
    EXPECT_EQ(current_interface(), in[k.expected]) << "deleted " << k.deleted << " current " << k.current;
    EXPECT_EQ(exists_interface(in[k.deleted]), NO);
  }
}

TEST_F(StorageTest, DeletingTheLastInterfaceLeavesNoneCurrent) {
  INTERFACE* intfc = make_interface(1);
  EXPECT_EQ(delete_interface(intfc), YES);
  EXPECT_EQ(interface_table_list(), nullptr);
  // A deleted interface is reported as not found, whereas the null pointer on the next line counts
  // as already deleted.
  EXPECT_EQ(i_delete_interface(intfc), NO);
  EXPECT_EQ(delete_interface(NULL), YES);
  EXPECT_EQ(copy_interface(NULL), nullptr);
  EXPECT_DEATH(current_interface(), "ERROR in current_interface\\(\\), interface is NULL");
}

TEST_F(StorageTest, SettingAnInterfaceThatIsNotLiveIsFatal) {
  make_interface(2);
  static INTERFACE never_made;
  EXPECT_DEATH(set_current_interface(&never_made),
               "ERROR in set_current_interface\\(\\), Interface doesn't exist");
  EXPECT_DEATH(set_current_interface(NULL), "Interface doesn't exist");
}

TEST_F(StorageTest, FreshInterfaceHasOneChunk) {
  for (int dim = 1; dim <= 3; ++dim) {
    INTERFACE* intfc = make_interface(dim);
    INTERFACE_TABLE* T = intfc->table;
    EXPECT_EQ(T->num_chunks, 1);
    // The remainder is counted in words of 8 bytes. The INTERFACE record itself sits in the first
    // chunk, and its size is rounded up to whole words before it is taken off.
    EXPECT_EQ(T->remainder, T->chunk_size / 8 - (sizeof(INTERFACE) + 7) / 8);
    // The component range starts upside down, with the maximum below the minimum, to stand for no
    // components yet.
    EXPECT_EQ(T->max_comp, -9999);
    EXPECT_EQ(T->min_comp, 9999);
    EXPECT_EQ(T->new_grid, YES);
    EXPECT_EQ(intfc->geom_outdated[0], YES);
    for (int i = 0; i < dim; ++i) EXPECT_EQ(intfc->rect_bdry_type[i][1], UNKNOWN_BOUNDARY_TYPE);
  }
}

TEST_F(StorageTest, StoreEdgeSizes) {
  INTERFACE* intfc = make_interface(1);
  INTERFACE_TABLE* T = intfc->table;
  POINTER empty = store(0);
  EXPECT_EQ(store(0), empty);
  EXPECT_EQ(T->num_chunks, 1);

  // The first chunk already holds the interface record, so a request for a full chunk opens a
  // second one and uses it up.
  char* whole = (char*)store(T->chunk_size);
  EXPECT_EQ(T->num_chunks, 2);
  EXPECT_EQ(T->remainder, 0u);
  EXPECT_EQ((uintptr_t)whole % 8, 0u);
  whole[T->chunk_size - 1] = 1;

  // One byte more than a chunk goes to a separate list instead, rounded up to the next multiple of
  // 8, hence chunk_size + 8. The flag is cleared first to show that this path does not set it.
  intfc->modified = NO;
  char* big = (char*)store(T->chunk_size + 1);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(intfc->modified, NO);
  EXPECT_EQ(T->num_chunks, 2);
  EXPECT_EQ(T->big_chunks->size, T->chunk_size + 8);

  intfc->modified = NO;
  // Store leaves the modified flag alone, while store of the same size sets it.
  Store(16);
  EXPECT_EQ(intfc->modified, NO);
  store(16);
  EXPECT_EQ(intfc->modified, YES);
}

TEST_F(StorageTest, ReleasedChunksAreReusedInReleaseOrder) {
  INTERFACE* a = make_interface(1);
  store(a->table->chunk_size);
  STORE_CHUNK* first = a->table->first_chunk;
  STORE_CHUNK* second = a->table->last_chunk;
  // Both chunks go to the free list, oldest first. The new interface takes the first and its
  // full-chunk request the second, so the count falls from 2 to 0.
  delete_interface(a);
  EXPECT_EQ(free_chunk_count(), 2);
  INTERFACE* b = make_interface(1);
  EXPECT_EQ(b->table->first_chunk, first);
  store(b->table->chunk_size);
  EXPECT_EQ(b->table->last_chunk, second);
  EXPECT_EQ(free_chunk_count(), 0);
}

TEST_F(StorageTest, ChunkReuseNeverTakesASmallerChunk) {
  SetChunkSize(1000);  // 8000 bytes in every dimension
  delete_interface(make_interface(2));
  ASSERT_EQ(free_chunk_count(), 1);
  STORE_CHUNK* small = first_free_chunk();
  SetChunkSize(10000);
  INTERFACE* intfc = make_interface(2);
  EXPECT_NE(intfc->table->first_chunk, small);
  // A full chunk of 80000 bytes does not fit beside the interface record, so this needs another
  // chunk and must pass over the free one of 8000 bytes too. Writing the last byte confirms the
  // full size.
  char* block = (char*)store(intfc->table->chunk_size);
  block[79999] = 1;
  EXPECT_EQ(free_chunk_count(), 1);
  SetChunkSize(500);  // a larger free chunk serves a smaller request size
  INTERFACE* tiny = make_interface(1);
  EXPECT_EQ(tiny->table->first_chunk, small);
}

TEST_F(StorageTest, PrintNumbersOfInterfaces) {
  INTERFACE* a = make_interface(2);
  INTERFACE* b = make_interface(2);
  EXPECT_EQ(interface_number(a), 1u);
  EXPECT_EQ(interface_number(b), 1u);
  EXPECT_EQ(interface_number(NULL), 0u);
  default_debug(0);
  add_to_debug("addresses");
  EXPECT_EQ(interface_number(a), u_ptr2ull(a));
  unset_debug();
  delete_interface(a);
  // The debug setting is off again by now, so the address comes back because the interface is no
  // longer live.
  EXPECT_EQ(interface_number(a), u_ptr2ull(a));
}

TEST_F(StorageTest, StaticTableChangesReachOnlyLaterInterfaces) {
  I_USER_HOOKS* hooks = i_user_hook(2);
  EXPECT_EQ(i_user_hook(2), hooks);
  INTERFACE* before = make_interface(2);
  // The size and the empty slot must show up in the later interface alone; the earlier one still
  // has to draw random numbers through its own copy.
  size_t old_size = hooks->size_point;
  hooks->size_point = old_size + 64;
  hooks->_random01 = NULL;
  INTERFACE* after = make_interface(2);
  EXPECT_EQ(size_of_point(before), old_size);
  EXPECT_EQ(size_of_point(after), old_size + 64);
  EXPECT_GE(random01(before), 0.0);
  EXPECT_EQ(i_user_interface(after)._random01, nullptr);
}

TEST_F(StorageTest, DefaultTablesPerDimension) {
  struct Case {
    int dim;
    size_t chunk;
    bool has_node_ops;
  } cases[] = {{1, 10000, false}, {2, 100000, true}, {3, 400000, true}};
  for (const Case& k : cases) {
    I_USER_HOOKS* h = i_user_hook(k.dim);
    EXPECT_EQ(h->chunk_size, k.chunk);
    EXPECT_EQ(h->_make_node != NULL, k.has_node_ops);
    EXPECT_EQ(h->_make_point != NULL, k.dim == 1);
    EXPECT_EQ(h->_random01, &i_random01);
    EXPECT_EQ(h->_assign_btri_states, nullptr);
    EXPECT_EQ(h->_short_curve_num_points, 3);
    EXPECT_DOUBLE_EQ(h->_parallel_tol, 7.62939453125e-06);
  }
  EXPECT_EQ(tri_storage_type, TRI_PLUS_NORMAL);
  // Triangles carry room for a normal by default, which is what makes a cast from TRI to
  // TRI_NORMAL_STORE valid.
  EXPECT_EQ(i_user_hook(3)->size_tri, sizeof(TRI_NORMAL_STORE));
}

TEST_F(StorageTest, InvalidDimensionsAndStorageTypesAreFatal) {
  EXPECT_DEATH(i_user_hook(0), "ERROR in i_user_hook\\(\\), invalid dim 0");
  EXPECT_DEATH(i_user_hook(4), "ERROR in i_user_hook\\(\\), invalid dim 4");
  EXPECT_DEATH(make_interface(5), "invalid dim 5");
  EXPECT_DEATH(set_tri_storage_type(2), "ERROR in set_tri_storage_type\\(\\), unknown value 2");
}

TEST_F(StorageTest, SaveAndRestoreOfTables) {
  // There is a single save slot, so saves and restores must alternate. Each death test runs in a
  // child process, so the saves made inside it do not fill the slot for the steps below.
  EXPECT_DEATH(i_preserve_user_hooks(2, 1), "attempt to restore without prior save");
  EXPECT_DEATH(
      {
        i_preserve_user_hooks(2, 0);
        i_preserve_user_hooks(2, 0);
      },
      "attempt to save without prior restore");
  EXPECT_DEATH(
      {
        i_preserve_user_hooks(2, 0);
        i_preserve_user_hooks(2, 1);
        i_preserve_user_hooks(2, 1);
      },
      "attempt to restore without prior save");
  i_preserve_user_hooks(2, 0);
  i_user_hook(2)->chunk_size = 123;
  i_preserve_user_hooks(2, 1);
  EXPECT_EQ(i_user_hook(2)->chunk_size, 100000u);
  i_preserve_user_hooks(2, 0);
  // The 2D table, with its chunk size of 100000, replaces the 3D one, whose default is 400000.
  i_preserve_user_hooks(3, 1);  // the slot does not remember the dimension
  EXPECT_EQ(i_user_hook(3)->chunk_size, 100000u);
}

TEST_F(StorageTest, Random01FollowsErand48PerInterface) {
  unsigned short seed[3] = {0xab83, 0x0023, 0x3eaa};
  INTERFACE* a = make_interface(2);
  INTERFACE* b = make_interface(2);
  for (int i = 0; i < 5; ++i) {
    // erand48 advances the local seed on each call. Both interfaces must match the same value, so
    // each keeps its own state; with a shared one b would be a draw ahead.
    double expected = erand48(seed);
    EXPECT_EQ(random01(a), expected);
    EXPECT_EQ(random01(b), expected);
  }
  EXPECT_EQ(random01(NULL), 0.0);
}

TEST_F(StorageTest, CrossToleranceUsesTheSmallestSpacing) {
  INTERFACE* intfc = make_interface(2);
  // The smallest spacing is the third, and it counts although the interface has two dimensions:
  // 0.05 * 1e-6 = 5e-8.
  double h[3] = {0.1, 0.2, 0.05};
  for (int i = 0; i < 3; ++i) topological_grid(intfc).h[i] = h[i];
  EXPECT_NEAR(cross_tolerance(intfc), 5e-8, 1e-20);
  EXPECT_EQ(cross_tolerance(NULL), 0.0);
}

TEST_F(StorageTest, TopologyListsOfEmptyInterfaces) {
  INTERFACE* intfc = make_interface(2);
  // A non-null start value, so that the null found afterwards proves the call wrote to it.
  CROSS* cross = (CROSS*)&intfc;
  EXPECT_EQ(intersections(make_interface(3), &cross, NO), YES);
  EXPECT_EQ(cross, nullptr);
  EXPECT_EQ(make_interface_topology_lists(make_interface(3)), YES);
  intfc->table->no_topology_lists = YES;
  EXPECT_DEATH(make_interface_topology_lists(intfc), "illegal attempt to construct interface topology");
}

TEST_F(StorageTest, OperationsThatGuardTheirSlotDoNothingWhenItIsEmpty) {
  INTERFACE* intfc = make_interface(2);
  // The slot is emptied in this interface's own table, so the static table keeps its entry.
  i_user_interface(intfc)._print_intersections = NULL;
  print_intersections(NULL, intfc);
  EXPECT_EQ(print_number_of_tangles("", intfc, NULL), 0);
  EXPECT_EQ(sort_bond_tris(intfc), NO);
  EXPECT_EQ(consistent_interface(make_interface(1)), NO);
}

TEST_F(StorageTest, BoundaryTypeNames) {
  struct Case {
    const char* text;
    // Short and lower-case forms are accepted, such as s and PE, but not every longer form: o
    // gives 4 while OPEN gives -3, the same result as empty text.
    int type;
  } cases[] = {{"SUBDOMAIN_BOUNDARY", 1},
               {"s", 1},
               {"periodic_boundary", 1},
               {"PE", 1},
               {"R", 2},
               {"MIXED_TYPE_BOUNDARY", 3},
               {"o", 4},
               {"OPEN", -3},
               {"", -3}};
  for (const Case& k : cases) EXPECT_EQ(i_read_boundary_type_from_string(k.text, NULL), k.type) << k.text;
  EXPECT_STREQ(i_boundary_type_as_string(4), "OPEN_BOUNDARY");
  EXPECT_STREQ(i_boundary_type_as_string(9), "9 -- ** UNKNOWN boundary type**");
}
