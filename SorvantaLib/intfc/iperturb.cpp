// Fourier and Legendre perturbation series: their one-block records, their evaluation and the
// console dialogues that fill them. A record is one zeroed block ("&fpstore", "&lpstore") holding
// its arrays right behind the header; a record handed back for reuse is never filled beyond the
// layout it already describes. Random modes come from erand48 generators whose default seeds are
// restored by every dialogue, so the same answers always give the same draws.
#include <climits>
#include <cmath>
#include <cstring>

#include "int.h"

namespace {

// Bytes of a Fourier block of n modes in dim dimensions, or 0 when it cannot be described.
size_t fourier_block_size(int n, int dim) {
  if (n <= 0 || dim < 1) return 0;
  const size_t per_mode = 3 * sizeof(double) + (size_t)(dim - 1) * sizeof(double);
  if ((size_t)n > ((size_t)INT_MAX - sizeof(FOURIER_POLY)) / per_mode) return 0;
  return sizeof(FOURIER_POLY) + (size_t)n * per_mode;
}

size_t legendre_block_size(int max_degree) {
  if (max_degree < 0 || (size_t)max_degree >= ((size_t)INT_MAX - sizeof(LEGENDRE_POLY)) / sizeof(double))
    return 0;
  return sizeof(LEGENDRE_POLY) + (size_t)(max_degree + 1) * sizeof(double);
}

// A zeroed block of `size` bytes: the given record when its layout of `old_size` bytes holds it,
// else a new block; a record too small for the request ends the run.
void* record_block(void* given, size_t old_size, size_t size, const char* name, const char* fname) {
  if (size == 0) {
    screen("ERROR in %s(), the record can't be described\n", fname);
    clean_up(ERROR);
  }
  if (given != NULL) {
    if (old_size < size) {
      screen("ERROR in %s(), the given record is too small\n", fname);
      clean_up(ERROR);
    }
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
  if (N == 0) return NULL;
  if (N < 0 || dim < 1) {
    screen("ERROR in allocate_fourier_poly(), invalid number of modes %d or dimension %d\n", N, dim);
    clean_up(ERROR);
  }
  size_t old_size = (fpoly != NULL) ? fourier_block_size(fpoly->num_modes, fpoly->dim) : 0;
  fpoly = (FOURIER_POLY*)record_block(fpoly, old_size, fourier_block_size(N, dim), "&fpstore",
                                      "allocate_fourier_poly");
  fpoly->num_modes = N;
  fpoly->dim = dim;
  fpoly->A = (double*)(fpoly + 1);
  fpoly->phase = fpoly->A + N;
  fpoly->nu = (double**)(fpoly->phase + N);
  double* freq = (double*)(fpoly->nu + N);
  for (int k = 0; k < N; ++k) fpoly->nu[k] = freq + (size_t)k * (dim - 1);
  return fpoly;
}

double fourier_poly(const double* coords, const FOURIER_POLY* fpoly) {
  double z = fpoly->z0;
  for (int k = 0; k < fpoly->num_modes; ++k) {
    double arg = fpoly->phase[k];
    for (int j = 0; j < fpoly->dim - 1; ++j) arg += fpoly->nu[k][j] * coords[j];
    z += fpoly->A[k] * std::sin(arg);
  }
  return z;
}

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

double legendre_poly(double x, const LEGENDRE_POLY* lpoly) {
  double sum = lpoly->A[0] * 0.7071067811865476;
  double p_prev = 1.0, p_prev2 = 0.0;  // P(n-1) and P(n-2)
  for (int n = 1; n <= lpoly->max_degree; ++n) {
    double p = 2.0 * x * p_prev - p_prev2 - (x * p_prev - p_prev2) / n;
    sum += lpoly->A[n] * std::sqrt(n + 0.5) * p;
    p_prev2 = p_prev;
    p_prev = p;
  }
  return sum;
}
