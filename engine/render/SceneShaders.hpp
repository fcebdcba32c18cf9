#pragma once
// GLSL of the scene pass, the debug lines and the post-processing pass.
// Internal to the render module.

namespace engine::shaders {

// Texels in a row of the instance texture (a power of two: the shader
// splits an index with a mask and a shift).
inline constexpr int kInstanceTexelsPerRow = 2048;

// The scene shaders are built in variants, because a software rasteriser
// pays dearly for every branch and loop it cannot settle while compiling.
// The program text starts with these definitions:
//   LIGHTS       the sum of the frame's lights, one call per light with its
//                type fixed, e.g. "PointLight(0, n) + SpotLight(1, n)";
//                absent when no light shines
//   TEXTURED     samples the texture (most surfaces are plain colours)
//   SEE_THROUGH  blended things; solid ones never discard, so the depth
//                test runs before shading
//   UNLIT        colour and emission only
//   FOG          darkens with distance from the camera (worked out per
//                vertex: maze pieces are small)
//   FLAT_NORMALS the mesh is faceted: one normal per face, normalised per
//                vertex and not interpolated (saves the per-pixel normalise
//                and three interpolated values on a fill-bound rasteriser)
//   COPIES       the batch is drawn as copies of its mesh laid end to end,
//                each vertex carrying its copy's number; the per-instance
//                values come from a texture of 7 texels per instance, rows
//                of kInstanceTexelsPerRow
//   SHADE        darkens the top of the picture by the pixel's height
//
// LIGHTS names only the lights that can reach the batch: a box beyond a
// point light's range is drawn by a variant without it.
//
// Per vertex: position, normal, uv. Per instance: the model matrix (four
// columns), colour, emission and the texture rectangle.
inline const char* const kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
#ifdef COPIES
layout(location = 3) in float aCopy;
uniform highp sampler2D uInstances;
uniform int uFirstInstance;
vec4 InstanceTexel(int i) { return texelFetch(uInstances, ivec2(i & 2047, i >> 11), 0); }
#else
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iUVRect;
#endif
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec2 uFog;  // start, 1 / (end - start)
#ifdef FLAT_NORMALS
#define NORMAL_QUALIFIER flat
#else
#define NORMAL_QUALIFIER
#endif
out vec3 vWorld;
NORMAL_QUALIFIER out vec3 vNormal;
out vec2 vUV;
out float vFog;
flat out vec4 vColor;
flat out vec3 vEmission;
void main() {
#ifdef COPIES
  int at = (uFirstInstance + int(aCopy)) * 7;
  vec4 iModel0 = InstanceTexel(at), iModel1 = InstanceTexel(at + 1), iModel2 = InstanceTexel(at + 2);
  vec4 iModel3 = InstanceTexel(at + 3), iColor = InstanceTexel(at + 4), iEmission = InstanceTexel(at + 5);
  vec4 iUVRect = InstanceTexel(at + 6);
#endif
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  // For rotation R times scale S the normal goes by R S^-1, which is the
  // model times the normal divided by each axis's squared scale: right on
  // walls scaled unevenly, without an inverse per vertex.
  mat3 m = mat3(model);
  vNormal = m * (aNormal / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])));
#ifdef FLAT_NORMALS
  vNormal = normalize(vNormal);
#endif
  vUV = iUVRect.xy + aUV * iUVRect.zw;
  vColor = iColor;
  vEmission = iEmission.rgb;
#ifdef FOG
  vFog = clamp((length(uCameraPosition - world.xyz) - uFog.x) * uFog.y, 0.0, 1.0);
#else
  vFog = 0.0;
#endif
  gl_Position = uViewProjection * world;
}
)";

inline const char* const kSceneFragment = R"(
const int MAX_LIGHTS = 8;
#ifdef FLAT_NORMALS
#define NORMAL_QUALIFIER flat
#else
#define NORMAL_QUALIFIER
#endif
in vec3 vWorld;
NORMAL_QUALIFIER in vec3 vNormal;
in vec2 vUV;
in float vFog;
flat in vec4 vColor;
flat in vec3 vEmission;
uniform sampler2D uTexture;
uniform vec3 uAmbient;
uniform vec4 uLightPosition[MAX_LIGHTS];   // w: 1 / range^2
uniform vec4 uLightDirection[MAX_LIGHTS];  // where it shines; w: cosine of half the cone
uniform vec4 uLightColor[MAX_LIGHTS];      // colour times intensity; w: cosine of the bright core
uniform vec3 uFogColor;
uniform vec3 uShade;  // the picture's height in pixels, 1 / the shade's reach in pixels, its strength
out vec4 fragColor;

vec3 DirectionalLight(int i, vec3 n) {
  return uLightColor[i].rgb * max(dot(n, -uLightDirection[i].xyz), 0.0);
}

// Point and spot lights fade as (1 - (d / range)^2)^2: bright near, nothing
// at the range. The light direction is never built: n . L is n . d over |d|, one
// multiply instead of three.
//
// Nothing casts shadows, so a light lights the floor beyond a wall; the
// wall's face turned away would stay black beside it, a dark seam. Faces
// turned away take half, as the light thrown back off that floor would.
float Facing(vec3 n, vec3 d) {
  float f = dot(n, d);
  return max(f, -0.5 * f);
}

vec3 PointLight(int i, vec3 n) {
  vec3 d = uLightPosition[i].xyz - vWorld;
  float dd = dot(d, d);
  float a = clamp(1.0 - dd * uLightPosition[i].w, 0.0, 1.0);
  return uLightColor[i].rgb * (a * a * Facing(n, d) * inversesqrt(max(dd, 1e-8)));
}

vec3 SpotLight(int i, vec3 n) {
  vec3 d = uLightPosition[i].xyz - vWorld;
  float dd = dot(d, d);
  float inv = inversesqrt(max(dd, 1e-8));
  float a = clamp(1.0 - dd * uLightPosition[i].w, 0.0, 1.0);
  float cone = smoothstep(uLightDirection[i].w, uLightColor[i].w, -dot(d, uLightDirection[i].xyz) * inv);
  return uLightColor[i].rgb * (a * a * cone * Facing(n, d) * inv);
}

void main() {
#ifdef TEXTURED
  vec4 albedo = texture(uTexture, vUV) * vColor;
#else
  vec4 albedo = vColor;
#endif
#ifdef SEE_THROUGH
  if (albedo.a <= 0.002) discard;
#endif
#ifdef UNLIT
  fragColor = vec4(albedo.rgb + vEmission, albedo.a);
#else
#ifdef FLAT_NORMALS
  vec3 n = vNormal;
#else
  vec3 n = normalize(vNormal);
#endif
#ifdef SEE_THROUGH
  if (!gl_FrontFacing) n = -n;  // sprites show both sides
#endif
  vec3 light = uAmbient;
#ifdef LIGHTS
  light += LIGHTS;
#endif
  vec3 color = albedo.rgb * light + vEmission;
#ifdef FOG
  color = mix(color, uFogColor, vFog);
#endif
  fragColor = vec4(color, albedo.a);
#endif
#ifdef SHADE
  // Colour only: a see-through thing darkened over a darkened background
  // blends to what darkening both after would give.
  float t = clamp((uShade.x - gl_FragCoord.y) * uShade.y, 0.0, 1.0);
  fragColor.rgb *= 1.0 - uShade.z * (1.0 - t * t * (3.0 - 2.0 * t));
#endif
}
)";

inline const char* const kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline const char* const kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The finishing pass: one pass over the screen for every effect on the
// finished image, since each pass costs a software rasteriser milliseconds.
// Built with GRADE, DISTORT, SPLIT and SMOOTH defined for the effects
// switched on.
//
// What a software rasteriser charges for: a filtered texture read costs
// four times a plain texel read, and every arithmetic step is paid at each
// of the million pixels, branches included (both sides run). So the pass
// reads plain texels only, the nearest to where each pixel looks, and what
// varies linearly over the screen comes interpolated from the corners:
// - the lens bend: the offset from the middle and its aspect-scaled twin
//   arrive ready, leaving one multiply-add of their square per pixel;
// - the colour split: where red and blue look, from the bent position.
//
// The edge smoothing blends a pixel with its four neighbours as far as the
// brightness there jumps: the blend follows the brightness curvature (the
// neighbours' sum against four times the pixel), which is large on both
// sides of an edge and most at the corners of a staircase, and nothing on
// flat ground or an even ramp. Faint jumps stay as they are.
inline const char* const kFinishVertex = R"(
uniform vec2 uSourceSize;
out vec2 vOffset;  // from the middle, in source pixels
void main() {
  vec2 uv = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vOffset = (uv - 0.5) * uSourceSize;
  gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Every step here is paid at each of a million pixels on a software
// rasteriser, and a texel read costs several: three reads when smoothing.
inline const char* const kFinishFragment = R"(
uniform sampler2D uSource;
uniform vec2 uSourceSize;
uniform vec4 uPost;  // saturation factor, aberration
uniform vec2 uBend;  // scale at the middle, growth per squared source pixel from it
in vec2 vOffset;
out vec4 fragColor;
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
vec3 Texel(ivec2 p) { return texelFetch(uSource, p, 0).rgb; }
void main() {
  ivec2 last = ivec2(uSourceSize) - 1;
  vec2 middle = uSourceSize * 0.5;
#ifdef DISTORT
  vec2 at = middle + vOffset * (uBend.x + uBend.y * dot(vOffset, vOffset));
#else
  vec2 at = middle + vOffset;
#endif
#ifdef SMOOTH
  // One pixel in from the border, so the neighbours are always inside.
  ivec2 p = clamp(ivec2(at), ivec2(1), last - 1);
#else
  ivec2 p = clamp(ivec2(at), ivec2(0), last);
#endif
  vec3 m = Texel(p);
  vec3 c = m;
#ifdef SMOOTH
  // The pixel against its two diagonal neighbours, which lie across any
  // edge but one running exactly along that diagonal: where the brightness
  // bends there (a staircase, either side of an edge) the pixel moves
  // towards their mean, half way at most, so edges soften and never smear.
  vec3 bend = Texel(p + ivec2(1, 1)) + Texel(p - ivec2(1, 1)) - 2.0 * m;
  c = m + bend * clamp(abs(dot(bend, kLuma)) * 2.0 - 0.04, 0.0, 0.125);
#endif
#ifdef SPLIT
  // Red and blue part along the way out, more towards the edges; added as
  // a difference, so smoothed edges stay smooth.
  vec2 outward = (at - middle) / uSourceSize;
  vec2 shift = outward * (uPost.y * 0.12 * length(outward)) * uSourceSize;
  c.r += Texel(clamp(ivec2(at - shift), ivec2(0), last)).r - m.r;
  c.b += Texel(clamp(ivec2(at + shift), ivec2(0), last)).b - m.b;
#endif
#ifdef GRADE
  float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
  c = max(mix(vec3(l), c, uPost.x), 0.0);
#endif
  fragColor = vec4(c, 1.0);
}
)";

}  // namespace engine::shaders
