#pragma once
// Shader sources of the forward renderer. They keep to the common subset of GLSL 330
// and GLSL ES 300: the bodies carry no #version line, and the renderer puts the header
// of the context it runs on in front when it compiles them.
namespace kw::engine::gl {

inline constexpr const char* kDesktopPrefix = "#version 330 core\n";
// ES has no default float precision in fragment shaders and none at all for shadow
// samplers; highp is required of every ES 3.0 fragment stage.
inline constexpr const char* kEsPrefix =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";

// Lit meshes: one directional light (Lambert plus a Blinn highlight), ambient, fog.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform mat4 uShadowMatrix;  // world to shadow-map texture space
uniform float uNormalOffset; // world units along the normal, against self-shadowing
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vShadow;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  vec3 n = normalize(vNormal);
  vShadow = (uShadowMatrix * vec4(world.xyz + n * uNormalOffset, 1.0)).xyz;
  gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vShadow;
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
uniform sampler2DShadow uShadowMap;
uniform vec4 uShadow;  // receives (0 or 1), filter step in map coordinates, fade start, fade end
uniform vec3 uShadowEye;  // the camera the fade is measured from
layout(location = 0) out vec4 oColor;

// Share of the sunlight reaching this point: four bilinear depth comparisons (each one
// already a 2 x 2 filter) a texel off each way, so edges come out soft over about three
// texels while contacts stay close. Outside the map, and towards its far end, the sun
// simply shines.
float Sunlight() {
  if (uShadow.x < 0.5) return 1.0;
  vec2 o = vec2(uShadow.y);
  float z = vShadow.z;
  float s = texture(uShadowMap, vec3(vShadow.xy + vec2(-o.x, -o.y), z)) +
            texture(uShadowMap, vec3(vShadow.xy + vec2(o.x, -o.y), z)) +
            texture(uShadowMap, vec3(vShadow.xy + vec2(-o.x, o.y), z)) +
            texture(uShadowMap, vec3(vShadow.xy + vec2(o.x, o.y), z));
  s *= 0.25;
  vec2 edge = abs(vShadow.xy - 0.5);
  float inside = step(max(edge.x, edge.y), 0.49) * step(z, 1.0);
  float fade = smoothstep(uShadow.z, uShadow.w, length(vWorld - uShadowEye));
  return mix(1.0, s, inside * (1.0 - fade));
}

void main() {
  vec4 base = uColor;
  if (uHasTex > 0.5) base *= texture(uTex, vUv);
  vec3 n = normalize(vNormal);
  vec3 toEye = normalize(uCamPos - vWorld);
  float ndl = max(dot(n, uToLight), 0.0);
  vec3 h = normalize(uToLight + toEye);
  ndl *= Sunlight();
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

// Shadow casters: depth only, up to 32 of the same geometry in one instanced draw (the
// array stays within the 256 vertex uniform vectors every ES 3.0 device has).
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uMatrix;
uniform mat4 uModels[32];
void main() {
  gl_Position = uMatrix * (uModels[gl_InstanceID] * vec4(aPos, 1.0));
}
)";

inline constexpr const char* kDepthFragment = R"(
void main() {}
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
