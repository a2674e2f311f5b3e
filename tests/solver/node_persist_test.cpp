// Node and neighbour records: hand-written records restored and written back byte for byte, round trips
// of the fields a record carries, the node mesh's record, refused records and the boundary listing.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "MatlabStatements.h"
#include "NodeMeshSupport.h"
#include "ThrowsBeginning.h"

namespace node_test {
namespace {

// Spells out the binary form of node, neighbour and mesh records by hand and compares it with what
// persist writes and restore reads. Small helpers here turn values into raw bytes and join them
// into a Record, whose parts a test changes before restoring it into a node. Neighbours are stored
// as index offsets and become pointers again through the mesh handed to the constructor. Damaged
// records must throw, and a failed mesh restore must leave the target untouched. The closing tests
// cover the text listing and the plots of a node.
template <class T>
std::string nodePersistRaw(T value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// An empty volume is its type name followed by a 16-bit zero.
std::string emptyVolume() {
  return "Volume<int,double,2>" + nodePersistRaw<std::uint16_t>(0);
}

/// A volume record as the volume writes it.
std::string volumeBytes(const Node::VolumeType& v) {
  std::ostringstream os;
  v.persist(os);
  return os.str();
}

// A 64-bit count comes first, then the values, so an empty list still takes eight bytes.
std::string doubles(const std::vector<double>& values) {
  std::string s = nodePersistRaw<std::uint64_t>(values.size());
  for (double v : values) s += nodePersistRaw(v);
  return s;
}

// One record is 53 bytes: two type names of 19 and 16 characters, two one-byte offsets and two
// doubles. The names carry neither a length nor a terminator.
std::string neighborRecord(signed char di, signed char dj, double distance, double edge) {
  return "MeshElementNeighbor" + std::string("ElementOffset<2>") + nodePersistRaw(di) + nodePersistRaw(dj) +
         nodePersistRaw(distance) + nodePersistRaw(edge);
}

/// The parts of a node record that tests vary.
struct Record {
  // The defaults describe node (1, 1) of a mesh with spacing 10 and origin 0, whose centre is at
  // 10 + 5 = 15.
  int x = 15, y = 15;
  size_t i = 1, j = 1;
  std::int32_t state = State::inStable;
  double interiorVolume = 0.25;
  std::string control = emptyVolume();
  // The first two concentrations match the amounts over the interior volume: 0.5 / 0.25 = 2 and
  // 1.5 / 0.25 = 6. The three lists have different lengths on purpose or not, but each must come
  // back with its own count.
  std::vector<double> mass = {0.5, 1.5}, transMass = {0.75}, conc = {2, 6, 0, 0.5, 0.5, 0, 0, 0, 0};
  // Right, below, none, left. The record with offset (0, 0) stands for a missing neighbour, since
  // a node is not its own neighbour.
  std::string interior = neighborRecord(1, 0, 10, 10) + neighborRecord(0, -1, 10, 10) +
                         neighborRecord(0, 0, 0, 0) + neighborRecord(-1, 0, 10, 9);
  // A single zero byte means that no boundary list follows; a one is followed by a 64-bit count
  // and that many neighbour records.
  std::string boundary = nodePersistRaw<std::uint8_t>(0);
  std::string voronoi = emptyVolume();
  std::int32_t spare = 0;

  // The order of the parts is the format itself: fields are found by position alone, so moving or
  // resizing one shifts everything behind it.
  std::string bytes() const {
    return "TPoint<int,2>" + nodePersistRaw(x) + nodePersistRaw(y) + "MPoint<int,2>" + nodePersistRaw(i) +
           nodePersistRaw(j) + "MeshElementNode" + nodePersistRaw(state) + nodePersistRaw(interiorVolume) +
           control + doubles(mass) + doubles(transMass) + doubles(conc) + interior + boundary + voronoi +
           nodePersistRaw(spare);
  }
};

class NodeRecordTest : public NodeTest {
 protected:
  void SetUp() override { Node::registerType(); }
  /// Restores `bytes` as a node of the mesh and checks that every byte was read.
  static std::unique_ptr<Node> restore(const TestNodeMesh& m, const std::string& bytes) {
    std::istringstream is(bytes);
    // The new node is separate from the mesh's own node at the same index, but its neighbour
    // pointers lead into that mesh, which must therefore outlive it.
    auto node = std::make_unique<Node>(m.env, is);
    // Bytes left over would mean that reader and writer disagree on the length, which in a mesh
    // record would spoil each node that follows.
    EXPECT_EQ(is.peek(), EOF);
    return node;
  }
  static std::string persisted(const Node& n) {
    std::ostringstream os;
    n.persist(os);
    return os.str();
  }
  TestNodeMesh mesh{4, 4};
};

// The offsets are added to the node's index (1, 1): (1, 0) leads to (2, 1), (0, -1) to (1, 0) and
// (-1, 0) to (0, 1). The zero offset gives a null pointer and has to be written back as a zero
// offset again.
TEST_F(NodeRecordTest, HandWrittenInteriorRecordComesBackByteForByte) {
  const Record record;
  const auto node = restore(mesh, record.bytes());
  EXPECT_EQ(persisted(*node), record.bytes());
  EXPECT_EQ(node->getState(), State::inStable);
  EXPECT_TRUE(node->usesInteriorNeighbors());
  const auto& records = node->getInteriorNeighbors();
  EXPECT_EQ(records[0].element, &mesh.node(2, 1));
  EXPECT_EQ(records[1].element, &mesh.node(1, 0));
  EXPECT_EQ(records[2].element, nullptr);
  EXPECT_EQ(records[3].element, &mesh.node(0, 1));
  EXPECT_EQ(records[3].distanceTo, 10);
  EXPECT_EQ(records[3].edgeLength, 9);
}

TEST_F(NodeRecordTest, NeighbourOffsetsAreSignedBytes) {
  Record record;
  const std::string interior = record.interior;
  // The offsets start after the two type names, at byte 19 + 16. The explicit length 2 is needed
  // because a zero byte would otherwise end the literal early.
  EXPECT_EQ(interior.substr(19 + 16, 2), std::string("\x01\x00", 2));
  const std::string second = interior.substr(interior.size() / 4, interior.size() / 4);
  // The second record points down, and -1 as a signed byte is ff.
  EXPECT_EQ(second.substr(19 + 16, 2), std::string("\x00\xff", 2));
}

// A node in a boundary state uses the list in place of the four interior records. The offset (0,
// 2) shows that a boundary neighbour may be two cells away, and a zero edge length is kept too.
TEST_F(NodeRecordTest, BoundaryListOfThreeRecordsComesBackInOrder) {
  Record record;
  record.state = State::bndStable;
  record.boundary = nodePersistRaw<std::uint8_t>(1) + nodePersistRaw<std::uint64_t>(3) +
                    neighborRecord(1, 1, 14, 3.5) + neighborRecord(-1, 0, 10, 7.25) +
                    neighborRecord(0, 2, 20, 0);
  const auto node = restore(mesh, record.bytes());
  EXPECT_EQ(persisted(*node), record.bytes());
  EXPECT_FALSE(node->usesInteriorNeighbors());
  ASSERT_EQ(node->neighborCount(), 3u);
  const auto& list = node->getBoundaryNeighbors();
  EXPECT_EQ(node->neighborList(), list.data());
  EXPECT_EQ(list[0].element, &mesh.node(2, 2));
  EXPECT_EQ(list[1].element, &mesh.node(0, 1));
  EXPECT_EQ(list[2].element, &mesh.node(1, 3));
  EXPECT_EQ(list[0].distanceTo, 14);
  EXPECT_EQ(list[1].edgeLength, 7.25);
  EXPECT_EQ(list[2].edgeLength, 0);
}

TEST_F(NodeRecordTest, RoundTripKeepsStateVolumesAndAmounts) {
  Record record;
  record.state = State::bndDiffAdvDone;
  record.interiorVolume = 0.5;
  Node::VolumeType control(1);
  for (const spatial::TPoint<int, 2>& p : {spatial::TPoint<int, 2>(10, 10), {20, 10}, {20, 17}})
    control.add(p);
  control.close();
  Node::VolumeType cell(std::array<int, 2>{8, 8}, std::array<int, 2>{14, 12});
  record.control = volumeBytes(control);
  record.voronoi = volumeBytes(cell);
  const auto first = restore(mesh, record.bytes());
  // Passing through persist a second time tests what the node writes, not only what it reads from
  // the hand-made bytes.
  const auto back = restore(mesh, persisted(*first));
  EXPECT_EQ(back->getState(), State::bndDiffAdvDone);
  EXPECT_EQ(back->getInteriorVolume(), 0.5);
  EXPECT_EQ(back->getControlVolume().points(), control.points());
  EXPECT_EQ(back->getControlVolume().volume(), control.volume());
  EXPECT_EQ(back->getVoronoiVolume().points(), cell.points());
  EXPECT_EQ(back->getMass(), record.mass);
  EXPECT_EQ(back->getTransMass(), record.transMass);
  EXPECT_EQ(back->getConcentrations(), record.conc);
  EXPECT_EQ(back->getBoundaryOffset(), 0);
  // The time index and the last volume come back as -1 and 0 although the concentrations are
  // restored. Since react refuses a last volume of 0, one has to be supplied before the node can
  // react.
  EXPECT_EQ(back->getTIndex(), -1);
  EXPECT_EQ(back->getLastVolume(), 0);
}

TEST_F(NodeRecordTest, RefusesUnnamedStatesAndOverlongBoundaryLists) {
  Record record;
  record.state = 22;
  std::istringstream badState(record.bytes());
  EXPECT_TRUE(throwsBeginning<std::out_of_range>([&] { Node(mesh.env, badState); },
                                                 "restored node state 22 out of range 0 - 21 at "));
  // The state is made valid again so that reading gets as far as the list. It claims 2 to the
  // power 60 records while one follows, and the count itself must be refused.
  record.state = State::bndStable;
  record.boundary = nodePersistRaw<std::uint8_t>(1) + nodePersistRaw<std::uint64_t>(std::uint64_t(1) << 60) +
                    neighborRecord(1, 1, 1, 1);
  std::istringstream overlong(record.bytes());
  EXPECT_THROW(Node(mesh.env, overlong), std::length_error);
}

TEST_F(NodeRecordTest, ShortRecordFails) {
  const std::string bytes = Record().bytes();
  // The cuts fall inside the first type name, inside the first index value, in the middle, and one
  // byte before the end. Only the fact of a failure is required, not its type.
  for (size_t cut : {size_t(5), size_t(40), bytes.size() / 2, bytes.size() - 1}) {
    std::istringstream is(bytes.substr(0, cut));
    EXPECT_ANY_THROW(Node(mesh.env, is)) << cut;
  }
}

// The distance of 199 columns does not fit a signed byte, which ends at 127. The record may exist
// in memory; writing it is what fails, instead of storing a wrapped offset.
TEST_F(NodeRecordTest, OffsetBeyondASignedByteIsRefusedWhenWritten) {
  TestNodeMesh wide(200, 1);
  moving_boundary::MeshElementNeighbor far(&wide.node(199, 0));
  std::ostringstream os;
  EXPECT_THROW(far.persist(os, wide.node(0, 0)), std::out_of_range);
}

// The target starts as a single node and must take over counts, spacing and origin along with the
// nodes: column 1 is centred at -30 + 5 + 10 = -15. Writing the target again has to reproduce the
// source's bytes.
TEST_F(NodeRecordTest, MeshRecordRestoresIntoAnotherMesh) {
  Node::NodeMesh::registerType();
  spatial::MeshDef<int, 2>::registerType();
  TestNodeMesh source(3, 2, 10, 20, {-30, 40});
  source.node(2, 1).setState(State::inStable);
  source.node(2, 1).setInteriorVolume(0.75);
  source.node(0, 1).setState(State::outStable);
  std::ostringstream os;
  source.mesh.persist(os);
  TestNodeMesh target(1, 1);
  std::istringstream is(os.str());
  target.mesh.restore(is, target.env);
  EXPECT_EQ(is.peek(), EOF);
  ASSERT_EQ(target.mesh.size(), 6u);
  EXPECT_EQ(target.mesh.numCells(spatial::cX), 3u);
  EXPECT_EQ(target.mesh.interval(spatial::cY), 20);
  EXPECT_EQ(target.node(2, 1).getState(), State::inStable);
  EXPECT_EQ(target.node(2, 1).getInteriorVolume(), 0.75);
  EXPECT_EQ(target.node(0, 1).getState(), State::outStable);
  EXPECT_EQ(target.node(1, 0)(spatial::cX), -15);
  EXPECT_NE(target.mesh.cache(), nullptr);
  std::ostringstream again;
  target.mesh.persist(again);
  EXPECT_EQ(again.str(), os.str());
}

TEST_F(NodeRecordTest, FailedMeshRestoreLeavesTheMeshAsItWas) {
  Node::NodeMesh::registerType();
  spatial::MeshDef<int, 2>::registerType();
  TestNodeMesh source(2, 2);
  std::ostringstream os;
  source.mesh.persist(os);
  const std::string bytes = os.str();
  const std::string header = bytes.substr(0, bytes.size() - 4 * Record().bytes().size());
  // The two counts lie 16 bytes behind the type name and take 16 bytes themselves, so they can be
  // overwritten without changing the length.
  const size_t countsAt = std::string("MeshDef<int,2>").size() + 16;
  std::string huge = header;
  huge.replace(countsAt, 16,
               nodePersistRaw<size_t>(size_t(1) << 40) + nodePersistRaw<size_t>(size_t(1) << 40));
  // A million nodes is a product that fits, so this case fails for want of node data rather than
  // on the counts.
  std::string tooMany = header;
  tooMany.replace(countsAt, 16, nodePersistRaw<size_t>(1000) + nodePersistRaw<size_t>(1000));
  TestNodeMesh target(3, 1);
  Node* before = &target.node(2, 0);
  for (const std::string& bad : {huge, tooMany, bytes.substr(0, bytes.size() - 3)}) {
    std::istringstream is(bad);
    EXPECT_ANY_THROW(target.mesh.restore(is, target.env));
    EXPECT_EQ(target.mesh.size(), 3u);
    // The same address as before shows that the old nodes were neither replaced nor rebuilt; a
    // restore may only give them up once the new ones are complete.
    EXPECT_EQ(&target.node(2, 0), before);
    EXPECT_EQ(target.node(2, 0).indexOf(0), 2u);
  }
  // The first two node records swapped: each sits where the other's index points.
  std::ostringstream first, second;
  source.node(0, 0).persist(first);
  source.node(1, 0).persist(second);
  const size_t nodesAt = bytes.find(first.str());
  // Both records are well formed and the total length is unchanged, so only comparing each node's
  // index with its place in the mesh can reveal the swap.
  const std::string swapped = bytes.substr(0, nodesAt) + second.str() + first.str() +
                              bytes.substr(nodesAt + first.str().size() + second.str().size());
  ASSERT_EQ(bytes.substr(nodesAt, first.str().size()), first.str());
  std::istringstream misplaced(swapped);
  EXPECT_THROW(target.mesh.restore(misplaced, target.env), std::invalid_argument);
  EXPECT_EQ(&target.node(2, 0), before);
  std::istringstream overflow(huge);
  EXPECT_THROW(target.mesh.restore(overflow, target.env), std::length_error);
}

class NodeListingTest : public NodeTest {};

TEST_F(NodeListingTest, ListsTheCellSquareOfAnInteriorNode) {
  TestNodeMesh m(4, 5);
  Node& n = m.node(2, 3);
  n.setState(State::inStable);
  std::ostringstream os;
  // The listing runs before the test asks for the control volume, so it must not depend on the
  // caller having formed the cell first.
  n.listBoundary(os);
  std::ostringstream expected;
  const Node::VolumeType::RingList rings = n.getControlVolume().points();
  for (const spatial::TPoint<int, 2>& p : rings.front()) {
    expected << "2,3,interior," << p(spatial::cX) << ',' << p(spatial::cY) << '\n';
  }
  EXPECT_EQ(os.str(), expected.str());
  // The cell of node (2, 3) begins at 2 * 10 and 3 * 10; the first line with its newline is 19
  // characters long.
  EXPECT_EQ(os.str().substr(0, 19), "2,3,interior,20,30\n");
}

// Nodes that are leaving or entering count as outside and give empty text. A node still in its
// initial state has no position yet, so asking for its listing throws instead.
TEST_F(NodeListingTest, OutsideNodesListNothingAndInitialNodesReport) {
  TestNodeMesh m(1, 1);
  Node& n = m.node(0, 0);
  for (State::State s : {State::outStable, State::transBndOut, State::transOutBndNbrSet}) {
    n.setState(s);
    std::ostringstream os;
    n.listBoundary(os);
    EXPECT_EQ(os.str(), "") << s;
  }
  n.setState(State::initial);
  std::ostringstream os;
  EXPECT_EQ(failureText([&] { n.listBoundary(os); }).rfind("[0,0] initial in mPos def at ", 0), 0u);
}

}  // namespace
}  // namespace node_test

namespace node_test {
namespace {

class NodeDebugPlotTest : public NodeTest {};

// Counts overlapping matches as well, because the search resumes one character after each hit.
size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

TEST_F(NodeDebugPlotTest, WritesPositionLabelAndControlVolumeAndWidensTheLimits) {
  TestNodeMesh m(2, 2, 10, 10, {20, 30});
  Node& n = m.node(1, 1);
  n.setState(State::inStable);
  // Called for its effect: the cell has to be formed before writeMatlab can draw it.
  n.getControlVolume();
  matlabBridge::FigureLimits<int> limits(100, 100, 101, 101);
  std::ostringstream full;
  n.writeMatlab(full, &limits);
  EXPECT_EQ(countOf(full.str(), "scatter("), 1u);
  EXPECT_EQ(countOf(full.str(), "text(35,45,'1,1');"), 1u);
  EXPECT_EQ(countOf(full.str(), "plot("), 1u);
  EXPECT_EQ(limits.xLow, 0);
  EXPECT_EQ(limits.yLow, 0);
  // The cell ends at 40 and 50, below the starting upper limits, which therefore stay at 101.
  // Limits are only widened, not shrunk to fit.
  EXPECT_EQ(limits.xHigh, 101);
  EXPECT_EQ(limits.yHigh, 101);
  std::ostringstream suppressed;
  // Null limits are accepted, and the last argument leaves out the volume's outline while the
  // label remains.
  n.writeMatlab(suppressed, nullptr, true);
  EXPECT_EQ(countOf(suppressed.str(), "plot("), 0u);
  EXPECT_EQ(countOf(suppressed.str(), "text("), 1u);
}

TEST_F(NodeDebugPlotTest, DebugPlotShowsVolumeCellAndFront) {
  TestNodeMesh m(1, 1);
  const Node& n = m.node(0, 0);
  const Node::VolumeType square = n.createInsidePolygon();
  const Node::VolumeType cell(std::array<int, 2>{-5, -5}, std::array<int, 2>{20, 20});
  const std::vector<spatial::TPoint<int, 2>> front = {{0, 0}, {10, 0}, {10, 10}};
  std::ostringstream without;
  // Leaving out the front drops only its '-m' curve; the two polygons are drawn either way.
  n.genDebugPlot(without, square, cell);
  std::ostringstream with;
  n.genDebugPlot(with, square, cell, &front);
  EXPECT_EQ(countOf(without.str(), "text(0,1,'0,0');"), 1u);
  EXPECT_EQ(countOf(without.str(), "'-g'"), 1u);
  EXPECT_EQ(countOf(without.str(), "'+-r'"), 1u);
  EXPECT_EQ(countOf(without.str(), "'-m'"), 0u);
  EXPECT_EQ(countOf(with.str(), "'-m'"), 1u);
}

}  // namespace
}  // namespace node_test
