// The node mesh: construction at cell centres, lookup, iteration order, the element type's cache, and
// the mesh template over an element type of its own.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "NodeMeshSupport.h"

namespace node_test {
namespace {

// Checks how a mesh lays out its elements and finds them again. The first axis runs fastest, and
// position, iteration and destruction order agree on that. Lookups take signed or unsigned indexes
// and answer null outside the counts, while construction must either finish or leave no element
// behind. Most tests use the node mesh; the last ones instantiate the template with small element
// types that record their own construction and destruction.
class NodeMeshTest : public NodeTest {};

TEST_F(NodeMeshTest, QueryAnswersNullOutsideTheCounts) {
  TestNodeMesh m(4, 3);
  for (const IndexVect& v :
       {IndexVect(-1, 0), IndexVect(0, -1), IndexVect(4, 0), IndexVect(0, 3), IndexVect(4, 3)}) {
    EXPECT_EQ(m.mesh.query(v), nullptr) << v;
  }
  const Node* last = m.mesh.query(IndexVect(3, 2));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->indexOf(0), 3u);
  EXPECT_EQ(last->indexOf(1), 2u);
  // Four nodes per row: node (3, 2) sits at 2 * 4 + 3 = 11, the last of 12 positions.
  EXPECT_EQ(m.mesh.position(last->indexes()), 11u);
  EXPECT_EQ(m.mesh.size(), 12u);
}

// Unsigned arithmetic would turn the largest index plus 1 into 0 and answer with a node on the
// opposite side, so the sum has to be checked before it is used.
TEST_F(NodeMeshTest, OffsetLookupNeverWrapsAround) {
  TestNodeMesh m(3, 3);
  const size_t top = std::numeric_limits<size_t>::max();
  EXPECT_EQ(m.mesh.at({top, 0}, spatial::ElementOffset<2>(1, 0)), nullptr);
  EXPECT_EQ(m.mesh.at({0, top}, spatial::ElementOffset<2>(0, 1)), nullptr);
  // Read as a signed 64-bit number this index would be the smallest one, and subtracting 1 from it
  // would overflow.
  EXPECT_EQ(m.mesh.at({size_t(1) << 63, 0}, spatial::ElementOffset<2>(-1, 0)), nullptr);
  // The starting index may lie outside the mesh; only the result counts. Here 4 - 2 = 2 is a valid
  // column.
  EXPECT_EQ(m.mesh.at({4, 1}, spatial::ElementOffset<2>(-2, 0)), &m.node(2, 1));
  EXPECT_EQ(m.mesh.at({1, 1}, spatial::ElementOffset<2>(-1, -1)), &m.node(0, 0));
  EXPECT_EQ(m.mesh.at({1, 1}, spatial::ElementOffset<2>(-2, 0)), nullptr);
}

TEST_F(NodeMeshTest, VisitsRowByRowAndEndsPastTheLastRow) {
  TestNodeMesh m(3, 2);
  std::vector<std::pair<size_t, size_t>> visited;
  auto it = m.mesh.begin();
  for (; it != m.mesh.end(); ++it) visited.emplace_back(it->indexOf(0), it->indexOf(1));
  const std::vector<std::pair<size_t, size_t>> expected = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
  EXPECT_EQ(visited, expected);
  // The end position keeps the last column, 2, and moves the row to 2, one past the last. It is
  // not column 0 of the next row.
  EXPECT_EQ(it.index(), (std::array<size_t, 2>{2, 2}));
  const Node::NodeMesh& constMesh = m.mesh;
  size_t count = 0;
  for (auto c = constMesh.begin(); c != constMesh.end(); ++c) count++;
  EXPECT_EQ(count, 6u);
}

// One zero count is enough to empty the mesh. The end index is then (0, 0), even with three rows,
// so that begin equals end and a loop does not run at all.
TEST_F(NodeMeshTest, ZeroCountOnEitherAxisHasNoNodes) {
  for (const std::array<size_t, 2>& counts : {std::array<size_t, 2>{0, 3}, {3, 0}, {0, 0}}) {
    TestNodeMesh m(counts[0], counts[1]);
    EXPECT_EQ(m.mesh.size(), 0u);
    EXPECT_TRUE(m.mesh.begin() == m.mesh.end());
    EXPECT_EQ(m.mesh.end().index(), (std::array<size_t, 2>{0, 0}));
    EXPECT_EQ(m.mesh.query(IndexVect(0, 0)), nullptr);
  }
}

// Half of 5 truncates to 2, so the first centre is -10 + 2 = -8 and the third -8 + 10 = 2. Half of
// -7 truncates toward zero to -3, giving 100 - 3 = 97 and then 97 - 7 = 90; rounding down would
// give 96.
TEST_F(NodeMeshTest, NodesSitAtCellCentresWithTheHalfIntervalTruncated) {
  TestNodeMesh m(3, 2, 5, -7, {-10, 100});
  EXPECT_EQ(m.node(0, 0)(spatial::cX), -8);
  EXPECT_EQ(m.node(2, 0)(spatial::cX), 2);
  EXPECT_EQ(m.node(0, 0)(spatial::cY), 97);
  EXPECT_EQ(m.node(1, 1)(spatial::cY), 90);
}

// The spacing is the extent divided by the count: 4 / 4 and 3 / 3, both 1.
TEST_F(NodeMeshTest, TakesOriginAndSpacingFromTheUniverse) {
  initUniverse(spatial::GeoLimit(-2, 2), spatial::GeoLimit(0, 3), 4, 3);
  TestNodeMesh m(4, 3);
  EXPECT_EQ(m.mesh.origin().x, -2);
  EXPECT_EQ(m.mesh.origin().y, 0);
  EXPECT_EQ(m.mesh.spacing().x, 1);
  EXPECT_EQ(m.mesh.spacing().y, 1);
  EXPECT_EQ(m.mesh.cellCounts().i, 4);
  EXPECT_EQ(m.mesh.cellCounts().j, 3);
}

TEST_F(NodeMeshTest, OwnsADiffusionAdvectionCacheThatReportsNothingFresh) {
  TestNodeMesh m(2, 2);
  ASSERT_NE(m.mesh.cache(), nullptr);
  tavro_util::Logger::instance.set(tavro_util::Logger::verbose);
  ::testing::internal::CaptureStdout();
  // Finishing without a start must be harmless, and a round in which nothing was computed stays
  // silent even at the verbose level.
  m.mesh.cache()->finish();
  m.mesh.cache()->start();
  m.mesh.cache()->finish();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

/// An element of its own: built from its index and cell centre, counted on destruction.
struct Cell {
  Cell(const size_t* index, const double* centre) : i(index[0]), j(index[1]), x(centre[0]), y(centre[1]) {}
  ~Cell() { destroyed.push_back({i, j}); }
  size_t i, j;
  double x, y;
  // Shared by every Cell, so a test that reads it has to clear it first and let its mesh go out of
  // scope before counting.
  static std::vector<std::pair<size_t, size_t>> destroyed;
};
std::vector<std::pair<size_t, size_t>> Cell::destroyed;

TEST_F(NodeMeshTest, TemplateBuildsItsOwnElementTypeWithoutCache) {
  Cell::destroyed.clear();
  {
    const spatial::MeshDef<double, 2> def({-3.2, 7.0}, {0.34 / 30, 3.4 / 40}, {30, 40});
    const spatial::Mesh<double, 2, Cell> mesh(def);
    EXPECT_EQ(mesh.cache(), nullptr);
    const Cell* c = mesh.query(IndexVect(3, 4));
    ASSERT_NE(c, nullptr);
    // Compared for exact equality: the centre must be computed as origin plus interval times
    // (index + 0.5), in this form, or the last bits may differ.
    EXPECT_EQ(c->x, -3.2 + (0.34 / 30) * 3.5);
    EXPECT_EQ(c->y, 7.0 + (3.4 / 40) * 4.5);
    EXPECT_EQ(mesh.query(IndexVect(30, 0)), nullptr);
    std::array<size_t, 2> index = {29, 39};
    // From the last element there is nowhere to go; the refusal must leave the index untouched.
    EXPECT_FALSE(mesh.increment(0, index));
    EXPECT_EQ(index, (std::array<size_t, 2>{29, 39}));
  }
  ASSERT_EQ(Cell::destroyed.size(), 1200u);
  EXPECT_EQ(Cell::destroyed.front(), std::make_pair(size_t(0), size_t(0)));
  EXPECT_EQ(Cell::destroyed[1], std::make_pair(size_t(1), size_t(0)));
  EXPECT_EQ(Cell::destroyed.back(), std::make_pair(size_t(29), size_t(39)));
}

/// An element that fails to build at (1, 1).
struct Fragile {
  // The throw comes before the count, and the destructor of an object whose constructor threw does
  // not run. The count therefore returns to 0 only if each element completed earlier is destroyed
  // exactly once.
  Fragile(const size_t* index, const double*) {
    if (index[0] == 1 && index[1] == 1) throw std::runtime_error("fragile");
    built++;
  }
  ~Fragile() { built--; }
  static int built;
};
int Fragile::built = 0;

TEST_F(NodeMeshTest, FailedElementLeavesNothingBuilt) {
  const spatial::MeshDef<double, 2> def({0, 0}, {1, 1}, {3, 3});
  EXPECT_THROW((spatial::Mesh<double, 2, Fragile>(def)), std::runtime_error);
  EXPECT_EQ(Fragile::built, 0);
}

// The product is 2 to the power 80, which wraps to 0 in 64 bits. Unchecked, such a mesh would look
// like an empty one instead of being refused.
TEST_F(NodeMeshTest, RefusesCountsWhoseProductOverflows) {
  const size_t huge = size_t(1) << 40;
  const spatial::MeshDef<double, 2> def({0, 0}, {1, 1}, {huge, huge});
  EXPECT_THROW((spatial::Mesh<double, 2, Cell>(def)), std::length_error);
}

}  // namespace
}  // namespace node_test
