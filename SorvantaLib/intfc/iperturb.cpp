// Fourier and Legendre perturbation series: their one-block records, their evaluation and the
// console dialogues that fill them. A record is one zeroed block ("&fpstore", "&lpstore") holding
// its arrays right behind the header; a record handed back for reuse is never filled beyond the
// layout it already describes. Random modes come from erand48 generators whose default seeds are
// restored by every dialogue, so the same answers always give the same draws.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "int.h"

namespace {

// Bytes of a Fourier block of n modes in dim dimensions, or 0 when it cannot be described.
size_t fourier_block_size(int n, int dim) {
  // A mode takes one double in A, one in phase, one slot for its nu pointer and dim - 1
  // frequencies: in two dimensions 4 * 8 = 32 bytes, so 10 modes add 320 bytes to the header. The
  // pointer slot is counted as a double, so a pointer must not be larger than one.
  if (n <= 0 || dim < 1) return 0;
  const size_t per_mode = 3 * sizeof(double) + (size_t)(dim - 1) * sizeof(double);
  // Dividing the limit instead of multiplying n keeps the test itself from overflowing.
  if ((size_t)n > ((size_t)INT_MAX - sizeof(FOURIER_POLY)) / per_mode) return 0;
  return sizeof(FOURIER_POLY) + (size_t)n * per_mode;
}

// Degrees 0 to max_degree need max_degree + 1 coefficients, which is why the test uses >= : it
// leaves room for the extra one and also keeps max_degree + 1 within an int. A result of 0 means
// the record can't be described.
size_t legendre_block_size(int max_degree) {
  if (max_degree < 0 || (size_t)max_degree >= ((size_t)INT_MAX - sizeof(LEGENDRE_POLY)) / sizeof(double))
    return 0;
  return sizeof(LEGENDRE_POLY) + (size_t)(max_degree + 1) * sizeof(double);
}

// A zeroed block of `size` bytes: the given record when its layout of `old_size` bytes holds it,
// else a new block; a record too small for the request ends the run.
void* record_block(void* given, size_t old_size, size_t size, const char* name, const char* fname) {
  // The checks here and in the dialogues have no return after clean_up, so they depend on it not
  // coming back; otherwise the code below would go on with a bad size or pointer.
  if (size == 0) {
    screen("ERROR in %s(), the record can't be described\n", fname);
    clean_up(ERROR);
  }
  if (given != NULL) {
    if (old_size < size) {
      screen("ERROR in %s(), the given record is too small\n", fname);
      clean_up(ERROR);
    }
    // The whole old layout is cleared, not just the part the new request needs, so no amplitude or
    // frequency of the earlier use survives.
    std::memset(given, 0, old_size);
    return given;
  }
  void* block = intfc_alloc(name, size);
  if (block == NULL) {
    screen("ERROR in %s(), can't allocate the record\n", fname);
    clean_up(ERROR);
  }
  return block;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Records and their evaluation

FOURIER_POLY* allocate_fourier_poly(int N, int dim, FOURIER_POLY* fpoly) {
  // Zero modes give NULL instead of an empty record, and a given record is left untouched. Callers
  // that accept 0 modes must allow for the NULL.
  if (N == 0) return NULL;
  if (N < 0 || dim < 1) {
    screen("ERROR in allocate_fourier_poly(), invalid number of modes %d or dimension %d\n", N, dim);
    clean_up(ERROR);
  }
  // The old layout has to be measured first, since record_block clears the header that holds
  // num_modes and dim. A record reused for fewer modes describes only the smaller layout
  // afterwards, so a later request for more is refused.
  size_t old_size = (fpoly != NULL) ? fourier_block_size(fpoly->num_modes, fpoly->dim) : 0;
  fpoly = (FOURIER_POLY*)record_block(fpoly, old_size, fourier_block_size(N, dim), "&fpstore",
                                      "allocate_fourier_poly");
  fpoly->num_modes = N;
  fpoly->dim = dim;
  // The arrays follow the header in the order A, phase, nu pointers, frequencies. For N = 2 and
  // dim = 3 that is 2 amplitudes, 2 phases, 2 pointers and 4 frequencies, with nu[1] starting at
  // the third frequency. The pointers lead into the block itself, so a bytewise copy of it would
  // still refer to the original.
  fpoly->A = (double*)(fpoly + 1);
  fpoly->phase = fpoly->A + N;
  fpoly->nu = (double**)(fpoly->phase + N);
  double* freq = (double*)(fpoly->nu + N);
  for (int k = 0; k < N; ++k) fpoly->nu[k] = freq + (size_t)k * (dim - 1);
  return fpoly;
}

// Evaluates z0 + sum of A sin(nu . x + phase) over the first dim - 1 coordinates, the last being
// the height that the series describes. nu and phase must already be in radians, with the domain
// origin worked into phase, because no bounds are passed in here.
double fourier_poly(const double* coords, const FOURIER_POLY* fpoly) {
  double z = fpoly->z0;
  for (int k = 0; k < fpoly->num_modes; ++k) {
    double arg = fpoly->phase[k];
    for (int j = 0; j < fpoly->dim - 1; ++j) arg += fpoly->nu[k][j] * coords[j];
    z += fpoly->A[k] * std::sin(arg);
  }
  return z;
}

// M is the highest degree, not a count: M = 0 still gives a record with the one coefficient A[0].
// The coefficients start at zero, which lets callers add into them.
LEGENDRE_POLY* allocate_legendre_poly(int M, LEGENDRE_POLY* lpoly) {
  if (M < 0) {
    screen("ERROR in allocate_legendre_poly(), invalid degree %d\n", M);
    clean_up(ERROR);
  }
  size_t old_size = (lpoly != NULL) ? legendre_block_size(lpoly->max_degree) : 0;
  lpoly = (LEGENDRE_POLY*)record_block(lpoly, old_size, legendre_block_size(M), "&lpstore",
                                       "allocate_legendre_poly");
  lpoly->max_degree = M;
  lpoly->A = (double*)(lpoly + 1);
  return lpoly;
}

// Sums A[n] sqrt(n + 0.5) P_n(x), building each polynomial from the two before it, so the cost
// grows linearly with the degree.
double legendre_poly(double x, const LEGENDRE_POLY* lpoly) {
  // The constant is sqrt(0.5), the weight of degree 0, whose polynomial is 1.
  double sum = lpoly->A[0] * 0.7071067811865476;
  double p_prev = 1.0, p_prev2 = 0.0;  // P(n-1) and P(n-2)
  for (int n = 1; n <= lpoly->max_degree; ++n) {
    // This is the usual recurrence ((2n-1) x P(n-1) - (n-1) P(n-2)) / n, rearranged. For x = 0.5
    // it gives 0.5 at n = 1 and 0.5 - 1 - (0.25 - 1) / 2 = -0.125 at n = 2. At n = 1 the P(n-2)
    // terms cancel, so its starting value has no effect.
    double p = 2.0 * x * p_prev - p_prev2 - (x * p_prev - p_prev2) / n;
    sum += lpoly->A[n] * std::sqrt(n + 0.5) * p;
    p_prev2 = p_prev;
    p_prev = p;
  }
  return sum;
}

// ---------------------------------------------------------------------------------------------
// Dialogue helpers: every answer is read through Scanf or Gets; end of input ends the run, since
// no dialogue can finish without its answers

namespace {

const double RADIANS_PER_DEGREE = PI / 180.0;

std::string lowered(std::string s) {
  // The cast matters because tolower is undefined for negative values, which a plain char can hold
  // for bytes above 127.
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// An int answer on one line: `dflt` for an empty line; a line that is no number ends the run.
int read_int_answer(const char* fname, const char* what, int dflt) {
  // Only a truly empty line selects the default; a line of blanks holds no number and ends the
  // run. Text after the number is ignored, so "12.7" reads as 12.
  std::string line = dialogue_line(fname);
  int n = dflt;
  if (!line.empty() && std::sscanf(line.c_str(), "%d", &n) != 1) {
    screen("ERROR in %s(), invalid input \"%s\" of %s\n", fname, line.c_str(), what);
    clean_up(ERROR);
  }
  return n;
}

// A floating answer on one line (sscan_float, so "inf" is accepted): `dflt` for an empty line.
double read_float_answer(const char* fname, const char* what, double dflt) {
  std::string line = dialogue_line(fname);
  double x = dflt;
  if (!line.empty() && sscan_float(line.c_str(), &x) != 1) {
    screen("ERROR in %s(), invalid \"%s\" input of %s\n", fname, line.c_str(), what);
    clean_up(ERROR);
  }
  return x;
}

// The optional seed of one generator: three integers, each cut to its low 16 bits, replace `seed`.
void read_seed(const char* fname, const char* which, unsigned short seed[3]) {
  screen("Enter an optional three short integers for\n");
  screen("\tthe %s random number generator seed: ", which);
  std::string line = dialogue_line(fname);
  if (line.empty()) return;
  // The numbers are read into ints and stored only after all three are there, so `seed` never
  // mixes new and default parts. The cut wraps large and negative input: 65537 becomes 1 and -1
  // becomes 65535.
  int s[3];
  if (std::sscanf(line.c_str(), "%d %d %d", &s[0], &s[1], &s[2]) != 3) {
    screen("ERROR in %s(), invalid \"%s\" input of three seed integers\n", fname, line.c_str());
    clean_up(ERROR);
  }
  for (int i = 0; i < 3; ++i) seed[i] = (unsigned short)(s[i] & 0xffff);
}

// Number of random modes init_random_modes fills for the wave numbers min..max, in 64 bits: the
// count of a wide range does not fit in an int.
long long random_mode_count(int min, int max, int dim) {
  // Two dimensions have one mode per wave number, so 3 to 7 gives 5.
  if (dim == 2) return (long long)max - min + 1;
  // In three dimensions the total wave number i is split over two directions in i + 1 ways. The
  // sum is a difference of two triangular numbers: for 2 to 3, 4 * 5 / 2 - 2 * 3 / 2 = 10 - 3 = 7,
  // which is 3 + 4.
  const long long low = (min > 0) ? min : 0;  // negative total wave numbers have no modes
  const long long high = max;
  return (high + 1) * (high + 2) / 2 - low * (low + 1) / 2;
}

}  // namespace

void dialogue_end_of_input(const char* fname) {
  screen("ERROR in %s(), end of input\n", fname);
  clean_up(ERROR);
}

std::string dialogue_line(const char* fname) {
  // The extra byte holds the terminator of a line of full length. The text is returned as a string
  // because this buffer ends with the call.
  char line[GETS_LINE_LENGTH + 1];
  if (Gets(line) == NULL) dialogue_end_of_input(fname);
  return std::string(line);
}

// ---------------------------------------------------------------------------------------------
// Fourier dialogues

FOURIER_POLY* get_fourier_coeffs(const double* L, const double* U, int dim, const char* mesg) {
  screen(
      "Enter the choice of interface description\n"
      "The following types of descriptions are supported\n"
      "\tMultiple mode description (M, default),\n"
      "\t\tDirect input of Fourier polynomial defined by\n"
      "\t\ty = sum_i A_i sin(2*PI*nu_i*(x-XL)/(XU-XL) + phi_i)\n"
      "\tRandom mode description (R).\n"
      "\t\tUser specifies range of frequencies, and the amplitudes\n");
  screen(
      "\t\tand phases are choosen as Gaussian random variables\n"
      "\tMixed random and user input modes (MR),\n"
      "\tMultiple bubble description (B),\n"
      "\t\tInterface shape is choosen using a truncated Fourier\n"
      "\t\tseries for a superposition of step functions\n"
      "\tEnter choice: ");
  // An empty answer needs no test of its own: compare finds no match and choice[0] is the null
  // character, so it falls through to the multiple mode default, as does any unknown letter.
  std::string choice = lowered(dialogue_line("get_fourier_coeffs"));
  FOURIER_POLY* fpoly;
  if (choice.compare(0, 2, "mr") == 0)
    fpoly = get_fourier_mixed(L, U, dim, mesg);
  else if (choice[0] == 'b')
    fpoly = get_fourier_bubble(L, U, dim, mesg);
  else if (choice[0] == 'r')
    fpoly = get_fourier_random(L, U, dim, mesg);
  else
    fpoly = get_fourier_multi_mode(L, U, dim, mesg);
  // NULL comes from the multiple mode dialogue when the user asks for 0 modes.
  if (fpoly == NULL) return NULL;
  // Makes every amplitude nonnegative without changing the curve, since -A sin(t) = A sin(t + PI).
  // An amplitude of -0.2 with phase 0 becomes 0.2 with phase PI.
  for (int k = 0; k < fpoly->num_modes; ++k)
    if (fpoly->A[k] < 0.0) {
      fpoly->A[k] = -fpoly->A[k];
      fpoly->phase[k] += PI;
    }
  return fpoly;
}

// The number of explicit modes; a negative answer ends the run.
static int read_num_modes(const char* fname, const char* prompt, const char* mesg) {
  screen(prompt, mesg);
  int n = 0;
  dialogue_scan(fname, "%d\n", &n);
  if (n < 0) {
    screen("ERROR in %s(), invalid number of modes %d\n", fname, n);
    clean_up(ERROR);
  }
  return n;
}

// With 0 modes the allocation gives NULL, which is passed on and returned; the prompt function
// leaves before it touches the record.
FOURIER_POLY* get_fourier_multi_mode(const double* L, const double* U, int dim, const char* mesg) {
  int n = read_num_modes("get_fourier_multi_mode", "Enter the number of modes %s: ", mesg);
  FOURIER_POLY* fpoly = allocate_fourier_poly(n, dim, NULL);
  prompt_for_fourier_multi_modes(n, fpoly, L, U);
  return fpoly;
}

// Fills modes 0 to n - 1 and leaves later ones alone, so that get_fourier_mixed can put its random
// modes behind them. The test of n must come first because fpoly may be NULL when n is 0.
void prompt_for_fourier_multi_modes(int n, FOURIER_POLY* fpoly, const double* L, const double* U) {
  if (n <= 0) return;
  if (n > fpoly->num_modes) {
    screen("ERROR in prompt_for_fourier_multi_modes(), %d modes don't fit in a record of %d\n", n,
           fpoly->num_modes);
    clean_up(ERROR);
  }
  const char* fname = "prompt_for_fourier_multi_modes";
  const int dim = fpoly->dim;
  for (int k = 0; k < n; ++k) {
    screen("Enter the amplitude of mode %d: ", k);
    dialogue_scan(fname, "%f\n", &fpoly->A[k]);
    screen("Enter the phase of mode %d (in degrees): ", k);
    dialogue_scan(fname, "%f\n", &fpoly->phase[k]);
    // Degrees must be turned into radians before the loop below subtracts its shifts, which are in
    // radians.
    fpoly->phase[k] *= RADIANS_PER_DEGREE;
    for (int j = 0; j < dim - 1; ++j) {
      if (dim == 2)
        screen("Enter ");
      else
        screen("For coordinate direction %d, enter ", j);
      screen("the frequency of mode %d: ", k);
      double m = 0.0;
      dialogue_scan(fname, "%f\n", &m);
      // The user gives whole waves per domain width; nu becomes radians per unit length, and the
      // phase takes up the lower bound so that fourier_poly can use plain coordinates. With L = 1,
      // U = 5 and frequency 1, nu is PI/2 and the phase drops by PI/2, so at x = 1 the argument is
      // the phase that was entered.
      fpoly->nu[k][j] = TWO_PI * m / (U[j] - L[j]);
      fpoly->phase[k] -= fpoly->nu[k][j] * L[j];
    }
  }
}

// Asks for the range and returns how many modes it holds; both must later reach init_random_modes,
// which loops over the range and not over the count. An empty line means 1 to 1: one mode in two
// dimensions, two in three.
int random_bubble_num_modes(const char* mesg, int* min, int* max, int dim) {
  const char* fname = "random_bubble_num_modes";
  *min = *max = 1;
  screen("Enter the number of modes or the minimum and maximum mode\n\tnumbers %s (dflt = %d): ", mesg, 1);
  std::string line = dialogue_line(fname);
  if (!line.empty()) {
    int scanned = std::sscanf(line.c_str(), "%d %d", min, max);
    if (scanned < 1) {
      screen("ERROR in %s(), invalid input \"%s\" of mode numbers\n", fname, line.c_str());
      clean_up(ERROR);
    }
    if (scanned == 1) *max = *min;
  }
  if (dim != 2 && dim != 3) {
    screen("ERROR in random_bubble_num_modes(), invalid dim = %d\n", dim);
    clean_up(ERROR);
  }
  // The count stays in 64 bits until both limits are checked. In two dimensions a reversed range
  // such as 5 to 3 gives -1 and is refused here.
  const long long n = random_mode_count(*min, *max, dim);
  if (n < 1) {
    screen("ERROR in %s(), no modes from %d to %d\n", fname, *min, *max);
    clean_up(ERROR);
  }
  if (n > INT_MAX) {
    screen("ERROR in %s(), too many modes from %d to %d\n", fname, *min, *max);
    clean_up(ERROR);
  }
  return (int)n;
}

// Writes the random modes from index `first` on. The number filled follows from min, max and dim;
// n is only printed, so the caller must size the record from the same range.
void init_random_modes(int first, int min, int max, int n, FOURIER_POLY* fpoly, const double* L,
                       const double* U) {
  const char* fname = "init_random_modes";
  const int dim = fpoly->dim;
  if (dim != 2 && dim != 3) {
    screen("ERROR in init_random_mode(), invalid dim = %d\n", dim);
    clean_up(ERROR);
  }
  // Counted again from the range, so that the loops below can't run past the record whatever n
  // says. The sum with `first` is done in 64 bits and can't overflow.
  const long long count = (max < min) ? 0 : random_mode_count(min, max, dim);
  if (first < 0 || first + count > fpoly->num_modes) {
    screen("ERROR in %s(), %lld modes from mode %d don't fit in a record of %d\n", fname, count, first,
           fpoly->num_modes);
    clean_up(ERROR);
  }
  double sigma_a = 0.0, mu_phi = 0.0, sigma_phi = 0.0;
  screen("Enter the amplitude standard deviation: ");
  dialogue_scan(fname, "%f\n", &sigma_a);
  screen("Use sine weighting on amplitudes (dflt n): ");
  std::string weighting = dialogue_line(fname);
  const bool sine_weighting = weighting[0] == 'y' || weighting[0] == 'Y';
  screen("Enter the average phase: ");
  dialogue_scan(fname, "%f\n", &mu_phi);
  mu_phi *= RADIANS_PER_DEGREE;
  screen("Enter the bubble phase standard deviation: ");
  dialogue_scan(fname, "%f\n", &sigma_phi);
  sigma_phi *= RADIANS_PER_DEGREE;
  // Amplitudes and phases have separate generators, so a new seed for one leaves the draws of the
  // other unchanged. Both arrays are local and start afresh on each call.
  unsigned short amp_seed[3] = {0x1403, 0x00ea, 0x07bb};
  unsigned short phase_seed[3] = {0x12f9, 0x007b, 0x2af9};
  read_seed(fname, "amplitude", amp_seed);
  read_seed(fname, "phase", phase_seed);
  printf("\tnumber of modes::%d\n", n);

  int r = 0;  // running index among the random modes
  // Two dimensions run the inner loop once per i, with j = i; three dimensions start at 0 at the
  // lowest, as random_mode_count does, and run j from 0 to i. Both loops must agree with that
  // function, or r would leave the range checked above.
  for (int i = (dim == 2) ? min : std::max(min, 0); i <= max; ++i) {
    for (int j = (dim == 2) ? i : 0; j <= i; ++j, ++r) {
      const int k = first + r;
      double a = random_gaussian(0.0, sigma_a, amp_seed);
      // Weights the amplitudes by half a sine wave over the range, largest in the middle and never
      // zero at the ends: for modes 1 to 3 the factors are sin(PI/4), sin(PI/2) and sin(3PI/4),
      // about 0.71, 1 and 0.71. In three dimensions the answer has no effect.
      if (dim == 2 && sine_weighting) a *= std::sin((r + 1) * PI / (max - min + 2));
      printf("\tAmplitude for mode %d::%g\n", r, a);
      double phi = random_gaussian(mu_phi, sigma_phi, phase_seed);
      printf("\tPhase for mode %d::%g\n", r, phi * 180.0 / PI);
      fpoly->A[k] = a;
      fpoly->phase[k] = phi;
      // In three dimensions the two numbers add up to i: for i = 2 the modes are (0,2), (1,1) and
      // (2,0). In two dimensions only the first entry is used.
      const int freq[2] = {(dim == 2) ? i : j, i - j};  // frequency numbers per direction
      for (int d = 0; d < dim - 1; ++d) {
        printf("\tfrequency for mode %d ", r);
        printf("direction %d::%g\n", d, (double)freq[d]);
        fpoly->nu[k][d] = TWO_PI * freq[d] / (U[d] - L[d]);
        fpoly->phase[k] += fpoly->nu[k][d] * L[d];
      }
    }
  }
}

// random_bubble_num_modes returns at least 1, so the record here is never NULL.
FOURIER_POLY* get_fourier_random(const double* L, const double* U, int dim, const char* mesg) {
  int min, max;
  int n = random_bubble_num_modes(mesg, &min, &max, dim);
  FOURIER_POLY* fpoly = allocate_fourier_poly(n, dim, NULL);
  init_random_modes(0, min, max, n, fpoly, L, U);
  return fpoly;
}

// Explicit modes take the indices 0 to e - 1 and random ones follow. With 2 explicit modes and
// random modes 1 to 3 in two dimensions, the record has 5 and the random ones sit at 2, 3 and 4.
// No explicit modes is allowed, as there is at least one random mode.
FOURIER_POLY* get_fourier_mixed(const double* L, const double* U, int dim, const char* mesg) {
  int e = read_num_modes("get_fourier_mixed", "Enter the number of explicit modes %s: ", mesg);
  int min, max;
  std::string random_mesg = std::string("for random modes ") + mesg;
  int r = random_bubble_num_modes(random_mesg.c_str(), &min, &max, dim);
  if ((long long)e + r > INT_MAX) {
    screen("ERROR in get_fourier_mixed(), too many modes: %d explicit and %d random\n", e, r);
    clean_up(ERROR);
  }
  FOURIER_POLY* fpoly = allocate_fourier_poly(e + r, dim, NULL);
  prompt_for_fourier_multi_modes(e, fpoly, L, U);
  init_random_modes(e, min, max, r, fpoly, L, U);
  return fpoly;
}

// Turns a list of bubbles into a fixed number of Fourier modes. Only the first direction gets a
// frequency; the others keep the zero of the fresh record, so in three dimensions the shape does
// not vary along the second coordinate. With 0 bubbles a record still comes back, with all
// amplitudes zero.
FOURIER_POLY* get_fourier_bubble(const double* L, const double* U, int dim, const char* mesg) {
  const char* fname = "get_fourier_bubble";
  const int NUM_BUBBLE_MODES = 40;
  if (dim < 2) {
    screen("ERROR in %s(), invalid dim = %d\n", fname, dim);
    clean_up(ERROR);
  }
  FOURIER_POLY* fpoly = allocate_fourier_poly(NUM_BUBBLE_MODES, dim, NULL);
  const double len = U[0] - L[0];
  int nb = read_num_modes(fname, "Enter the number of bubbles %s: ", mesg);
  std::vector<double> x, a, l;
  for (int b = 1; b <= nb; ++b) {
    double v[3] = {0.0, 0.0, 0.0};
    screen("Enter the center of bubble %d: ", b);
    dialogue_scan(fname, "%f\n", &v[0]);
    screen("Enter the amplitude of bubble %d: ", b);
    dialogue_scan(fname, "%f\n", &v[1]);
    screen("Enter the diameter of bubble %d: ", b);
    dialogue_scan(fname, "%f\n", &v[2]);
    x.push_back(v[0]);
    a.push_back(v[1]);
    l.push_back(v[2]);
  }
  for (int k = 1; k <= NUM_BUBBLE_MODES; ++k) {
    const double w = TWO_PI * k;
    double S = 0.0, C = 0.0;
    for (size_t b = 0; b < x.size(); ++b) {
      if (l[b] == 0.0) continue;  // a bubble of no width adds nothing (its term tends to 0)
      // t is the number of waves of mode k across the bubble. At t = 1, say a bubble a quarter of
      // the domain wide and k = 4, the general term is 0/0; its limit there is -0.5 l a / len,
      // because sin(PI t) behaves like -PI (t - 1) and t * t - 1 like 2 (t - 1).
      const double t = l[b] * k / len;
      const double c = (std::fabs(t - 1.0) < EPSILON)
                           ? -0.5 * l[b] * a[b] / len
                           : std::sin(PI * t) * l[b] * a[b] / ((t * t - 1.0) * (PI * len) * t);
      S += c * std::sin(w * (x[b] - L[0]) / len);
      C += c * std::cos(w * (x[b] - L[0]) / len);
    }
    // The sine and cosine sums of all bubbles merge into one amplitude, which is never negative,
    // so get_fourier_coeffs has no sign to turn in these modes.
    fpoly->A[k - 1] = std::hypot(C, S);
    fpoly->nu[k - 1][0] = w / len;
    fpoly->phase[k - 1] = std::atan2(-C, S) + L[0] * w / len;
  }
  return fpoly;
}

// ---------------------------------------------------------------------------------------------
// Legendre dialogues and the mode count on a sphere patch

LEGENDRE_POLY* get_legendre_coeffs(const char* mesg, double A0) {
  screen(
      "Enter the choice of interface description\n"
      "The following types of descriptions are supported\n"
      "\tMultiple mode description (M, default),\n"
      "\t\tDirect input of Legendre polynomial defined by\n"
      "\t\tr = sum_i A_i sqrt(n+0.5) P_n(x)\n"
      "\tRandom mode description (R).\n"
      "\t\tUser specifies range of wave numbers and amplitudes\n"
      "\t\tare choosen as Gaussian random variables\n"
      "\tMixed random and user input modes (MR),\n"
      "\tEnter choice: ");
  std::string choice = lowered(dialogue_line("get_legendre_coeffs"));
  if (choice.compare(0, 2, "mr") == 0) return get_legendre_mixed(mesg, A0);
  if (choice[0] == 'r') return get_legendre_random(mesg, A0);
  return get_legendre_multi_mode("", mesg, A0);
}

// Answers are collected first because the record's size depends on the highest degree entered. The
// dialogue needs at least one mode, so unlike the Fourier one it never gives NULL.
LEGENDRE_POLY* get_legendre_multi_mode(const char* prefix, const char* mesg, double A0) {
  const char* fname = "get_legendre_multi_mode";
  screen("Enter the number of modes %s%s (dflt = %d): ", prefix, mesg, 1);
  const int count = read_int_answer(fname, "number of modes", 1);
  if (count < 1) {
    screen("ERROR in get_legendre_multi_mode(), nonpositive \"%d\" number of modes\n", count);
    clean_up(ERROR);
  }
  std::vector<int> mode_degree;
  std::vector<double> amplitude;
  int max_degree = 0;
  for (int i = 0; i < count; ++i) {
    screen("Enter the polynomial degree of mode %d (dflt = %d): ", i, i);
    int degree = read_int_answer(fname, "polynomial degree", i);
    if (degree < 0) {
      screen("ERROR in %s(), negative degree %d\n", fname, degree);
      clean_up(ERROR);
    }
    // A0 is only the default answer for degree 0: if the user never names that degree, A0 is not
    // used and A[0] stays zero.
    const double dflt = (degree == 0) ? A0 : 0.0;
    screen("Enter the amplitude of mode %d (dflt = %g): ", i, dflt);
    amplitude.push_back(read_float_answer("prompt_for_legendre_multi_modes", "amplitude", dflt));
    mode_degree.push_back(degree);
    max_degree = std::max(max_degree, degree);
  }
  LEGENDRE_POLY* lpoly = allocate_legendre_poly(max_degree, NULL);
  // Amplitudes add up, so a degree may be entered more than once: 0.1 and 0.3 for degree 2 give
  // A[2] = 0.4.
  for (size_t i = 0; i < mode_degree.size(); ++i) lpoly->A[mode_degree[i]] += amplitude[i];
  return lpoly;
}

// Draws amplitudes for min_degree to max_degree only; lower degrees stay zero apart from A[0].
// With a range of 2 to 4, A[0] is A0, A[1] is 0 and the other three are random.
LEGENDRE_POLY* get_legendre_random(const char* mesg, double A0) {
  const char* fname = "get_legendre_random";
  screen("Enter the minimum degree of the Legendre\n\tpolynomials %s (dflt = %d): ", mesg, 0);
  const int min_degree = read_int_answer(fname, "minimum degree", 0);
  screen("Enter the maximum degree of the random amplitude Legendre\n\tpolynomials %s (dflt = %d): ", mesg,
         0);
  const int max_degree = read_int_answer(fname, "maximum degree", 0);
  if (min_degree < 0 || max_degree < min_degree) {
    screen("ERROR in get_legendre_random(), invalid degree range\n");
    clean_up(ERROR);
  }
  LEGENDRE_POLY* lpoly = allocate_legendre_poly(max_degree, NULL);
  lpoly->A[0] = A0;
  screen("Enter the amplitude standard deviation (dflt = %g): ", 0.0);
  const double sigma = read_float_answer(fname, "standard deviation", 0.0);
  // The prompt names the phase generator; it draws the amplitudes.
  unsigned short seed[3] = {0x0929, 0x0df4, 0x35dd};
  read_seed(fname, "phase", seed);
  // The coefficient already stored serves as the mean, so A[0] must be set before this loop:
  // degree 0 is drawn around A0 and the others around zero.
  for (int n = min_degree; n <= max_degree; ++n) lpoly->A[n] = random_gaussian(lpoly->A[n], sigma, seed);
  printf("\n");
  for (int n = 0; n <= max_degree; ++n) printf("\tAmplitude for degree %d::%g\n", n, lpoly->A[n]);
  printf("\n");
  return lpoly;
}

// Adds two complete series coefficient by coefficient. The result has the larger of the two
// degrees: with 3 and 5 it reaches 5, and degrees 4 and 5 come from the random part alone.
LEGENDRE_POLY* get_legendre_mixed(const char* mesg, double A0) {
  LEGENDRE_POLY* explicit_part = get_legendre_multi_mode("explicit ", mesg, A0);
  // A0 goes to the explicit part only; passing it here as well would count it twice in A[0].
  LEGENDRE_POLY* random_part = get_legendre_random(mesg, 0.0);
  LEGENDRE_POLY* lpoly =
      allocate_legendre_poly(std::max(explicit_part->max_degree, random_part->max_degree), NULL);
  for (const LEGENDRE_POLY* part : {explicit_part, random_part})
    for (int n = 0; n <= part->max_degree; ++n) lpoly->A[n] += part->A[n];
  // The coefficients lie in the same block as their header, so one call per record releases both.
  // It has to follow the sum, which reads them.
  intfc_free(explicit_part, "lpstore");
  intfc_free(random_part, "lpstore");
  return lpoly;
}

// Counts the modes for a frequency range on a sphere patch with angular extents `ranges`. It fills
// no record; the caller gets the range through min and max and the count as the result.
int spherical_num_modes(const char* mesg, int* min, int* max, const double* ranges) {
  const char* fname = "spherical_num_modes";
  // The extents are compared exactly, so a value that differs from PI or TWO_PI by rounding alone
  // takes the larger step or divisor.
  const int p1 = (ranges[0] == PI) ? 1 : 2;                              // frequency step
  const int p2 = (ranges[1] == TWO_PI) ? 1 : (ranges[1] == PI) ? 2 : 4;  // divisor
  const int p = std::max(p1, p2);
  *min = *max = 0;
  if (p > 1)
    screen("Frequency must be a muptiple of %d\nEnter the minimum and maximum frequency numbers %s: ", p,
           mesg);
  else
    screen("Enter the minimum and maximum frequency numbers %s: ", mesg);
  dialogue_scan(fname, "%d %d\n", min, max);
  if (p > 1 && (*min % p != 0 || *max % p != 0)) {
    screen("ERROR in spherical_num_modes(), invalid frequency, pmax = %d!\n", p);
    clean_up(ERROR);
  }
  if (*min < 0 || *max < *min) {
    screen("ERROR in %s(), invalid frequency range %d to %d\n", fname, *min, *max);
    clean_up(ERROR);
  }
  long long n = 0;
  // Each frequency g adds (g + 1) / p2 modes, rounded down: 0 to 2 with step and divisor 1 gives 1
  // + 2 + 3 = 6, and 2 to 4 with both equal to 2 gives 1 + 2 = 3. g is 64 bits wide so that
  // stepping past a max near INT_MAX can't overflow, and the test inside the loop ends a huge
  // range early.
  for (long long g = *min; g <= *max; g += p1) {
    n += (g + 1) / p2;
    if (n > INT_MAX) {
      screen("ERROR in %s(), too many modes for the frequency range %d to %d\n", fname, *min, *max);
      clean_up(ERROR);
    }
  }
  return (int)n;
}
