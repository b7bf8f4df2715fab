// Vectors, quaternion and colour, with the game's notion of equality: two values are equal
// when the squared distance of their components is below 1e-10.
#pragma once

#include <cmath>
#include <cstdint>

namespace platform {

inline constexpr float kEqualEpsilonSq = 1e-10f;
inline constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

inline float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

struct Vector2 {
    float x = 0, y = 0;
    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    float sqr_magnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqr_magnitude()); }
    friend bool operator==(Vector2 a, Vector2 b) {
        return (a - b).sqr_magnitude() < kEqualEpsilonSq;
    }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vector3 operator*(float s, Vector3 a) { return a * s; }
    friend Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vector3& operator+=(Vector3 b) { return *this = *this + b; }
    float sqr_magnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqr_magnitude()); }
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : Vector3{};
    }
    friend bool operator==(Vector3 a, Vector3 b) {
        return (a - b).sqr_magnitude() < kEqualEpsilonSq;
    }

    static Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 cross(Vector3 a, Vector3 b);
    static Vector3 lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend Vector4 operator-(Vector4 a, Vector4 b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    float sqr_magnitude() const { return x * x + y * y + z * z + w * w; }
    friend bool operator==(Vector4 a, Vector4 b) {
        return (a - b).sqr_magnitude() < kEqualEpsilonSq;
    }
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static Quaternion identity() { return {}; }
    static Quaternion angle_axis(float degrees, Vector3 axis);
    // Rotation by z, then x, then y degrees (the usual game-engine Euler order).
    static Quaternion euler(float x_deg, float y_deg, float z_deg);
    static Quaternion euler(Vector3 deg) { return euler(deg.x, deg.y, deg.z); }
    static Quaternion slerp(Quaternion a, Quaternion b, float t);
    Vector3 euler_angles() const;
    Quaternion inverse() const { return {-x, -y, -z, w}; }
    Quaternion normalized() const;

    friend Quaternion operator*(Quaternion a, Quaternion b);
    friend Vector3 operator*(Quaternion q, Vector3 v);
    friend bool operator==(Quaternion a, Quaternion b) {
        Vector4 d{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
        return d.sqr_magnitude() < kEqualEpsilonSq;
    }
};

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    static Color from_bytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    static Color white() { return {1, 1, 1, 1}; }
    static Color red() { return {1, 0, 0, 1}; }
    static Color lerp(Color a, Color b, float t) {
        return {platform::lerp(a.r, b.r, t), platform::lerp(a.g, b.g, t),
                platform::lerp(a.b, b.b, t), platform::lerp(a.a, b.a, t)};
    }
    friend bool operator==(Color p, Color q) {
        return Vector4{p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a}.sqr_magnitude() <
               kEqualEpsilonSq;
    }
};

// Column-major 4x4 matrix, as GL reads it: m[column * 4 + row].
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 trs(Vector3 t, Quaternion r, Vector3 s);
    // Vertical field of view in degrees; camera space looks down +z (left-handed, as the
    // scene is authored) and maps to GL clip space.
    static Matrix4 perspective(float fov_deg, float aspect, float near_plane, float far_plane);
    // World to camera space for a camera at `pos` turned by `rot`.
    static Matrix4 view(Vector3 pos, Quaternion rot);
    static Matrix4 ortho(float left, float right, float bottom, float top);

    friend Matrix4 operator*(const Matrix4& a, const Matrix4& b);
    Vector4 operator*(Vector4 v) const;
    // A point through the matrix, divided by w.
    Vector3 project(Vector3 p) const;
};

}  // namespace platform
