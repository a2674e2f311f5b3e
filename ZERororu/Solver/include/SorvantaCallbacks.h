// The two callbacks through which the front-tracking adapter asks its owner for the initial front's
// level function and for the velocity of each front point. The front library's records are only
// named here (pointers pass through), so the solver needs none of the library's headers for them.
#ifndef TAVRO_SORVANTACALLBACKS_H
#define TAVRO_SORVANTACALLBACKS_H

struct Front;
typedef struct _POINT POINT;
typedef struct _HYPER_SURF_ELEMENT HYPER_SURF_ELEMENT;
typedef struct _HYPER_SURF HYPER_SURF;

namespace spatial {

/// The level function of the initial front: the front is its zero set.
///
/// Nothing deletes through this interface, hence the protected non-virtual destructor.
class SorvantaLevel {
 public:
  /// The level at the point whose coordinates (x then y, front coordinates) `coordinates` holds.
  virtual double level(double* coordinates) const = 0;

 protected:
  SorvantaLevel() = default;
  SorvantaLevel(const SorvantaLevel&) = default;
  SorvantaLevel& operator=(const SorvantaLevel&) = default;
  ~SorvantaLevel() = default;
};

/// The velocity of a front point, asked for every point in every propagation step.
///
/// Nothing deletes through this interface, hence the protected non-virtual destructor.
class SorvantaVelocity {
 public:
  /// Writes the velocity (x then y, front coordinates per unit time) of `point` into `velocity`; the
  /// arguments are those the front library hands a point velocity function, and the result is the
  /// status such a function returns to it.
  virtual int velocity(Front* front, POINT* point, HYPER_SURF_ELEMENT* element, HYPER_SURF* surface,
                       double* velocity) const = 0;

 protected:
  SorvantaVelocity() = default;
  SorvantaVelocity(const SorvantaVelocity&) = default;
  SorvantaVelocity& operator=(const SorvantaVelocity&) = default;
  ~SorvantaVelocity() = default;
};

}  // namespace spatial

#endif
