// The front provider that moves the solver's front with the two-dimensional front-tracking library:
// it starts the library with a front record of its own, builds the initial curve from a level
// function, installs a point velocity and the setup's time and redistribution controls, and then
// steps the front to each requested time. The library's records are only named here; the library's
// headers stay out of the solver's.
#ifndef TAVRO_TAVROFRONT_H
#define TAVRO_TAVROFRONT_H
#include <ostream>
#include <string>
#include <vector>

#include "FrontProvider.h"
#include "GeoLimit.h"
#include "SorvantaCallbacks.h"
#include "TPoint.h"

// The library's curve record and callback types, declared as in its own headers.
typedef struct _CURVE CURVE;
typedef double (*LEVEL_FUNC)(void*, double*);
typedef int (*VELO_FUNC)(void*, Front*, POINT*, HYPER_SURF_ELEMENT*, HYPER_SURF*, double*);

namespace moving_boundary {
class MovingBoundarySetup;
}

namespace spatial {

/// A front tracked by the front-tracking library, handed back as the points of its first interior
/// curve (coordinates converted to T, each with its unit normal).
///
/// The library keeps process-wide state: one adapter runs at a time. The level and velocity objects
/// (or functions) must outlive the adapter. Destroying the adapter frees its front record, the
/// front's interface and its grid-crossing interface.
template <class T>
class TavroFront : public FrontProvider<T> {
 public:
  /// A front from plain library callbacks, which receive a null parameter pointer. `limits` holds the
  /// x then the y limit of the front's domain.
  TavroFront(std::vector<TGeoLimit<double>>& limits, const moving_boundary::MovingBoundarySetup& setup,
             LEVEL_FUNC levelFunction, VELO_FUNC velocityFunction);
  /// A front from object callbacks; both objects must outlive the adapter.
  TavroFront(std::vector<TGeoLimit<double>>& limits, const moving_boundary::MovingBoundarySetup& setup,
             const SorvantaLevel& level, const SorvantaVelocity& velocity);
  ~TavroFront() override;
  TavroFront(const TavroFront&) = delete;
  TavroFront& operator=(const TavroFront&) = delete;

  /// Steps the front until it stands at `time`. False, with no step taken, when `time` is not after
  /// the front's time; false, with a warn line, when the step-count limit stops it first.
  bool propagateTo(double time) override;
  /// As propagateTo(time), writing the front (retrieveFront(out)) after each step's move; no log line.
  bool propagateTo(double time, std::ostream& out);

  /// The points of the first interior curve. A first point outside the limits throws
  /// std::logic_error, after every interior curve was written to "mcurves.m".
  std::vector<TPoint<T, 2>> retrieveFront() override;
  /// The current front, one line per point written to `out`: step, time, x, y.
  virtual std::vector<TPoint<T, 2>> retrieveFront(std::ostream& out);
  /// The points of the first interior curve, the first checked against the limits; empty without an
  /// interior curve. A closed curve of n bonds gives n + 1 points, the last equal to the first.
  std::vector<TPoint<T, 2>> retrieveSurf();
  /// The points of every interior curve, one vector per curve, in the interface's order.
  std::vector<std::vector<TPoint<T, 2>>> retrieveCurves();
  /// Writes the unit normal at a point of the front into `normal`.
  void getPointNormal(POINT* point, double* normalOut);

  /// The adapter's front record, for callers that work on the library directly.
  Front* c_ptr() { return front_; }

  /// "Sorvanta provided front".
  std::string describe() const override;
  /// Nothing: a tracked front is not persisted.
  void registerType() const override {}
  /// Nothing: a tracked front is not persisted.
  void persist(std::ostream&) const override {}

  /// The level function's value at `coordinates`; `parameters` is the adapter.
  static double levelAdapter(void* parameters, double* coordinates);
  /// The velocity of a front point from the adapter's velocity object; `parameters` is the adapter.
  static int velocityAdapter(void* parameters, Front* front, POINT* point, HYPER_SURF_ELEMENT* element,
                             HYPER_SURF* surface, double* velocity);

  /// Zeroes the set-up records the adapters of T share and returns the front library's process-wide
  /// state to that of a fresh process, so that a next adapter starts as the first did (tests).
  static void resetForTests();

 protected:
  /// The set-up both constructors run; `objects` says whether the object callbacks are used.
  void init(std::vector<TGeoLimit<double>>& limits, const moving_boundary::MovingBoundarySetup& setup,
            LEVEL_FUNC levelFunction, VELO_FUNC velocityFunction, bool objects);

 private:
  /// Frees the grid-crossing interface, the interface and the front record.
  void release();
  /// The stepping of both propagateTo: writes the front after each move when `out` is given, logs
  /// each step when not.
  bool advanceTo(double time, std::ostream* out);
  /// The points of `curve`, each with its normal.
  std::vector<TPoint<T, 2>> curvePoints(CURVE* curve);

  Front* front_;                      ///< owned, zero-filled at allocation
  const SorvantaLevel* level_;        ///< null with plain callbacks
  const SorvantaVelocity* velocity_;  ///< null with plain callbacks
  TGeoLimit<double> limits_[2];       ///< x, then y
};

}  // namespace spatial

#endif
