// Correspondence between copies of a two-dimensional front interface: the record a copy makes, records
// carried to later copies, their upkeep through splits, joins, inversions, attachments and deletions,
// the searches built on them, and the links that go with a deleted interface.
#include <string>
#include <vector>

#include "front_test_support.h"

namespace {

// The record list is reached through correspondence_list() without naming an interface, so it is
// shared by them all. Tests that compare records().size() with an exact number need it to be empty
// when they begin.
class CorrespondTest : public FrontIntfcTest {
 protected:
  void SetUp() override {
    FrontIntfcTest::SetUp();
    f_set_interface_hooks(2, NULL);
  }
};

// An interface with `n` open curves side by side, curve k from (k, 0) to (k, 1) through (k, 0.5).
INTERFACE* columns(int n) {
  // node_at and curve_through take no interface, so the curves go into the current one, which
  // make_interface has just set.
  INTERFACE* intfc = make_interface(2);
  // The middle point gives each curve two bonds, so the split test can cut at an existing point.
  // Curve k also lands at index k of the curve list, and hs_of relies on that.
  for (int k = 0; k < n; ++k) curve_through(node_at(k, 0), node_at(k, 1), {{k, 0.5}});
  return intfc;
}

// A copy of `intfc` that records its correspondence.
INTERFACE* recorded_copy(INTERFACE* intfc) {
  set_add_to_correspond_list(YES);
  return copy_interface(intfc);
}

// The vector is a snapshot of pointers into the list. Deleting an interface frees records, so call
// this again after a deletion.
std::vector<CORRESPOND*> records() {
  std::vector<CORRESPOND*> all;
  for (CORRESPOND* cor = correspondence_list(); cor != NULL; cor = cor->next) all.push_back(cor);
  return all;
}

// The pair is directed: asking for (a, b) wants a on the old side and is not answered by a record
// of (b, a). NULL means there is none.
CORRESPOND* record_of(INTERFACE* oldintfc, INTERFACE* newintfc) {
  for (CORRESPOND* cor : records())
    if (cor->oldintfc == oldintfc && cor->newintfc == newintfc) return cor;
  return NULL;
}

// The incidence entry between two hypersurfaces of a record.
int incidence(CORRESPOND* cor, HYPER_SURF* newhs, HYPER_SURF* oldhs) {
  // Rows belong to the new side and columns to the old one. A hypersurface missing from its array
  // gives -1, which stays apart from 0, the entry of a listed but unrelated pair.
  int i = -1, j = -1;
  for (int k = 0; k < cor->num_newhs; ++k)
    if (cor->newhs[k] == newhs) i = k;
  for (int k = 0; k < cor->num_oldhs; ++k)
    if (cor->oldhs[k] == oldhs) j = k;
  return (i < 0 || j < 0) ? -1 : cor->incmtrx[i][j];
}

// The record's arrays hold its interfaces' hypersurface lists in their order.
void expect_mirrors(CORRESPOND* cor) {
  // The counts are fatal assertions because the loops below index by them. A fatal failure leaves
  // only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
  ASSERT_EQ(cor->num_newhs, size_of_pointers(cor->newintfc->hss));
  ASSERT_EQ(cor->num_oldhs, size_of_pointers(cor->oldintfc->hss));
  for (int i = 0; i < cor->num_newhs; ++i) EXPECT_EQ(cor->newhs[i], cor->newintfc->hss[i]);
  for (int j = 0; j < cor->num_oldhs; ++j) EXPECT_EQ(cor->oldhs[j], cor->oldintfc->hss[j]);
  EXPECT_EQ(cor->newhs[cor->num_newhs], nullptr);
  EXPECT_EQ(cor->oldhs[cor->num_oldhs], nullptr);
}

HYPER_SURF* hs_of(INTERFACE* intfc, int k) {
  return intfc->curves[k]->hs;
}

}  // namespace

TEST_F(CorrespondTest, RecordedCopyHasDiagonalThreeAndMutualLinks) {
  INTERFACE* a = columns(3);
  INTERFACE* b = recorded_copy(a);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(records().size(), 1u);
  CORRESPOND* cor = record_of(a, b);
  ASSERT_NE(cor, nullptr);
  ASSERT_NO_FATAL_FAILURE(expect_mirrors(cor));
  // An entry of 3 relates two curves of the same orientation and 0 leaves them unrelated. A fresh
  // copy pairs curves by position, so only the diagonal is set.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(cor->incmtrx[i][j], i == j ? 3 : 0) << i << "," << j;
  // The space fields count free slots beyond those in use, not the total: 3 used and 20 free make
  // 23.
  EXPECT_EQ(cor->newhs_space, 20);
  EXPECT_EQ(cor->oldhs_space, 20);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(correspond_hyper_surf(hs_of(a, k)), hs_of(b, k));
    EXPECT_EQ(correspond_hyper_surf(hs_of(b, k)), hs_of(a, k));
  }
  // The switch is one-shot: a plain copy makes no record of its own, but carries the old one over.
  INTERFACE* c = copy_interface(a);
  EXPECT_EQ(record_of(a, c), nullptr);
  // The copy c takes the place of a on the old side, so (c, b) joins (a, b) in the list.
  ASSERT_EQ(records().size(), 2u);
  EXPECT_NE(record_of(c, b), nullptr);
}

TEST_F(CorrespondTest, ChainedCopiesRelateTheNewestToEveryEarlierCopy) {
  INTERFACE* a = columns(2);
  INTERFACE* b = recorded_copy(a);
  INTERFACE* c = recorded_copy(b);
  // The copies themselves make (a, b) and (b, c). The third record, (a, c), is (a, b) carried over
  // to b's copy.
  ASSERT_EQ(records().size(), 3u);
  for (auto pair : {std::make_pair(a, b), std::make_pair(b, c), std::make_pair(a, c)}) {
    CORRESPOND* cor = record_of(pair.first, pair.second);
    ASSERT_NE(cor, nullptr);
    ASSERT_NO_FATAL_FAILURE(expect_mirrors(cor));
    for (int k = 0; k < 2; ++k) EXPECT_EQ(cor->incmtrx[k][k], 3);
    EXPECT_EQ(cor->incmtrx[0][1], 0);
  }
  // a's direct links point into b, so the search for c goes through the carried record.
  EXPECT_EQ(find_correspond_curve(a->curves[1], NULL, NULL, NULL, c), c->curves[1]);
  EXPECT_EQ(find_correspond_curve(c->curves[0], NULL, NULL, NULL, a), a->curves[0]);
  EXPECT_EQ(find_correspond_curve(b->curves[0], NULL, NULL, NULL, b), b->curves[0]);
}

TEST_F(CorrespondTest, SplitPiecesBothCorrespondToTheOldCurve) {
  INTERFACE* a = columns(2);
  INTERFACE* b = recorded_copy(a);
  CURVE* old = a->curves[1];
  CURVE* c = b->curves[1];
  // The cut is at (1, 0.5), the end of the first bond, so the pieces start at (1, 0) and (1, 0.5).
  CURVE** pieces = split_curve(c->first->end, c->first, c, 1, 2, 1, 2);
  ASSERT_NE(pieces, nullptr);
  CURVE *lower = pieces[0], *upper = pieces[1];
  CORRESPOND* cor = record_of(a, b);
  ASSERT_NO_FATAL_FAILURE(expect_mirrors(cor));
  EXPECT_EQ(incidence(cor, lower->hs, old->hs), 3);
  EXPECT_EQ(incidence(cor, upper->hs, old->hs), 3);
  EXPECT_EQ(incidence(cor, lower->hs, a->curves[0]->hs), 0);
  // One direct link cannot name two pieces, so the links are cleared and only the matrix, with two
  // rows of 3 in the old curve's column, still relates them.
  EXPECT_EQ(correspond_hyper_surf(old->hs), nullptr);
  EXPECT_EQ(correspond_hyper_surf(lower->hs), nullptr);
  // Two candidates: the end nodes tell them apart, else the nearest to the old curve's first point.
  EXPECT_EQ(find_correspond_curve(old, NULL, upper->end, NULL, b), upper);
  EXPECT_EQ(find_correspond_curve(old, lower->start, NULL, NULL, b), lower);
  EXPECT_EQ(find_correspond_curve(old, NULL, NULL, NULL, b), lower);
  EXPECT_EQ(find_correspond_curve(upper, NULL, NULL, NULL, a), old);
}

TEST_F(CorrespondTest, JoinedCurveCorrespondsToBothParts) {
  INTERFACE* a = make_interface(2);
  NODE* mid = node_at(0, 1);
  CURVE* c1 = curve_through(node_at(0, 0), mid, {});
  CURVE* c2 = curve_through(mid, node_at(0, 2), {});
  INTERFACE* b = recorded_copy(a);
  CURVE* joined = join_curves(b->curves[0], b->curves[1], 1, 2, NULL);
  ASSERT_NE(joined, nullptr);
  CORRESPOND* cor = record_of(a, b);
  ASSERT_NO_FATAL_FAILURE(expect_mirrors(cor));
  EXPECT_EQ(incidence(cor, joined->hs, c1->hs), 3);
  EXPECT_EQ(incidence(cor, joined->hs, c2->hs), 3);
  EXPECT_EQ(find_correspond_curve(c2, NULL, NULL, NULL, b), joined);
  // The joined curve begins at (0, 0), where c1 starts, while c2 starts at (0, 1). Naming c2's end
  // node in the next search overrules that distance.
  EXPECT_EQ(find_correspond_curve(joined, NULL, NULL, NULL, a), c1);
  EXPECT_EQ(find_correspond_curve(joined, NULL, c2->end, NULL, a), c2);
}

// The upkeep an inversion calls, on its own: only the record decides the orientation of the answer.
TEST_F(CorrespondTest, InversionReversesTheOrientationOfTheCorrespondent) {
  INTERFACE* a = columns(1);
  INTERFACE* b = recorded_copy(a);
  CURVE* c = b->curves[0];
  NODE* bottom = c->start;
  ASSERT_EQ(rst_cor_after_invert_curve(c), YES);
  // The entry goes from 3 to 1: still related, but reversed. A direct link says nothing of
  // orientation and is cleared, so the next search has to use the record.
  EXPECT_EQ(incidence(record_of(a, b), c->hs, a->curves[0]->hs), 1);
  EXPECT_EQ(correspond_hyper_surf(a->curves[0]->hs), nullptr);
  O_CURVE oc = {a->curves[0], POSITIVE_ORIENTATION, NULL, NULL};
  O_CURVE coc = {NULL, ORIENTATION_NOT_SET, NULL, NULL};
  ASSERT_EQ(find_correspond_of_oriented_curve(&oc, &coc, bottom, NULL, b), YES);
  EXPECT_EQ(coc.curve, c);
  EXPECT_EQ(coc.orient, NEGATIVE_ORIENTATION);
  // Inverting back restores the same orientation.
  rst_cor_after_invert_curve(c);
  ASSERT_EQ(find_correspond_of_oriented_curve(&oc, &coc, bottom, NULL, b), YES);
  EXPECT_EQ(coc.orient, POSITIVE_ORIENTATION);
}

TEST_F(CorrespondTest, AttachCopiesTheIncidenceOfTheFirstCurve) {
  INTERFACE* a = columns(2);
  INTERFACE* b = recorded_copy(a);
  CURVE* c1 = b->curves[0];
  CURVE* c2 = b->curves[1];
  EXPECT_EQ(rst_cor_after_attach_curve_to_node(c1, NULL), YES);
  EXPECT_EQ(correspond_hyper_surf(c1->hs), nullptr);
  EXPECT_EQ(correspond_hyper_surf(a->curves[0]->hs), nullptr);
  // The row (3, 0) of c1 replaces the (0, 3) of c2, so c2 loses its own earlier correspondent
  // instead of keeping both.
  ASSERT_EQ(rst_cor_after_attach_curve_to_node(c1, c2), YES);
  CORRESPOND* cor = record_of(a, b);
  EXPECT_EQ(incidence(cor, c2->hs, a->curves[0]->hs), 3);
  EXPECT_EQ(incidence(cor, c2->hs, a->curves[1]->hs), 0);
}

TEST_F(CorrespondTest, DeletionMovesTheLastEntryIntoTheGap) {
  INTERFACE* a = columns(3);
  INTERFACE* b = recorded_copy(a);
  HYPER_SURF* last = hs_of(b, 2);
  set_current_interface(b);
  // Row 0 goes away and row 2, the last, takes its index, so row 1 can stay where it is.
  ASSERT_EQ(delete_curve(b->curves[0]), YES);
  CORRESPOND* cor = record_of(a, b);
  ASSERT_NO_FATAL_FAILURE(expect_mirrors(cor));
  // The freed slot is kept as space: 3 + 20 before equals 2 + 21 now.
  EXPECT_EQ(cor->num_newhs, 2);
  EXPECT_EQ(cor->newhs_space, 21);
  EXPECT_EQ(cor->newhs[0], last);
  // The order changed, the correspondences did not; the vacated row is clear.
  EXPECT_EQ(incidence(cor, last, hs_of(a, 2)), 3);
  EXPECT_EQ(incidence(cor, hs_of(b, 1), hs_of(a, 1)), 3);
  EXPECT_EQ(incidence(cor, last, hs_of(a, 0)), 0);
  // A hypersurface added later would take row 2, and a leftover entry there would relate it to an
  // old curve.
  for (int j = 0; j < 3; ++j) EXPECT_EQ(cor->incmtrx[2][j], 0);
  EXPECT_EQ(correspond_hyper_surf(hs_of(a, 0)), nullptr);
}

TEST_F(CorrespondTest, GrowingFromOneFreeSlotAddsTwentyMore) {
  INTERFACE* a = columns(1);
  INTERFACE* b = recorded_copy(a);
  CORRESPOND* cor = record_of(a, b);
  set_current_interface(b);
  // From 1 used and 20 free slots, each curve takes one until 20 are used and 1 is free, 21 in
  // all. The next curve must enlarge the arrays to 41 slots, of which 21 are used.
  for (int k = 1; cor->newhs_space > 1; ++k) curve_through(node_at(k, 0), node_at(k, 1), {});
  int rows = cor->num_newhs + cor->newhs_space;
  curve_through(node_at(-1, 0), node_at(-1, 1), {});
  EXPECT_EQ(cor->num_newhs + cor->newhs_space, rows + 20);
  EXPECT_EQ(cor->newhs_space, 20);
  ASSERT_NO_FATAL_FAILURE(expect_mirrors(cor));
  EXPECT_EQ(cor->incmtrx[0][0], 3);
  for (int i = 1; i < cor->num_newhs; ++i) EXPECT_EQ(cor->incmtrx[i][0], 0);
}

TEST_F(CorrespondTest, DirectLinkConsistentWithTheNodesIsTrustedOverTheRecord) {
  INTERFACE* a = columns(2);
  INTERFACE* b = recorded_copy(a);
  CORRESPOND* cor = record_of(a, b);
  // Clearing the entry by hand leaves the direct link as the only thing that relates the two
  // curves, so the next line shows which source is asked first.
  cor->incmtrx[0][0] = 0;
  EXPECT_EQ(find_correspond_curve(a->curves[0], NULL, NULL, NULL, b), b->curves[0]);
  // A link inconsistent with the given end node sends the search to the record, which finds nothing.
  EXPECT_EQ(find_correspond_curve(a->curves[0], NULL, b->curves[1]->end, NULL, b), nullptr);
}

TEST_F(CorrespondTest, EquallyNearCandidatesGiveTheFirst) {
  INTERFACE* a = columns(1);
  INTERFACE* b = make_interface(2);
  CURVE* first = curve_through(node_at(0, 0), node_at(1, 1), {{0.5, 0.5}});
  CURVE* second = curve_through(node_at(0, 0), node_at(1, 1), {{0.5, 0.5}});
  // Both curves have the same points, so their distances tie. Listing them in reverse order of
  // creation shows that the position in the list decides, not the order in the interface.
  HYPER_SURF* list[] = {second->hs, first->hs, NULL};
  EXPECT_EQ(closest_hyper_surf_in_list(a->curves[0]->hs, list, b), second->hs);
  CURVE* far = curve_through(node_at(3, 0), node_at(4, 1), {});
  HYPER_SURF* with_far[] = {far->hs, first->hs, NULL};
  EXPECT_EQ(closest_hyper_surf_in_list(a->curves[0]->hs, with_far, b), first->hs);
}

TEST_F(CorrespondTest, DeletingAnInterfaceFreesItsRecordsAndLinks) {
  INTERFACE* a = columns(2);
  INTERFACE* b = recorded_copy(a);
  INTERFACE* c = recorded_copy(b);
  ASSERT_EQ(records().size(), 3u);
  ASSERT_EQ(delete_interface(b), YES);
  // The records (a, b) and (b, c) name the deleted interface and go with it, while (a, c) does not
  // and stays.
  ASSERT_EQ(records().size(), 1u);
  EXPECT_NE(record_of(a, c), nullptr);
  // These pointers led into b, which is gone, so each must be NULL rather than dangle.
  for (HYPER_SURF** hs = a->hss; *hs; ++hs) {
    EXPECT_EQ(correspond_hyper_surf(*hs), nullptr);
    EXPECT_EQ(hs_copied_to(*hs), nullptr);
  }
  for (HYPER_SURF** hs = c->hss; *hs; ++hs) {
    EXPECT_EQ(correspond_hyper_surf(*hs), nullptr);
    EXPECT_EQ(hs_copied_from(*hs), nullptr);
  }
  for (HYPER_SURF_BOUNDARY** hsb = c->hses; *hsb; ++hsb) EXPECT_EQ(hsb_copied_from(*hsb), nullptr);
  ASSERT_EQ(delete_interface(a), YES);
  EXPECT_TRUE(records().empty());
}

TEST_F(CorrespondTest, PrintShowsCountsListsAndTheIncidenceMatrix) {
  INTERFACE* a = columns(2);
  INTERFACE* b = recorded_copy(a);
  ::testing::internal::CaptureStdout();
  show_crspd_between_two_intfc(b, a);
  print_correspondence(NULL);
  std::string out = ::testing::internal::GetCapturedStdout();
  // The lists print hypersurface numbers counted from 1 instead of pointers, so the text can be
  // compared exactly.
  for (const char* line :
       {"num_oldhs = 2, num_newhs = 2\n", "oldhs_space = 20, newhs_space = 20\n",
        "\nOld hypersurfaces\noldhs[0] = 1\noldhs[1] = 2\n",
        "\nIncidence bi_array: row = new, col = old\n   :   0  1\n  0:   3  0\n  1:   0  3\n",
        "Hypersurface   Correspond hypersurface\n1              1              \n",
        "NULL CORRESPOND structure\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\nin\n" << out;
}

TEST_F(CorrespondTest, CopiesWithDifferentHypersurfaceCountsAreFatal) {
  INTERFACE* a = columns(2);
  INTERFACE* b = columns(1);
  // Hypersurfaces are paired by position, which needs equal counts, here 2 against 1. EXPECT_DEATH
  // matches the message as a regular expression, hence the escaped parentheses.
  EXPECT_DEATH(set_correspondence_between_interfaces(a, b),
               "ERROR in set_correspondence_between_interfaces\\(\\), different number of hyper surfaces");
}

TEST_F(CorrespondTest, OrientationOfCurvesOutOfCorrespondenceIsFatal) {
  INTERFACE* a = columns(2);
  INTERFACE* b = recorded_copy(a);
  // A direct link to a curve the record does not relate.
  correspond_hyper_surf(a->curves[0]->hs) = b->curves[1]->hs;
  O_CURVE oc = {a->curves[0], POSITIVE_ORIENTATION, NULL, NULL};
  O_CURVE coc = {NULL, ORIENTATION_NOT_SET, NULL, NULL};
  // The node passed is the start of the linked curve, so the direct link is accepted and the
  // search gets as far as the orientation. The matrix entry of this pair is 0, from which no
  // orientation can be read.
  EXPECT_DEATH(find_correspond_of_oriented_curve(&oc, &coc, b->curves[1]->start, NULL, b),
               "ERROR in correspond_curves_agree_in_orient\\(\\), Curves not in correspondence");
}

TEST_F(CorrespondTest, NodeCorrespondsThroughItsCurvesWhenTheTypesAgree) {
  INTERFACE* a = columns(2);
  INTERFACE* b = recorded_copy(a);
  Front front{};
  front.interf = b;
  NODE* top = a->curves[1]->end;
  EXPECT_EQ(node_corresponding_to(top, &front), b->curves[1]->end);
  // The curves still correspond after this. Only the type of the end node differs, and that is
  // enough for a NULL answer.
  node_type(b->curves[1]->end) = FIXED_NODE;
  EXPECT_EQ(node_corresponding_to(top, &front), nullptr);
}
