#pragma once
// Vectors, rotations and scalar helpers with the game's axis conventions:
// +x east, +y up, +z north, one world unit per grid cell. A positive angle
// about +y turns +z towards +x (clockwise seen from above). Angles are in
// degrees unless a name says radians.
//
// Vectors and quaternions are GLM's; the functions here add the rules the
// game's behaviour is written against (normalisation cut-off, angle guard,
// Euler order, rounding ties to even).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// Below this length a vector normalises to zero.
inline constexpr float kNormalizeEpsilon = 1e-5f;
// Arrival of a moved object: squared distance below this.
inline constexpr float kArrivalSqrDistance = 9.9999994e-11f;

inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kDown{0, -1, 0};
inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kBack{0, 0, -1};
inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kLeft{-1, 0, 0};
inline const Vec3 kZero{0, 0, 0};
inline const Vec3 kOne{1, 1, 1};
inline const Quat kIdentity{1, 0, 0, 0};  // glm order: w, x, y, z

// ---- scalars
float Clamp(float v, float lo, float hi);
float Clamp01(float v);
int Clamp(int v, int lo, int hi);
float Lerp(float a, float b, float t);           // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);    // clamped; 0 when a == b
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);             // t - floor(t / length) * length
float PingPong(float t, float length);
float DeltaAngle(float current, float target);   // shortest difference in (-180, 180]
float LerpAngle(float a, float b, float t);
float SmoothStep(float from, float to, float t);
// Nearest integer, an exact tie going to the even one (2.5 -> 2, 3.5 -> 4).
float RoundToEven(float v);
int RoundToEvenInt(float v);
bool Approximately(float a, float b);

// ---- vectors
float SqrLength(Vec3 v);
float Length(Vec3 v);
float Distance(Vec3 a, Vec3 b);
// v / |v|, or the zero vector when |v| <= 1e-5.
Vec3 Normalized(Vec3 v);
Vec2 Normalized(Vec2 v);
// Degrees between two directions: acos of dot / (|a| |b|) clamped to [-1, 1];
// 0 when |a| |b| < 1e-15.
float Angle(Vec3 from, Vec3 to);
float Angle(Vec2 from, Vec2 to);
// Angle with the sign of the turn about `axis`.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
Vec3 Lerp(Vec3 a, Vec3 b, float t);              // t clamped
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);
Vec3 ClampLength(Vec3 v, float maxLength);
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
Vec3 RoundToEven(Vec3 v);                        // each component

// ---- rotations
// Rotation of `degrees` about `axis` (normalised here).
Quat AngleAxis(float degrees, Vec3 axis);
// Euler angles in degrees, applied about z, then x, then y (world axes).
Quat Euler(float x, float y, float z);
Quat Euler(Vec3 degrees);
// The Euler angles of a rotation, each in [0, 360), so that Euler() of the
// result gives the same rotation.
Vec3 ToEuler(Quat q);
// The rotation whose +z looks along `forward` and whose +y is as close to
// `up` as possible. Identity for a zero forward; when forward is parallel to
// up, the rotation turns +z onto forward the shortest way.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3{0, 1, 0});
// Shortest-arc rotation turning direction `from` onto `to`.
Quat FromToRotation(Vec3 from, Vec3 to);
// Spherical / normalised linear interpolation the shorter way round, t clamped.
Quat Slerp(Quat a, Quat b, float t);
Quat Lerp(Quat a, Quat b, float t);
Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta);
float Dot(Quat a, Quat b);
// Vectors have their own dot product: without it a vector would silently
// turn into a rotation (GLM builds a quaternion from Euler angles).
float Dot(Vec3 a, Vec3 b);
// Degrees between two rotations (0 when they are equal or opposite in sign).
float Angle(Quat a, Quat b);
Quat Normalized(Quat q);
Quat Inverse(Quat q);
Vec3 Rotate(Quat q, Vec3 v);

// ---- matrices
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);

}  // namespace math
}  // namespace engine
