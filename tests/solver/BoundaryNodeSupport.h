// Support for the tests of boundary nodes, the Voronoi mesh and the classification: direct access to a
// node's records, a scratch working directory for the debug files, and literal front rings.
#ifndef TESTS_SOLVER_BOUNDARYNODESUPPORT_H
#define TESTS_SOLVER_BOUNDARYNODESUPPORT_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Logger.h"
#include "NodeMeshSupport.h"
#include "VoronoiMesh.h"

namespace moving_boundary {

/// Sets fields of a node that only the solver's phases set, so that one phase can be tested alone.
struct NodeTestAccess {
  static std::vector<MeshElementNeighbor>& boundaryRecords(MeshElementNode& n) { return n.boundaryNeighbors; }
  /// Makes the boundary records the list in use.
  static void useBoundaryRecords(MeshElementNode& n) { n.neighbors = n.boundaryNeighbors.data(); }
  static const MeshElementNode::VolumeType& controlVolume(const MeshElementNode& n) {
    return n.controlVolume;
  }
  static void setControlVolume(MeshElementNode& n, MeshElementNode::VolumeType v) { n.controlVolume = v; }
  static void setVoronoiVolume(MeshElementNode& n, MeshElementNode::VolumeType v) { n.voronoiVolume = v; }
  static void setBoundaryOffset(MeshElementNode& n, std::uint8_t v) { n.boundaryOffset = v; }
  static MeshElementNeighbor& interior(MeshElementNode& n, size_t k) { return n.interiorNeighbors[k]; }
  /// Gives `n` a boundary list with one fresh record per node (an empty one for null) and makes it the
  /// list in use.
  static std::vector<MeshElementNeighbor>& boundaryList(MeshElementNode& n,
                                                        const std::vector<MeshElementNode*>& nodes) {
    n.boundaryNeighbors.clear();
    for (MeshElementNode* other : nodes) {
      if (other == nullptr) {
        n.boundaryNeighbors.emplace_back();
      } else {
        n.boundaryNeighbors.emplace_back(other);
      }
    }
    useBoundaryRecords(n);
    return n.boundaryNeighbors;
  }
  static std::vector<double>& mass(MeshElementNode& n) { return n.mass; }
  static std::vector<double>& transMass(MeshElementNode& n) { return n.transMass; }
  static std::vector<double>& concentrations(MeshElementNode& n) { return n.concValue; }
  static std::vector<CoordVect>& velocity(MeshElementNode& n) { return n.velocity; }
  static void setLastVolume(MeshElementNode& n, double v) { n.lastVolume = v; }
};

}  // namespace moving_boundary

namespace node_test {

typedef spatial::TPoint<int, 2> Pt;
typedef std::vector<Pt> Ring;
typedef moving_boundary::NodeTestAccess Access;

/// The axis-parallel rectangle (x0, y0)-(x1, y1) as a volume of one closed ring.
inline Node::VolumeType rectangle(int x0, int y0, int x1, int y1) {
  Node::VolumeType v(1);
  for (const Pt& p : {Pt(x0, y0), Pt(x1, y0), Pt(x1, y1), Pt(x0, y1)}) v.add(p);
  v.close();
  return v;
}

/// The ellipse about (cx, cy) with semi-axes a, b, turned by `angle`, as a ring of n points rounded to
/// whole numbers (counter-clockwise, not repeating its first point).
inline Ring ellipse(double cx, double cy, double a, double b, double angle = 0, int n = 96) {
  Ring ring;
  const double pi = std::acos(-1.0);
  for (int k = 0; k < n; k++) {
    const double t = 2 * pi * k / n;
    const double x = a * std::cos(t);
    const double y = b * std::sin(t);
    ring.emplace_back(static_cast<int>(std::lround(cx + x * std::cos(angle) - y * std::sin(angle))),
                      static_cast<int>(std::lround(cy + x * std::sin(angle) + y * std::cos(angle))));
  }
  return ring;
}

/// Area enclosed by a ring (shoelace), positive counter-clockwise.
inline double ringArea(const Ring& ring) {
  double twice = 0;
  for (size_t k = 0; k < ring.size(); k++) {
    const Pt& p = ring[k];
    const Pt& q = ring[(k + 1) % ring.size()];
    twice += static_cast<double>(p(spatial::cX)) * q(spatial::cY) -
             static_cast<double>(q(spatial::cX)) * p(spatial::cY);
  }
  return twice / 2;
}

/// The node fixture in a fresh scratch working directory (debug files land there), with the universe
/// set (the Voronoi mesh needs it) and the debug-file numbering started again.
class BoundaryNodeTest : public NodeTest {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "tavro-boundary-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    fs::current_path(scratch_);
    initDomain();
    Node::resetDebugFileCounters();
  }
  void TearDown() override {
    Node::resetDebugFileCounters();
    std::filesystem::current_path(previous_);
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
    NodeTest::TearDown();
  }
  static bool exists(const char* name) { return std::filesystem::exists(name); }
  static std::string contents(const char* name) {
    std::ifstream in(name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path scratch_;
};

}  // namespace node_test

#endif
