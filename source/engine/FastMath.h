#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

// Single-precision tanh, exp, log10 and 10^x for the signal chain.
//
// Each function takes and returns floats but works internally in double precision and rounds once at
// the end, so its result is within about half an ulp of the correctly rounded value over the whole float
// range (the library functions promise 1-2 ulp). The code is branch-free and written once as a template:
// the same sequence of IEEE operations runs for a plain float and for four floats in a GCC vector, so
// the vectorised chain gives exactly the same numbers as a sample-by-sample evaluation.
//
// Fused multiply-add must not be enabled for this code (no -mfma / -march=native), or the scalar and
// vector forms could round differently.

// Vectors pass by value between these always-inlined helpers; the ABI note about that does not apply.
#if defined (__GNUC__) && ! defined (__clang__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wpsabi"
#endif

// Everything here is forced inline so that a caller compiled for a wider instruction set gets the code
// compiled for that set, never an out-of-line copy built for another one.
#define KELVOR_INLINE inline __attribute__ ((always_inline))

namespace kelvor::lanes
{
typedef float    F4 __attribute__ ((vector_size (16)));
typedef int32_t  I4 __attribute__ ((vector_size (16)));
typedef double   D4 __attribute__ ((vector_size (32)));
typedef int64_t  L4 __attribute__ ((vector_size (32)));
typedef uint64_t U4 __attribute__ ((vector_size (32)));

// Eight floats: the float work of the AVX2 passes runs eight lanes wide; their double-precision math
// runs on the two four-lane halves.
typedef float    F8 __attribute__ ((vector_size (32)));
typedef int32_t  I8 __attribute__ ((vector_size (32)));

template <typename V> constexpr int widthOf = (int) (sizeof (V) / sizeof (float));

//==============================================================================
// Lane helpers, overloaded for a single float and for four floats.

KELVOR_INLINE double widen (float x) noexcept                 { return (double) x; }
KELVOR_INLINE D4 widen (F4 x) noexcept                        { return __builtin_convertvector (x, D4); }
KELVOR_INLINE double widen (int32_t x) noexcept               { return (double) x; }
KELVOR_INLINE D4 widen (I4 x) noexcept                        { return __builtin_convertvector (x, D4); }
KELVOR_INLINE float narrow (double x) noexcept                { return (float) x; }
KELVOR_INLINE F4 narrow (D4 x) noexcept                       { return __builtin_convertvector (x, F4); }

KELVOR_INLINE int32_t bitsOf (float x) noexcept               { int32_t b; std::memcpy (&b, &x, sizeof b); return b; }
KELVOR_INLINE I4 bitsOf (F4 x) noexcept                       { return (I4) x; }
KELVOR_INLINE I8 bitsOf (F8 x) noexcept                       { return (I8) x; }
KELVOR_INLINE int64_t bitsOf (double x) noexcept              { int64_t b; std::memcpy (&b, &x, sizeof b); return b; }
KELVOR_INLINE L4 bitsOf (D4 x) noexcept                       { return (L4) x; }
KELVOR_INLINE float fromBits (int32_t b) noexcept             { float x; std::memcpy (&x, &b, sizeof x); return x; }
KELVOR_INLINE F4 fromBits (I4 b) noexcept                     { return (F4) b; }
KELVOR_INLINE F8 fromBits (I8 b) noexcept                     { return (F8) b; }
KELVOR_INLINE double fromBits (int64_t b) noexcept            { double x; std::memcpy (&x, &b, sizeof x); return x; }
KELVOR_INLINE D4 fromBits (L4 b) noexcept                     { return (D4) b; }

// A comparison gives a bool for scalars and an all-ones/all-zeros lane mask for vectors.
KELVOR_INLINE float select (bool m, float a, float b) noexcept        { return m ? a : b; }
KELVOR_INLINE double select (bool m, double a, double b) noexcept     { return m ? a : b; }
KELVOR_INLINE int32_t select (bool m, int32_t a, int32_t b) noexcept  { return m ? a : b; }
#if defined (__clang__)
KELVOR_INLINE F4 select (I4 m, F4 a, F4 b) noexcept            { return fromBits ((m & bitsOf (a)) | (~m & bitsOf (b))); }
KELVOR_INLINE I4 select (I4 m, I4 a, I4 b) noexcept            { return (m & a) | (~m & b); }
KELVOR_INLINE F8 select (I8 m, F8 a, F8 b) noexcept            { return fromBits ((m & bitsOf (a)) | (~m & bitsOf (b))); }
KELVOR_INLINE D4 select (L4 m, D4 a, D4 b) noexcept            { return fromBits ((m & bitsOf (a)) | (~m & bitsOf (b))); }
#else
// GCC's vector conditional lets the compiler use blends, or min/max where the pattern is one.
KELVOR_INLINE F4 select (I4 m, F4 a, F4 b) noexcept            { return m ? a : b; }
KELVOR_INLINE I4 select (I4 m, I4 a, I4 b) noexcept            { return m ? a : b; }
KELVOR_INLINE F8 select (I8 m, F8 a, F8 b) noexcept            { return m ? a : b; }
KELVOR_INLINE D4 select (L4 m, D4 a, D4 b) noexcept            { return m ? a : b; }
#endif

// x > y ? a : b for scalars, made without a branch: in the envelope recursions the condition flips with
// the signal, where a mispredicted branch costs more than the whole step.
KELVOR_INLINE float chooseIfGreater (float x, float y, float a, float b) noexcept
{
   #if defined (__SSE2__)
    const __m128 m = _mm_cmplt_ss (_mm_set_ss (y), _mm_set_ss (x));
    return _mm_cvtss_f32 (_mm_or_ps (_mm_and_ps (m, _mm_set_ss (a)), _mm_andnot_ps (m, _mm_set_ss (b))));
   #else
    return x > y ? a : b;
   #endif
}

// Masks of two comparisons combined; for scalars the plain logical operators.
KELVOR_INLINE bool both (bool a, bool b) noexcept     { return a && b; }
KELVOR_INLINE I4 both (I4 a, I4 b) noexcept           { return a & b; }

template <typename T> KELVOR_INLINE T splat (float v) noexcept        { return T {} + v; }

// The standard library's max/min/clamp, lane by lane, with exactly their comparisons.
template <typename T> KELVOR_INLINE T maxOf (T a, T b) noexcept       { return select (a < b, b, a); }
template <typename T> KELVOR_INLINE T minOf (T a, T b) noexcept       { return select (b < a, b, a); }
template <typename T> KELVOR_INLINE T clampTo (T v, float lo, float hi) noexcept
{
    return select (v < lo, splat<T> (lo), select (hi < v, splat<T> (hi), v));
}

KELVOR_INLINE float absOf (float x) noexcept     { return fromBits (bitsOf (x) & 0x7fffffff); }
KELVOR_INLINE F4 absOf (F4 x) noexcept           { return fromBits (bitsOf (x) & 0x7fffffff); }
KELVOR_INLINE F8 absOf (F8 x) noexcept           { return fromBits (bitsOf (x) & 0x7fffffff); }

KELVOR_INLINE float sqrtOf (float x) noexcept  { return std::sqrt (x); }

KELVOR_INLINE F4 sqrtOf (F4 x) noexcept
{
   #if defined (__SSE2__)
    return (F4) _mm_sqrt_ps ((__m128) x);
   #else
    return F4 { std::sqrt (x[0]), std::sqrt (x[1]), std::sqrt (x[2]), std::sqrt (x[3]) };
   #endif
}

KELVOR_INLINE F4 load (const float* p) noexcept  { F4 v; std::memcpy (&v, p, sizeof v); return v; }
KELVOR_INLINE void store (float* p, F4 v) noexcept { std::memcpy (p, &v, sizeof v); }
KELVOR_INLINE F8 load8 (const float* p) noexcept { F8 v; std::memcpy (&v, p, sizeof v); return v; }
KELVOR_INLINE void store (float* p, F8 v) noexcept { std::memcpy (p, &v, sizeof v); }

KELVOR_INLINE F4 lowHalf (F8 v) noexcept         { return __builtin_shufflevector (v, v, 0, 1, 2, 3); }
KELVOR_INLINE F4 highHalf (F8 v) noexcept        { return __builtin_shufflevector (v, v, 4, 5, 6, 7); }
KELVOR_INLINE F8 join (F4 lo, F4 hi) noexcept    { return __builtin_shufflevector (lo, hi, 0, 1, 2, 3, 4, 5, 6, 7); }

KELVOR_INLINE F8 sqrtOf (F8 x) noexcept          { return join (sqrtOf (lowHalf (x)), sqrtOf (highHalf (x))); }

// Lane-wise type of a double computation for a float lane type.
template <typename F> using Wide = decltype (widen (F {}));
} // namespace kelvor::lanes

namespace kelvor::fastmath
{
namespace detail
{
    using namespace kelvor::lanes;

    constexpr double roundMagic = 6755399441055744.0;          // 1.5 * 2^52: adding it rounds to an integer
    constexpr double invLn2     = 1.4426950408889634074;
    constexpr double ln2        = 0.69314718055994530942;
    constexpr double ln2Hi      = 6.93147180369123816490e-01;  // ln 2 in 32 bits: n * ln2Hi is exact
    constexpr double ln2Lo      = 1.90821492927058770002e-10;
    constexpr double log2Of10   = 3.32192809488736234787;
    constexpr double log10Of2   = 0.30102999566398119521;
    constexpr double log10OfE   = 0.43429448190325182765;
    constexpr int64_t oneBits   = 0x3ff0000000000000LL;

    // e^r - 1 for |r| <= ln(2)/2 by its Taylor series to r^8 (relative error below 2^-30), evaluated
    // in Estrin's scheme, which keeps the dependency chain short.
    template <typename D>
    KELVOR_INLINE D expm1Reduced (D r) noexcept
    {
        const D r2 = r * r;
        const D r4 = r2 * r2;
        const D a = r * 0.5 + 1.0;
        const D b = r * (1.0 / 24.0) + (1.0 / 6.0);
        const D c = r * (1.0 / 720.0) + (1.0 / 120.0);
        const D d = r * (1.0 / 40320.0) + (1.0 / 5040.0);
        return r * ((b * r2 + a) + (d * r2 + c) * r4);
    }

    // 2^n where t = n + roundMagic (n a small integer held in the low mantissa bits of t).
    KELVOR_INLINE double powerOfTwo (double t) noexcept
    {
        return fromBits ((int64_t) (((uint64_t) bitsOf (t) << 52) + (uint64_t) oneBits));
    }

    KELVOR_INLINE D4 powerOfTwo (D4 t) noexcept
    {
        return fromBits ((L4) (((U4) bitsOf (t) << 52) + (uint64_t) oneBits));
    }

    template <typename D>
    KELVOR_INLINE D clampWide (D d, double lo, double hi) noexcept
    {
        // NaN passes through both comparisons unchanged.
        d = select (d > hi, D {} + hi, d);
        return select (d < lo, D {} + lo, d);
    }
} // namespace detail

/** Hyperbolic tangent: em / (em + 2) with em = e^(2|x|) - 1, sign restored afterwards. */
template <typename F>
KELVOR_INLINE F tanh (F x) noexcept
{
    using namespace detail;
    using D = lanes::Wide<F>;

    const D magnitude = fromBits (bitsOf (widen (x)) & (int64_t) 0x7fffffffffffffffLL);
    const D a = select (magnitude > 10.0, D {} + 10.0, magnitude);   // tanh(10) rounds to 1; NaN passes
    const D y = a + a;
    const D t = a * (2.0 * invLn2) + roundMagic;                      // the same as y * invLn2: scaling by 2 is exact
    const D r = y - (t - roundMagic) * ln2;
    const D s = powerOfTwo (t);
    const D sq = s * expm1Reduced (r);
    const F m = narrow ((sq + (s - 1.0)) / (sq + (s + 1.0)));        // em / (em + 2) with em = s * q + s - 1
    return fromBits (bitsOf (m) | (bitsOf (x) & (int32_t) 0x80000000));
}

KELVOR_INLINE lanes::F8 tanh (lanes::F8 x) noexcept
{
    return lanes::join (tanh (lanes::lowHalf (x)), tanh (lanes::highHalf (x)));
}

/** Natural exponential; overflows to +inf and underflows through the subnormals to 0 like expf. */
template <typename F>
KELVOR_INLINE F exp (F x) noexcept
{
    using namespace detail;
    using D = lanes::Wide<F>;

    const D d = clampWide (widen (x), -200.0, 200.0);
    const D t = d * invLn2 + roundMagic;
    const D n = t - roundMagic;
    const D r = (d - n * ln2Hi) - n * ln2Lo;
    return narrow (powerOfTwo (t) * (expm1Reduced (r) + 1.0));
}

KELVOR_INLINE lanes::F8 exp (lanes::F8 x) noexcept
{
    return lanes::join (exp (lanes::lowHalf (x)), exp (lanes::highHalf (x)));
}

/** 10 to the power x. */
template <typename F>
KELVOR_INLINE F exp10 (F x) noexcept
{
    using namespace detail;
    using D = lanes::Wide<F>;

    const D y = clampWide (widen (x), -60.0, 60.0) * log2Of10;
    const D t = y + roundMagic;
    const D r = y - (t - roundMagic);
    return narrow (powerOfTwo (t) * (expm1Reduced (r * ln2) + 1.0));
}

KELVOR_INLINE lanes::F8 exp10 (lanes::F8 x) noexcept
{
    return lanes::join (exp10 (lanes::lowHalf (x)), exp10 (lanes::highHalf (x)));
}

/** Base-10 logarithm: -inf at 0, NaN below 0, exact 0 at 1. */
template <typename F>
KELVOR_INLINE F log10 (F x) noexcept
{
    using namespace detail;
    using I = decltype (bitsOf (F {}));

    // Subnormals are scaled into the normal range first.
    const auto subnormal = x < 0x1p-126f;
    const F xs = select (subnormal, x * 0x1p25f, x);
    const I bits = bitsOf (xs);
    I e = ((bits >> 23) & 0xff) - 127 - select (subnormal, I {} + 25, I {});
    I mantissa = (bits & 0x7fffff) | 0x3f800000;

    // Keep the mantissa within [sqrt(1/2), sqrt(2)) so the series below converges fast.
    const auto above = mantissa > 0x3fb504f3;
    mantissa = select (above, mantissa - 0x00800000, mantissa);
    e = select (above, e + 1, e);

    const auto m = widen (fromBits (mantissa));
    const auto s = (m - 1.0) / (m + 1.0);
    // ln m = 2 atanh(s) = 2s (1 + z/3 + z^2/5 + ... + z^5/11), z = s^2 <= 0.0295: relative error below
    // 2^-34. Estrin's scheme keeps the dependency chain short.
    const auto z = s * s;
    const auto z2 = z * z;
    const auto p = (z * (1.0 / 3.0) + 1.0) + z2 * ((z * (1.0 / 7.0) + (1.0 / 5.0)) + z2 * (z * (1.0 / 11.0) + (1.0 / 9.0)));
    const auto lnM = (s + s) * p;
    F result = narrow (widen (e) * log10Of2 + lnM * log10OfE);

    constexpr float inf = __builtin_inff();
    result = select (x == 0.0f, splat<F> (-inf), result);
    result = select (x == inf, splat<F> (inf), result);
    result = select (x < 0.0f, splat<F> (__builtin_nanf ("")), result);
    return select (x != x, x, result);
}

KELVOR_INLINE lanes::F8 log10 (lanes::F8 x) noexcept
{
    return lanes::join (log10 (lanes::lowHalf (x)), log10 (lanes::highHalf (x)));
}

/** juce::Decibels::decibelsToGain with its default floor: 0 at -100 dB and below. */
template <typename F>
KELVOR_INLINE F decibelsToGain (F decibels) noexcept
{
    return lanes::select (decibels > -100.0f, exp10 (decibels * 0.05f), F {});
}

/** juce::Decibels::gainToDecibels with the given floor. */
template <typename F>
KELVOR_INLINE F gainToDecibels (F gain, float floorDb) noexcept
{
    const F db = lanes::maxOf (lanes::splat<F> (floorDb), log10 (gain) * 20.0f);
    return lanes::select (gain > 0.0f, db, lanes::splat<F> (floorDb));
}
} // namespace kelvor::fastmath

#if defined (__GNUC__) && ! defined (__clang__)
 #pragma GCC diagnostic pop
#endif
