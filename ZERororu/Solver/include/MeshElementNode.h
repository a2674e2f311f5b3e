#ifndef TAVRO_MESHELEMENTNODE_H
#define TAVRO_MESHELEMENTNODE_H
#include <array>
#include <cstddef>

#include "MPoint.h"

namespace moving_boundary {

/// A node of the solver's mesh: its World<int,2> position and its mesh index (i, j).
class MeshElementNode : public spatial::MPoint<int, 2> {
 public:
  /// The mesh context every node of a problem is made with (shared, not owned by the node).
  struct Environment {};

  /// A node at mesh index (index[0], index[1]) and world position (position[0], position[1]); `env`
  /// must outlive the node.
  MeshElementNode(const Environment& env, const unsigned long* index, const int* position)
      : spatial::MPoint<int, 2>(spatial::TPoint<int, 2>(position[0], position[1]),
                                std::array<size_t, 2>{index[0], index[1]}),
        environment_(&env) {}

  /// The context the node was made with.
  const Environment& environment() const { return *environment_; }

 private:
  const Environment* environment_;  ///< not owned
};

}  // namespace moving_boundary

#endif
