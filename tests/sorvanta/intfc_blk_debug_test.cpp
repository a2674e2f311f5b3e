// Debugging output of the block builders under their keys: the volume-fraction trace, the block
// prints around the inside stitching, and the prints of the closing of null-side pairs.
#include <unistd.h>

#include <string>

#include "intfc_blk_support.h"

namespace {

// Runs f with standard output captured and returns the text for searching. Captures do not nest,
// so f must not start one of its own.
std::string blk_debug_captured(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST_F(BlkTest, VolumeFractionTraceAndStitchPrints) {
  BLK_CRX* b = new_blk(YES);
  static const int ones[8] = {1, 1, 1, 1, 2, 2, 2, 2};
  const double zero[3] = {0, 0, 0}, unit[3] = {1, 1, 1};
  fill_block(
      b, &info, s, ones, zero, unit, [](int, int) { return 0.25; }, 2);
  // Component 2 fills x from 0.25 to 1, so asking for its share gives 0.75 in the trace; component
  // 1 would give 0.25.
  b->comp_vfrac = 2;
  BLK_TRI bt{};
  bt.blk_info = &info;
  start_surface_rebuild(&info, 0, NO);
  default_debug(0);
  add_to_debug("vol_frac");
  std::string out = blk_debug_captured([&] { construct_comp2_blk(b, &bt); });
  // Case 1 after turning: comps[0] = 2 holds the corners x = 1, three quarters of the cell.
  EXPECT_NE(out.find("In blk_case01_comp2() doing volume fraction\nblk_crx->comps = 2 1\nblk_crx->nv = 4 4\n"
                     "blk_crx->comp_vfrac = 2\nneg_component(s) = 1\npos_component(s) = 2\n"
                     "area = 1.000000  volume_fraction = 0.750000\ncorner 1 = 0.000000 0.000000 0.000000\n"
                     "corner 8 = 1.000000 1.000000 1.000000\ncrx 1 = "),
            std::string::npos)
      << out;
  // The flat cut across x meets the four x-edges, so there is a fourth crossing and no fifth.
  EXPECT_NE(out.find("crx 4 = "), std::string::npos);
  EXPECT_EQ(out.find("crx 5 = "), std::string::npos);
  unset_debug();
  default_debug(0);
  add_to_debug("print_blk_tri");
  BLK_TRI again{};
  again.blk_info = &info;
  out = blk_debug_captured([&] { construct_comp2_blk(b, &again); });
  size_t before = out.find("debugging(print_blk_tri), printing blk_mem BEFORE stitching inside.\n");
  size_t after = out.find("debugging(print_blk_tri), printing blk_mem AFTER stitching inside.\n");
  // npos is the largest size_t, so the order check alone would pass with the AFTER line missing;
  // both finds are checked first.
  EXPECT_NE(before, std::string::npos);
  EXPECT_NE(after, std::string::npos);
  EXPECT_LT(before, after);
  EXPECT_EQ(out.find("In blk_case01_comp2()"), std::string::npos);
}

TEST_F(BlkTest, ClosingPrintsBothBlocksUnderChkBm) {
  sorvanta_test::TempDir dir;
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  // The working directory belongs to the whole process. The EXPECTs below carry on after a
  // failure, so the change back is reached before dir goes away.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  BLK_TRI bm1{}, bm2{};
  bm1.blk_info = bm2.blk_info = &info;
  default_debug(0);
  add_to_debug("chk_bm");
  // Without a neighbour nothing is printed, even with the key on.
  EXPECT_EQ(blk_debug_captured([&] { remove_null_pair(&bm1, NULL, 0); }), "");
  std::string out = blk_debug_captured([&] { remove_null_pair(&bm1, &bm2, 0); });
  EXPECT_EQ(out.find("#bm debug rm \n"), 0u) << out;
  EXPECT_NE(out.find("print_blk_tri()  blk_tri = "), std::string::npos);
  ASSERT_EQ(chdir(old), 0);
}
