// Redistribution parameters: the defaults and the console dialogue of the start-up's redistribution
// choices, their installation into a front by mode (f_init_redistribute), and the programming
// interface calls that force or tune a redistribution.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "front.h"

// Area of an equilateral triangle of unit side.
static const double EQUILATERAL_AREA = 0.4330127018922193;
// The most passes the forced three-dimensional redistribution makes while tris need one.
static const int kStartRedistPasses = 10;

static const char* dflt(int yes) {
  return yes ? " (dflt)" : "";
}

// One line of console input; an empty answer (or the end of input) gives NULL.
static const char* answer(char* line) {
  if (Gets(line) == NULL || line[0] == '\0') return NULL;
  // The result points into the caller's buffer, so it is valid for as long as that buffer is and
  // is overwritten by the next answer read into it.
  return line;
}

// Reads an int answer into `value`; an empty or unreadable answer keeps it.
static void read_int_answer(int* value) {
  char line[GETS_LINE_LENGTH];
  const char* s = answer(line);
  int n;
  // The number goes into a local first, so `*value` changes after a successful conversion and a
  // prompt's default survives an answer such as "abc".
  if (s != NULL && sscanf(s, "%d", &n) == 1) *value = n;
}

// Reads a double answer into `value`; an empty or unreadable answer keeps it.
static bool read_double_answer(double* value) {
  char line[GETS_LINE_LENGTH];
  const char* s = answer(line);
  double x;
  if (s != NULL && sscan_float(s, &x) == 1) {
    *value = x;
    // The result tells a typed number from a kept default, which lets callers convert or clamp
    // just what was typed.
    return true;
  }
  return false;
}

// Reads a pair from one line. Both numbers must be there: "2 0.5" sets both, while "2" alone
// changes neither, so a pair is not left half updated.
static void read_two_doubles(double* a, double* b) {
  char line[GETS_LINE_LENGTH];
  const char* s = answer(line);
  double x, y;
  if (s != NULL && sscanf(s, "%lf %lf", &x, &y) == 2) {
    *a = x;
    *b = y;
  }
}

// The dimension of the start-up, from the interface it made.
static int init_dim(const FRONT_INIT_DATA* init) {
  // Without an interface the result is 0, which matches none of the tests for one, two or three
  // dimensions.
  return (init->intfc != NULL) ? init->intfc->dim : 0;
}

static double degrees(double radians) {
  return radians * 180.0 / PI;
}

static double radians(double degrees) {
  return degrees * PI / 180.0;
}

// Fills the choices that the dialogue later offers as its defaults. Spacings are in mesh units,
// big angles are held as cosines and triangle angles in radians, whereas the prompts show and read
// degrees.
void f_set_redistribution_defaults(FRONT_INIT_DATA* init) {
  for (int i = 0; i < 3; ++i) init->redis_frequency[i] = 5;
  init->reconstruction_frequency = 10;
  init->redis_spacing[GENERAL_WAVE] = init->redis_spacing[VECTOR_WAVE] = 0.75;
  init->tracking_algorithm = LOCALLY_GRID_BASED_TRACK;
  init->curve_redistribution_mode = FULL_REDIST;
  init->full_curve_redist_version = EQUI_BOND_REDISTRIBUTE;
  init->use_rect_bdry_redistribution = NO;
  // A cosine of 1 is an angle of 0 degrees, which is what the big angle prompt then shows as its
  // default.
  init->cos_big_angle[GENERAL_WAVE] = init->cos_big_angle[VECTOR_WAVE] = 1.0;
  init->max_tri_area_factor[GENERAL_WAVE] = init->max_tri_area_factor[VECTOR_WAVE] = 2.0;
  init->min_tri_area_factor[GENERAL_WAVE] = init->min_tri_area_factor[VECTOR_WAVE] = 0.5;
  // This is 15 degrees in radians, so the minimum angle prompts show 15.
  init->min_tri_angle[GENERAL_WAVE] = init->min_tri_angle[VECTOR_WAVE] = 0.2617993877991492;
  init->max_scaled_tri_side_length = 1.3;
}

// Asks how often to redistribute. The tracking algorithm must be settled before the call, because
// it decides whether anything is asked at all and whether the reconstruction question appears.
void init_redistribution_frequency(FRONT_INIT_DATA* init) {
  // A fresh start clears the flag here; a restart keeps the value already in `init`.
  if (init->restart_io == NULL) init->redis_flag = NO;
  if (init->tracking_algorithm == GRID_BASED_TRACK ||
      init->tracking_algorithm == THREE_COMP_GRID_BASED_TRACK) {
    // Both fully grid based algorithms ask nothing here. The largest int stands in for each
    // interval, so a step count does not reach a multiple of it in practice, and the count starts
    // from 0.
    for (int i = 0; i < 3; ++i) init->redis_frequency[i] = INT_MAX;
    init->reconstruction_frequency = INT_MAX;
    init->redis_count = 0;
    return;
  }
  screen("\n\t\tRedistribution Frequency Control\n\n");
  screen("Enter the frequency of redistribution for general curves (dflt = %d): ",
         init->redis_frequency[GENERAL_WAVE]);
  read_int_answer(&init->redis_frequency[GENERAL_WAVE]);
  screen("Enter the frequency of redistribution for vector curves (dlft = %d): ",
         init->redis_frequency[VECTOR_WAVE]);
  read_int_answer(&init->redis_frequency[VECTOR_WAVE]);
  // Node redistribution is a two-dimensional question, so a three-dimensional start-up keeps the
  // node frequency it had.
  if (init_dim(init) == 2) {
    screen("Enter the frequency of node redistribution (dflt = %d): ", init->redis_frequency[GENERAL_NODE]);
    read_int_answer(&init->redis_frequency[GENERAL_NODE]);
  }
  if (init->tracking_algorithm == MIXED_TRACK) {
    screen("Enter the frequency of reconstruction (dlft = %d): ", init->reconstruction_frequency);
    read_int_answer(&init->reconstruction_frequency);
  }
  screen("Enter the redistribute count (default = %d): ", init->redis_count);
  read_int_answer(&init->redis_count);
}

// The angle is stored as its cosine but shown and typed in degrees: an answer of 60 is stored as
// 0.5, and a stored 0.5 is offered as 60. Without a readable answer the cosine stays exactly as it
// was, with no round trip through acos and cos.
static void prompt_for_big_angle(const char* kind, double* cos_angle) {
  screen("Enter the hyperbolic big angle for %s (in degrees) (dflt = %g): ", kind, degrees(acos(*cos_angle)));
  double a;
  if (read_double_answer(&a)) *cos_angle = cos(radians(a));
}

static void prompt_for_spacing(const char* kind, const char* what, double* spacing) {
  screen("Enter the spacing for %s %s in dimensionless\n\tlength/mesh units (dflt = %g): ", kind, what,
         *spacing);
  // The number is already stored when the test runs, so the clamp corrects it in place: 1.5
  // becomes 0.999, and 0.75 stays. This keeps a typed spacing below one mesh length. A kept
  // default is not clamped.
  if (read_double_answer(spacing) && *spacing >= 1.0) *spacing = 0.999;
}

// The three-dimensional tracking and surface questions; false when the dialogue ends with them.
static bool prompt_for_tracking(FRONT_INIT_DATA* init) {
  static const char* const names[] = {"Grid free tracking(F%s),\n",
                                      "Grid based tracking (G%s),\n",
                                      "Three component grid based tracking (T%s),\n",
                                      "Mixed strategy tracking (M%s),\n",
                                      "Hybrid strategy tracking (H%s),\n",
                                      "Locally grid based tracking (L%s),\n"};
  // The order here must match `names` and the numeric values of the algorithm constants, since the
  // code takes entry k to be algorithm k + 1. Adding or moving a choice means changing all three
  // together.
  static const char letters[] = "FGTMHL";
  screen("\n\t\tsurface redistribution control\n\n");
  screen("Enter tracking algorithm, choices are:\n");
  for (int k = 0; k < 6; ++k) {
    screen("\t");
    screen(names[k], (init->tracking_algorithm == k + 1) ? ", dflt" : "");
  }
  screen("Enter choice: ");
  char line[GETS_LINE_LENGTH];
  const char* s = answer(line);
  // strchr also finds the terminating zero of `letters`, which is why the next line tests `*hit`
  // as well as `hit`. An unknown letter gives NULL and keeps the current algorithm.
  const char* hit = (s != NULL) ? strchr(letters, toupper((unsigned char)s[0])) : NULL;
  // The position in `letters` gives the algorithm: 'g' is raised to 'G', found at offset 1, and
  // stored as 2.
  if (hit != NULL && *hit != '\0') init->tracking_algorithm = (int)(hit - letters) + 1;
  return init->tracking_algorithm != GRID_BASED_TRACK &&
         init->tracking_algorithm != THREE_COMP_GRID_BASED_TRACK;
}

static void prompt_for_surface_redistribution(FRONT_INIT_DATA* init) {
  // Surfaces offer just none or full, so an expansion mode chosen in the earlier curve question
  // turns into full before the default is shown. Curves and surfaces share this one field, and the
  // answer below replaces the curve answer.
  if (init->curve_redistribution_mode != NO_REDIST) init->curve_redistribution_mode = FULL_REDIST;
  const int full = init->curve_redistribution_mode == FULL_REDIST;
  screen("\nEnter the mode of surface redistribution --\n\t`none'%s, or `full'%s: ", dflt(!full), dflt(full));
  char line[GETS_LINE_LENGTH];
  const char* s = answer(line);
  if (s != NULL && (s[0] == 'f' || s[0] == 'F')) init->curve_redistribution_mode = FULL_REDIST;
  if (s != NULL && (s[0] == 'n' || s[0] == 'N')) init->curve_redistribution_mode = NO_REDIST;
  // The maximum comes first and the minimum second, in the prompt as in the answer, and both must
  // be typed for either to change.
  screen("Enter the maximum and minimum triangle area factors\n\tfor general waves (dflt = %g %g): ",
         init->max_tri_area_factor[GENERAL_WAVE], init->min_tri_area_factor[GENERAL_WAVE]);
  read_two_doubles(&init->max_tri_area_factor[GENERAL_WAVE], &init->min_tri_area_factor[GENERAL_WAVE]);
  screen("Enter the maximum and minimum triangle area factors\n\tfor vector waves (dflt = %g %g): ",
         init->max_tri_area_factor[VECTOR_WAVE], init->min_tri_area_factor[VECTOR_WAVE]);
  read_two_doubles(&init->max_tri_area_factor[VECTOR_WAVE], &init->min_tri_area_factor[VECTOR_WAVE]);
  // `a` carries the default in degrees into the prompt and then receives the answer. It is
  // converted back just when a number was typed, so an accepted default keeps its exact stored
  // radians.
  double a = degrees(init->min_tri_angle[GENERAL_WAVE]);
  screen(
      "Enter the minimum allowed angle (in degrees)\n\tat a triangle vertex on a general surface (dflt = "
      "%g): ",
      a);
  if (read_double_answer(&a)) init->min_tri_angle[GENERAL_WAVE] = radians(a);
  a = degrees(init->min_tri_angle[VECTOR_WAVE]);
  screen(
      "Enter the minimum allowed angle (in degrees)\n\tat a triangle vertex on a vector surface (dflt=%g): ",
      a);
  if (read_double_answer(&a)) init->min_tri_angle[VECTOR_WAVE] = radians(a);
  screen("Enter the max_scaled_tri_side_length (dflt = %g): ", init->max_scaled_tri_side_length);
  read_double_answer(&init->max_scaled_tri_side_length);
}

// Runs the whole dialogue, changing `init` as the answers come; f_init_redistribute later puts the
// result into a front. Each question consumes one input line, so adding, dropping or moving one
// shifts the later answers of a prepared input. One-dimensional start-ups have nothing to ask.
void f_prompt_for_redistribute(FRONT_INIT_DATA* init) {
  const int dim = init_dim(init);
  if (dim == 1) return;
  debug_print("init", "Entered f_prompt_for_redistribute()\n");
  char line[GETS_LINE_LENGTH];
  // A reference, so the switch below writes straight into `init`, and the later tests see the
  // chosen mode rather than the default.
  int& mode = init->curve_redistribution_mode;
  screen("\n\t\tCurve Redistribution Control\n\n");
  screen("Enter the mode of curve redistribution --\n\t");
  screen("`none'%s, `expansion'%s, or `full'%s: ", dflt(mode == NO_REDIST), dflt(mode == EXPANSION_REDIST),
         dflt(mode == FULL_REDIST));
  const char* s = answer(line);
  if (s != NULL) {
    switch (s[0]) {
      case 'n':
      case 'N':
        mode = NO_REDIST;
        break;
      case 'e':
      case 'E':
        mode = EXPANSION_REDIST;
        break;
      case 'f':
      case 'F':
        mode = FULL_REDIST;
        break;
      default:
        break;
    }
  }
  // Remembers that ordinary redistribution was typed, because the angle questions come after the
  // frequency questions of a two-dimensional run.
  bool ask_big_angles = false;
  if (mode == FULL_REDIST) {
    const int version = init->full_curve_redist_version;
    screen("Enter version of full curve redistribution\n");
    screen("\tordinary full curve redistribution [o%s]\n",
           (version == ORDINARY_REDISTRIBUTE) ? "(default)" : "");
    screen("\tequi-bond curve redistribution [e%s]\n",
           (version == EQUI_BOND_REDISTRIBUTE) ? "(default)" : "");
    screen("Enter choice: ");
    s = answer(line);
    if (s != NULL && (s[0] == 'o' || s[0] == 'O')) {
      init->full_curve_redist_version = ORDINARY_REDISTRIBUTE;
      ask_big_angles = true;
    } else if (s != NULL && (s[0] == 'e' || s[0] == 'E')) {
      init->full_curve_redist_version = EQUI_BOND_REDISTRIBUTE;
    }
  }
  // In three dimensions the frequencies wait until the end of the dialogue, because they depend on
  // a tracking algorithm that has not been asked for yet.
  if (dim == 2 && (mode == FULL_REDIST || mode == EXPANSION_REDIST)) init_redistribution_frequency(init);
  if (ask_big_angles) {
    prompt_for_big_angle("general curves", &init->cos_big_angle[GENERAL_WAVE]);
    prompt_for_big_angle("vector  curves", &init->cos_big_angle[VECTOR_WAVE]);
  }
  if (dim == 2 && mode != NO_REDIST) {
    screen("Type 'y' for rect grid based redistribution of rectangular boundaries: ");
    s = answer(line);
    if (s != NULL && (s[0] == 'y' || s[0] == 'Y')) init->use_rect_bdry_redistribution = YES;
  }
  const char* what = (dim == 2) ? "curves" : "surfaces";
  screen("\n\t\tfront spacing control\n\n");
  prompt_for_spacing("general", what, &init->redis_spacing[GENERAL_WAVE]);
  prompt_for_spacing("vector type", what, &init->redis_spacing[VECTOR_WAVE]);
  if (dim == 3) {
    // The order matters: the tracking answer decides whether the surface questions are asked, and
    // then which frequency questions init_redistribution_frequency puts, if any.
    if (prompt_for_tracking(init)) {
      prompt_for_surface_redistribution(init);
    }
    init_redistribution_frequency(init);
  }
  debug_print("init", "Left f_prompt_for_redistribute()\n");
}

// The reverse of f_init_redistribute: takes the choices back out of a front, so that the dialogue
// can offer them as defaults.
void f_copy_redistribution_values(FRONT_INIT_DATA* init, Front* front) {
  // The defaults hook has to run before the copying; called afterwards, it could overwrite the
  // front's values.
  init->set_redistribution_defaults(init);
  const REDISTRIBUTION_PARAMS& r = front->Redist;
  init->curve_redistribution_mode = r.redistribution_mode;
  init->full_curve_redist_version = r.curve_redist_options.full_curve_redist_version;
  init->use_rect_bdry_redistribution = r.curve_redist_options.rect_bdry_redist;
  // The cosines come from the stored options and not from the working fields of the same name,
  // which f_init_redistribute sets to 0 in the none and expansion modes. The user's angles thus
  // survive a mode that does not use them.
  init->cos_big_angle[GENERAL_WAVE] = r.curve_redist_options.cos_big_angle[GENERAL_WAVE];
  init->cos_big_angle[VECTOR_WAVE] = r.curve_redist_options.cos_big_angle[VECTOR_WAVE];
  for (int i = 0; i < 3; ++i) init->redis_frequency[i] = r.frequency[i];
  init->reconstruction_frequency = r.reconstruction_frequency;
  init->redis_count = r.count;
  init->redis_flag = front->redis_flag;
  init->tracking_algorithm = r.tracking_algorithm;
  init->redis_spacing[GENERAL_WAVE] = r.spacing[GENERAL_WAVE];
  init->redis_spacing[VECTOR_WAVE] = r.spacing[VECTOR_WAVE];
  for (int i = 0; i < 2; ++i) {
    init->max_tri_area_factor[i] = r.surface_redist_options.max_tri_area_factor[i];
    init->min_tri_area_factor[i] = r.surface_redist_options.min_tri_area_factor[i];
    init->min_tri_angle[i] = r.surface_redist_options.min_tri_angle[i];
  }
  init->max_scaled_tri_side_length = r.surface_redist_options.max_scaled_tri_side_length;
}

static void install_deletion_hooks(REDISTRIBUTION_PARAMS* r) {
  r->delete_small_loops = f_delete_small_loops;
  r->delete_fold_back_bonds = f_delete_fold_back_bonds;
  r->delete_exterior_curves = f_delete_exterior_curves;
  r->delete_phys_remn_on_bdry = f_delete_phys_remn_on_bdry;
  r->delete_point_adjacent_to_node = f_delete_point_adjacent_to_node;
}

// Sets the baseline: full redistribution with the equi-bond functions in both directions.
// f_init_redistribute calls this first and then changes what the chosen mode needs, so a new
// default here also reaches the modes that do not override it.
void set_dflt_cur_redist_params(Front* front) {
  REDISTRIBUTION_PARAMS* r = &front->Redist;
  r->curve_redist_func = full_redistribute;
  r->forward_cur_redist = equi_curve_redistribute;
  r->backward_cur_redist = backward_equi_curve_redistribute;
  r->node_redistribute = NULL;
  install_deletion_hooks(r);
  r->use_rect_bdry_redistribution = NO;
  r->cos_big_angle[GENERAL_WAVE] = r->cos_big_angle[VECTOR_WAVE] = 1.0;
  // A value below any finite length. The none and expansion modes replace it with 0.
  r->length = -HUGE_VAL;
}

// The general or vector triangle bounds for area factors, a minimum angle (radians), the spacing s
// and the smallest grid spacing h.
static void set_tri_bounds(REDISTRIBUTION_PARAMS* r, int i, double max_factor, double min_factor,
                           double angle, double s, double h) {
  // `s * h` is the target side length and A the area of an equilateral triangle on it. With s =
  // 0.75 and h = 0.1 the side is 0.075 and A is about 0.002436.
  const double A = h * h * s * s * EQUILATERAL_AREA;
  // Area grows with the square of the side, so an area factor becomes a side factor through its
  // square root, and the factors must not be negative. Factors 2 and 0.5 on a side of 0.075 give
  // bounds of about 0.106 and 0.053.
  r->max_tri_side[i] = sqrt(max_factor) * s * h;
  r->min_tri_side[i] = sqrt(min_factor) * s * h;
  // Kept as squared areas, so a test against them needs a squared area too, which a cross product
  // gives without a square root.
  r->max_tri_sqr_area[i] = (max_factor * A) * (max_factor * A);
  r->min_tri_sqr_area[i] = (min_factor * A) * (min_factor * A);
  // For two equal sides enclosing `angle`, this is twice the triangle's area divided by the sum of
  // its three squared sides, a ratio that does not depend on size. 15 degrees gives about 0.125,
  // while an equilateral triangle has about 0.289.
  r->aspect_tol[i] = 0.5 * sin(angle) / (2.0 - cos(angle));
}

static double smallest_spacing(const RECT_GRID* gr) {
  return std::min(gr->h[0], std::min(gr->h[1], gr->h[2]));
}

static void copy_frequencies(const FRONT_INIT_DATA* init, Front* front) {
  REDISTRIBUTION_PARAMS* r = &front->Redist;
  for (int i = 0; i < 3; ++i) r->frequency[i] = init->redis_frequency[i];
  r->count = init->redis_count;
  front->redis_flag = init->redis_flag;
}

// Turns the choices in `init` into working parameters: first the raw choices are stored, then the
// baseline is set, then the mode and the dimension adjust it. A one-dimensional front is left
// untouched.
void f_init_redistribute(FRONT_INIT_DATA* init, Front* front) {
  const int dim = front->rect_grid->dim;
  if (dim == 1) return;
  debug_print("init", "Entered f_init_redistribute()\n");
  REDISTRIBUTION_PARAMS* r = &front->Redist;
  r->redistribution_mode = init->curve_redistribution_mode;
  // The options keep the choices as given, apart from the working fields that a mode may zero or
  // leave at their defaults; f_copy_redistribution_values reads them back from here.
  r->curve_redist_options.full_curve_redist_version = init->full_curve_redist_version;
  r->curve_redist_options.rect_bdry_redist = init->use_rect_bdry_redistribution;
  r->curve_redist_options.cos_big_angle[GENERAL_WAVE] = init->cos_big_angle[GENERAL_WAVE];
  r->curve_redist_options.cos_big_angle[VECTOR_WAVE] = init->cos_big_angle[VECTOR_WAVE];
  // Must come before the switch, which overrides parts of this baseline. Called later, it would
  // put the equi-bond functions back over the chosen ones.
  set_dflt_cur_redist_params(front);
  switch (r->redistribution_mode) {
    case FULL_REDIST:
      switch (r->curve_redist_options.full_curve_redist_version) {
        case EQUI_BOND_REDISTRIBUTE:
          // Nothing to change, since the baseline already holds the equi-bond functions.
          break;
        case ORDINARY_REDISTRIBUTE:
          r->forward_cur_redist = full_inc_redist_cur;
          r->backward_cur_redist = full_dec_redist_cur;
          break;
        default:
          screen(
              "ERROR in f_init_curve_redistribution_parameters(), invalid curve redistribution version%d\n",
              r->curve_redist_options.full_curve_redist_version);
          clean_up(ERROR);
      }
      // The baseline has just set these cosines to 1, so full mode has to put the chosen ones in
      // again.
      r->cos_big_angle[GENERAL_WAVE] = init->cos_big_angle[GENERAL_WAVE];
      r->cos_big_angle[VECTOR_WAVE] = init->cos_big_angle[VECTOR_WAVE];
      break;
    case EXPANSION_REDIST:
    case NO_REDIST:
      // A NULL function is how no redistribution is expressed: the two-dimensional setup below and
      // SV_RedistMesh both test for it before using the curve settings or making the call.
      r->curve_redist_func = (r->redistribution_mode == NO_REDIST) ? NULL : expansion_redistribute;
      r->forward_cur_redist = NULL;
      r->backward_cur_redist = NULL;
      r->cos_big_angle[GENERAL_WAVE] = r->cos_big_angle[VECTOR_WAVE] = 0.0;
      r->length = 0.0;
      install_deletion_hooks(r);
      break;
    default:
      screen("ERROR in f_init_curve_redistribution_parameters(), invalid redistribution mode %d\n",
             r->redistribution_mode);
      clean_up(ERROR);
  }
  if (dim == 2) {
    r->rect_bdry_redistribute = rect_bdry_redist2d;
    if (r->curve_redist_func != NULL) {
      copy_frequencies(init, front);
      if (init->tracking_algorithm == MIXED_TRACK)
        r->reconstruction_frequency = init->reconstruction_frequency;
      r->use_rect_bdry_redistribution = init->use_rect_bdry_redistribution;
    }
  }
  // The spacings must be in place before the three-dimensional block, which computes the triangle
  // bounds from them.
  r->spacing[GENERAL_WAVE] = init->redis_spacing[GENERAL_WAVE];
  r->spacing[VECTOR_WAVE] = init->redis_spacing[VECTOR_WAVE];
  if (dim == 3) {
    r->tracking_algorithm = init->tracking_algorithm;
    for (int i = 0; i < 2; ++i) {
      r->surface_redist_options.max_tri_area_factor[i] = init->max_tri_area_factor[i];
      r->surface_redist_options.min_tri_area_factor[i] = init->min_tri_area_factor[i];
      r->surface_redist_options.min_tri_angle[i] = init->min_tri_angle[i];
    }
    r->surface_redist_options.max_scaled_tri_side_length = init->max_scaled_tri_side_length;
    // Stays NULL for the two fully grid based algorithms. They get no triangle bounds or
    // frequencies here, and SV_RedistMesh makes no surface pass for them.
    r->surface_redistribute = NULL;
    if (r->tracking_algorithm != GRID_BASED_TRACK && r->tracking_algorithm != THREE_COMP_GRID_BASED_TRACK) {
      r->surface_redistribute = surface_redistribute;
      const double h = smallest_spacing(front->rect_grid);
      for (int i = 0; i < 2; ++i)
        set_tri_bounds(r, i, r->surface_redist_options.max_tri_area_factor[i],
                       r->surface_redist_options.min_tri_area_factor[i],
                       r->surface_redist_options.min_tri_angle[i], r->spacing[GENERAL_WAVE], h);
      // Stored squared, so the default of 1.3 becomes 1.69 and squared side lengths can be
      // compared with it directly.
      r->max_scaled_side_sqr = r->surface_redist_options.max_scaled_tri_side_length *
                               r->surface_redist_options.max_scaled_tri_side_length;
      copy_frequencies(init, front);
    }
  }
  debug_print("init", "Left f_init_redistribute()\n");
}

// Redistributes the starting front once and stops the run if that fails. A `skip` of YES leaves
// out just the redistribution; any other value carries it out.
void initial_front_redistribute(Front* front, int skip) {
  if (front->rect_grid->dim == 1) return;
  if (debugging("init")) {
    printf("Interface before redistribution\n");
    print_interface(front->interf);
  }
  if (skip != YES && redistribute(front, YES, NO) != GOOD_REDISTRIBUTION) {
    screen("ERROR in initial_front_redistribute(), redistribute failed\n");
    clean_up(ERROR);
  }
  // Comes after the redistribution so that it measures the front as changed, and it also runs when
  // redistribution was skipped.
  measure_front(front);
  if (debugging("Front")) front->print_Front_structure(front);
}

// Forces a redistribution at once, through the curve function in two dimensions or the surface
// function in three. State interpolation is switched on for the duration.
void SV_RedistMesh(Front* front) {
  INTERFACE* intfc = front->interf;
  // interpolate_intfc_states yields something that can be assigned to, so the old setting is saved
  // here and put back at the end. An early return added in between would leave interpolation
  // switched on.
  const int saved = interpolate_intfc_states(intfc);
  interpolate_intfc_states(intfc) = YES;
  int force = YES;
  switch (front->rect_grid->dim) {
    case 2:
      if (front->Redist.curve_redist_func != NULL) front->Redist.curve_redist_func(front, &force);
      break;
    case 3:
      reset_normal_on_intfc(intfc);
      // A pass leaves the tris around every removed side for the next one; a surface made from a level
      // function can hold many tris far below the smallest area, whose sides are too short for the
      // first steps to move them along their normals without folding them over.
      for (int pass = 0; pass < kStartRedistPasses && front->Redist.surface_redistribute != NULL; ++pass) {
        // Set again for each pass, because the function receives its address and may change it.
        force = YES;
        front->Redist.surface_redistribute(front, &force);
        // The test follows the pass, so at least one pass is made when a surface function is
        // installed. The loop ends at the first pass that leaves nothing to do, or after the tenth
        // even if tris still need work.
        if (!surfaces_need_redistribution3d(front)) break;
      }
      break;
    default:
      break;
  }
  interpolate_intfc_states(intfc) = saved;
}

void SV_RedistCurveWithEqualBonds(Front* front, CURVE* curve) {
  const RECT_GRID* gr = front->rect_grid;
  double L = 0.0;
  // Sums the bond lengths scaled by the grid spacings, so L is in mesh units like the spacing
  // passed with it. Bonds of 1, 0.5 and 0.75 give 2.25.
  for (BOND* b = curve->first; b != NULL; b = b->next) L += scaled_bond_length(b, gr->h, gr->dim);
  equi_redist_whole_curve(curve, L, front->Redist.spacing[GENERAL_WAVE], front->rect_grid, false);
}

// Changes the general spacing alone. Triangle bounds computed earlier from the old spacing stay as
// they are until FrontSetTriParams or FrontResetTriParams is called, so set the spacing first.
void SV_SetCurveSpacing(Front* front, double spacing) {
  front->Redist.spacing[GENERAL_WAVE] = spacing;
}

// Recomputes the general bounds from the front's current spacing and grid, with the angle given in
// degrees. Bounds for vector waves and the stored surface options are not touched. The front must
// be three-dimensional, because all three grid spacings are read.
void FrontSetTriParams(Front* front, double max_area_factor, double min_area_factor, double min_angle_degrees,
                       double max_scaled_side) {
  REDISTRIBUTION_PARAMS* r = &front->Redist;
  set_tri_bounds(r, GENERAL_WAVE, max_area_factor, min_area_factor, radians(min_angle_degrees),
                 r->spacing[GENERAL_WAVE], smallest_spacing(front->rect_grid));
  r->max_scaled_side_sqr = max_scaled_side * max_scaled_side;
}

void FrontResetTriParams(Front* front) {
  REDISTRIBUTION_PARAMS* r = &front->Redist;
  const double s = r->spacing[GENERAL_WAVE], h = smallest_spacing(front->rect_grid);
  const double A = h * h * s * s * EQUILATERAL_AREA;
  // The constants are the square roots of 2 and 0.5, so the side and area bounds match what
  // set_tri_bounds gives for the default factors 2 and 0.5. A change to those defaults has to be
  // repeated here by hand.
  r->max_tri_side[GENERAL_WAVE] = 1.4142135623730951 * s * h;
  r->min_tri_side[GENERAL_WAVE] = 0.7071067811865476 * s * h;
  r->max_tri_sqr_area[GENERAL_WAVE] = (2.0 * A) * (2.0 * A);
  r->min_tri_sqr_area[GENERAL_WAVE] = (0.5 * A) * (0.5 * A);
  // The square of the default side limit of 1.3.
  r->max_scaled_side_sqr = 1.6900000000000002;
  // The angle is taken in degrees a second time, as the library always did.
  r->aspect_tol[GENERAL_WAVE] = 0.002284598849542969;
}

void SV_RedistSurfWithWaveType(Front*, int) {}
