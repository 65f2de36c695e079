// Accuracy of the chain's own tanh, exp, 10^x and log10 against results computed in double precision
// (their correctly rounded float values), and agreement with the C library's float functions.

#include <gtest/gtest.h>

#include "engine/FastMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

// Vectors pass by value to the lane functions below; the ABI note about that does not apply.
#if defined (__GNUC__) && ! defined (__clang__)
 #pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace
{
using namespace kelvor;

// Error of a float result in units in the last place of the exact value.
double ulpError (float got, double exact)
{
    // A NaN exact value counts as 0 ulp only if the result is NaN too; any mismatch scores 1e9 so
    // it dominates the worst value.
    if (std::isnan (exact))
        return std::isnan (got) ? 0.0 : 1.0e9;

    // exact is a double, so a value beyond float range shows as infinite only after the cast; the
    // result must then equal that infinity.
    if (std::isinf ((float) exact))   // overflows in float: the float result must overflow too
        return got == (float) exact ? 0.0 : 1.0e9;

    // frexp puts exact in [0.5, 1) × 2^e, so it lies in [2^(e−1), 2^e), where floats are 2^(e−24)
    // apart: exact 1 gives e = 1 and ulp 2^−23. In the subnormal range the spacing stays
    // denorm_min, hence the max.
    int e = 0;
    std::frexp (exact, &e);
    const double ulp = std::max (std::ldexp (1.0, e - 24), (double) std::numeric_limits<float>::denorm_min());
    return std::fabs ((double) got - exact) / ulp;
}

// Copies the bits into a float, the defined way to reinterpret them.
float fromBitPattern (uint32_t b) { float x; std::memcpy (&x, &b, sizeof x); return x; }

// One function under test: scalar and four-lane versions, a double-precision reference and the C
// library's float version.
struct MathCase
{
    const char* name;
    std::function<float (float)> fast;
    std::function<lanes::F4 (lanes::F4)> fastLanes;
    std::function<double (double)> exact;
    std::function<float (float)> library;
    float lo, hi;                     // the range swept densely: what the chain can feed the function
    std::vector<float> edges;         // special and boundary arguments
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo (const MathCase& c, std::ostream* os) { *os << c.name; }

std::vector<MathCase> mathCases()
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float tiny = std::numeric_limits<float>::denorm_min();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();

    // Each edge list holds signed zeros, subnormals, arguments on both sides of where the
    // special-values test expects overflow, underflow or saturation, infinities and NaN.
    return {
        { "tanh",
          [] (float x) { return fastmath::tanh (x); }, [] (lanes::F4 x) { return fastmath::tanh (x); },
          [] (double x) { return std::tanh (x); }, [] (float x) { return std::tanh (x); },
          -12.0f, 12.0f,
          { 0.0f, -0.0f, tiny, -tiny, FLT_MIN, -FLT_MIN, 1.0e-20f, 2.4e-4f, 0.55f, 0.5493f, 1.0f, 8.9f, 9.0f, 9.01f, 9.02f,
            10.0f, 10.5f, -9.01f, 20.0f, 1.0e30f, FLT_MAX, -FLT_MAX, inf, -inf, nan } },
        { "exp",
          [] (float x) { return fastmath::exp (x); }, [] (lanes::F4 x) { return fastmath::exp (x); },
          [] (double x) { return std::exp (x); }, [] (float x) { return std::exp (x); },
          -110.0f, 90.0f,
          { 0.0f, -0.0f, tiny, -tiny, -1.0f, 1.0f, -87.33f, -87.34f, -103.0f, -103.97f, -104.0f, -110.0f, 88.72f, 88.73f,
            89.0f, 200.0f, -200.0f, 1.0e10f, -1.0e10f, FLT_MAX, -FLT_MAX, inf, -inf, nan } },
        { "exp10",
          [] (float x) { return fastmath::exp10 (x); }, [] (lanes::F4 x) { return fastmath::exp10 (x); },
          [] (double x) { return std::pow (10.0, x); }, [] (float x) { return std::pow (10.0f, x); },
          -50.0f, 40.0f,
          { 0.0f, -0.0f, tiny, 1.0f, 2.0f, 3.0f, -1.0f, -2.0f, 0.05f, -5.0f, 1.8f, -37.9f, -38.0f, -44.8f, -45.2f, -45.5f,
            -46.0f, 38.5f, 38.53f, 38.54f, 39.0f, 100.0f, -100.0f, FLT_MAX, -FLT_MAX, inf, -inf, nan } },
        { "log10",
          [] (float x) { return fastmath::log10 (x); }, [] (lanes::F4 x) { return fastmath::log10 (x); },
          [] (double x) { return std::log10 (x); }, [] (float x) { return std::log10 (x); },
          1.0e-7f, 1.0e6f,
          { 1.0f, 10.0f, 100.0f, 0.1f, 1.0e-6f, 0.70710677f, 0.7071068f, 1.4142135f, 1.4142137f, 0.99999994f, 1.0000001f,
            tiny, -tiny, FLT_MIN, FLT_MAX, 0.0f, -0.0f, -1.0f, inf, -inf, nan } },
    };
}

class FastMathAccuracy : public ::testing::TestWithParam<MathCase> {};

TEST_P (FastMathAccuracy, WithinOneUlpOverEveryFloatRangeAndTheChainsRange)
{
    const auto& c = GetParam();
    double worst = 0.0, worstLibrary = 0.0;
    float worstAt = 0.0f;

    // Keeps the fast function's worst error and where it occurred; the library's worst is only
    // reported, never checked.
    const auto check = [&] (float x)
    {
        const double exact = c.exact ((double) x);
        const double err = ulpError (c.fast (x), exact);
        worstLibrary = std::max (worstLibrary, ulpError (c.library (x), exact));
        if (err > worst) { worst = err; worstAt = x; }
    };

    // Every float bit pattern with a fixed odd stride: all exponents, signs and many mantissas.
    for (uint64_t b = 0; b < 0x100000000ull; b += 4093)
        check (fromBitPattern ((uint32_t) b));

    // The range the chain can reach, densely.
    constexpr int steps = 1 << 20;
    // 2^20 + 1 evenly spaced points, both ends included.
    for (int i = 0; i <= steps; ++i)
        check (c.lo + (c.hi - c.lo) * (float) i / (float) steps);

    // Near zero, where relative accuracy is hardest to keep.
    for (float x = 1.0e-12f; x < 1.0f; x *= 1.0001f)
    {
        // A factor of 1.0001 per step gives about 276,000 points from 10⁻¹² to 1, each checked
        // with both signs.
        check (x);
        check (-x);
    }

    for (const float x : c.edges)
        check (x);

    // The bound is one ulp of the exact value, looser than correct rounding's half ulp;
    // RecordProperty adds both worst values to the test report.
    EXPECT_LE (worst, 1.0) << "worst at " << worstAt;
    RecordProperty ("worstUlp", std::to_string (worst));
    RecordProperty ("libraryWorstUlp", std::to_string (worstLibrary));
}

TEST_P (FastMathAccuracy, AgreesWithTheLibraryFunctionWithinTheirCombinedError)
{
    // The C library's float functions are within about 2 ulp themselves; ours within 1.
    const auto& c = GetParam();
    // 2^18 + 1 points over the chain's range.
    constexpr int steps = 1 << 18;

    for (int i = 0; i <= steps; ++i)
    {
        const float x = c.lo + (c.hi - c.lo) * (float) i / (float) steps;
        const float ours = c.fast (x), library = c.library (x);
        const double exact = c.exact ((double) x);

        // Only where the exact value is finite in float and nonzero; the library result serves as
        // the reference, so 3.5 allows for both functions' errors measured at the library value.
        if (std::isfinite (exact) && std::isfinite ((float) exact) && exact != 0.0)
        {
            ASSERT_LE (ulpError (ours, (double) library), 3.5) << "at " << x;
        }
    }
}

TEST_P (FastMathAccuracy, VectorLanesGiveTheScalarResultBitForBit)
{
    const auto& c = GetParam();
    // The edges, then about 65,500 bit patterns at stride 65521, then 4096 points over the chain's
    // range.
    std::vector<float> xs (c.edges);

    for (uint64_t b = 7; b < 0x100000000ull; b += 65521)
        xs.push_back (fromBitPattern ((uint32_t) b));

    for (int i = 0; i < 4096; ++i)
        xs.push_back (c.lo + (c.hi - c.lo) * (float) i / 4096.0f);

    // Pads with 1.0 to a whole number of four-lane loads.
    while (xs.size() % 4 != 0)
        xs.push_back (1.0f);

    for (size_t i = 0; i < xs.size(); i += 4)
    {
        const lanes::F4 v = c.fastLanes (lanes::load (xs.data() + i));

        for (size_t k = 0; k < 4; ++k)
        {
            const float scalar = c.fast (xs[i + k]);
            uint32_t a, b;
            const float lane = v[k];
            std::memcpy (&a, &scalar, 4);
            std::memcpy (&b, &lane, 4);

            // Two NaNs pass whatever their payload; otherwise the bit patterns must match, which
            // also tells +0 from −0.
            if (! (std::isnan (scalar) && std::isnan (lane)))
            {
                ASSERT_EQ (a, b) << "at " << xs[i + k];
            }
        }
    }
}

// Each test runs once per MathCase, named after its function.
INSTANTIATE_TEST_SUITE_P (Functions, FastMathAccuracy, ::testing::ValuesIn (mathCases()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (FastMathSpecialValues, KeepTheLibraryConventions)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float tiny = std::numeric_limits<float>::denorm_min();

    // tanh keeps the sign of −0 and returns the smallest subnormal unchanged; from 9.02 on it is
    // exactly ±1.
    EXPECT_TRUE (std::signbit (fastmath::tanh (-0.0f)));
    EXPECT_EQ (fastmath::tanh (0.0f), 0.0f);
    EXPECT_EQ (fastmath::tanh (tiny), tiny);
    EXPECT_EQ (fastmath::tanh (inf), 1.0f);
    EXPECT_EQ (fastmath::tanh (-inf), -1.0f);
    EXPECT_EQ (fastmath::tanh (9.02f), 1.0f);
    EXPECT_TRUE (std::isnan (fastmath::tanh (std::nanf (""))));

    EXPECT_EQ (fastmath::exp (0.0f), 1.0f);
    EXPECT_EQ (fastmath::exp (-inf), 0.0f);
    EXPECT_EQ (fastmath::exp (inf), inf);
    // exp overflows to infinity at 88.73 and reaches 0 at −104, yet still returns a subnormal at
    // −103.
    EXPECT_EQ (fastmath::exp (88.73f), inf);
    EXPECT_EQ (fastmath::exp (-104.0f), 0.0f);
    EXPECT_GT (fastmath::exp (-103.0f), 0.0f);    // subnormal, not flushed
    EXPECT_TRUE (std::isnan (fastmath::exp (std::nanf (""))));

    EXPECT_EQ (fastmath::exp10 (0.0f), 1.0f);
    EXPECT_EQ (fastmath::exp10 (-0.0f), 1.0f);
    // Whole powers of ten must come out exact, not merely within an ulp.
    EXPECT_EQ (fastmath::exp10 (1.0f), 10.0f);
    EXPECT_EQ (fastmath::exp10 (2.0f), 100.0f);
    EXPECT_EQ (fastmath::exp10 (-1.0f), 0.1f);
    EXPECT_EQ (fastmath::exp10 (39.0f), inf);
    EXPECT_EQ (fastmath::exp10 (-46.0f), 0.0f);

    EXPECT_EQ (fastmath::log10 (1.0f), 0.0f);
    EXPECT_EQ (fastmath::log10 (10.0f), 1.0f);
    EXPECT_EQ (fastmath::log10 (1000.0f), 3.0f);
    // Both signed zeros give −infinity and a negative argument gives NaN; the smallest subnormal
    // gives about −44.853.
    EXPECT_EQ (fastmath::log10 (0.0f), -inf);
    EXPECT_EQ (fastmath::log10 (-0.0f), -inf);
    EXPECT_EQ (fastmath::log10 (inf), inf);
    EXPECT_TRUE (std::isnan (fastmath::log10 (-1.0f)));
    EXPECT_NEAR (fastmath::log10 (tiny), -44.853f, 1.0e-3f);
}

TEST (FastMathDecibels, MatchTheFrameworkFloors)
{
    struct Case { float db; float gain; };
    // −100 dB and below map to exactly 0, while −99.99 below still gives a positive gain.
    for (const auto& c : { Case { -100.0f, 0.0f }, Case { -120.0f, 0.0f }, Case { 0.0f, 1.0f }, Case { 20.0f, 10.0f },
                           Case { -20.0f, 0.1f }, Case { 6.0f, 1.9952623f } })
        EXPECT_FLOAT_EQ (fastmath::decibelsToGain (c.db), c.gain) << c.db;

    EXPECT_GT (fastmath::decibelsToGain (-99.99f), 0.0f);

    struct LevelCase { float gain; float db; };
    // With the −96 floor, zero, negative gains and 0.000001 (−120 dB) all read −96.
    for (const auto& c : { LevelCase { 0.0f, -96.0f }, LevelCase { -1.0f, -96.0f }, LevelCase { 0.000001f, -96.0f },
                           LevelCase { 1.0f, 0.0f }, LevelCase { 10.0f, 20.0f }, LevelCase { 0.1f, -20.0f },
                           LevelCase { 1.0e-4f, -80.0f } })
        EXPECT_FLOAT_EQ (fastmath::gainToDecibels (c.gain, -96.0f), c.db) << c.gain;

    // From −110 to 40 dB both conversions must match JUCE's Decibels, within a relative 2.5e-7 for
    // gains and 2e-5 dB for levels.
    for (float d = -110.0f; d < 40.0f; d += 0.37f)
    {
        EXPECT_NEAR (fastmath::decibelsToGain (d), juce::Decibels::decibelsToGain (d),
                     2.5e-7f * juce::Decibels::decibelsToGain (d)) << d;
        const float g = std::pow (10.0f, d * 0.05f);
        EXPECT_NEAR (fastmath::gainToDecibels (g, -96.0f), juce::Decibels::gainToDecibels (g, -96.0f), 2.0e-5f) << g;
    }
}
} // namespace
