#pragma once
// Shader sources of the forward renderer. They keep to the common subset of GLSL 330
// and GLSL ES 300: the bodies carry no #version line, the backend prefixes its own
// ("#version 330 core" here, "#version 300 es" plus a precision line on Android).
namespace kw::engine::gl {

inline constexpr const char* kDesktopPrefix = "#version 330 core\n";

// Lit meshes: one directional light (Lambert plus a Blinn highlight), ambient, fog.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform float uHasTex;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform float uGloss;
uniform float uEmission;
uniform vec3 uFogColor;
uniform vec3 uFog;  // enabled, start, end
layout(location = 0) out vec4 oColor;
void main() {
  vec4 base = uColor;
  if (uHasTex > 0.5) base *= texture(uTex, vUv);
  vec3 n = normalize(vNormal);
  vec3 toEye = normalize(uCamPos - vWorld);
  float ndl = max(dot(n, uToLight), 0.0);
  vec3 h = normalize(uToLight + toEye);
  float specular = pow(max(dot(n, h), 0.0), 48.0) * uGloss * step(0.0001, ndl);
  // A little light from the sky side keeps faces turned from the sun readable.
  float sky = 0.5 + 0.5 * n.y;
  vec3 lit = base.rgb * (uAmbient * (0.75 + 0.35 * sky) + uLightColor * ndl) + uLightColor * specular;
  vec3 c = mix(lit, base.rgb, uEmission);
  if (uFog.x > 0.5) {
    float d = length(uCamPos - vWorld);
    float f = clamp((d - uFog.y) / max(uFog.z - uFog.y, 0.001), 0.0, 1.0);
    c = mix(c, uFogColor, f);
  }
  oColor = vec4(c, base.a);
}
)";

// Textured, tinted quads: the UI (in window pixels) and billboards (in world space).
inline constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kQuadFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
layout(location = 0) out vec4 oColor;
void main() {
  oColor = texture(uTex, vUv) * vColor;
}
)";

}  // namespace kw::engine::gl
