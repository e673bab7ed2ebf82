#pragma once
// Text through SDL_ttf: DejaVu Sans (regular and bold) shaped by HarfBuzz (SDL_ttf is
// built with it) a word at a time and rasterised on demand at each pixel size into one
// RGBA atlas (white, coverage in alpha), so a string tints to any colour and every text
// draws from one texture. The atlas starts a few rows high and grows as words arrive: a
// full-size one is 16 MB to clear and upload before the first text can show.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GlyphSource.h"

struct _TTF_Font;
struct SDL_Surface;

namespace kw::engine::sdl {

class SdlFont : public GlyphSource {
 public:
  static constexpr int kAtlasSize = 2048;       // width, and the most rows it grows to
  static constexpr int kAtlasFirstRows = 256;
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
  const GlyphInfo* Word(std::string_view utf8, int pixelSize, bool bold) override;
  float WordWidth(std::string_view utf8, int pixelSize, bool bold) override;
  const TexturePtr& atlas() const override { return atlas_; }
  int generation() const override { return generation_; }

 private:
  _TTF_Font* FontAt(int pixelSize, bool bold);
  void ClearAtlas();
  // Doubles the atlas's rows until `rows` fit (at most kAtlasSize); the cells stay put.
  bool GrowAtlas(int rows);
  // Copies a rendered surface into the atlas; false when it cannot hold it.
  bool Place(SDL_Surface* s, GlyphInfo& gi);

  struct WordEntry {
    std::string text;
    GlyphInfo info;
    bool drawn = false;
  };
  static uint64_t WordKey(std::string_view utf8, int pixelSize, bool bold);
  std::unordered_map<uint64_t, WordEntry> words_;
  std::unordered_map<uint64_t, std::pair<std::string, float>> widths_;

  // A face's file, held for as long as its fonts are open: FreeType reads a file in
  // pieces of a few bytes, each a seek and a read, every time a size is opened.
  struct FaceFile {
    const unsigned char* data = nullptr;
    size_t size = 0;
    bool mapped = false;
    std::vector<unsigned char> copy;  // where the file cannot be mapped
    bool Load(const std::string& path);
    void Release();
  };

  std::string paths_[2];  // regular, bold
  FaceFile files_[2];
  std::map<int, _TTF_Font*> fonts_;  // key: pixel size * 2 + bold
  std::unordered_map<uint64_t, GlyphInfo> glyphs_;
  TexturePtr atlas_;
  int penX_ = 0, penY_ = 0, rowH_ = 0;
  int generation_ = 0;
  bool ttfInit_ = false;
};

}  // namespace kw::engine::sdl
