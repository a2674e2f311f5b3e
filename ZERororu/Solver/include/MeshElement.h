#ifndef TAVRO_MESHELEMENT_H
#define TAVRO_MESHELEMENT_H
#include <cstdint>

#include "MPoint.h"

namespace spatial {

/// Position of a mesh element relative to the front (stored in 4 bytes).
enum SurfacePosition : std::int32_t { interiorSurface = 0, boundarySurface = 1, outsideSurface = 2 };

/// A mesh point that knows its position relative to the front.
template <class T, int N>
class MeshElement : public MPoint<T, N> {
 public:
  /// The element at `position` and `index` with front position `pos`.
  MeshElement(const TPoint<T, N>& position, const std::array<size_t, N>& index, SurfacePosition pos)
      : MPoint<T, N>(position, index), mPos_(pos) {}
  /// Restores the mesh-point part, then its own token and the position.
  explicit MeshElement(std::istream& is) : MPoint<T, N>(is), mPos_(interiorSurface) {
    tavro_persist::TokenT<bool>::check(is, typeid(MeshElement));
    tavro_persist::binaryRead(is, mPos_);
  }

  /// Position relative to the front.
  SurfacePosition mPos() const { return mPos_; }

  /// Registers the point's, the mesh point's and the element's tokens.
  static void registerType() {
    MPoint<T, N>::registerType();
    tavro_persist::Registrar::registerTypeToken("MeshElement", typeid(MeshElement), typeid(T), N);
  }
  /// The mesh-point part, then the "MeshElement<T,N>" token and the position (4 bytes).
  void persist(std::ostream& os) const {
    MPoint<T, N>::persist(os);
    tavro_persist::TokenT<bool>::insert(os, typeid(MeshElement));
    tavro_persist::binaryWrite(os, mPos_);
  }

 protected:
  SurfacePosition mPos_;  ///< position relative to the front
};

}  // namespace spatial

#endif
