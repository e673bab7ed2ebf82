/*
 * Draws whole frames with OpenGL on desktop and ES contexts. Init links the programs, or reloads
 * them from a cache file, and makes the shared buffers; until it succeeds, Render does nothing.
 * Render collects a frame, draws the shadow map, then each camera pass, and puts the UI over them,
 * in the window or in an off-screen target that is copied to it. MeshFor and TextureFor make GPU
 * copies on first use and renew them when the source changes, while PurgeUnused drops those whose
 * source is gone. Calls that touch GL need the context to be current.
 */
#include "platforms/gl/GlRenderer.h"

#include "engine/core/Runtime.h"
#include "platforms/gl/GlApi.h"
#include "engine/ui/Translation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>

#include "platforms/gl/GlShaders.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"

namespace kw::engine::gl {

namespace {

// GL joins the two strings, so the prefix can carry the version header that differs between
// desktop and ES while the body stays the same. Returns 0 with `error` filled on failure;
// otherwise the caller owns the shader.
GLuint Compile(GLenum type, const char* prefix, const char* body, std::string& error) {
  GLuint s = glCreateShader(type);
  const char* parts[2] = {prefix, body};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("a shader did not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Returns 0 with `error` set by whichever stage failed, and releases what was made up to that
// point. The caller owns the returned program.
GLuint Link(const char* prefix, const char* vs, const char* fs, bool retrievable, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, prefix, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, prefix, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  // The hint acts on the next link only, so it has to be set before glLinkProgram;
  // WriteProgramCache later asks for the binary.
  if (retrievable) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(p);
  // The shaders are still attached, so GL only marks them here and frees them together with the
  // program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("a shader program did not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// The program cache: the linked programs as the driver hands them back, behind a key of
// the driver's names and version and the shader texts, so that another driver, a driver
// update or a changed shader compiles afresh.
constexpr char kCacheMagic[8] = {'K', 'W', 'P', 'R', 'O', 'G', '1', '\n'};

// Folds every byte of the driver strings and shader texts into one 64-bit value by xor and
// multiply. The texts are mixed in a fixed order, so reordering the list in Init also makes
// existing cache files stale.
uint64_t CacheKey(const char* prefix, std::initializer_list<const char*> texts) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](const char* t) {
    for (const char* c = t ? t : ""; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    // Marks the end of each text, so that "ab" then "c" does not hash like "a" then "bc". A null
    // string from glGetString counts as empty.
    h = (h ^ 0xff) * 1099511628211ull;
  };
  for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION})
    mix(reinterpret_cast<const char*>(glGetString(name)));
  mix(prefix);
  for (const char* t : texts) mix(t);
  return h;
}

// One linked program as the driver exports it. The bytes mean something only together with the
// format the driver reported for them, so both are stored and both go back to glProgramBinary.
struct CachedProgram {
  uint32_t format = 0;
  std::vector<char> bytes;
};

// The cached programs under `key`, or none when the file is missing, stale or cut short.
std::vector<CachedProgram> ReadProgramCache(const std::string& path, uint64_t key, size_t count) {
  // File layout: 8 magic bytes, the 8-byte key, then for each program a 4-byte format, a 4-byte
  // length and the bytes, all in the machine's own byte order. WriteProgramCache must keep the
  // same layout; a change to it needs a new magic.
  std::ifstream in(path, std::ios::binary);
  char magic[8] = {};
  uint64_t stored = 0;
  if (!in.read(magic, 8) || std::memcmp(magic, kCacheMagic, 8) != 0 ||
      !in.read(reinterpret_cast<char*>(&stored), sizeof stored) || stored != key)
    return {};
  // The result holds exactly `count` programs or none: a short read part way through drops those
  // already read.
  std::vector<CachedProgram> programs(count);
  for (CachedProgram& p : programs) {
    uint32_t length = 0;
    // The length comes from the file, so it is limited to 64 MiB before the resize; a damaged
    // value cannot ask for gigabytes.
    if (!in.read(reinterpret_cast<char*>(&p.format), 4) || !in.read(reinterpret_cast<char*>(&length), 4) ||
        length == 0 || length > (64u << 20))
      return {};
    p.bytes.resize(length);
    if (!in.read(p.bytes.data(), length)) return {};
  }
  return programs;
}

// Writes under a temporary name and renames at the end, so a run that stops half way leaves the
// previous cache file in place. The order of `programs` must be the order of the slots in Init,
// since the file stores no names.
void WriteProgramCache(const std::string& path, uint64_t key, std::initializer_list<GLuint> programs) {
  std::string tmp = path + ".tmp";
  {
    // The inner scope closes the stream before the rename, so that buffered bytes are flushed and
    // the file is no longer held open.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(kCacheMagic, 8);
    out.write(reinterpret_cast<const char*>(&key), sizeof key);
    for (GLuint p : programs) {
      GLint length = 0;
      glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &length);
      // A program without a binary ends the attempt before the rename, and the file at `path`
      // stays as it was.
      if (length <= 0) return;
      std::vector<char> bytes(static_cast<size_t>(length));
      GLenum format = 0;
      glGetProgramBinary(p, length, nullptr, &format, bytes.data());
      uint32_t f = format, n = static_cast<uint32_t>(length);
      out.write(reinterpret_cast<const char*>(&f), 4);
      out.write(reinterpret_cast<const char*>(&n), 4);
      out.write(bytes.data(), length);
    }
    if (!out) return;
  }
  // With an error code the rename does not throw. A failure is ignored because the programs are
  // already linked and in use; the next start simply compiles again.
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
}

// Works on the texture bound to the active unit. The minifying filter has to be set: GL's default
// expects mipmaps, and with only level 0 uploaded the texture would count as incomplete.
void SetTextureParams() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

GlRenderer::GlRenderer() = default;

// The GL context must still be current here. GL ignores the name 0 in these delete calls, which is
// why several of them go without a test.
GlRenderer::~GlRenderer() {
  if (!ready_) return;
  for (auto& [k, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  for (auto& [k, t] : textures_) {
    glDeleteTextures(1, &t.id);
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  }
  glDeleteTextures(1, &white_);
  glDeleteVertexArrays(1, &quadVao_);
  glDeleteBuffers(1, &quadVbo_);
  glDeleteBuffers(1, &instanceVbo_);
  DeleteScreenTarget();
  glDeleteProgram(litProgram_);
  glDeleteProgram(quadProgram_);
  glDeleteProgram(depthProgram_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
}

// Needs a current context with the window's framebuffer bound, because the sample count and alpha
// size are queried from it. On false, `error` says which shader or link failed and ready_ stays
// unset, so Render, ReadScreen and Finish do nothing.
bool GlRenderer::Init(std::string& error) {
  // The shaders' header follows the context: the same bodies run on desktop and ES.
  es_ = !IsDesktopGl();
  const char* prefix = es_ ? kEsPrefix : kDesktopPrefix;
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  // The cache needs a driver that offers at least one binary format and a path to write to;
  // lacking either, the programs are compiled at each start.
  const bool cache = formats > 0 && !programCache_.empty();
  const uint64_t key = cache ? CacheKey(prefix, {kLitVertex, kLitFragment, kQuadVertex, kQuadFragment, kDepthVertex,
                                                 kDepthFragment})
                             : 0;
  if (cache) {
    // Programs this driver linked before: no compiling at all.
    std::vector<CachedProgram> cached = ReadProgramCache(programCache_, key, 3);
    GLuint* slots[3] = {&litProgram_, &quadProgram_, &depthProgram_};
    bool all = cached.size() == 3;
    for (size_t i = 0; all && i < 3; ++i) {
      GLuint p = glCreateProgram();
      // A driver may refuse a binary even when the key matches. The refusal shows up in the link
      // status, just as for a normal link.
      glProgramBinary(p, cached[i].format, cached[i].bytes.data(), static_cast<GLsizei>(cached[i].bytes.size()));
      GLint ok = 0;
      glGetProgramiv(p, GL_LINK_STATUS, &ok);
      if (ok) *slots[i] = p;
      else {
        glDeleteProgram(p);
        all = false;
      }
    }
    // All three programs come from the cache or none does. If the second is refused, the first is
    // deleted as well, and the compile path below starts with empty slots.
    if (!all) {
      for (GLuint* slot : slots) {
        if (*slot) glDeleteProgram(*slot);
        *slot = 0;
      }
    }
    // A refused binary also leaves a GL error behind; it is drained here so that a later check
    // does not take it for its own.
    while (glGetError() != GL_NO_ERROR) {
    }
    programsCached_ = all;
  }
  if (!programsCached_) {
    litProgram_ = Link(prefix, kLitVertex, kLitFragment, cache, error);
    if (!litProgram_) return false;
    quadProgram_ = Link(prefix, kQuadVertex, kQuadFragment, cache, error);
    if (!quadProgram_) return false;
    depthProgram_ = Link(prefix, kDepthVertex, kDepthFragment, cache, error);
    if (!depthProgram_) return false;
    // Reached only after a real compile with caching on, so a file that was missing, stale or
    // refused is replaced for the next start.
    if (cache) WriteProgramCache(programCache_, key, {litProgram_, quadProgram_, depthProgram_});
  }
  // The locations fill lit_ by position: the names below must stay in the order of its fields. A
  // uniform the driver has removed gives -1, which GL ignores when it is set.
  auto u = [&](const char* n) { return glGetUniformLocation(litProgram_, n); };
  lit_ = {u("uViewProj"), u("uTex"), u("uHasTex"), u("uToLight"), u("uLightColor"), u("uAmbient"),
          u("uCamPos"), u("uGloss"), u("uEmission"), u("uFogColor"), u("uFog"), u("uShadowMatrix"),
          u("uNormalOffset"), u("uShadowMap"), u("uShadow"), u("uShadowEye"), u("uShadowFilter")};
  // Room for a first pass; each pass gives it fresh storage of the size it needs.
  glGenBuffers(1, &instanceVbo_);
  // MeshFor points the instance attributes of each new vertex array at this buffer, so it must
  // exist before the first mesh is uploaded.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, 64 * 1024, nullptr, GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  quadMatrix_ = glGetUniformLocation(quadProgram_, "uMatrix");
  quadTex_ = glGetUniformLocation(quadProgram_, "uTex");
  depthMatrix_ = glGetUniformLocation(depthProgram_, "uMatrix");
  depthModels_ = glGetUniformLocation(depthProgram_, "uModels");
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  windowSamples_ = samples;
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  maxSamples_ = static_cast<int>(most);
  // The resolve copies into the window's colour buffer, whose format ES wants matched.
  GLint alpha = 0;
  // Desktop GL and ES name the window's back buffer differently in this query. If the query fails,
  // alpha stays 0, GL_RGB8 is chosen, and the loop below clears the error.
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, es_ ? GL_BACK : GL_BACK_LEFT,
                                        GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
  screenFormat_ = alpha > 0 ? GL_RGBA8 : GL_RGB8;
  while (glGetError() != GL_NO_ERROR) {
  }

  // One white texel for draws without a texture, so the quad program can always sample something
  // and the result is the vertex colour alone.
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  SetTextureParams();

  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  // The vertex array records this layout: position at float 0, texture coordinates at float 3 and
  // colour at float 5, nine floats in all. It must match the fields of QuadVertex.
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  const GLsizei stride = sizeof(QuadVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);
  ready_ = true;
  return true;
}

// Keeps the map while its size is unchanged; otherwise it gives the same texture new storage,
// whose contents are undefined until drawn. The early return looks at the size alone, so callers
// must test shadowsUsable_ first, as Render does. Leaves the window's framebuffer bound.
bool GlRenderer::EnsureShadowMap(int size) {
  if (shadowTex_ && shadowSize_ == size) return true;
  if (!shadowTex_) glGenTextures(1, &shadowTex_);
  if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
  shadowSize_ = size;
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  // Linear filtering of a comparison sampler gives each lookup a 2 x 2 filter for free
  // (ES allows it on depth textures only with comparison on, as here).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // There is no colour attachment, so drawing to and reading from colour are switched off; older
  // desktop GL reports the framebuffer as incomplete without this.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    Log::Error("A shadow map of {0} x {0} could not be created; the game runs without shadows.", size);
    // Nothing here sets this back to true, so one failure turns shadows off for the rest of the
    // renderer's life instead of retrying each frame.
    shadowsUsable_ = false;
  }
  return ok;
}

// Sets shadowDrawn_ when the map can be used this frame; DrawPass reads it to decide whether to
// bind the map. Render clears it beforehand, so an early return on failure leaves it false.
void GlRenderer::DrawShadowMap() {
  const ShadowPass& sp = frame_.shadow;
  // Has to be worked out before EnsureShadowMap, which overwrites shadowSize_. New storage holds
  // no shadows, so it must be drawn even when the frame asks for no redraw.
  bool fresh = !shadowTex_ || shadowSize_ != sp.mapSize;
  if (!EnsureShadowMap(sp.mapSize)) return;
  // Nothing moved since the map was drawn: it still holds this frame's shadows.
  if (!sp.redraw && !fresh && shadowKept_) {
    shadowDrawn_ = true;
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both faces: vehicle shells and props are not all closed. The slope-scaled offset
  // keeps lit faces from shadowing themselves; the receivers' normal offset does the rest.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(depthProgram_);
  glUniformMatrix4fv(depthMatrix_, 1, GL_FALSE, sp.viewProj.m.data());
  for (const ShadowPass::Batch& b : sp.batches) {
    // The first caster stands for the whole batch: its mesh, sub-mesh run and mirroring are used
    // for all `count` instances, so a batch must hold only casters that agree in these. The model
    // matrices alone differ.
    const MeshDraw& d = sp.casters[b.first];
    GpuMesh* g = MeshFor(*d.mesh);
    // Sub-meshes lie one after another in the index buffer: a run of them is one range.
    size_t first = static_cast<size_t>(d.subMesh), last = first + static_cast<size_t>(d.subMeshes);
    if (last > g->ranges.size() || first >= last) continue;
    uint32_t offset = g->ranges[first].first;
    // End of the last range minus start of the first. With ranges {0, 300} and {300, 60} and both
    // sub-meshes wanted, offset is 0 and count is 300 + 60 - 0 = 360.
    uint32_t count = g->ranges[last - 1].first + g->ranges[last - 1].second - offset;
    if (count == 0) continue;
    // The matrices are packed 16 floats apart for one uniform array. instanceModels_ does not grow
    // here, so the batch size must stay within its room.
    for (uint32_t i = 0; i < b.count; ++i) {
      const auto& m = sp.casters[b.first + i].model.m;
      std::copy(m.begin(), m.end(), instanceModels_.begin() + static_cast<std::ptrdiff_t>(i) * 16);
    }
    glUniformMatrix4fv(depthModels_, static_cast<GLsizei>(b.count), GL_FALSE, instanceModels_.data());
    glFrontFace(d.mirrored ? GL_CCW : GL_CW);
    glBindVertexArray(g->vao);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(offset) * sizeof(uint32_t)),
                            static_cast<GLsizei>(b.count));
  }
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // shadowDrawn_ speaks for this frame only, while shadowKept_ stays set and lets later frames
  // without a redraw reuse the map.
  shadowDrawn_ = true;
  shadowKept_ = true;
}

// The cache is keyed by address, and a new mesh can land where a freed one was. The weak reference
// in `source` tells them apart, and a changed version marks an edit; either leads to a fresh
// upload into the same GL names.
GlRenderer::GpuMesh* GlRenderer::MeshFor(const MeshPtr& mesh) {
  GpuMesh& g = meshes_[mesh.get()];
  bool stale = g.source.expired() || g.source.lock() != mesh;
  if (g.vao && !stale && g.version == mesh->version) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    // The lit shader's per-instance inputs; each draw points them at its instances.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Inputs 3 to 6 are the model matrix, 7 to 9 the normal matrix and 10 the colour. The divisor
    // of 1 moves them on once per instance rather than per vertex. The pointers set here only give
    // each a valid source until DrawInstances sets the real ones.
    for (GLuint a = 3; a <= 10; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float), nullptr);
      glVertexAttribDivisor(a, 1);
    }
  }
  g.source = mesh;
  g.version = mesh->version;
  const Mesh& m = *mesh;
  // The scratch vectors keep their capacity between calls, so repeated uploads seldom allocate.
  thread_local std::vector<float> interleaved;
  thread_local std::vector<uint32_t> indices;
  interleaved.clear();
  indices.clear();
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    Vector3 p = m.vertices[i];
    // A mesh may have fewer normals or texture coordinates than vertices; the gaps get an up
    // normal and (0, 0), so every vertex fills its 8 floats.
    Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3::Up();
    Vector2 t = i < m.uv.size() ? m.uv[i] : Vector2{};
    interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
  }
  g.ranges.clear();
  for (auto& sm : m.subMeshes) {
    // Even an empty sub-mesh gets a range, which keeps sub-mesh numbers valid as indices into
    // `ranges`. Sub-meshes of 6 and 3 indices give {0, 6} and {6, 3}. Indices past the vertex list
    // are left out, so the length is taken from what was really stored.
    g.ranges.emplace_back(static_cast<uint32_t>(indices.size()), 0u);
    for (uint32_t i : sm)
      if (i < m.vertices.size()) indices.push_back(i);
    g.ranges.back().second = static_cast<uint32_t>(indices.size()) - g.ranges.back().first;
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
               GL_STATIC_DRAW);
  // The element buffer binding belongs to the vertex array, so this must happen while g.vao is
  // bound; the draws rely on it and never bind the index buffer themselves.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glBindVertexArray(0);
  return &g;
}

// Gives the GPU copy of a texture, uploading it whole, in part or not at all. An upload leaves the
// texture bound on the active unit, and setting up a render target leaves framebuffer 0 bound, so
// callers bind their own framebuffer afterwards.
GlRenderer::GpuTexture* GlRenderer::TextureFor(const TexturePtr& tex) {
  GpuTexture& g = textures_[tex.get()];
  bool stale = g.source.expired() || g.source.lock() != tex;
  bool sizeChanged = g.width != tex->width || g.height != tex->height;
  // A render target's pixels are produced on the GPU, so its version is not compared; only a new
  // size or another source object rebuilds it.
  if (g.id && !stale && !sizeChanged && (tex->isRenderTarget || g.version == tex->version)) return &g;
  const bool fresh = !g.id || stale || sizeChanged;
  if (!g.id) glGenTextures(1, &g.id);
  int top = 0, bottom = 0;
  // TakeEditedRows stands first so that it is called even when a whole upload follows. It must
  // also come before g.version is overwritten, because it is given the version the GPU copy still
  // has.
  const bool rowsOnly = tex->TakeEditedRows(g.version, top, bottom) && !fresh && !tex->isRenderTarget;
  g.source = tex;
  g.version = tex->version;
  g.width = tex->width;
  g.height = tex->height;
  glBindTexture(GL_TEXTURE_2D, g.id);
  if (rowsOnly) {
    // `bottom` is exclusive. For a texture 512 wide with top 10 and bottom 14, four rows are sent,
    // starting at byte 10 * 512 * 4 = 20480. Equal values send nothing.
    if (bottom > top)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, tex->width, bottom - top, GL_RGBA, GL_UNSIGNED_BYTE,
                      tex->pixels.data() + static_cast<size_t>(top) * tex->width * 4);
    return &g;
  }
  // With a null pointer GL only reserves storage. That suits a render target, and it keeps GL from
  // reading past the end of a pixel list shorter than width * height * 4.
  const void* data = tex->isRenderTarget || tex->pixels.size() < static_cast<size_t>(tex->width) * tex->height * 4
                         ? nullptr
                         : tex->pixels.data();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
  SetTextureParams();
  if (tex->isRenderTarget) {
    if (!g.fbo) glGenFramebuffers(1, &g.fbo);
    if (!g.depth) glGenRenderbuffers(1, &g.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, tex->width, tex->height);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.id, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("A render target of {0} x {1} could not be created; its camera draws nothing.", tex->width,
                 tex->height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  return &g;
}

// The GPU copies hold only weak references and do not keep their sources alive; this frees the
// entries whose mesh or texture no longer exists. erase returns the next entry, so the loop steps
// forward only when nothing was removed.
void GlRenderer::PurgeUnused() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      if (it->second.fbo) glDeleteFramebuffers(1, &it->second.fbo);
      if (it->second.depth) glDeleteRenderbuffers(1, &it->second.depth);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// The sample count, scale and shadow softness are read from quality_ while a frame is drawn, so a
// change shows at the next Render.
void GlRenderer::SetQuality(const QualityStep& step) {
  quality_ = step;
  collector_.SetShadowMapSize(step.shadowMap);
}

// The steps depend on their order: the target sizes are settled first, then the frame is
// collected, then the shadow map is drawn because the passes sample it, and the copy to the window
// comes after them.
void GlRenderer::Render() {
  if (!ready_) return;
  // This frame's targets: a window with samples of its own is drawn into as it is.
  const bool own = windowSamples_ > 0 || !offscreenOk_;
  samples_ = own ? windowSamples_ : std::min(quality_.samples, maxSamples_);
  // One sample smooths nothing, so it counts as none.
  if (samples_ < 2 && !own) samples_ = 0;
  // Scaling and multisampling exclude each other, since GL cannot resolve a multisampled buffer
  // into one of another size. Without multisampling, a 1920 x 1080 window at scale 0.75 gets a
  // 1440 x 810 scene; the lower limit is a quarter.
  const float scale = own || samples_ > 1 ? 1.0f : std::clamp(quality_.scale, 0.25f, 1.0f);
  sceneW_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * scale)));
  sceneH_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * scale)));
  if (!announced_) {
    // On the first frame, once the game's log is in place.
    announced_ = true;
    Log::Info("Renderer: {0}, {1}, shadows {2}.", es_ ? "OpenGL ES 3.0 shaders" : "OpenGL 3.3 shaders",
              samples_ > 1 ? Format("{0}x multisampling", samples_) : std::string("no multisampling"),
              shadows() ? "on" : "off");
  }
  // The collector works in window pixels, not scene pixels; DrawPass converts the viewports when
  // the scene is scaled.
  collector_.Collect(Runtime::Get(), width_, height_, frame_);
  drawCalls_ = frame_.DrawCalls();
  // Flat means no shadows and no pass with geometry, sprites or a target of its own. One such
  // thing in any pass ends the loop and the normal path is taken.
  bool flat = !frame_.shadow.active;
  for (size_t i = 0; i < frame_.passCount && flat; ++i) {
    const CameraPass& p = frame_.passes[i];
    flat = !p.target && p.opaque.empty() && p.transparent.empty() && p.sprites.empty();
  }
  if (flat && !own) {
    // Only UI over cameras' backgrounds (the splash): drawn straight into the window. A
    // first frame then needs no off-screen buffer, tens of milliseconds to make and
    // resolve on a software renderer; one already made is kept for the scene after.
    samples_ = 0;
    sceneW_ = width_;
    sceneH_ = height_;
    screenInUse_ = false;
  } else {
    screenInUse_ = !own && (samples_ > 1 || sceneW_ != width_ || sceneH_ != height_);
  }
  if (!screenInUse_) {
    // The target is released when an ordinary frame no longer needs it, for example after the
    // quality was lowered to no multisampling at full scale.
    if (!flat) DeleteScreenTarget();
  } else if (!EnsureScreenTarget()) {
    Log::Error("A frame of {0} x {1} could not be drawn off screen; the game draws straight into the window.",
               sceneW_, sceneH_);
    // From the next frame on this makes `own` true, so the off-screen path is not tried again. The
    // sizes are put back to the window's because the passes below still run in this frame.
    offscreenOk_ = false;
    samples_ = windowSamples_;
    sceneW_ = width_;
    sceneH_ = height_;
    DeleteScreenTarget();
    screenInUse_ = false;
  }
  shadowDrawn_ = false;
  if (frame_.shadow.active && shadowsUsable_) DrawShadowMap();
  bool screenCleared = false;
  for (size_t i = 0; i < frame_.passCount; ++i) {
    const CameraPass& pass = frame_.passes[i];
    // A pass with its own target, such as a mirror, leaves the screen untouched, so only a pass
    // without one counts.
    if (!pass.target) screenCleared = true;
    DrawPass(pass);
  }
  if (!screenCleared) {
    // No camera draws to the screen: a plain black background under the UI.
    glBindFramebuffer(GL_FRAMEBUFFER, screenInUse_ ? screenFbo_ : 0);
    glViewport(0, 0, sceneW_, sceneH_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // Multisampled, the UI's edges are smoothed with the scene's; scaled, the scene goes
  // up into the window first and the UI stays sharp over it.
  if (samples_ > 1) {
    DrawUi();
    ResolveScreen();
  } else {
    ResolveScreen();
    DrawUi();
  }
}

// Keeps the buffers while size and sample count match, otherwise gives the same names new storage.
// The new sizes are recorded before the check; on failure Render calls DeleteScreenTarget, which
// resets them so that they do not pass for a usable target.
bool GlRenderer::EnsureScreenTarget() {
  if (screenFbo_ && screenW_ == sceneW_ && screenH_ == sceneH_ && screenSamples_ == samples_) return true;
  if (!screenFbo_) {
    glGenFramebuffers(1, &screenFbo_);
    glGenRenderbuffers(1, &screenColor_);
    glGenRenderbuffers(1, &screenDepth_);
  }
  screenW_ = sceneW_;
  screenH_ = sceneH_;
  screenSamples_ = samples_;
  glBindRenderbuffer(GL_RENDERBUFFER, screenColor_);
  // With 0 samples this call reserves an ordinary single-sampled buffer, so the scaled scene and
  // the multisampled one share the code.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, screenFormat_, sceneW_, sceneH_);
  glBindRenderbuffer(GL_RENDERBUFFER, screenDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, sceneW_, sceneH_);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, screenColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, screenDepth_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

// Copies colour only, as depth is no longer needed. Does nothing when the frame went straight into
// the window. Linear filtering applies just to the scaled case, which is single-sampled; at equal
// size each pixel is taken as it is.
void GlRenderer::ResolveScreen() {
  if (!screenFbo_ || !screenInUse_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  const bool scaled = screenW_ != width_ || screenH_ != height_;
  glBlitFramebuffer(0, 0, screenW_, screenH_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                    scaled ? GL_LINEAR : GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::DeleteScreenTarget() {
  if (screenFbo_) glDeleteFramebuffers(1, &screenFbo_);
  if (screenColor_) glDeleteRenderbuffers(1, &screenColor_);
  if (screenDepth_) glDeleteRenderbuffers(1, &screenDepth_);
  // EnsureScreenTarget creates buffers only when screenFbo_ is 0, and DrawUi may bind that name,
  // so the deleted names must not linger.
  screenFbo_ = screenColor_ = screenDepth_ = 0;
  screenW_ = screenH_ = screenSamples_ = 0;
}

// Draws one camera: clear, lit opaque groups, see-through groups, then sprites. It sets the GL
// state it relies on at the start, because the shadow map, earlier passes and the UI leave their
// own behind.
void GlRenderer::DrawPass(const CameraPass& pass) {
  const Camera& cam = *pass.camera;
  int vx = pass.viewportX, vy = pass.viewportY, vw = pass.viewportW, vh = pass.viewportH;
  if (pass.target) {
    // TextureFor must come before the bind, since creating or resizing the target ends with
    // framebuffer 0 bound.
    GpuTexture* t = TextureFor(*pass.target);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, screenInUse_ ? screenFbo_ : 0);
    if (sceneW_ != width_ || sceneH_ != height_) {
      // The window's rectangle on the scaled scene, its edges rounded alike.
      auto sx = [&](int x) { return static_cast<int>(std::lround(static_cast<double>(x) * sceneW_ / width_)); };
      auto sy = [&](int y) { return static_cast<int>(std::lround(static_cast<double>(y) * sceneH_ / height_)); };
      // Edges are converted, not widths. In a 100-pixel window with a 33-pixel scene, halves 0 to
      // 50 and 50 to 100 share the edge 16.5, rounded to 17, and become 17 and 16 wide. Rounding
      // the widths would give 17 + 17, one pixel too many.
      int x1 = sx(vx + vw), y1 = sy(vy + vh);
      vx = sx(vx);
      vy = sy(vy);
      vw = std::max(1, x1 - vx);
      vh = std::max(1, y1 - vy);
    }
  }
  glViewport(vx, vy, vw, vh);
  // glClear ignores the viewport, so without the scissor a camera covering part of the target
  // would wipe all of it.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  Color bg = cam.backgroundColor;
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  // A camera that does not clear colour draws over what is already there, but depth is always
  // cleared so that earlier cameras cannot hide its geometry.
  glClear((cam.clearColor ? GL_COLOR_BUFFER_BIT : 0u) | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  // Meshes are wound so that Cross(b - a, c - a) points outwards; in our left-handed
  // view that puts a face turned to the camera clockwise on screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glUseProgram(litProgram_);
  Matrix4 viewProj = pass.projection * pass.view;
  glUniformMatrix4fv(lit_.viewProj, 1, GL_FALSE, viewProj.m.data());
  glUniform3f(lit_.camPos, pass.position.x, pass.position.y, pass.position.z);
  const LightInfo& L = frame_.light;
  // Without a light the colour sent is zero, so the direction only has to be a valid unit vector.
  Vector3 toLight = L.present ? (-L.direction).Normalized() : Vector3{0, 1, 0};
  float li = L.present ? L.intensity : 0.0f;
  glUniform3f(lit_.toLight, toLight.x, toLight.y, toLight.z);
  glUniform3f(lit_.lightColor, L.color.r * li, L.color.g * li, L.color.b * li);
  const RenderSettings& env = frame_.environment;
  glUniform3f(lit_.ambient, env.ambientLight.r, env.ambientLight.g, env.ambientLight.b);
  glUniform3f(lit_.fogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b);
  glUniform3f(lit_.fog, env.fog ? 1.0f : 0.0f, env.fogStart, env.fogEnd);
  glUniform1i(lit_.tex, 0);
  // The shadow map on unit 1 for every pass, the mirror's too.
  const ShadowPass& shadow = frame_.shadow;
  glUniform1i(lit_.shadowMap, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowDrawn_ ? shadowTex_ : 0);
  if (shadowDrawn_) {
    // Clip space to texture space: x, y and depth from -1..1 to 0..1.
    Matrix4 bias;
    for (int i = 0; i < 3; ++i) {
      bias.At(i, i) = 0.5f;
      bias.At(i, 3) = 0.5f;
    }
    Matrix4 shadowMatrix = bias * shadow.viewProj;
    glUniformMatrix4fv(lit_.shadowMatrix, 1, GL_FALSE, shadowMatrix.m.data());
    glUniform1f(lit_.normalOffset, shadow.texelWorld * 1.5f);
    glUniform3f(lit_.shadowEye, shadow.viewPosition.x, shadow.viewPosition.y, shadow.viewPosition.z);
    glUniform2f(lit_.shadowFilter, quality_.softShadows ? 1.0f : 0.0f, static_cast<float>(shadowSize_));
  }
  shadowStep_ = shadowDrawn_ ? 1.0f / static_cast<float>(shadowSize_) : 0.0f;
  // Values no draw is expected to use, so the first group of the pass sends every setting.
  // DrawInstances later skips those that have not changed. The texture is forgotten too, because
  // other code binds its own on unit 0.
  receiving_ = -1;
  gloss_ = emission_ = -1;
  boundTexture_ = 0;
  // Back to unit 0: the texture uploads and binds below act on the active unit and would otherwise
  // replace the shadow map on unit 1.
  glActiveTexture(GL_TEXTURE0);
  // Opaque geometry in groups of one mesh and material setting (each group where its
  // first draw was); see-through geometry one by one, back to front. One upload of
  // every instance for the pass.
  instances_.clear();
  groups_.clear();
  GroupDraws(pass.opaque, true);
  // Both kinds of draw share groups_ and instances_; this count is the border between them, and
  // see-through groups start here.
  const size_t opaqueGroups = groups_.size();
  GroupDraws(pass.transparent, false);
  if (!instances_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Slack past the end: a shadow draw's idle instance inputs stay inside the buffer.
    const size_t bytes = (instances_.size() + ShadowPass::kMaxInstances * kInstanceFloats) * sizeof(float);
    // Asking for new storage first lets the driver leave the old contents to draws still under way
    // instead of waiting for them. The real data goes in just below.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)),
                    instances_.data());
  }
  for (size_t i = 0; i < opaqueGroups; ++i) DrawInstances(groups_[i]);
  if (!pass.transparent.empty()) {
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: half-transparent over alpha
    // 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces are still hidden by opaque ones but write no depth, so they do not cut
    // holes into each other.
    glDepthMask(GL_FALSE);
    for (size_t i = opaqueGroups; i < groups_.size(); ++i) DrawInstances(groups_[i]);
    // The mask also governs glClear, so depth writes must be on again before the next pass clears
    // its depth.
    glDepthMask(GL_TRUE);
  }
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  if (!pass.sprites.empty()) {
    // Billboards: quads facing the camera, drawn one by one (each its own texture).
    Quaternion camRot = cam.transform().rotation();
    Vector3 right = camRot * Vector3::Right(), up = camRot * Vector3::Up();
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const SpriteDraw& s : pass.sprites) {
      const Sprite& sp = *s.sprite;
      GpuTexture* t = TextureFor(sp.texture);
      float tw = static_cast<float>(sp.texture->width), th = static_cast<float>(sp.texture->height);
      // The sprite's rectangle in texels becomes fractions of the texture: x 64 and width 32 in a
      // texture 256 wide give u from 0.25 to 0.375. v0 is the top row, so the lower corners take
      // v1.
      float u0 = sp.x / tw, v0 = sp.y / th, u1 = (sp.x + sp.w) / tw, v1 = (sp.y + sp.h) / th;
      Vector3 r = right * (s.width * 0.5f), u = up * (s.height * 0.5f);
      Vector3 p00 = s.position - r - u, p10 = s.position + r - u, p11 = s.position + r + u, p01 = s.position - r + u;
      Color c = s.color;
      quadVerts_.clear();
      auto v = [&](Vector3 p, float uu, float vv) { quadVerts_.push_back({p.x, p.y, p.z, uu, vv, c.r, c.g, c.b, c.a}); };
      v(p00, u0, v1); v(p10, u1, v1); v(p11, u1, v0);
      v(p00, u0, v1); v(p11, u1, v0); v(p01, u0, v0);
      DrawQuads(quadVerts_, t->id, viewProj);
    }
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_BLEND);
}

namespace {

// The sign of the upper 3 x 3 determinant tells: scale (-1, 1, 1) gives -1 and counts as mirrored,
// while (-1, -1, 1) gives 1, a plain rotation. A flat transform with determinant 0 counts as not
// mirrored.
bool Mirrored(const Matrix4& M) {
  // A mirrored transform (negative scale) turns the winding over.
  float det = M.At(0, 0) * (M.At(1, 1) * M.At(2, 2) - M.At(1, 2) * M.At(2, 1)) -
              M.At(0, 1) * (M.At(1, 0) * M.At(2, 2) - M.At(1, 2) * M.At(2, 0)) +
              M.At(0, 2) * (M.At(1, 0) * M.At(2, 1) - M.At(1, 1) * M.At(2, 0));
  return det < 0;
}

// Draws that may share one instanced draw: the same geometry, winding and material
// settings other than the colour.
auto GroupKey(const MeshDraw& d, bool mirrored) {
  const Material& m = *d.material;
  return std::tuple(d.mesh->get(), d.subMesh, mirrored, d.receiveShadows, m.mainTexture.get(), m.glossiness,
                    m.emission);
}

}  // namespace

// Turns draws into groups_ and appends their instance data to instances_ in the same order, so
// that each group is one unbroken run. Groups keep pointers into `draws`, which must stay
// unchanged until they are drawn. With `group` false each draw becomes a group of its own in the
// given order, which blending depends on.
void GlRenderer::GroupDraws(const std::vector<MeshDraw>& draws, bool group) {
  const size_t n = draws.size();
  // Writes one instance: 16 floats of model matrix, 9 of normal matrix, 4 of colour, 29 together.
  // kInstanceFloats and the offsets in DrawInstances must agree with this.
  auto append = [&](const MeshDraw& d) {
    const auto& M = d.model.m;
    instances_.insert(instances_.end(), M.begin(), M.end());
    auto nm = d.model.NormalMatrix();  // rows; the shader takes columns
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) instances_.push_back(nm[static_cast<size_t>(r * 3 + c)]);
    Color c = d.material->color();
    instances_.insert(instances_.end(), {c.r, c.g, c.b, c.a});
  };
  auto next = [&] { return static_cast<uint32_t>(instances_.size() / kInstanceFloats); };
  if (!group) {
    for (const MeshDraw& d : draws) {
      groups_.push_back({&d, next(), 1, Mirrored(d.model)});
      append(d);
    }
    return;
  }
  // Same keys next to each other, keeping the draws' order within a key (in place:
  // std::sort takes no heap); then the groups in the order of their first draws.
  drawOrder_.resize(n);
  for (uint32_t i = 0; i < n; ++i) drawOrder_[i] = i;
  // std::sort may swap equal elements; the draw's index as last part of the key makes every key
  // distinct and keeps the original order within a group.
  auto key = [&](uint32_t i) { return std::tuple(GroupKey(draws[i], Mirrored(draws[i].model)), i); };
  std::sort(drawOrder_.begin(), drawOrder_.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
  const size_t firstGroup = groups_.size();
  for (size_t k = 0; k < n;) {
    const MeshDraw& d = draws[drawOrder_[k]];
    const bool mirrored = Mirrored(d.model);
    const auto gk = GroupKey(d, mirrored);
    DrawGroup g{&d, 0, 0, mirrored};
    size_t end = k;
    while (end < n && GroupKey(draws[drawOrder_[end]], Mirrored(draws[drawOrder_[end]].model)) == gk) ++end;
    g.count = static_cast<uint32_t>(end - k);
    g.first = static_cast<uint32_t>(k);  // for now: where its draws start in drawOrder_
    groups_.push_back(g);
    k = end;
  }
  // The draws sit in one vector, so comparing their addresses compares their positions. The sort
  // above puts a group's earliest draw first, and that is the one g.draw points to.
  std::sort(groups_.begin() + static_cast<std::ptrdiff_t>(firstGroup), groups_.end(),
            [](const DrawGroup& a, const DrawGroup& b) { return a.draw < b.draw; });
  // Only now is the instance data written, in the final group order. Draws A B A C B form groups
  // A, B and C of 2, 2 and 1, with first instances 0, 2 and 4 when the list began empty. `start`
  // must be read before g.first changes its meaning.
  for (size_t gi = firstGroup; gi < groups_.size(); ++gi) {
    DrawGroup& g = groups_[gi];
    const uint32_t start = g.first;
    g.first = next();
    for (uint32_t j = 0; j < g.count; ++j) append(draws[drawOrder_[start + j]]);
  }
}

// Expects the lit program in use, texture unit 0 active and the pass's instances already uploaded.
// The group's first draw supplies everything but the matrices and the colour.
void GlRenderer::DrawInstances(const DrawGroup& group) {
  const MeshDraw& d = *group.draw;
  GpuMesh* g = MeshFor(*d.mesh);
  // A sub-mesh number the mesh does not have is skipped; it may come from a mesh that was replaced
  // by one with fewer parts.
  if (static_cast<size_t>(d.subMesh) >= g->ranges.size()) return;
  auto [offset, count] = g->ranges[static_cast<size_t>(d.subMesh)];
  if (count == 0) return;
  const Material& m = *d.material;
  // Mirroring reverses the winding on screen, so the front side is swapped too; otherwise culling
  // would remove the outer faces.
  glFrontFace(group.mirrored ? GL_CCW : GL_CW);
  int receive = shadowDrawn_ && d.receiveShadows ? 1 : 0;
  if (receive != receiving_) {
    receiving_ = receive;
    const ShadowPass& sp = frame_.shadow;
    glUniform4f(lit_.shadow, static_cast<float>(receive), shadowStep_, sp.fadeStart, sp.fadeEnd);
  }
  if (m.glossiness != gloss_) {
    gloss_ = m.glossiness;
    glUniform1f(lit_.gloss, gloss_);
  }
  if (m.emission != emission_) {
    emission_ = m.emission;
    glUniform1f(lit_.emission, emission_);
  }
  unsigned tex = m.mainTexture ? TextureFor(m.mainTexture)->id : white_;
  if (tex != boundTexture_) {
    // The flag is sent only for the first draw of the pass or on a change between textured and
    // untextured; going from one real texture to another leaves it alone.
    if (!boundTexture_ || (tex == white_) != (boundTexture_ == white_))
      glUniform1f(lit_.hasTex, tex == white_ ? 0.0f : 1.0f);
    boundTexture_ = tex;
    glBindTexture(GL_TEXTURE_2D, tex);
  }
  glBindVertexArray(g->vao);
  // MeshFor may have bound a mesh's own buffer, and glVertexAttribPointer takes whichever buffer
  // is bound at that moment.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const GLsizei stride = kInstanceFloats * sizeof(float);
  // GL 3.3 and ES 3.0 cannot start a draw at a given instance, so the pointers are moved instead.
  // At 29 floats per instance, a group starting at instance 10 begins at byte 10 * 29 * 4 = 1160.
  const uintptr_t base = static_cast<uintptr_t>(group.first) * static_cast<uintptr_t>(stride);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
  for (GLuint c = 0; c < 3; ++c)
    glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + (16 + c * 3) * sizeof(float)));
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 25 * sizeof(float)));
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(static_cast<uintptr_t>(offset) * sizeof(uint32_t)),
                          static_cast<GLsizei>(group.count));
}

// Adds two triangles, six vertices, to quadVerts_. Each corner goes through the transform by
// itself, so rotated and scaled rectangles come out right.
void GlRenderer::PushQuad(const UiTransform& xf, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                          float v1, Color c) {
  // (u0, v0) is the top-left texel corner; y grows upwards.
  Vector2 p00 = xf.Apply({x0, y0}), p10 = xf.Apply({x1, y0}), p11 = xf.Apply({x1, y1}), p01 = xf.Apply({x0, y1});
  quadVerts_.push_back({p00.x, p00.y, 0, u0, v1, c.r, c.g, c.b, c.a});
  quadVerts_.push_back({p10.x, p10.y, 0, u1, v1, c.r, c.g, c.b, c.a});
  quadVerts_.push_back({p11.x, p11.y, 0, u1, v0, c.r, c.g, c.b, c.a});
  quadVerts_.push_back({p00.x, p00.y, 0, u0, v1, c.r, c.g, c.b, c.a});
  quadVerts_.push_back({p11.x, p11.y, 0, u1, v0, c.r, c.g, c.b, c.a});
  quadVerts_.push_back({p01.x, p01.y, 0, u0, v0, c.r, c.g, c.b, c.a});
}

// Draws the vertices with one texture in one call, used for both sprites and UI. It takes over
// unit 0, the program and the vertex array; the lit program is put back at the end, but the
// texture is not.
void GlRenderer::DrawQuads(const std::vector<QuadVertex>& verts, unsigned texture, const Matrix4& matrix) {
  if (verts.empty()) return;
  glUseProgram(quadProgram_);
  glUniformMatrix4fv(quadMatrix_, 1, GL_FALSE, matrix.m.data());
  glUniform1i(quadTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  size_t bytes = verts.size() * sizeof(QuadVertex);
  if (bytes > quadVboSize_) {
    // At least doubles the buffer, so slowly growing texts do not reallocate each time: 10000
    // bytes needed with 6000 reserved gives 12000.
    quadVboSize_ = std::max(bytes, quadVboSize_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadVboSize_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
  glBindVertexArray(0);
  glUseProgram(litProgram_);
}

// Draws the items in list order with the depth test off, so later ones cover earlier ones.
void GlRenderer::DrawUi() {
  // If the window itself is multisampled, no screen target was ever made; screenFbo_ is then 0,
  // which is the window.
  glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 1 ? screenFbo_ : 0);
  // The window's size fits either target, because a multisampled scene is never scaled.
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // UI coordinates are window pixels with the origin at the bottom left and y growing upwards.
  Matrix4 ortho = Matrix4::Ortho(0, static_cast<float>(width_), 0, static_cast<float>(height_));
  for (const UiDraw& d : frame_.ui) {
    quadVerts_.clear();
    if (d.kind == UiDraw::Kind::Quad) {
      unsigned tex = white_;
      float v0 = d.v0, v1 = d.v1;
      if (d.texture && *d.texture) {
        const TexturePtr& t = *d.texture;
        tex = TextureFor(t)->id;
        // A framebuffer texture has its first row at the bottom.
        if (t->isRenderTarget) {
          v0 = 1.0f - d.v0;
          v1 = 1.0f - d.v1;
        }
      }
      PushQuad(d.transform, d.x, d.y, d.x + d.w, d.y + d.h, d.u0, v0, d.u1, v1, d.color);
      DrawQuads(quadVerts_, tex, ortho);
    } else if (glyphs_ && d.text) {
      glyphQuads_.clear();
      // Small sizes are rounded but kept at 1 pixel or more, so the layout never receives a size
      // of zero.
      int px = std::max(1, static_cast<int>(std::lround(d.pixelSize)));
      int minPx = std::max(1, static_cast<int>(std::lround(d.minPixelSize)));
      // Drawn in the player's language; the text itself stays as the code wrote it.
      TextLayout::Layout(*glyphs_, Translation::Text(d.text->text), px, d.text->bold, d.text->alignment, d.x, d.y,
                         d.w, d.h, glyphQuads_, minPx);
      // Glyphs may have been added to the atlas just now: upload after the layout.
      unsigned tex = TextureFor(glyphs_->atlas())->id;
      for (const GlyphQuad& q : glyphQuads_)
        PushQuad(d.transform, q.x, q.y, q.x + q.w, q.y + q.h, q.u0, q.v0, q.u1, q.v1, d.color);
      DrawQuads(quadVerts_, tex, ortho);
    }
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

// Blocks until the GPU has carried out everything sent so far.
void GlRenderer::Finish() const {
  if (ready_) glFinish();
}

// Reads the finished frame as RGBA with the top row first. It must run after Render and before the
// buffers are swapped, since the back buffer's contents are undefined after that. On false the
// outputs are left untouched.
bool GlRenderer::ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (!ready_ || width_ <= 0 || height_ <= 0) return false;
  width = width_;
  height = height_;
  std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  rgba.resize(raw.size());
  size_t row = static_cast<size_t>(width) * 4;
  // GL delivers the bottom row first, so the rows are turned over: at height 1080, output row 0
  // comes from raw row 1079.
  for (int y = 0; y < height; ++y)
    std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row, rgba.data() + static_cast<size_t>(y) * row);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window is opaque
  return true;
}

}  // namespace kw::engine::gl
