#ifndef TAVRO_DIFFUSEADVECTCACHE_H
#define TAVRO_DIFFUSEADVECTCACHE_H

namespace spatial {

/// A check kept across one diffusion-advection pass of a mesh: started before the first species and
/// finished after the last. The node mesh owns one, made by its element type.
class DiffuseAdvectCache {
 public:
  virtual ~DiffuseAdvectCache() = default;
  /// Forgets what an earlier pass recorded.
  virtual void start() = 0;
  /// Reports what the pass left unbalanced.
  virtual void finish() = 0;
};

}  // namespace spatial

#endif
