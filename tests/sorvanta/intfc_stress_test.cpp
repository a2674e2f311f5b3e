// Random make/split/join/insert/delete operations over several two-dimensional interfaces, with the
// record invariants and the interface consistency check after every operation on the interface it
// touched, and the invariants over all interfaces at intervals.
#include "intfc_stress_support.h"

using intfc_stress::check_all;
using intfc_stress::check_interface;
using StressTest = IntfcTest;

TEST_F(StressTest, RandomOperationsKeepEveryListConsistent) {
  intfc_stress::Stress stress(20240613u);
  for (int i = 0; i < 100000; ++i) {
    INTERFACE* touched = stress.step();
    if (touched != NULL && exists_interface(touched)) {
      ASSERT_NO_FATAL_FAILURE(check_interface(touched)) << "after operation " << i;
      ASSERT_EQ(i_consistent_interface(touched), YES) << "after operation " << i;
    }
    if (i % 5000 == 0) {
      ASSERT_NO_FATAL_FAILURE(check_all()) << "after operation " << i;
    }
    if (interface_table_list() != NULL) {
      ASSERT_NE(table_of_interface(current_interface()), nullptr);
    }
  }
  ASSERT_NO_FATAL_FAILURE(check_all());
  EXPECT_GT(stress.splits, 1000);
  EXPECT_GT(stress.joins, 1000);
}
