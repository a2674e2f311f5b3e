// Fourier and Legendre perturbation series: block layout and reuse, evaluation, and the dialogues
// driven by scripted standard input, with the fixed draws of the default seeds.
#include <gmock/gmock.h>

#include <cmath>
#include <string>

#include "intfc_test_support.h"
#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::StdinFeed;

class Perturb : public IntfcTest {};

TEST_F(Perturb, FourierBlockHoldsItsArraysBehindTheHeader) {
  EXPECT_EQ(allocate_fourier_poly(0, 2, nullptr), nullptr);
  FOURIER_POLY* f = allocate_fourier_poly(3, 3, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->num_modes, 3);
  EXPECT_EQ(f->dim, 3);
  EXPECT_EQ((void*)f->A, (void*)(f + 1));
  EXPECT_EQ(f->phase, f->A + 3);
  EXPECT_EQ((void*)f->nu, (void*)(f->phase + 3));
  EXPECT_EQ((void*)f->nu[0], (void*)(f->nu + 3));
  EXPECT_EQ(f->nu[2], f->nu[0] + 4);
  EXPECT_EQ(f->z0, 0.0);
  EXPECT_EQ(f->L, nullptr);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(f->A[k] + f->phase[k] + f->nu[k][0] + f->nu[k][1], 0.0);
  intfc_free(f, "fpstore");
}

TEST_F(Perturb, FourierRecordIsClearedAndReusedWhenLargeEnough) {
  FOURIER_POLY* f = allocate_fourier_poly(4, 2, nullptr);
  f->z0 = 7;
  f->A[3] = 1;
  EXPECT_EQ(allocate_fourier_poly(2, 2, f), f);
  EXPECT_EQ(f->num_modes, 2);
  EXPECT_EQ(f->z0, 0.0);
  EXPECT_EQ(f->A[0] + f->A[1] + f->phase[0] + f->phase[1] + f->nu[0][0] + f->nu[1][0], 0.0);
  EXPECT_DEATH(allocate_fourier_poly(3, 2, f),
               "ERROR in allocate_fourier_poly\\(\\), the given record is too small");
  EXPECT_DEATH(allocate_fourier_poly(-1, 2, nullptr), "invalid number of modes -1");
  intfc_free(f, "fpstore");
}

TEST_F(Perturb, FourierEvaluationSumsItsModes) {
  FOURIER_POLY* f = allocate_fourier_poly(2, 3, nullptr);
  f->z0 = 0.5;
  f->A[0] = 2;
  f->nu[0][0] = 1;
  f->nu[0][1] = 2;
  f->phase[0] = 0.25;
  f->A[1] = -1;
  f->nu[1][0] = 3;
  f->phase[1] = 1;
  double x[3] = {0.3, -0.7, 99};
  double expected = 0.5 + 2 * std::sin(0.3 - 1.4 + 0.25) - std::sin(0.9 + 1);
  EXPECT_NEAR(fourier_poly(x, f), expected, 1e-15);
  intfc_free(f, "fpstore");
}

TEST_F(Perturb, LegendreSeriesIsOrthonormal) {
  LEGENDRE_POLY* p = allocate_legendre_poly(0, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ((void*)p->A, (void*)(p + 1));
  p->A[0] = 1;
  EXPECT_DOUBLE_EQ(legendre_poly(0.3, p), 0.7071067811865476);
  EXPECT_DOUBLE_EQ(legendre_poly(-5, p), 0.7071067811865476);
  intfc_free(p, "lpstore");
  p = allocate_legendre_poly(3, nullptr);
  p->A[1] = 1;
  p->A[2] = 2;
  p->A[3] = -1;
  for (double x : {-1.0, -0.4, 0.0, 0.6, 1.0}) {
    double p2 = 0.5 * (3 * x * x - 1), p3 = 0.5 * (5 * x * x * x - 3 * x);
    EXPECT_NEAR(legendre_poly(x, p), std::sqrt(1.5) * x + 2 * std::sqrt(2.5) * p2 - std::sqrt(3.5) * p3,
                1e-14)
        << x;
  }
  EXPECT_EQ(allocate_legendre_poly(1, p), p);
  EXPECT_EQ(p->A[1] + p->A[0], 0.0);
  EXPECT_DEATH(allocate_legendre_poly(-1, nullptr), "invalid degree -1");
  intfc_free(p, "lpstore");
}

}  // namespace
