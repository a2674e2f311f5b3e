// The model refuses a species or subdomain whose list cannot grow: the failure names the item and the
// caught allocation failure at the fixed position, and the item is released once, by its owner.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "Physiology.h"
#include "ReplacedAllocation.h"

namespace {

using namespace moving_boundary;

class PhysiologyAllocationTest : public ::testing::Test {
 protected:
  void TearDown() override { allocation_test::failNextAllocation = false; }
};

/// Adds a species or a subdomain to a fresh model while the next allocation fails; the text thrown.
std::string failedAddition(bool subdomain) {
  Physiology model;
  try {
    if (subdomain) {
      auto cell = std::make_unique<VolumeSubdomain>("cell", &model);
      allocation_test::failNextAllocation = true;
      model.addSubdomain(std::move(cell));
    } else {
      auto a = std::make_unique<VolumeVariable>("a");
      allocation_test::failNextAllocation = true;
      model.addVariable(std::move(a));
    }
  } catch (const std::domain_error& e) {
    return e.what();
  }
  return "nothing thrown";
}

TEST_F(PhysiologyAllocationTest, FailedAppendNamesTheItemAtItsFixedLine) {
  EXPECT_EQ(failedAddition(false),
            "error adding Species a: std::bad_alloc at ZERororu/Solver/src/Physiology:83");
  EXPECT_EQ(failedAddition(true),
            "error adding subdomain cell: std::bad_alloc at ZERororu/Solver/src/Physiology:98");
}

}  // namespace
