// The diffusion-advection check cache a node mesh owns: mass handed between node pairs, which a pass
// should balance by the reverse hand-over. finish() reports the pairs left unbalanced.
#include <map>
#include <utility>

#include "DiffuseAdvectCache.h"
#include "Logger.h"
#include "MeshDef.h"
#include "MeshElementNode.h"

namespace moving_boundary {

namespace {

/// What one node pair recorded in a pass.
struct CheckValue {
  bool reversed;  ///< the reverse hand-over was seen
  double mass;    ///< mass handed over
};

class DaCache : public spatial::DiffuseAdvectCache {
 public:
  explicit DaCache(const spatial::MeshDef<int, 2>& def) : scale_(1.0), meshDef_(def) {}
  void start() override { entries_.clear(); }
  void finish() override {
    for (const auto& entry : entries_) {
      const CheckValue& value = entry.second;
      if (value.reversed || value.mass == 0) continue;  // a NaN mass counts as not 0
      LOGGER_MESSAGE(tavro_util::Logger::warn, MeshElementNodeIdent(*entry.first.first)
                                                   << " to " << MeshElementNodeIdent(*entry.first.second)
                                                   << " with mass " << value.mass << " not reversed");
    }
  }

 private:
  typedef std::pair<const MeshElementNode*, const MeshElementNode*> NodePair;
  std::map<NodePair, CheckValue> entries_;             ///< source and destination node to what they recorded
  [[maybe_unused]] double scale_;                      ///< kept with the cache; 1.0
  [[maybe_unused]] spatial::MeshDef<int, 2> meshDef_;  ///< the mesh the cache checks
};

}  // namespace

spatial::DiffuseAdvectCache* MeshElementNode::createCache(const spatial::MeshDef<int, 2>& def) {
  return new DaCache(def);
}

}  // namespace moving_boundary
