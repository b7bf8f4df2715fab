// Quaternion and vector operations that are too long to live in the header.
#include "platform/math.h"

namespace platform {

// The order of the arguments matters: z cross x gives y, and swapping them negates the result.
Vector3 Vector3::cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A quaternion stores the half angle: 90 degrees about y gives (0, 0.707, 0, 0.707).
Quaternion Quaternion::angle_axis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    float h = degrees * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::euler(float x_deg, float y_deg, float z_deg) {
    return angle_axis(y_deg, {0, 1, 0}) * angle_axis(x_deg, {1, 0, 0}) *
           angle_axis(z_deg, {0, 0, 1});
}

Vector3 Quaternion::euler_angles() const {
    // Inverse of euler(): R = Ry * Rx * Rz.
    float sinx = 2.0f * (w * x - y * z);
    // Rounding can push the sine just past 1, where asin would return NaN.
    sinx = sinx > 1.0f ? 1.0f : (sinx < -1.0f ? -1.0f : sinx);
    float ex = std::asin(sinx);
    float ey, ez;
    if (std::fabs(sinx) < 0.9999f) {
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same line and only their
        // combination can be recovered. It all goes to y: euler(90, 30, 10) reads back as (90, 20,
        // 0).
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0.0f;
    }
    // Moves negative angles up a full turn, so -30 degrees comes out as 330.
    auto wrap = [](float rad) {
        float d = rad / kDegToRad;
        return d < 0.0f ? d + 360.0f : d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    return m > 1e-8f ? Quaternion{x / m, y / m, z / m, w / m} : identity();
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) {
    t = clamp01(t);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so flipping b on a negative dot product takes the shorter
    // way round.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations would divide by a sine close to zero below, so they are blended
    // linearly and brought back to unit length.
    if (d > 0.9995f) {
        return Quaternion{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t),
                          lerp(a.w, b.w, t)}
            .normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// The product applies b first, then a, which is why euler() writes y * x * z to turn by z first.
Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates without building a matrix, and needs a unit q. For 90 degrees about y and v = (0, 0, 1),
// t is (1.414, 0, 0) and the result is (1, 0, 0).
Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = 2.0f * Vector3::cross(u, v);
    return v + q.w * t + Vector3::cross(u, t);
}

// Scales, then rotates, then translates. The first three columns are the scaled axes after
// rotation, the last is the position.
Matrix4 Matrix4::trs(Vector3 t, Quaternion q, Vector3 s) {
    Vector3 x = q * Vector3{s.x, 0, 0}, y = q * Vector3{0, s.y, 0}, z = q * Vector3{0, 0, s.z};
    Matrix4 r;
    float v[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
    for (int i = 0; i < 16; ++i)
        r.m[i] = v[i];
    return r;
}

Matrix4 Matrix4::perspective(float fov_deg, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fov_deg * kDegToRad * 0.5f);
    Matrix4 r;
    // A new Matrix4 is the identity, so its diagonal has to be cleared, m[15] above all, or w
    // would not be plain z.
    for (float& v : r.m)
        v = 0;
    r.m[0] = t / aspect;
    r.m[5] = t;
    // Camera space looks down +z; GL wants the visible range in -w..w.
    r.m[10] = (f + n) / (f - n);
    // Copies camera z into w for the divide. With n = 1 and f = 3, m[10] is 2 and m[14] is -3, so
    // z = 1 lands on -1 and z = 3 on 1.
    r.m[11] = 1;
    r.m[14] = -2 * f * n / (f - n);
    return r;
}

// Inverts the camera's placement: a point at pos ends up at the origin. rot must be of unit
// length, because inverse() only negates x, y and z.
Matrix4 Matrix4::view(Vector3 pos, Quaternion rot) {
    Quaternion inv = rot.inverse();
    Matrix4 r = trs({}, inv, {1, 1, 1});
    Vector3 t = inv * -pos;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// Entries not set here keep their identity values, so w stays 1. For l = 0 and rt = 800, x = 0
// maps to -1 and x = 800 to 1.
Matrix4 Matrix4::ortho(float l, float rt, float b, float t) {
    Matrix4 r;
    r.m[0] = 2 / (rt - l);
    r.m[5] = 2 / (t - b);
    r.m[10] = -1;
    r.m[12] = -(rt + l) / (rt - l);
    r.m[13] = -(t + b) / (t - b);
    return r;
}

// Applied to a vector, the product acts as b first, then a.
Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            for (int k = 0; k < 4; ++k)
                v += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = v;
        }
    return r;
}

Vector4 Matrix4::operator*(Vector4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Vector3 Matrix4::project(Vector3 p) const {
    Vector4 v = *this * Vector4{p.x, p.y, p.z, 1};
    // A w of zero has no finite projection, so the undivided coordinates are returned.
    return v.w != 0 ? Vector3{v.x / v.w, v.y / v.w, v.z / v.w} : Vector3{v.x, v.y, v.z};
}

}  // namespace platform
