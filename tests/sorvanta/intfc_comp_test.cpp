// Component numbers, excluded components and equivalence classes.
#include "intfc_test_support.h"

using CompTest = IntfcTest;

TEST_F(CompTest, FirstFreeRequests) {
  INTERFACE* a = make_interface(2);
  INTERFACE* b = make_interface(2);
  // No hypersurface exists and no number has been requested yet, so the search gives 9999, which
  // becomes both the minimum and the maximum.
  EXPECT_EQ(new_component(COMP_FIRST_FREE), 9999);
  EXPECT_EQ(a->table->max_comp, 9999);
  EXPECT_EQ(b->table->min_comp, 9999);
  reset_intfc_for_tests();
  a = make_interface(2);
  make_hypersurface(0, 1);
  COMPONENT f1 = new_component(COMP_FIRST_FREE);
  COMPONENT f2 = new_component(COMP_FIRST_FREE);
  EXPECT_EQ(f1, 2);
  EXPECT_EQ(f2, 3);  // skips the number handed out just before
  new_component(7);  // an explicit value clears that memory and widens the range
  EXPECT_EQ(a->table->max_comp, 7);
  // Only 0 and 1 are in use by the hypersurface, so with the memory cleared 2 is offered again,
  // while COMP_NEW goes one past the maximum, 7 + 1 = 8.
  EXPECT_EQ(new_component(COMP_FIRST_FREE), 2);
  EXPECT_EQ(new_component(COMP_NEW), 8);
}

TEST_F(CompTest, RequestsNeverIssueMarkers) {
  INTERFACE* a = make_interface(2);
  // The marker -1 comes straight back without entering the range, whereas -2 below counts as an
  // ordinary number and lowers the minimum.
  EXPECT_EQ(new_component(COMP_NONE), -1);
  EXPECT_EQ(a->table->min_comp, 9999);
  EXPECT_EQ(new_component(-2), -2);
  EXPECT_EQ(a->table->min_comp, -2);
  EXPECT_EQ(new_component(COMP_FIRST_FREE), 1);  // 0 is the exterior component
  EXPECT_GE(new_component(COMP_NEW), 0);
  reset_intfc_for_tests();
  make_interface(2);
  // On a fresh table COMP_NEW may hand out 0, which a first-free request passes over.
  EXPECT_EQ(new_component(COMP_NEW), 0);
}

TEST_F(CompTest, ExcludedAndEquivalentComponentsAreNotFree) {
  INTERFACE* a = make_interface(2);
  make_hypersurface(3, 4);
  exclude_comp(1, a);
  INTERFACE* b = make_interface(2);
  set_equivalent_comps(2, 0, b);  // equivalent to b's exterior component 0
  EXPECT_EQ(is_excluded_comp(1, a), YES);
  EXPECT_EQ(is_excluded_comp(0, a), YES);
  EXPECT_EQ(is_excluded_comp(2, b), YES);
  EXPECT_EQ(is_excluded_comp(2, a), NO);
  EXPECT_EQ(is_excluded_comp(1, NULL), NO);
  // The search looks beyond the current interface b: 0 is exterior, 1 is excluded in a, 2 is
  // equivalent to 0 in b, and 3 and 4 bound a's hypersurface, which leaves 5.
  EXPECT_EQ(new_component(COMP_FIRST_FREE), 5);
}

TEST_F(CompTest, ComponentListGrowsInTens) {
  INTERFACE* a = make_interface(2);
  INTERFACE* b = make_interface(2);  // the list grows in a's storage although b is current
  COMPONENT_LIST* list = &excluded_comps(a);
  // Values 100 to 110 fill the first ten slots and force a second block of ten; adding 105 again
  // afterwards changes nothing.
  for (int i = 0; i < 11; ++i) i_add_comp_to_list(i + 100, list, a);
  i_add_comp_to_list(105, list, a);
  EXPECT_EQ(list->num_comps, 11);
  EXPECT_EQ(list->max_num_comps, 20);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(list->comps[i], i + 100);
  EXPECT_EQ(current_interface(), b);
  EXPECT_EQ(i_is_comp_in_list(110, list), YES);
}

TEST_F(CompTest, EquivalenceClasses) {
  INTERFACE* intfc = make_interface(2);
  set_equivalent_comps(1, 2, intfc);
  set_equivalent_comps(3, 4, intfc);
  // Linking 2 and 3 merges {1, 2} with {3, 4} into one class. The repeated pair and the pair of 5
  // with itself add neither a member nor a class.
  set_equivalent_comps(2, 3, intfc);
  set_equivalent_comps(1, 2, intfc);
  set_equivalent_comps(5, 5, intfc);
  ASSERT_NE(intfc->e_comps, nullptr);
  EXPECT_EQ(intfc->e_comps->next, nullptr);
  int n;
  COMPONENT* comps = equivalent_components_list(4, &n, intfc);
  ASSERT_EQ(n, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(comps[i], i + 1);
  EXPECT_EQ(equivalent_comps(1, 4, intfc), YES);
  EXPECT_EQ(equivalent_comps(1, 5, intfc), NO);
  set_equivalent_comps(6, 1, intfc);
  set_equivalent_comps(7, 1, intfc);
  EXPECT_EQ(intfc->e_comps->num_comps, 6);
  // Slots past the six members hold -1.
  EXPECT_EQ(intfc->e_comps->comps[9], -1);
  // A component without a class is listed alone, and -1 yields no list at all.
  EXPECT_EQ(equivalent_components_list(9, &n, intfc)[0], 9);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(equivalent_components_list(-1, &n, intfc), nullptr);
  EXPECT_EQ(n, 0);
  COMP_EQUIV_CLASS* copy = copy_e_comps(intfc);
  EXPECT_EQ(copy->num_comps, 6);
  EXPECT_EQ(copy->comps[5], 7);
}

TEST_F(CompTest, EquivalencePrint) {
  INTERFACE* intfc = make_interface(2);
  char buf[512] = {0};
  // The size passed leaves the last zero byte of buf untouched, so the text stays terminated;
  // fclose must flush it before buf is read.
  FILE* f = fmemopen(buf, sizeof(buf) - 1, "w");
  fprint_comp_equiv_lists(f, intfc);
  fclose(f);
  EXPECT_NE(std::string(buf).find("0 Equivalence classes\n"), std::string::npos);
}
