// Boundary offsets propagated from one boundary node over the mesh neighbours of a classified mesh,
// and their comparison with the sweep's offsets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoundaryNodeSupport.h"
#include "ThrowsBeginning.h"

namespace node_test {
namespace {

/// A 20 x 20 mesh classified against the square covering the nodes 4 ... 15 along both axes: the
/// boundary nodes form the square's outermost ring. Every offset starts unset, as after a cycle.
class BoundaryOffsets : public BoundaryNodeTest {
 protected:
  BoundaryOffsets() : m_(20, 20) {}
  void SetUp() override {
    BoundaryNodeTest::SetUp();
    voronoi_ = std::make_unique<moving_boundary::VoronoiMesh>(m_.mesh);
    voronoi_->setFront(front_);
    voronoi_->classify2(front_);
    for (Node& n : m_.mesh) Access::setBoundaryOffset(n, Node::unsetBoundaryOffset);
  }
  int offset(int i, int j) { return m_.node(i, j).getBoundaryOffset(); }
  const Ring front_ = {Pt(40, 40), Pt(160, 40), Pt(160, 160), Pt(40, 160)};
  TestNodeMesh m_;
  std::unique_ptr<moving_boundary::VoronoiMesh> voronoi_;
};

TEST_F(BoundaryOffsets, CountInwardToThreeAndOutwardToTwo) {
  ASSERT_EQ(m_.node(4, 10).getState(), State::initialBoundary);
  ASSERT_EQ(m_.node(5, 10).getState(), State::initialInside);
  m_.node(4, 10).setBoundaryOffsetValues();
  const std::vector<int> inward = {offset(4, 10), offset(5, 10), offset(6, 10), offset(7, 10), offset(8, 10)};
  EXPECT_EQ(inward, (std::vector<int>{0, 1, 2, 3, 3}));
  const std::vector<int> outward = {offset(4, 10), offset(3, 10), offset(2, 10), offset(1, 10),
                                    offset(0, 10)};
  EXPECT_EQ(outward, (std::vector<int>{0, 1, 2, 2, 2}));
}

TEST_F(BoundaryOffsets, AnotherBoundaryNodeStartsTheCountAgain) {
  // Stale values from before: the boundary node gets 0 and its inside neighbour 1, although the
  // propagation reaches that neighbour first with 2.
  Access::setBoundaryOffset(m_.node(4, 11), 2);
  m_.node(4, 10).setBoundaryOffsetValues();
  EXPECT_EQ(offset(4, 11), 0);
  EXPECT_EQ(offset(5, 11), 1);
  EXPECT_EQ(offset(5, 9), 1);
  EXPECT_EQ(offset(15, 15), 0);
}

TEST_F(BoundaryOffsets, OnlyAnUnlabelledBoundaryNodeStarts) {
  EXPECT_TRUE(throwsBeginning<std::domain_error>(
      [&] { m_.node(7, 10).setBoundaryOffsetValues(); },
      "[7,10] initialInsidesetBoundaryOffsetValue with value 255 at ZERororu/Solver/src/MeshElementNode2:"));
  m_.node(4, 10).setBoundaryOffsetValues();
  // The value 0 is printed as a number: as a raw byte it would end the text.
  EXPECT_TRUE(
      throwsBeginning<std::domain_error>([&] { m_.node(4, 10).setBoundaryOffsetValues(); },
                                         "[4,10] initialBoundarysetBoundaryOffsetValue with value 0 at "));
  const std::string outside = failureText([&] { m_.node(0, 0).setBoundaryOffsetValues(); });
  EXPECT_THAT(outside, ::testing::HasSubstr("with value 2 at "));
}

TEST_F(BoundaryOffsets, ComparisonReportsOnlyDifferences) {
  Node& a = m_.node(2, 3);
  Node& b = m_.node(3, 2);
  a.setSweepOffset(1);
  Access::setBoundaryOffset(a, 1);
  b.setSweepOffset(1);
  Access::setBoundaryOffset(b, 2);
  ::testing::internal::CaptureStdout();
  a.compareBoundaryOffsets();
  b.compareBoundaryOffsets();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "@(3,2) different boundary offset 1 2\n");
}

}  // namespace
}  // namespace node_test
