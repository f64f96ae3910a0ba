// GLSL sources, written to the subset shared by GLSL 3.30 core and GLSL ES 3.00: a phone build
// only swaps the version line (kShaderVersion).
#pragma once

namespace lk::shaders {

inline constexpr const char* kShaderVersion = "#version 330 core\n";

inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform float uInflate;  // metres along the normal: the outline shell
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec3 n = normalize(uNormalMatrix * aNormal);
  vec4 world = uModel * vec4(aPosition, 1.0);
  world.xyz += n * uInflate;
  vWorld = world.xyz;
  vNormal = n;
  vUv = aUv;
  gl_Position = uViewProjection * world;
}
)";

// The lit vertex stage for skinned meshes: each vertex moves with up to four bones, in world
// space already (uBones hold bone world matrices times their inverse bind matrices).
// 48 matrices stay inside GLSL ES 3.00's guaranteed 256 vertex uniform vectors.
inline constexpr const char* kSkinnedVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in uvec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform mat4 uBones[48];
uniform mat4 uViewProjection;
uniform float uInflate;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  mat4 skin = aWeights.x * uBones[aJoints.x] + aWeights.y * uBones[aJoints.y] +
              aWeights.z * uBones[aJoints.z] + aWeights.w * uBones[aJoints.w];
  vec3 n = normalize(mat3(skin) * aNormal);
  vec4 world = skin * vec4(aPosition, 1.0);
  world.xyz += n * uInflate;
  vWorld = world.xyz;
  vNormal = n;
  vUv = aUv;
  gl_Position = uViewProjection * world;
}
)";

// The renderer puts MAX_LIGHTS (the quality's lights per object) and SPECULAR (0 or 1) before
// it: a cheaper quality runs a shorter loop without the highlights.
inline constexpr const char* kLitFragment = R"(
precision highp float;
#ifndef MAX_LIGHTS
#define MAX_LIGHTS 8
#endif
#ifndef SPECULAR
#define SPECULAR 1
#endif
const int kMaxLights = 8;  // the uniform arrays' size
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;        // linear rgb, alpha
uniform vec3 uEmission;     // linear, may exceed 1
uniform float uGloss;
uniform int uUnlit;
uniform int uUseNormalMap;
uniform vec2 uUvScale;
uniform sampler2D uAlbedo;
uniform sampler2D uNormalMap;
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightPosRange[kMaxLights];   // xyz position, w range
uniform vec4 uLightColor[kMaxLights];      // rgb colour * intensity
uniform vec4 uLightSpot[kMaxLights];       // xyz direction, w cos of the outer half angle (-2: point)
uniform float uLightSpotInner[kMaxLights]; // cos of the inner half angle
uniform vec4 uFog;                         // x start, y end, z on
uniform vec3 uFogColor;
out vec4 fragColor;

// Tangent frame from screen derivatives, so meshes need no tangents.
mat3 cotangentFrame(vec3 n, vec3 p, vec2 uv) {
  vec3 dp1 = dFdx(p);
  vec3 dp2 = dFdy(p);
  vec2 duv1 = dFdx(uv);
  vec2 duv2 = dFdy(uv);
  vec3 dp2perp = cross(dp2, n);
  vec3 dp1perp = cross(n, dp1);
  vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
  vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
  float m = max(dot(t, t), dot(b, b));
  if (m < 1e-20) return mat3(vec3(1.0, 0.0, 0.0), vec3(0.0, 1.0, 0.0), n);
  float inv = inversesqrt(m);
  return mat3(t * inv, b * inv, n);
}

vec3 toneMap(vec3 x) {
  // A filmic curve: lamps roll off instead of clipping, shadows stay deep.
  return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

void main() {
  vec2 uv = vUv * uUvScale;
  vec4 albedo = texture(uAlbedo, uv) * uColor;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toEye = uEye - vWorld;
  float eyeDistance = length(toEye);
  vec3 v = toEye / max(eyeDistance, 1e-4);
  vec4 detail = texture(uNormalMap, uv);
  float gloss = uGloss * detail.a;
  if (uUseNormalMap != 0) {
    vec3 tn = detail.xyz * 2.0 - 1.0;
    n = normalize(cotangentFrame(n, vWorld, uv) * tn);
  }

  vec3 lit;
  if (uUnlit != 0) {
    lit = albedo.rgb + uEmission;
  } else {
    // Ambient from above a little brighter than from below; a faint rim keeps silhouettes readable.
    float hemi = 0.65 + 0.35 * n.y;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    lit = albedo.rgb * uAmbient * hemi + uAmbient * rim * 0.6;
    float shininess = mix(8.0, 96.0, gloss);
    for (int i = 0; i < MAX_LIGHTS; ++i) {
      if (i >= uLightCount) break;
      vec3 l = uLightPosRange[i].xyz - vWorld;
      float range = uLightPosRange[i].w;
      float d2 = dot(l, l);
      float x = d2 / (range * range);
      float window = clamp(1.0 - x * x, 0.0, 1.0);
      float atten = window * window / (1.0 + 25.0 * x);
      vec3 ld = l * inversesqrt(max(d2, 1e-8));
      if (uLightSpot[i].w > -1.5) {
        float c = dot(-ld, uLightSpot[i].xyz);
        atten *= smoothstep(uLightSpot[i].w, uLightSpotInner[i], c);
      }
      float ndl = max(dot(n, ld), 0.0);
#if SPECULAR
      vec3 h = normalize(ld + v);
      float specular = pow(max(dot(n, h), 0.0), shininess) * gloss * (shininess + 8.0) / 25.0;
      lit += uLightColor[i].rgb * atten * (albedo.rgb * ndl + specular * ndl);
#else
      lit += uLightColor[i].rgb * atten * albedo.rgb * ndl;
#endif
    }
    lit += uEmission;
  }
  if (uFog.z > 0.5) {
    float f = clamp((uFog.y - eyeDistance) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
    lit = mix(uFogColor, lit, f);
  }
  vec3 display = pow(toneMap(lit), vec3(1.0 / 2.2));
  fragColor = vec4(display, albedo.a);
}
)";

// One triangle over the whole screen, made from the vertex index (no buffers): the finished
// picture stretched onto the target (the software renderer draws this several times faster
// than a scaled blit) and the static pass.
inline constexpr const char* kScreenTriangleVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kPresentFragment = R"(
precision mediump float;
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uPicture, vUv).rgb, 1.0); }
)";

inline constexpr const char* kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kLineFragment = R"(
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace lk::shaders
