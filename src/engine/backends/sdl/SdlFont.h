#pragma once
// Text glyphs through SDL_ttf: DejaVu Sans (regular and bold) rasterised on demand at
// each pixel size into one RGBA atlas (white glyphs, coverage in alpha), so a string
// tints to any colour and every text draws from one texture.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GlyphSource.h"

struct _TTF_Font;

namespace kw::engine::sdl {

class SdlFont : public GlyphSource {
 public:
  static constexpr int kAtlasSize = 2048;
  SdlFont();
  ~SdlFont() override;
  SdlFont(const SdlFont&) = delete;
  SdlFont& operator=(const SdlFont&) = delete;

  // Finds the regular and bold faces. On failure `error` names every path tried.
  bool Open(std::string& error);
  // Where the faces are looked for: $KERBWISE_FONT_DIR first, then the system folders.
  static std::vector<std::string> CandidatePaths(const std::string& fileName);

  const GlyphInfo* Glyph(char32_t codepoint, int pixelSize, bool bold) override;
  FontMetrics Metrics(int pixelSize, bool bold) override;
  const TexturePtr& atlas() const override { return atlas_; }
  int generation() const override { return generation_; }

 private:
  _TTF_Font* FontAt(int pixelSize, bool bold);
  void ClearAtlas();

  std::string paths_[2];  // regular, bold
  std::map<int, _TTF_Font*> fonts_;  // key: pixel size * 2 + bold
  std::unordered_map<uint64_t, GlyphInfo> glyphs_;
  TexturePtr atlas_;
  int penX_ = 0, penY_ = 0, rowH_ = 0;
  int generation_ = 0;
  bool ttfInit_ = false;
};

}  // namespace kw::engine::sdl
