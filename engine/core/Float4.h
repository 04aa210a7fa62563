// Four floats worked on together: the lanes of the solvers' hot loops (four ropes in lock-step,
// four contacts at once). SSE on x86-64, where every processor has it; plain arrays elsewhere,
// so the code that uses it stays one code. Lane-wise IEEE arithmetic in both, so a lane gives
// the same bits as the scalar expression it replaces.
#pragma once

// TW_FLOAT4_SCALAR forces the plain form (to build and test it on x86-64).
#if !defined(TW_FLOAT4_SCALAR) && (defined(__SSE2__) || defined(_M_X64))
#define TW_FLOAT4_SSE 1
#include <emmintrin.h>

#include <cstring>
#else
#include <cmath>
#endif

// For the small helpers of hot loops that the compiler would otherwise call out of line.
#if defined(__GNUC__) || defined(__clang__)
#define TW_FORCE_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define TW_FORCE_INLINE __forceinline
#else
#define TW_FORCE_INLINE inline
#endif

namespace engine {

struct alignas(16) Float4 {
#if TW_FLOAT4_SSE
    __m128 v;

    Float4() : v(_mm_setzero_ps()) {}
    explicit Float4(__m128 m) : v(m) {}
    explicit Float4(float s) : v(_mm_set1_ps(s)) {}
    Float4(float a, float b, float c, float d) : v(_mm_setr_ps(a, b, c, d)) {}

    static Float4 Load(const float* p) {
        return Float4(_mm_loadu_ps(p));
    }
    void Store(float* p) const {
        _mm_storeu_ps(p, v);
    }
    float Lane(int i) const {
        alignas(16) float f[4];
        _mm_store_ps(f, v);
        return f[i];
    }

    friend Float4 operator+(Float4 a, Float4 b) {
        return Float4(_mm_add_ps(a.v, b.v));
    }
    friend Float4 operator-(Float4 a, Float4 b) {
        return Float4(_mm_sub_ps(a.v, b.v));
    }
    friend Float4 operator*(Float4 a, Float4 b) {
        return Float4(_mm_mul_ps(a.v, b.v));
    }
    friend Float4 operator/(Float4 a, Float4 b) {
        return Float4(_mm_div_ps(a.v, b.v));
    }
    friend Float4 operator-(Float4 a) {
        return Float4(_mm_xor_ps(a.v, _mm_set1_ps(-0.0f)));
    }
    // Masks: all bits set in a lane where the comparison holds.
    friend Float4 operator>(Float4 a, Float4 b) {
        return Float4(_mm_cmpgt_ps(a.v, b.v));
    }
    friend Float4 operator<(Float4 a, Float4 b) {
        return Float4(_mm_cmplt_ps(a.v, b.v));
    }
    friend Float4 operator<=(Float4 a, Float4 b) {
        return Float4(_mm_cmple_ps(a.v, b.v));
    }
    friend Float4 operator&(Float4 a, Float4 b) {
        return Float4(_mm_and_ps(a.v, b.v));
    }
    // std::min and std::max lane by lane (the second operand when they compare equal).
    friend Float4 Min(Float4 a, Float4 b) {
        return Float4(_mm_min_ps(b.v, a.v));
    }
    friend Float4 Max(Float4 a, Float4 b) {
        return Float4(_mm_max_ps(b.v, a.v));
    }
    friend Float4 Sqrt(Float4 a) {
        return Float4(_mm_sqrt_ps(a.v));
    }
    friend Float4 Abs(Float4 a) {
        return Float4(_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v));
    }
    // a where the mask is set, else b.
    friend Float4 Select(Float4 mask, Float4 a, Float4 b) {
        return Float4(_mm_or_ps(_mm_and_ps(mask.v, a.v), _mm_andnot_ps(mask.v, b.v)));
    }
    friend bool AnyLane(Float4 mask) {
        return _mm_movemask_ps(mask.v) != 0;
    }
    friend bool AllLanes(Float4 mask) {
        return _mm_movemask_ps(mask.v) == 0xf;
    }
    // Bit i set where lane i of the mask is.
    friend int LaneBits(Float4 mask) {
        return _mm_movemask_ps(mask.v);
    }
    // Rows to columns: afterwards a holds the first lanes of a, b, c and d, and so on.
    friend void Transpose(Float4& a, Float4& b, Float4& c, Float4& d) {
        _MM_TRANSPOSE4_PS(a.v, b.v, c.v, d.v);
    }
#else
    float f[4];

    Float4() : f{0.0f, 0.0f, 0.0f, 0.0f} {}
    explicit Float4(float s) : f{s, s, s, s} {}
    Float4(float a, float b, float c, float d) : f{a, b, c, d} {}

    static Float4 Load(const float* p) {
        return Float4(p[0], p[1], p[2], p[3]);
    }
    void Store(float* p) const {
        for (int i = 0; i < 4; ++i) p[i] = f[i];
    }
    float Lane(int i) const {
        return f[i];
    }

    template <typename Op>
    static Float4 Map(Float4 a, Float4 b, Op op) {
        return Float4(op(a.f[0], b.f[0]), op(a.f[1], b.f[1]), op(a.f[2], b.f[2]),
                      op(a.f[3], b.f[3]));
    }
    static float Mask(bool on) {
        return on ? Bits(~0u) : 0.0f;
    }
    static float Bits(unsigned u) {
        float x;
        __builtin_memcpy(&x, &u, sizeof x);
        return x;
    }
    static unsigned Bits(float x) {
        unsigned u;
        __builtin_memcpy(&u, &x, sizeof u);
        return u;
    }

    friend Float4 operator+(Float4 a, Float4 b) {
        return Map(a, b, [](float x, float y) { return x + y; });
    }
    friend Float4 operator-(Float4 a, Float4 b) {
        return Map(a, b, [](float x, float y) { return x - y; });
    }
    friend Float4 operator*(Float4 a, Float4 b) {
        return Map(a, b, [](float x, float y) { return x * y; });
    }
    friend Float4 operator/(Float4 a, Float4 b) {
        return Map(a, b, [](float x, float y) { return x / y; });
    }
    friend Float4 operator-(Float4 a) {
        return Float4(0.0f) - a;
    }
    friend Float4 operator>(Float4 a, Float4 b) {
        return Map(a, b, [](float x, float y) { return Mask(x > y); });
    }
    friend Float4 operator<(Float4 a, Float4 b) {
        return Map(a, b, [](float x, float y) { return Mask(x < y); });
    }
    friend Float4 operator<=(Float4 a, Float4 b) {
        return Map(a, b, [](float x, float y) { return Mask(x <= y); });
    }
    friend Float4 operator&(Float4 a, Float4 b) {
        return Map(a, b, [](float x, float y) { return Bits(Bits(x) & Bits(y)); });
    }
    friend Float4 Min(Float4 a, Float4 b) {
        return Map(a, b, [](float x, float y) { return y < x ? y : x; });
    }
    friend Float4 Max(Float4 a, Float4 b) {
        return Map(a, b, [](float x, float y) { return x < y ? y : x; });
    }
    friend Float4 Sqrt(Float4 a) {
        return Float4(std::sqrt(a.f[0]), std::sqrt(a.f[1]), std::sqrt(a.f[2]), std::sqrt(a.f[3]));
    }
    friend Float4 Abs(Float4 a) {
        return Float4(std::abs(a.f[0]), std::abs(a.f[1]), std::abs(a.f[2]), std::abs(a.f[3]));
    }
    friend Float4 Select(Float4 mask, Float4 a, Float4 b) {
        Float4 r;
        for (int i = 0; i < 4; ++i) r.f[i] = Bits(mask.f[i]) ? a.f[i] : b.f[i];
        return r;
    }
    friend bool AnyLane(Float4 mask) {
        return (Bits(mask.f[0]) | Bits(mask.f[1]) | Bits(mask.f[2]) | Bits(mask.f[3])) != 0;
    }
    friend bool AllLanes(Float4 mask) {
        return (Bits(mask.f[0]) & Bits(mask.f[1]) & Bits(mask.f[2]) & Bits(mask.f[3])) == ~0u;
    }
    friend int LaneBits(Float4 mask) {
        int bits = 0;
        for (int i = 0; i < 4; ++i) bits |= Bits(mask.f[i]) ? 1 << i : 0;
        return bits;
    }
    friend void Transpose(Float4& a, Float4& b, Float4& c, Float4& d) {
        Float4* rows[4] = {&a, &b, &c, &d};
        for (int i = 0; i < 4; ++i) {
            for (int j = i + 1; j < 4; ++j) {
                const float t = rows[i]->f[j];
                rows[i]->f[j] = rows[j]->f[i];
                rows[j]->f[i] = t;
            }
        }
    }
#endif
};

// Three coordinates of four points, one Float4 each.
struct Vec3x4 {
    Float4 x, y, z;

    // Points stored as three consecutive floats (x, y, z) at four places. Each point is read and
    // written as its own floats, never as a wider block, so neighbouring data is left alone.
    static Vec3x4 Gather(const float* p0, const float* p1, const float* p2, const float* p3);
    void Scatter(float* p0, float* p1, float* p2, float* p3) const;
    // The first `count` lanes only.
    void Scatter(float* const* p, int count) const;

    friend Vec3x4 operator+(const Vec3x4& a, const Vec3x4& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend Vec3x4 operator-(const Vec3x4& a, const Vec3x4& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend Vec3x4 operator*(const Vec3x4& a, Float4 s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Float4 Dot(const Vec3x4& a, const Vec3x4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    friend Vec3x4 Cross(const Vec3x4& a, const Vec3x4& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    friend Vec3x4 Select(Float4 mask, const Vec3x4& a, const Vec3x4& b) {
        return {Select(mask, a.x, b.x), Select(mask, a.y, b.y), Select(mask, a.z, b.z)};
    }
};

#if TW_FLOAT4_SSE
inline Vec3x4 Vec3x4::Gather(const float* p0, const float* p1, const float* p2, const float* p3) {
    // x and y as one 8-byte read per point (through memcpy: the point is only float-aligned),
    // z on its own, then into rows.
    auto xy = [](const float* p) {
        double both;
        std::memcpy(&both, p, sizeof both);
        return _mm_castpd_ps(_mm_set_sd(both));
    };
    const __m128 xy01 = _mm_unpacklo_ps(xy(p0), xy(p1));  // x0 x1 y0 y1
    const __m128 xy23 = _mm_unpacklo_ps(xy(p2), xy(p3));  // x2 x3 y2 y3
    const __m128 z01 = _mm_unpacklo_ps(_mm_load_ss(p0 + 2), _mm_load_ss(p1 + 2));
    const __m128 z23 = _mm_unpacklo_ps(_mm_load_ss(p2 + 2), _mm_load_ss(p3 + 2));
    return {Float4(_mm_movelh_ps(xy01, xy23)), Float4(_mm_movehl_ps(xy23, xy01)),
            Float4(_mm_movelh_ps(z01, z23))};
}

inline void Vec3x4::Scatter(float* p0, float* p1, float* p2, float* p3) const {
    const __m128 lo = _mm_unpacklo_ps(x.v, y.v);  // x0 y0 x1 y1
    const __m128 hi = _mm_unpackhi_ps(x.v, y.v);  // x2 y2 x3 y3
    _mm_storel_pi(reinterpret_cast<__m64*>(p0), lo);
    _mm_storeh_pi(reinterpret_cast<__m64*>(p1), lo);
    _mm_storel_pi(reinterpret_cast<__m64*>(p2), hi);
    _mm_storeh_pi(reinterpret_cast<__m64*>(p3), hi);
    _mm_store_ss(p0 + 2, z.v);
    _mm_store_ss(p1 + 2, _mm_shuffle_ps(z.v, z.v, _MM_SHUFFLE(1, 1, 1, 1)));
    _mm_store_ss(p2 + 2, _mm_movehl_ps(z.v, z.v));
    _mm_store_ss(p3 + 2, _mm_shuffle_ps(z.v, z.v, _MM_SHUFFLE(3, 3, 3, 3)));
}
#else
inline Vec3x4 Vec3x4::Gather(const float* p0, const float* p1, const float* p2, const float* p3) {
    return {Float4(p0[0], p1[0], p2[0], p3[0]), Float4(p0[1], p1[1], p2[1], p3[1]),
            Float4(p0[2], p1[2], p2[2], p3[2])};
}

inline void Vec3x4::Scatter(float* p0, float* p1, float* p2, float* p3) const {
    float* p[4] = {p0, p1, p2, p3};
    for (int l = 0; l < 4; ++l) {
        p[l][0] = x.Lane(l);
        p[l][1] = y.Lane(l);
        p[l][2] = z.Lane(l);
    }
}
#endif

inline void Vec3x4::Scatter(float* const* p, int count) const {
    if (count == 4) {
        Scatter(p[0], p[1], p[2], p[3]);
        return;
    }
    for (int l = 0; l < count; ++l) {
        p[l][0] = x.Lane(l);
        p[l][1] = y.Lane(l);
        p[l][2] = z.Lane(l);
    }
}

}  // namespace engine
