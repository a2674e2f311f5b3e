// Pointer arrays, pointer queues and the pointer hash table.
#include "intfc_test_support.h"

using PointersTest = IntfcTest;

// Turns a small number into a distinct pointer value for comparison only; nothing may dereference
// it. P(1) is 8, and only P(0) would be null, so the tests count from 1.
static POINTER P(uintptr_t i) {
  return (POINTER)(i * 8);
}

// The array keeps a null entry behind the last pointer. With 8-byte pointers, one entry needs 16
// bytes and fits in 20, two need 24 and take 40, four fill the 40 exactly, and the fifth needs 48
// and takes 60.
TEST_F(PointersTest, ArraysGrowByTwentyBytes) {
  make_interface(1);
  POINTER* a = NULL;
  int expected[] = {20, 40, 40, 40, 60};
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(add_to_pointers(P(i + 1), &a), YES);
    EXPECT_EQ(allocated_size_of_pointers(a), expected[i]);
    EXPECT_EQ(size_of_pointers(a), i + 1);
    EXPECT_EQ(a[i + 1], nullptr);
  }
}

// Plain deletion moves the last entry into the gap, so removing 1 from 1, 2, 3 leaves 3, 2.
// Ordered deletion closes the gap and leaves 2, 3.
TEST_F(PointersTest, DeletionOrderSemantics) {
  make_interface(1);
  struct Case {
    bool ordered;
    int deleted;
    std::vector<int> left;
  } cases[] = {{false, 1, {3, 2}}, {false, 3, {1, 2}}, {true, 1, {2, 3}}, {true, 2, {1, 3}}};
  for (const Case& k : cases) {
    POINTER* a = NULL;
    for (int i = 1; i <= 3; ++i) add_to_pointers(P(i), &a);
    int status =
        k.ordered ? delete_from_ordered_pointers(P(k.deleted), &a) : delete_from_pointers(P(k.deleted), &a);
    EXPECT_EQ(status, YES);
    ASSERT_EQ(size_of_pointers(a), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(a[i], P(k.left[i]));
    EXPECT_EQ(a[2], nullptr);
  }
}

TEST_F(PointersTest, EdgeCasesOfArrays) {
  make_interface(1);
  POINTER* a = NULL;
  EXPECT_EQ(delete_from_pointers(P(1), &a), NO);
  add_to_pointers(P(1), &a);
  EXPECT_EQ(delete_from_pointers(P(1), &a), YES);
  // Deleting the last remaining entry sets the caller's array back to NULL, so the next add starts
  // a new one.
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(add_to_ordered_pointers(P(1), NULL, &a), YES);
  EXPECT_EQ(add_to_ordered_pointers(P(3), P(1), &a), YES);
  // The second argument is the entry to insert behind: 2 goes between 1 and 3. An antecedent that
  // is not in the array makes the call fail, as P(9) does below.
  EXPECT_EQ(add_to_ordered_pointers(P(2), P(1), &a), YES);
  EXPECT_EQ(a[1], P(2));
  EXPECT_EQ(add_to_ordered_pointers(P(4), P(9), &a), NO);
  int index;
  EXPECT_EQ(index_of_pointer_in_array(P(9), a, &index), NO);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(index_of_pointer_in_array(P(3), a, &index), YES);
  EXPECT_EQ(index, 2);
  // The array holds three entries, so 3 is the first location past the end.
  EXPECT_EQ(delete_from_ordered_pointers_at_location(3, &a), NO);
  EXPECT_EQ(size_of_pointers(a), 3);
  // Adding a pointer already present counts as success but leaves the size alone.
  EXPECT_EQ(unique_add_to_pointers(P(2), &a), YES);
  EXPECT_EQ(size_of_pointers(a), 3);
  // An absent pointer is a success here, while delete_from_pointers answers NO.
  EXPECT_EQ(delete_from_pointers_if_present(P(9), &a), YES);
  EXPECT_EQ(pointer_is_in_array(P(1), (POINTER*)NULL), NO);
}

TEST_F(PointersTest, QueueOrderAndRelease) {
  POINTER_Q* head = add_to_pointer_queue(P(1), NULL);
  POINTER_Q* tail = head;
  for (int i = 2; i <= 7; ++i) tail = add_to_pointer_queue(P(i), tail);
  EXPECT_EQ(head_of_pointer_queue(tail), head);
  EXPECT_EQ(tail_of_pointer_queue(head), tail);
  POINTER_Q* second = head->next;
  // Adding behind an element that has a successor links the new one between the two.
  POINTER_Q* inserted = add_to_pointer_queue(P(9), head);
  EXPECT_EQ(head->next, inserted);
  EXPECT_EQ(inserted->next, second);
  EXPECT_EQ(delete_from_pointer_queue(head), inserted);
  POINTER_Q* single = add_to_pointer_queue(P(1), NULL);
  EXPECT_EQ(delete_from_pointer_queue(single), nullptr);
  testing::internal::CaptureStdout();
  // A second deletion of the same element must answer with a message and NULL.
  EXPECT_EQ(delete_from_pointer_queue(single), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("probably already deleted"), std::string::npos);
  while (inserted != NULL) inserted = delete_from_pointer_queue(inserted);
}

TEST_F(PointersTest, QueueWithAttachedRecordsInStore) {
  make_interface(2);
  set_pointer_queue_opts(2, "Store", 3, 24, 1, 4, 0);
  // Given no pointer of its own, the element gets a record from the queue's store; consecutive
  // records lie 24 bytes apart, the size set above.
  POINTER_Q* q = add_to_pointer_queue(NULL, NULL);
  ASSERT_NE(q->pointer, nullptr);
  POINTER_Q* r = add_to_pointer_queue(NULL, q);
  EXPECT_EQ((char*)r->pointer - (char*)q->pointer, 24);
  EXPECT_DEATH(set_pointer_queue_opts(1, 100000, 0), "block size too large for store");
}

// Colliding keys try the home slot, then one up, one down, two up, two down, until one side runs
// out; the remaining slots follow in ascending order. From home 7 that is 7, 8, 6, 9, 5, then 0 to
// 4.
TEST_F(PointersTest, HashProbeOrder) {
  struct Case {
    int home;
    int order[10];
  } cases[] = {{7, {7, 8, 6, 9, 5, 0, 1, 2, 3, 4}}, {2, {2, 3, 1, 4, 0, 5, 6, 7, 8, 9}}};
  for (const Case& k : cases) {
    // Each slot takes two pointers, key and value, so ten slots need twenty entries and a slot's
    // index is its offset halved.
    POINTER table[20];
    reset_hash_table(table, 10);
    for (int i = 0; i < 10; ++i) {
      // The keys are congruent to the home slot modulo 10: 17, 27, up to 107 for home 7.
      POINTER key = (POINTER)(uintptr_t)(k.home + 10 * (i + 1));
      POINTER* slot = add_to_hash_table(key, P(i + 1), table, 10);
      ASSERT_NE(slot, nullptr);
      EXPECT_EQ((slot - table) / 2, k.order[i]) << "home " << k.home << " key " << i;
    }
    EXPECT_EQ(add_to_hash_table((POINTER)(uintptr_t)999, P(1), table, 10), nullptr);
    // The last key added sits at the end of the probe order, so finding it walks the full table.
    EXPECT_EQ(find_from_hash_table((POINTER)(uintptr_t)(k.home + 100), table, 10), P(10));
    reset_hash_table(table, 10);
    EXPECT_EQ(find_from_hash_table((POINTER)(uintptr_t)(k.home + 100), table, 10), nullptr);
  }
}

TEST_F(PointersTest, HashOfOneSlotAndRepeatedKeys) {
  POINTER table[2];
  reset_hash_table(table, 1);
  EXPECT_NE(add_to_hash_table(P(1), P(2), table, 1), nullptr);
  EXPECT_EQ(add_to_hash_table(P(3), P(4), table, 1), nullptr);
  EXPECT_EQ(find_from_hash_table(P(3), table, 1), nullptr);
  // A key already stored gets its value replaced in place, even in a full table.
  EXPECT_EQ(add_to_hash_table(P(1), P(5), table, 1), table);
  EXPECT_EQ(find_from_hash_table(P(1), table, 1), P(5));
}
