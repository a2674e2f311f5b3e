// Fourier and Legendre perturbation series: block layout and reuse, evaluation, and the dialogues
// driven by scripted standard input, with the fixed draws of the default seeds.
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <string>

#include "intfc_dialogue_support.h"

namespace {

using sorvanta_test::StdinFeed;

// The fixture for the perturbation series tests: dialogue() feeds a script of answers, one per
// line, to a callable and hands back its result, while out_ holds the printed prompts for
// checking. An empty line in a script takes the default of that prompt, so adding or dropping one
// shifts every later answer to the wrong question. The tests then compare the returned record with
// values computed by hand or drawn from a DefaultSeeds copy, and give its block back with
// intfc_free under the store name of its kind.
class Perturb : public DialogueTest {
 protected:
  // The sides are 4, 2 and 1 long, so a frequency divided by the wrong side shows up. Only x has a
  // nonzero lower bound, so only direction 0 adds a phase shift.
  const double L_[3] = {-1, 0, 0}, U_[3] = {3, 2, 1};
};

// Fresh default generators, as every dialogue starts from them.
struct DefaultSeeds {
  // random_gaussian advances the three words it is given in place. An expected value therefore
  // matches only if the test draws from each array in the same order as the dialogue did.
  unsigned short amplitude[3] = {0x1403, 0x00ea, 0x07bb};
  unsigned short phase[3] = {0x12f9, 0x007b, 0x2af9};
  unsigned short legendre[3] = {0x0929, 0x0df4, 0x35dd};
};

const double DEG = PI / 180.0;

// One allocation holds everything, in the order header, amplitudes, phases, row pointers of nu,
// rows of nu. That is why a single intfc_free of the header releases the arrays too.
TEST_F(Perturb, FourierBlockHoldsItsArraysBehindTheHeader) {
  // Zero modes give a null pointer rather than an empty record, so callers have to expect null.
  EXPECT_EQ(allocate_fourier_poly(0, 2, nullptr), nullptr);
  FOURIER_POLY* f = allocate_fourier_poly(3, 3, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->num_modes, 3);
  EXPECT_EQ(f->dim, 3);
  EXPECT_EQ((void*)f->A, (void*)(f + 1));
  EXPECT_EQ(f->phase, f->A + 3);
  EXPECT_EQ((void*)f->nu, (void*)(f->phase + 3));
  EXPECT_EQ((void*)f->nu[0], (void*)(f->nu + 3));
  // A row of nu has dim - 1 entries, here 2, and the rows are contiguous, so row 2 starts 2 * 2 =
  // 4 doubles after row 0.
  EXPECT_EQ(f->nu[2], f->nu[0] + 4);
  EXPECT_EQ(f->z0, 0.0);
  EXPECT_EQ(f->L, nullptr);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(f->A[k] + f->phase[k] + f->nu[k][0] + f->nu[k][1], 0.0);
  intfc_free(f, "fpstore");
}

// Passing an existing record reuses its block when the new size fits, clearing the header value
// and the arrays; the caller keeps the same pointer.
TEST_F(Perturb, FourierRecordIsClearedAndReusedWhenLargeEnough) {
  FOURIER_POLY* f = allocate_fourier_poly(4, 2, nullptr);
  f->z0 = 7;
  f->A[3] = 1;
  EXPECT_EQ(allocate_fourier_poly(2, 2, f), f);
  EXPECT_EQ(f->num_modes, 2);
  EXPECT_EQ(f->z0, 0.0);
  EXPECT_EQ(f->A[0] + f->A[1] + f->phase[0] + f->phase[1] + f->nu[0][0] + f->nu[1][0], 0.0);
  // The record now counts 2 modes, so a request for 3 is refused even though the block was first
  // made for 4.
  EXPECT_FATAL(allocate_fourier_poly(3, 2, f),
               "ERROR in allocate_fourier_poly\\(\\), the given record is too small");
  EXPECT_FATAL(allocate_fourier_poly(-1, 2, nullptr), "invalid number of modes -1");
  intfc_free(f, "fpstore");
}

// The value is z0 plus the sum of A * sin(nu . x + phase) over the modes.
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
  // With dim 3 only x[0] and x[1] enter the sum; the 99 would spoil the result if the third
  // coordinate were read.
  double x[3] = {0.3, -0.7, 99};
  // Mode 0 has the argument 1 * 0.3 + 2 * (-0.7) + 0.25 = -0.85. Mode 1 relies on nu[1][1] still
  // being zero from the allocation.
  double expected = 0.5 + 2 * std::sin(0.3 - 1.4 + 0.25) - std::sin(0.9 + 1);
  EXPECT_NEAR(fourier_poly(x, f), expected, 1e-15);
  intfc_free(f, "fpstore");
}

// Degree n is scaled by sqrt(n + 1/2), which gives each term unit norm on [-1, 1]; for degree 0
// that is sqrt(0.5) = 0.7071.
TEST_F(Perturb, LegendreSeriesIsOrthonormal) {
  LEGENDRE_POLY* p = allocate_legendre_poly(0, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ((void*)p->A, (void*)(p + 1));
  p->A[0] = 1;
  EXPECT_DOUBLE_EQ(legendre_poly(0.3, p), 0.7071067811865476);
  // The degree 0 term is constant, so even an argument outside [-1, 1] gives the same value.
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
  // A record of degree 3 has room for degree 1, so it comes back as the same pointer with its
  // coefficients cleared.
  EXPECT_EQ(allocate_legendre_poly(1, p), p);
  EXPECT_EQ(p->A[1] + p->A[0], 0.0);
  EXPECT_FATAL(allocate_legendre_poly(-1, nullptr), "invalid degree -1");
  intfc_free(p, "lpstore");
}

// After the empty choice, which selects the multi-mode dialogue, come the mode count and then
// amplitude, phase in degrees and frequency number for each mode.
TEST_F(Perturb, MultiModeDialogueTurnsDegreesAndFrequencyNumbersIntoRadians) {
  FOURIER_POLY* f = dialogue("\n2\n1.5\n30\n2\n-0.5\n90\n1\n",
                             [&] { return get_fourier_coeffs(L_, U_, 2, "for the wave"); });
  ASSERT_NE(f, nullptr);
  EXPECT_THAT(out_, testing::HasSubstr("\tEnter choice: "));
  EXPECT_THAT(out_, testing::HasSubstr("Enter the number of modes for the wave: 2"));
  EXPECT_THAT(out_, testing::HasSubstr("Enter the phase of mode 1 (in degrees): "));
  EXPECT_THAT(out_, testing::HasSubstr("Enter the frequency of mode 1: "));
  ASSERT_EQ(f->num_modes, 2);
  const double nu0 = TWO_PI * 2 / 4, nu1 = TWO_PI * 1 / 4;
  EXPECT_DOUBLE_EQ(f->A[0], 1.5);
  EXPECT_DOUBLE_EQ(f->nu[0][0], nu0);
  // Phases are typed relative to the lower edge but stored for absolute x, so nu * L is
  // subtracted. With L = -1 that adds nu: 30 degrees becomes pi/6 + pi.
  EXPECT_DOUBLE_EQ(f->phase[0], 30 * DEG + nu0);
  // A negative amplitude comes back positive with its phase shifted by pi.
  EXPECT_DOUBLE_EQ(f->A[1], 0.5);
  EXPECT_DOUBLE_EQ(f->phase[1], 90 * DEG + nu1 + PI);
  double x[2] = {0.25, 0};
  // x = 0.25 lies 1.25 from the lower edge. The typed amplitude -0.5 can be used here because
  // -sin(t) = sin(t + pi), so the stored form describes the same wave.
  EXPECT_NEAR(fourier_poly(x, f),
              1.5 * std::sin(TWO_PI * 2 * 1.25 / 4 + 30 * DEG) - 0.5 * std::sin(TWO_PI * 1.25 / 4 + 90 * DEG),
              1e-12);
  intfc_free(f, "fpstore");
}

TEST_F(Perturb, MultiModeDialogueAsksOneFrequencyPerDirection) {
  FOURIER_POLY* f = dialogue("m\n1\n2\n0\n1\n3\n", [&] { return get_fourier_coeffs(L_, U_, 3, ""); });
  EXPECT_THAT(out_, testing::HasSubstr("For coordinate direction 1, enter the frequency of mode 0: "));
  EXPECT_DOUBLE_EQ(f->nu[0][0], TWO_PI / 4);
  // Each direction is scaled by its own side: frequency number 3 over the y side of length 2 gives
  // 2 pi * 3 / 2.
  EXPECT_DOUBLE_EQ(f->nu[0][1], TWO_PI * 3 / 2);
  EXPECT_DOUBLE_EQ(f->phase[0], TWO_PI / 4);
  intfc_free(f, "fpstore");
  // No modes means no record, so there is nothing to free here.
  EXPECT_EQ(dialogue("\n0\n", [&] { return get_fourier_coeffs(L_, U_, 2, ""); }), nullptr);
}

TEST_F(Perturb, RandomDialogueDrawsFromTheDefaultSeeds) {
  // Empty answers: one mode of frequency number 1; amplitude before phase on each generator.
  FOURIER_POLY* f = dialogue("R\n\n0.2\n\n10\n5\n\n\n", [&] { return get_fourier_coeffs(L_, U_, 2, ""); });
  ASSERT_EQ(f->num_modes, 1);
  DefaultSeeds s;
  // Amplitude and phase come from separate generators, so the order of these two draws does not
  // matter. The typed mean and deviation of the phase are in degrees and are converted first.
  double a = random_gaussian(0, 0.2, s.amplitude), phi = random_gaussian(10 * DEG, 5 * DEG, s.phase);
  double phase = phi + (TWO_PI / 4) * L_[0];
  // A negative draw is stored as a positive amplitude with half a turn added to its phase, which
  // leaves the wave unchanged.
  if (a < 0) {
    a = -a;
    phase += PI;
  }
  EXPECT_DOUBLE_EQ(f->A[0], a);
  EXPECT_DOUBLE_EQ(f->phase[0], phase);
  EXPECT_DOUBLE_EQ(f->nu[0][0], TWO_PI / 4);
  EXPECT_NEAR(f->A[0], 0.2 * 0.065088487360182246, 1e-15);  // the fixed first draws
  // The printed phase is the draw itself in degrees, before the shift for the lower bound: 10.6494
  // for mean 10 and deviation 5.
  EXPECT_THAT(out_, testing::HasSubstr("\tAmplitude for mode 0::0.0130177\n\tPhase for mode 0::10.6494\n"));
  EXPECT_THAT(out_, testing::HasSubstr("\tnumber of modes::1\n"));
  EXPECT_THAT(out_, testing::HasSubstr("\tfrequency for mode 0 direction 0::1\n"));
  // The same answers give the same draws on every run.
  FOURIER_POLY* again =
      dialogue("R\n\n0.2\n\n10\n5\n\n\n", [&] { return get_fourier_coeffs(L_, U_, 2, ""); });
  EXPECT_EQ(again->A[0], f->A[0]);
  EXPECT_EQ(again->phase[0], f->phase[0]);
  intfc_free(f, "fpstore");
  intfc_free(again, "fpstore");
}

TEST_F(Perturb, RandomModesWithAZeroDeviationHaveZeroAmplitude) {
  FOURIER_POLY* f = dialogue("\n0\nn\n0\n0\n\n\n", [&] { return get_fourier_random(L_, U_, 2, ""); });
  EXPECT_EQ(f->A[0], 0.0);
  // The drawn phase is 0, so only the shift nu * L = (2 pi / 4) * (-1) is left.
  EXPECT_DOUBLE_EQ(f->phase[0], -TWO_PI / 4);
  intfc_free(f, "fpstore");
}

TEST_F(Perturb, SineWeightingAndTypedSeeds) {
  FOURIER_POLY* f =
      dialogue("1 3\n1\nyes\n0\n0\n1 2 65539\n\n", [&] { return get_fourier_random(L_, U_, 2, "now"); });
  EXPECT_THAT(out_, testing::HasSubstr("numbers now (dflt = 1): "));
  ASSERT_EQ(f->num_modes, 3);
  unsigned short seed[3] = {1, 2, 3};  // 65539 keeps its low 16 bits
  for (int m = 0; m < 3; ++m) {
    // The seed carries over from one pass to the next, so mode m must match draw m. The sine
    // weights are about 0.707, 1 and 0.707.
    EXPECT_DOUBLE_EQ(f->A[m], random_gaussian(0, 1, seed) * std::sin((m + 1) * PI / 4)) << m;
    EXPECT_DOUBLE_EQ(f->nu[m][0], TWO_PI * (m + 1) / 4) << m;
  }
  intfc_free(f, "fpstore");
}

// The single number 3 sets both ends of the range. In three dimensions it is shared out between x
// and y as (0, 3), (1, 2), (2, 1) and (3, 0), hence four modes.
TEST_F(Perturb, ASingleModeNumberGivesOneModeInTwoDimensionsAndAllSplitsInThree) {
  FOURIER_POLY* f2 = dialogue("3\n1\n\n0\n0\n\n\n", [&] { return get_fourier_random(L_, U_, 2, ""); });
  ASSERT_EQ(f2->num_modes, 1);
  EXPECT_DOUBLE_EQ(f2->nu[0][0], TWO_PI * 3 / 4);
  FOURIER_POLY* f3 = dialogue("3\n1\n\n0\n0\n\n\n", [&] { return get_fourier_random(L_, U_, 3, ""); });
  ASSERT_EQ(f3->num_modes, 4);
  DefaultSeeds s;
  for (int j = 0; j <= 3; ++j) {
    EXPECT_DOUBLE_EQ(f3->nu[j][0], TWO_PI * j / 4) << j;
    EXPECT_DOUBLE_EQ(f3->nu[j][1], TWO_PI * (3 - j) / 2) << j;
    EXPECT_DOUBLE_EQ(f3->A[j], random_gaussian(0, 1, s.amplitude)) << j;
    // A deviation of 0 makes each drawn phase 0, leaving the shift in x; y adds none because its
    // lower bound is 0.
    EXPECT_DOUBLE_EQ(f3->phase[j], random_gaussian(0, 0, s.phase) + f3->nu[j][0] * L_[0]) << j;
  }
  EXPECT_THAT(out_, testing::HasSubstr(
                        "\tfrequency for mode 3 direction 0::3\n\tfrequency for mode 3 direction 1::0\n"));
  // A mode number n has n + 1 splits, so the range 1 to 2 counts 2 + 3 = 5.
  EXPECT_EQ(dialogue("1 2\n",
                     [] {
                       int min, max;
                       return random_bubble_num_modes("", &min, &max, 3);
                     }),
            5);
  intfc_free(f2, "fpstore");
  intfc_free(f3, "fpstore");
}

// Both counts are answered before any mode: one explicit mode plus the range 2 to 3 makes 1 + 2 =
// 3. The explicit mode takes index 0 and the random ones follow; their deviation of 0 leaves their
// amplitudes zero.
TEST_F(Perturb, MixedDialogueFillsExplicitThenRandomModes) {
  FOURIER_POLY* f = dialogue("MR\n1\n2 3\n0.5\n0\n1\n0\nn\n0\n0\n\n\n",
                             [&] { return get_fourier_coeffs(L_, U_, 2, "here"); });
  EXPECT_THAT(out_, testing::HasSubstr("Enter the number of explicit modes here: "));
  EXPECT_THAT(out_, testing::HasSubstr("numbers for random modes here (dflt = 1): "));
  ASSERT_EQ(f->num_modes, 3);
  EXPECT_DOUBLE_EQ(f->A[0], 0.5);
  EXPECT_DOUBLE_EQ(f->nu[0][0], TWO_PI / 4);
  EXPECT_DOUBLE_EQ(f->nu[1][0], TWO_PI * 2 / 4);
  EXPECT_DOUBLE_EQ(f->nu[2][0], TWO_PI * 3 / 4);
  EXPECT_EQ(f->A[1] + f->A[2], 0.0);
  intfc_free(f, "fpstore");
}

TEST_F(Perturb, BubbleSeriesApproachesItsStepFunctions) {
  const double L[2] = {0, 0}, U[2] = {1, 1};
  FOURIER_POLY* none = dialogue("b\n0\n", [&] { return get_fourier_coeffs(L, U, 2, ""); });
  // The series has 40 modes even without a bubble, with frequency numbers 1 to 40 and zero
  // amplitudes.
  ASSERT_EQ(none->num_modes, 40);
  EXPECT_EQ(none->A[39], 0.0);
  EXPECT_DOUBLE_EQ(none->nu[39][0], TWO_PI * 40);
  FOURIER_POLY* f = dialogue("B\n1\n0.5\n1\n0.5\n", [&] { return get_fourier_coeffs(L, U, 2, "x"); });
  EXPECT_THAT(out_, testing::HasSubstr("Enter the diameter of bubble 1: "));
  // A raised-cosine bump of height 1 and width 0.5 about 0.5, less its mean 0.25.
  for (double x : {0.05, 0.2, 0.4, 0.5, 0.6, 0.9}) {
    // At x = 0.4 the bump is 0.5 * (1 + cos(72 degrees)) = 0.6545, so the series should give about
    // 0.4045. Sines over whole periods average to zero, which is why the mean is missing.
    double bump = (std::fabs(x - 0.5) < 0.25) ? 0.5 * (1 + std::cos(TWO_PI * (x - 0.5) / 0.5)) : 0.0;
    double at[2] = {x, 0};
    EXPECT_NEAR(fourier_poly(at, f), bump - 0.25, 1e-4) << x;
  }
  intfc_free(none, "fpstore");
  intfc_free(f, "fpstore");
}

// Each mode is asked for its degree and then its amplitude. Modes 1 and 2 both name degree 2, so
// their amplitudes add up: 1.5 + inf is inf. The highest degree typed, not the mode count, sets
// max_degree.
TEST_F(Perturb, LegendreMultiModeAddsModesOfEqualDegree) {
  LEGENDRE_POLY* p = dialogue("\n3\n\n\n2\n1.5\n2\ninf\n", [&] { return get_legendre_coeffs("now", 0.25); });
  EXPECT_THAT(out_, testing::HasSubstr("Enter the number of modes now (dflt = 1): "));
  EXPECT_THAT(out_, testing::HasSubstr("Enter the amplitude of mode 0 (dflt = 0.25): "));
  EXPECT_THAT(out_, testing::HasSubstr("Enter the polynomial degree of mode 2 (dflt = 2): "));
  ASSERT_EQ(p->max_degree, 2);
  EXPECT_EQ(p->A[0], 0.25);
  EXPECT_EQ(p->A[1], 0.0);
  EXPECT_EQ(p->A[2], INFINITY);
  intfc_free(p, "lpstore");
  p = dialogue("\n\n\n\n", [&] { return get_legendre_coeffs("", 2.0); });
  ASSERT_EQ(p->max_degree, 0);
  EXPECT_EQ(p->A[0], 2.0);
  EXPECT_DOUBLE_EQ(legendre_poly(0.1, p), 2 * 0.7071067811865476);
  intfc_free(p, "lpstore");
}

TEST_F(Perturb, LegendreRandomDrawsFromItsDefaultSeed) {
  LEGENDRE_POLY* p = dialogue("r\n0\n2\n0.1\n\n", [&] { return get_legendre_coeffs("", 1.0); });
  ASSERT_EQ(p->max_degree, 2);
  DefaultSeeds s;
  // The amplitude argument 1.0 is the mean for degree 0 only; higher degrees are drawn about 0.
  // One generator serves them all, in rising order of degree.
  EXPECT_DOUBLE_EQ(p->A[0], random_gaussian(1.0, 0.1, s.legendre));
  EXPECT_DOUBLE_EQ(p->A[1], random_gaussian(0.0, 0.1, s.legendre));
  EXPECT_DOUBLE_EQ(p->A[2], random_gaussian(0.0, 0.1, s.legendre));
  EXPECT_THAT(out_, testing::HasSubstr("\tthe phase random number generator seed: "));
  EXPECT_NEAR(p->A[0], 1.0 - 0.1 * 0.82537853605031064, 1e-15);  // the fixed first draws
  EXPECT_THAT(out_, testing::HasSubstr(
                        "\n\tAmplitude for degree 0::0.917462\n\tAmplitude for degree 1::0.0365801\n"));
  intfc_free(p, "lpstore");
}

// The explicit part puts 2 at degree 3, and the random part covers degrees 1 to 3 with deviation
// 0, adding nothing. Degree 0 lies outside that range, so the amplitude argument 1.0 does not
// appear.
TEST_F(Perturb, LegendreMixedSumsBothParts) {
  LEGENDRE_POLY* p = dialogue("mr\n1\n3\n2\n1\n3\n0\n\n", [&] { return get_legendre_coeffs("", 1.0); });
  EXPECT_THAT(out_, testing::HasSubstr("Enter the number of modes explicit  (dflt = 1): "));
  ASSERT_EQ(p->max_degree, 3);
  EXPECT_EQ(p->A[0], 0.0);
  EXPECT_EQ(p->A[1], 0.0);
  EXPECT_EQ(p->A[2], 0.0);
  EXPECT_EQ(p->A[3], 2.0);
  intfc_free(p, "lpstore");
}

// The sums in the last two rows spell out the share of each frequency; for 0 to 4 over ranges of
// pi these are 0, 1, 1, 2 and 2.
TEST_F(Perturb, SphericalModeCounts) {
  struct Case {
    double ranges[2];
    const char* input;
    int count;
  } cases[] = {
      {{PI, TWO_PI}, "0 2\n", 6}, {{PI, PI}, "0 4\n", 0 + 1 + 1 + 2 + 2}, {{1, 1}, "4 8\n", 1 + 1 + 2}};
  for (const Case& c : cases) {
    int min = -1, max = -1;
    EXPECT_EQ(dialogue(c.input, [&] { return spherical_num_modes("", &min, &max, c.ranges); }), c.count)
        << c.input;
  }
  EXPECT_THAT(out_, testing::HasSubstr("Frequency must be a muptiple of 4\n"));
}

TEST_F(Perturb, BadAnswersEndTheDialogueWithAMessage) {
  int min, max;
  const double ranges[2] = {1, 1};
  const double full[2] = {PI, TWO_PI};
  // The messages are regular expressions, hence the escaped parentheses. In the rows about large
  // counts, 0 to 65535 in three dimensions would need 65536 * 65537 / 2 = 2147516416 modes, just
  // above the largest int, 2147483647.
  struct Case {
    const char* input;
    std::function<void()> run;
    const char* message;
  } cases[] = {
      {"x y\n", [&] { random_bubble_num_modes("", &min, &max, 2); }, "invalid input \"x y\" of mode numbers"},
      {"3 2\n", [&] { random_bubble_num_modes("", &min, &max, 2); }, "no modes from 3 to 2"},
      {"\n", [&] { random_bubble_num_modes("", &min, &max, 4); },
       "random_bubble_num_modes\\(\\), invalid dim = 4"},
      {"-2\n", [&] { get_fourier_multi_mode(L_, U_, 2, ""); }, "invalid number of modes -2"},
      {"2\n1\n", [&] { get_fourier_multi_mode(L_, U_, 2, ""); },
       "prompt_for_fourier_multi_modes\\(\\), end of input"},
      {"\n1\n\n0\n0\n1 2\n", [&] { get_fourier_random(L_, U_, 2, ""); },
       "invalid \"1 2\" input of three seed integers"},
      {"two\n", [&] { get_legendre_multi_mode("", "", 1); }, "invalid input \"two\" of number of modes"},
      {"0\n", [&] { get_legendre_multi_mode("", "", 1); }, "nonpositive \"0\" number of modes"},
      {"1\n-1\n", [&] { get_legendre_multi_mode("", "", 1); }, "negative degree -1"},
      {"1\n\nabc\n", [&] { get_legendre_multi_mode("", "", 1); },
       "prompt_for_legendre_multi_modes\\(\\), invalid \"abc\" input of amplitude"},
      {"2\n1\n", [&] { get_legendre_random("", 1); }, "invalid degree range"},
      {"2 6\n", [&] { spherical_num_modes("", &min, &max, ranges); }, "invalid frequency, pmax = 4!"},
      // Counts beyond an int are refused, not wrapped into a record too small for the modes drawn.
      {"0 65535\n", [&] { random_bubble_num_modes("", &min, &max, 3); }, "too many modes from 0 to 65535"},
      {"-2147483647 2147483647\n", [&] { random_bubble_num_modes("", &min, &max, 2); },
       "too many modes from -2147483647 to 2147483647"},
      {"0 2147483647\n", [&] { spherical_num_modes("", &min, &max, full); },
       "too many modes for the frequency range 0 to 2147483647"},
  };
  for (const Case& c : cases) {
    // The feed must exist before the call runs and lasts for one pass, so each case reads its own
    // script from the start.
    StdinFeed feed(c.input);
    EXPECT_FATAL(c.run(), c.message) << c.input;
  }
}

}  // namespace
