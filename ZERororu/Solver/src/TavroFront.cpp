// The front-tracking adapter: set-up of the library from the problem setup, stepping to a requested
// time, and retrieval of the interior curves as points with normals.
#include "TavroFront.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <stdexcept>

#include "CheckedOutputFile.h"
#include "Logger.h"
#include "MatlabPolygons.h"
#include "MovingBoundarySetup.h"
#include "front.h"
#include "sorvantaAdapt.h"
#include "sourceposition.h"

namespace {

/// The set-up records every adapter of one coordinate type reuses for the life of the process.
template <class T>
struct SetUpRecords {
  // Static storage starts out zeroed and init assigns just some of the fields; resetForTests
  // brings that zeroed start back.
  static FRONT_BASIC_DATA basic;
  static LEVEL_FUNC_PACK level;
  static VELO_FUNC_PACK velocity;
};
template <class T>
FRONT_BASIC_DATA SetUpRecords<T>::basic;
template <class T>
LEVEL_FUNC_PACK SetUpRecords<T>::level;
template <class T>
VELO_FUNC_PACK SetUpRecords<T>::velocity;

/// Step count and print intervals of the front: no print or movie time falls inside a run.
const int kMaxSteps = 1000000;
const double kOutputInterval = 1e6;

/// Front cells along axis `axis`: mesh nodes times the ratio, computed in double and truncated
/// toward zero; a count that is not a positive int is refused (the library would end the process, a
/// conversion out of range is undefined).
int frontCells(int axis, int nodes, double ratio) {
  // With 21 nodes and a ratio of 1.5 the product 31.5 gives 31 cells; 5 nodes at 0.1 give 0.5,
  // which truncates to 0 and is refused below.
  const double cells = std::trunc(static_cast<double>(nodes) * ratio);
  // Written as a negated range so that a NaN product, for which both comparisons are false, is
  // refused too. The largest int is exact in a double, so a count that passes fits the cast below.
  if (!(cells >= 1.0 && cells <= static_cast<double>(std::numeric_limits<int>::max())))
    THROW_WITH_POSITION(std::invalid_argument, "TavroFront front cells along "
                                                   << (axis == 0 ? 'x' : 'y') << ": " << nodes
                                                   << " nodes times ratio " << ratio
                                                   << " is not a positive int");
  return static_cast<int>(cells);
}

/// Installs the curve redistributors that the setup's mode and version select.
void setRedistributors(Front* front, unsigned int mode, unsigned int version) {
  REDISTRIBUTION_PARAMS& r = front->Redist;
  // A mode outside the listed cases leaves every redistribution field untouched.
  switch (mode) {
    case NO_REDIST:
    case EXPANSION_REDIST:
      // The two modes share the clearing of the remaining redistributors and differ in this
      // pointer alone.
      r.curve_redist_func = (mode == NO_REDIST) ? nullptr : expansion_redistribute;
      r.forward_cur_redist = nullptr;
      r.backward_cur_redist = nullptr;
      r.node_redistribute = nullptr;
      r.use_rect_bdry_redistribution = NO;
      r.cos_big_angle[0] = r.cos_big_angle[1] = 0.0;
      r.length = 0.0;
      break;
    case FULL_REDIST:
      r.curve_redist_func = full_redistribute;
      // Versions 1 and 2 install a matching forward and backward pair. Any other version keeps the
      // pair already in the record, while curve_redist_func is full_redistribute either way.
      if (version == 1) {
        r.forward_cur_redist = full_inc_redist_cur;
        r.backward_cur_redist = full_dec_redist_cur;
      } else if (version == 2) {
        r.forward_cur_redist = equi_curve_redistribute;
        r.backward_cur_redist = backward_equi_curve_redistribute;
      }
      break;
    default:
      break;
  }
}

/// Converts a front coordinate: truncation toward zero for int.
template <class T>
T convert(double c) {
  // For double the value passes unchanged. For int 7.9 becomes 7 and -7.9 becomes -7; a value
  // beyond int's range has no defined result, so front coordinates must stay inside it.
  return static_cast<T>(c);
}

/// Whether the point lies within both limits, bounds included.
template <class T>
bool withinLimits(const spatial::TPoint<T, 2>& p, const spatial::TGeoLimit<double>* limits) {
  for (int i = 0; i < 2; ++i) {
    const double c = static_cast<double>(p[i]);
    // The negated form makes a NaN coordinate count as outside.
    if (!(c >= limits[i].low() && c <= limits[i].high())) return false;
  }
  return true;
}

}  // namespace

namespace spatial {

// With plain functions level_ and velocity_ stay null, and the false passed to init makes it
// register a null parameter, so the functions must not expect one.
template <class T>
TavroFront<T>::TavroFront(std::vector<TGeoLimit<double>>& limits,
                          const moving_boundary::MovingBoundarySetup& setup, LEVEL_FUNC levelFunction,
                          VELO_FUNC velocityFunction)
    : front_(nullptr), level_(nullptr), velocity_(nullptr) {
  try {
    init(limits, setup, levelFunction, velocityFunction, false);
  } catch (...) {
    // The destructor does not run for a constructor that throws, so a partly set-up front has to
    // be released here before the exception goes on.
    release();
    throw;
  }
}

// Keeps the addresses of level and velocity, not copies, so both objects must outlive this
// adapter. The library gets the static adapter functions together with this as their parameter,
// which ties its callbacks to this object's address.
template <class T>
TavroFront<T>::TavroFront(std::vector<TGeoLimit<double>>& limits,
                          const moving_boundary::MovingBoundarySetup& setup, const SorvantaLevel& level,
                          const SorvantaVelocity& velocity)
    : front_(nullptr), level_(&level), velocity_(&velocity) {
  try {
    init(limits, setup, levelAdapter, velocityAdapter, true);
  } catch (...) {
    release();
    throw;
  }
}

template <class T>
TavroFront<T>::~TavroFront() {
  release();
}

// Frees the grid interface and the interface before the Front that points to them. The null test
// on entry and the reset at the end make a second call do nothing, and the member tests let it
// clean up after an init that failed midway.
template <class T>
void TavroFront<T>::release() {
  if (front_ == nullptr) return;
  if (front_->grid_intfc != nullptr) SV_FreeGridIntfc(front_);
  if (front_->interf != nullptr) delete_interface(front_->interf);
  delete front_;
  front_ = nullptr;
}

template <class T>
void TavroFront<T>::init(std::vector<TGeoLimit<double>>& limits,
                         const moving_boundary::MovingBoundarySetup& setup, LEVEL_FUNC levelFunction,
                         VELO_FUNC velocityFunction, bool objects) {
  // The limits and cell counts are checked before the shared record is written or the library
  // called, so a refused setup changes neither and leaves front_ null.
  if (limits.size() != 2)
    THROW_WITH_POSITION(std::invalid_argument, "TavroFront needs 2 limits, got " << limits.size());
  const int cells[2] = {frontCells(0, setup.numNodes[0], setup.frontToNodeRatio),
                        frontCells(1, setup.numNodes[1], setup.frontToNodeRatio)};
  FRONT_BASIC_DATA& basic = SetUpRecords<T>::basic;
  basic.dim = static_cast<int>(limits.size());
  SV_Init(0, nullptr, &basic);
  for (int i = 0; i < 2; ++i) {
    limits_[i] = limits[i];
    basic.L[i] = limits[i].low();
    basic.U[i] = limits[i].high();
    basic.gmax[i] = cells[i];
    basic.boundary_types[i][0] = basic.boundary_types[i][1] = SUBDOMAIN_BOUNDARY;
  }
  basic.size_of_intfc_state = 0;

  // The empty parentheses zero the members of a plain struct; release tests grid_intfc and interf
  // for null even when a later step of the set-up throws.
  front_ = new Front();
  SV_StartUp(front_, &basic);

  LEVEL_FUNC_PACK& level = SetUpRecords<T>::level;
  level.neg_component = 1;
  level.pos_component = 2;
  level.func = levelFunction;
  // levelAdapter and velocityAdapter cast this parameter back to the adapter, so it must be this
  // whenever they are the registered functions.
  level.func_params = objects ? this : nullptr;
  level.wave_type = FIRST_PHYSICS_WAVE_TYPE;
  SV_InitIntfc(front_, &level);
  if (limits.size() == 2) SV_ClipIntfcToSubdomain(front_);

  VELO_FUNC_PACK& velocity = SetUpRecords<T>::velocity;
  velocity.func = velocityFunction;
  velocity.point_propagate = first_order_point_propagate;
  velocity.func_params = objects ? this : nullptr;
  SV_InitVeloFunc(front_, &velocity);

  front_->max_time = setup.maxTime;
  front_->max_step = kMaxSteps;
  front_->print_time_interval = kOutputInterval;
  front_->movie_frame_interval = kOutputInterval;

  // Both bounds are included, so GENERAL_WAVE, GENERAL_NODE and any kind between them get the same
  // frequency.
  for (int i = GENERAL_WAVE; i <= GENERAL_NODE; ++i)
    Frequency_of_redistribution(front_, i) = static_cast<int>(setup.redistributionFrequency);
  front_->Redist.redistribution_mode = static_cast<int>(setup.redistributionMode);
  front_->Redist.curve_redist_options.full_curve_redist_version =
      static_cast<int>(setup.redistributionVersion);
  // Installed before SV_RedistMesh so that the redistributors chosen by the setup are in place
  // when it runs.
  setRedistributors(front_, setup.redistributionMode, setup.redistributionVersion);

  SV_RedistMesh(front_);
  SV_ResetTime(front_);
  SV_Propagate(front_);
  // The first pass of advanceTo reads front_->dt before anything there computes one, so the set-up
  // must end with a time step already chosen.
  SV_SetTimeStep(front_);
  SV_SetOutputCounter(front_);
}

// Puts the shared records of this T back to zero and then resets the library's own state. The
// records of the other coordinate type are not touched, so a test that uses both types has to call
// this for each.
template <class T>
void TavroFront<T>::resetForTests() {
  std::memset(&SetUpRecords<T>::basic, 0, sizeof(FRONT_BASIC_DATA));
  std::memset(&SetUpRecords<T>::level, 0, sizeof(LEVEL_FUNC_PACK));
  std::memset(&SetUpRecords<T>::velocity, 0, sizeof(VELO_FUNC_PACK));
  reset_front_for_tests();
}

// Recovers the adapter from the untyped parameter. The cast is valid because init registers this,
// a pointer to the same TavroFront instantiation, whenever this function is installed.
template <class T>
double TavroFront<T>::levelAdapter(void* parameters, double* coordinates) {
  return static_cast<TavroFront*>(parameters)->level_->level(coordinates);
}

template <class T>
int TavroFront<T>::velocityAdapter(void* parameters, Front* front, POINT* point, HYPER_SURF_ELEMENT* element,
                                   HYPER_SURF* surface, double* velocity) {
  return static_cast<TavroFront*>(parameters)->velocity_->velocity(front, point, element, surface, velocity);
}

template <class T>
bool TavroFront<T>::propagateTo(double time) {
  return advanceTo(time, nullptr);
}

template <class T>
bool TavroFront<T>::propagateTo(double time, std::ostream& out) {
  return advanceTo(time, &out);
}

// Steps the front until its time reaches the requested one and returns true on arrival. It returns
// false without a step for a time that is not later than the present one or not finite, and false
// after stepping when the step limit comes first. With a stream, each step's points are written to
// it; without one, each step is logged.
template <class T>
bool TavroFront<T>::advanceTo(double time, std::ostream* out) {
  // A NaN time also ends here, since no comparison with it is true; what the finite test below
  // still has to stop is positive infinity.
  if (!(time > front_->time)) return false;
  if (!std::isfinite(time)) {
    LOGGER_MESSAGE(tavro_util::Logger::warn, "TavroFront cannot step to time " << time);
    return false;
  }
  front_->max_time = time;
  for (;;) {
    // Saved before the filter can shorten the step. If dt is 0.4 at time 0.9 and the target is
    // 1.0, the filter cuts it to 0.1; on arrival dt goes back to 0.4, so the next step is not
    // sized from the cut one.
    const double uncut = front_->dt;
    SV_TimeControlFilter(front_);
    // Evaluated before the step is counted: with a limit of 1000000 and 999999 steps done, the
    // step about to be taken is the last one allowed.
    const bool stepLimit = front_->step + 1 >= front_->max_step;
    SV_Propagate(front_);
    if (out != nullptr) retrieveFront(*out);
    SV_AddTimeStepToCounter(front_);
    // The filter lands the step that takes `time` exactly on it, from a rounding error short of it with
    // a step of that error; a step the advance shortened stops before it. The next step grows from the step before the cut, which the target shortened, not the
    // front's speed.
    const bool arrived = front_->time >= time;
    if (arrived) front_->dt = std::max(front_->dt, uncut);
    SV_SetTimeStep(front_);
    if (out == nullptr)
      LOGGER_MESSAGE(tavro_util::Logger::debug,
                     "SV: time=" << front_->time << ", step=" << front_->step << ", next dt=" << front_->dt);
    // Arrival is tested before the step limit, so reaching the target with the last allowed step
    // still counts as success.
    if (arrived) return true;
    if (stepLimit) {
      LOGGER_MESSAGE(tavro_util::Logger::warn, "TavroFront reached its step limit "
                                                   << front_->max_step << " at time " << front_->time
                                                   << " before time " << time);
      return false;
    }
  }
}

// Each bond contributes its start and the last bond its end as well, so a curve of 4 bonds gives 5
// points. In a closed curve, whose last bond ends where the first one starts, the first point
// therefore comes again at the end. A curve without bonds gives an empty vector.
template <class T>
std::vector<TPoint<T, 2>> TavroFront<T>::curvePoints(CURVE* c) {
  std::vector<TPoint<T, 2>> points;
  const auto add = [&](POINT* p, BOND* b) {
    TPoint<T, 2> point(convert<T>(Coords(p)[0]), convert<T>(Coords(p)[1]));
    // The library works on MAXD components; the point keeps the first two. The normal is taken
    // from the front's own double coordinates, so truncating the point to int does not affect it.
    double n[MAXD] = {0, 0, 0};
    normal(p, Hyper_surf_element_of_bond(b), c->hs, n, front_);
    point.setFrontNormal(n[0], n[1]);
    points.push_back(point);
  };
  BOND* b = c->first;
  if (b == nullptr) return points;
  for (; b != nullptr; b = b->next) {
    add(b->start, b);
    if (b->next == nullptr) add(b->end, b);
  }
  return points;
}

namespace {

/// The interior (not boundary) curves of the front's interface, in list order.
std::vector<CURVE*> interiorCurves(Front* front) {
  std::vector<CURVE*> curves;
  if (front->interf == nullptr) return curves;
  // The curve list ends with a null pointer and may itself be null, and the loop condition covers
  // both.
  for (CURVE** c = front->interf->curves; c != nullptr && *c != nullptr; ++c)
    if (!is_bdry(*c)) curves.push_back(*c);
  return curves;
}

}  // namespace

// Returns the points of the first interior curve in list order, or nothing when there is none;
// further interior curves are available through retrieveCurves.
template <class T>
std::vector<TPoint<T, 2>> TavroFront<T>::retrieveSurf() {
  const std::vector<CURVE*> curves = interiorCurves(front_);
  if (curves.empty()) return {};
  size_t room = 0;
  for (CURVE* c : curves)
    for (BOND* b = c->first; b != nullptr; b = b->next) room += (b->next == nullptr) ? 2 : 1;
  std::vector<TPoint<T, 2>> points;
  points.reserve(room);
  const std::vector<TPoint<T, 2>> first = curvePoints(curves.front());
  points.insert(points.end(), first.begin(), first.end());
  // Just the first point is compared with the limits. The failure is a logic_error because
  // retrieveFront catches that type to write its plot script.
  if (!points.empty() && !withinLimits(points.front(), limits_)) {
    const TPoint<T, 2>& p = points.front();
    THROW_WITH_POSITION(std::logic_error, "Multi curve sorvanta's first set, first point "
                                              << +p(cX) << "," << +p(cY) << " out of bounds X" << limits_[0]
                                              << " , Y" << limits_[1] << std::endl);
  }
  return points;
}

// Gives one vector per interior curve, in list order, without the limit check of retrieveSurf.
// That lets retrieveFront use it to show the curves after the check has failed.
template <class T>
std::vector<std::vector<TPoint<T, 2>>> TavroFront<T>::retrieveCurves() {
  const std::vector<CURVE*> curves = interiorCurves(front_);
  std::vector<std::vector<TPoint<T, 2>>> result;
  for (CURVE* c : curves) result.push_back(curvePoints(c));
  LOGGER_MESSAGE(tavro_util::Logger::debug, "sorvanta # interior curves = " << curves.size());
  return result;
}

// Passes on the result of retrieveSurf. When that throws a logic_error, or a type derived from it,
// all interior curves are first written as a plot script to mcurves.m, relative to the working
// directory.
template <class T>
std::vector<TPoint<T, 2>> TavroFront<T>::retrieveFront() {
  try {
    return retrieveSurf();
  } catch (const std::logic_error&) {
    const std::vector<std::vector<TPoint<T, 2>>> curves = retrieveCurves();
    matlabBridge::Polygons polygons("+", 0, 6, {'y', 'm', 'c', 'g', 'b', 'k'}, "plotPolygonsMatrix");
    sorvantaAdapt::copyVectorsInto(polygons, curves);
    tavro_util::CheckedOutputFile script("mcurves.m");
    polygons.write(script);
    std::cout << "got " << curves.size() << " curves " << std::endl;
    // Rethrows the exception that was caught, with its type and message intact. An exception
    // raised while writing the script would leave in its place.
    throw;
  }
}

// Writes one line per point, as step, time, x and y: a point 10,20 at step 3 and time 0.5 gives
// 3,0.5,10,20. The points are retrieved first, so a failed retrieval writes nothing to the stream.
template <class T>
std::vector<TPoint<T, 2>> TavroFront<T>::retrieveFront(std::ostream& out) {
  std::vector<TPoint<T, 2>> points = retrieveFront();
  for (const TPoint<T, 2>& p : points)
    out << front_->step << ',' << front_->time << ',' << +p(cX) << ',' << +p(cY) << std::endl;
  return points;
}

// Takes the element and surface recorded in the point itself, whereas curvePoints passes those of
// the bond and curve it is walking. The caller supplies the output array, which should hold MAXD
// values as the one in curvePoints does.
template <class T>
void TavroFront<T>::getPointNormal(POINT* point, double* normalOut) {
  normal(point, Hyper_surf_element(point), Hyper_surf(point), normalOut, front_);
}

template <class T>
std::string TavroFront<T>::describe() const {
  return "Sorvanta provided front";
}

// The member templates are defined in this source file, so another coordinate type needs its own
// instantiation here to link.
template class TavroFront<int>;
template class TavroFront<double>;

}  // namespace spatial
