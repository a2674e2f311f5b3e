#ifndef TAVRO_REVERSELENGTHEXCEPTION_H
#define TAVRO_REVERSELENGTHEXCEPTION_H
#include <stdexcept>
#include <string>

namespace moving_boundary {

class MeshElementNode;

/// Two neighbouring nodes whose records of their shared edge give different lengths: the node that
/// found the mismatch and the neighbour whose record disagrees (both borrowed from the mesh).
class ReverseLengthException : public std::logic_error {
 public:
  ReverseLengthException(const std::string& message, const MeshElementNode& node,
                         const MeshElementNode& neighbor)
      : std::logic_error(message), aNode(&node), bNode(&neighbor) {}
  /// The node whose reaction step found the mismatch.
  const MeshElementNode& node() const { return *aNode; }
  /// The neighbour whose record of `node` disagrees.
  const MeshElementNode& neighbor() const { return *bNode; }

 private:
  const MeshElementNode* aNode;
  const MeshElementNode* bNode;
};

}  // namespace moving_boundary

#endif
