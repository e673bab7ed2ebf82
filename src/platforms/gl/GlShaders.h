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
// Every draw is instanced: each instance brings its model matrix, normal matrix and
// colour, so the same geometry in many places and paints is one draw.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormalMatrix0;
layout(location = 8) in vec3 aNormalMatrix1;
layout(location = 9) in vec3 aNormalMatrix2;
layout(location = 10) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;  // world to shadow-map texture space
uniform float uNormalOffset; // world units along the normal, against self-shadowing
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vShadow;
flat out vec4 vColor;
void main() {
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(aNormalMatrix0, aNormalMatrix1, aNormalMatrix2) * aNormal;
  vColor = aColor;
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
flat in vec4 vColor;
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
uniform vec2 uShadowFilter;  // soft (0 or 1), the map's texels per side
layout(location = 0) out vec4 oColor;

// Share of the sunlight reaching this point. Soft: four bilinear depth comparisons
// placed and weighted by where the point falls between texel centres, which together
// filter a 3 x 3 texel box under the bilinear tent; the weights have no kinks at texel
// edges, so a shadow's edge comes out as a smooth ramp, not as stair steps. Hard: one
// comparison (its own 2 x 2 filter). Outside the map, and towards its far end, the sun
// simply shines.
float Sunlight() {
  if (uShadow.x < 0.5) return 1.0;
  float z = vShadow.z;
  float s;
  if (uShadowFilter.x > 0.5) {
    vec2 uv = vShadow.xy * uShadowFilter.y;  // in texels
    vec2 base = floor(uv + 0.5);
    vec2 f = uv + 0.5 - base;
    base = (base - 0.5) * uShadow.y;
    vec2 w0 = 3.0 - 2.0 * f, w1 = 1.0 + 2.0 * f;
    vec2 o0 = ((2.0 - f) / w0 - 1.0) * uShadow.y, o1 = (f / w1 + 1.0) * uShadow.y;
    s = w0.x * w0.y * texture(uShadowMap, vec3(base + vec2(o0.x, o0.y), z)) +
        w1.x * w0.y * texture(uShadowMap, vec3(base + vec2(o1.x, o0.y), z)) +
        w0.x * w1.y * texture(uShadowMap, vec3(base + vec2(o0.x, o1.y), z)) +
        w1.x * w1.y * texture(uShadowMap, vec3(base + vec2(o1.x, o1.y), z));
    s *= 1.0 / 16.0;
  } else {
    s = texture(uShadowMap, vec3(vShadow.xy, z));
  }
  vec2 edge = abs(vShadow.xy - 0.5);
  float inside = step(max(edge.x, edge.y), 0.49) * step(z, 1.0);
  float fade = smoothstep(uShadow.z, uShadow.w, length(vWorld - uShadowEye));
  return mix(1.0, s, inside * (1.0 - fade));
}

void main() {
  vec4 base = vColor;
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
