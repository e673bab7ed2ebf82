#pragma once
// The desktop renderer: forward shading on OpenGL 3.3 core or OpenGL ES 3.0, the same
// shaders on both. Each frame it walks the scene with the shared FrameCollector and
// draws its items in order: the directional light's shadow map, camera passes by depth
// (render-target cameras into their framebuffer textures), opaque meshes, then
// transparent ones back to front, then billboards; last the UI canvases over the view.
// Meshes and textures are uploaded on first use and again when their version changes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineService.h"
#include "engine/render/FrameCollector.h"
#include "engine/render/GlyphSource.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/TextLayout.h"

namespace kw::engine::gl {

class GlRenderer : public EngineService {
 public:
  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Needs a current OpenGL 3.3 core or ES 3.0 context. False with `error` set when a
  // shader fails.
  bool Init(std::string& error);
  // A file for the linked shader programs, before Init: where the driver hands them
  // out, the next start loads them instead of compiling (empty: always compile).
  void SetProgramCache(std::string path) { programCache_ = std::move(path); }
  // True when Init loaded every program from the cache.
  bool programsCached() const { return programsCached_; }
  // What each frame draws: multisampling, internal resolution, the shadow map and its
  // filter. With multisampling the frame is drawn into a multisampled framebuffer of
  // the window's size and resolved into the window at its end (a multisampled window
  // costs a software driver a tenth of a second to open, this nothing); below full
  // scale the scene is drawn into a smaller framebuffer and scaled up into the window,
  // and the UI is drawn over it at the window's own resolution. Takes effect at the
  // next frame; multisampling stays within what the driver offers.
  void SetQuality(const QualityStep& step);
  const QualityStep& quality() const { return quality_; }
  // Shadows of the directional light (on unless turned off, --no-shadows).
  void SetShadows(bool on) { collector_.SetShadows(on); }
  bool shadows() const { return collector_.shadows() && shadowsUsable_ && quality_.shadowMap > 0; }
  bool openGlEs() const { return es_; }
  // Samples per pixel of the frame being drawn (0: none).
  int multisamples() const { return samples_; }
  // The scene's size in pixels at the current scale.
  int sceneWidth() const { return sceneW_; }
  int sceneHeight() const { return sceneH_; }
  // Text glyphs; without one, texts are skipped.
  void SetGlyphSource(GlyphSource* glyphs) { glyphs_ = glyphs; }
  // The drawable size in pixels, before each frame.
  void SetScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

  void Render() override;
  void OnSceneLoaded() override { PurgeUnused(); }

  // The last frame's colour buffer, RGBA rows from the top.
  bool ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) const;

  // Waits for the GPU (benchmarks keep its queue from growing between timed frames).
  void Finish() const;
  int drawCalls() const { return drawCalls_; }
  const RenderFrame& lastFrame() const { return frame_; }

 private:
  struct GpuMesh {
    std::weak_ptr<Mesh> source;
    uint32_t version = 0;
    unsigned vao = 0, vbo = 0, ebo = 0;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;  // offset, count per sub-mesh
  };
  struct GpuTexture {
    std::weak_ptr<Texture> source;
    uint32_t version = 0;
    int width = 0, height = 0;
    unsigned id = 0, fbo = 0, depth = 0;
  };
  struct QuadVertex {
    float x, y, z, u, v, r, g, b, a;
  };

  GpuMesh* MeshFor(const MeshPtr& mesh);
  GpuTexture* TextureFor(const TexturePtr& texture);
  void DrawShadowMap();
  bool EnsureShadowMap(int size);
  void DrawPass(const CameraPass& pass);
  // Instances of one geometry with the same material settings, one draw.
  struct DrawGroup {
    const MeshDraw* draw;  // the first; its mesh, sub-mesh and material settings
    uint32_t first, count;  // instances in instances_
    bool mirrored;
  };
  // Appends `draws` to instances_ and groups_: grouped when `group`, each alone (and
  // in order) otherwise.
  void GroupDraws(const std::vector<MeshDraw>& draws, bool group);
  void DrawInstances(const DrawGroup& g);
  void DrawUi();
  // The framebuffer the scene is drawn into: multisampled at the window's size, or
  // single-sampled at the scaled size; none (the window itself) at full scale without
  // multisampling. False when the driver refuses it.
  bool EnsureScreenTarget();
  void ResolveScreen();
  void DeleteScreenTarget();
  void DrawQuads(const std::vector<QuadVertex>& verts, unsigned texture, const Matrix4& matrix);
  // An upright rectangle of window pixels, drawn through `xf` (a UI item's turns and scales).
  void PushQuad(const UiTransform& xf, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                Color c);
  void PurgeUnused();

  FrameCollector collector_;
  RenderFrame frame_;
  GlyphSource* glyphs_ = nullptr;
  int width_ = 1280, height_ = 720;
  int drawCalls_ = 0;
  bool ready_ = false;
  bool es_ = false;
  bool announced_ = false;
  std::string programCache_;
  bool programsCached_ = false;
  QualityStep quality_ = RenderQuality::kSteps[RenderQuality::kHigh];
  int samples_ = 0;      // this frame's
  int windowSamples_ = 0;  // the window's own framebuffer's
  int maxSamples_ = 0;   // the driver's most for an off-screen framebuffer
  bool offscreenOk_ = true;  // false once the driver refused one
  int sceneW_ = 1280, sceneH_ = 720;
  unsigned screenFbo_ = 0, screenColor_ = 0, screenDepth_ = 0;  // 0: the window
  bool screenInUse_ = false;  // this frame draws into screenFbo_
  int screenW_ = 0, screenH_ = 0, screenSamples_ = 0;
  unsigned screenFormat_ = 0;

  unsigned litProgram_ = 0, quadProgram_ = 0, depthProgram_ = 0;
  unsigned shadowTex_ = 0, shadowFbo_ = 0;
  int shadowSize_ = 0;
  bool shadowsUsable_ = true;  // false once the driver refused the map
  bool shadowDrawn_ = false;   // this frame's map is ready to sample
  bool shadowKept_ = false;    // the map holds the last collected casters
  float shadowStep_ = 0;       // the filter's tap offset in map coordinates
  int receiving_ = -1;         // the receive flag last given to the lit shader
  unsigned quadVao_ = 0, quadVbo_ = 0;
  size_t quadVboSize_ = 0;
  unsigned white_ = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  std::vector<QuadVertex> quadVerts_;
  std::vector<GlyphQuad> glyphQuads_;

  struct LitUniforms {
    int viewProj, tex, hasTex, toLight, lightColor, ambient, camPos, gloss, emission, fogColor, fog, shadowMatrix,
        normalOffset, shadowMap, shadow, shadowEye, shadowFilter;
  } lit_{};
  // Per instance: model matrix, normal matrix (columns), colour.
  static constexpr int kInstanceFloats = 16 + 9 + 4;
  unsigned instanceVbo_ = 0;
  std::vector<float> instances_;
  std::vector<DrawGroup> groups_;
  std::vector<uint32_t> drawOrder_;
  // Material settings last given to the lit shader in this pass.
  float gloss_ = -1, emission_ = -1;
  unsigned boundTexture_ = 0;
  int quadMatrix_ = -1, quadTex_ = -1, depthMatrix_ = -1, depthModels_ = -1;
  std::array<float, 16 * ShadowPass::kMaxInstances> instanceModels_{};
};

}  // namespace kw::engine::gl
