/*
 * Turns text into cells of one atlas texture, loading the font library when the first font is
 * opened. Open must succeed first: it starts the library, finds the two face files, holds their
 * bytes and opens a trial size of each. After that a request for a glyph or word looks in its
 * cache, and on a miss gets a font from FontAt, renders a surface and lets Place copy the alpha
 * into the atlas at the pen. When the atlas can grow no further it is wiped together with both
 * cell caches and the generation goes up, so cell pointers handed out earlier are dead from then
 * on.
 */
#include "platforms/sdl/SdlFont.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"

namespace kw::engine::sdl {

namespace {

// SDL_ttf, and FreeType, HarfBuzz and GLib behind it, is loaded when the first font is
// opened: a headless run draws no text and never loads them (a tenth of the libraries
// a start would map). The browser build links it.
#define KW_TTF_FUNCTIONS(X)                                                                                     \
  X(Init) X(Quit) X(OpenFontRW) X(CloseFont) X(SetFontHinting) X(SetFontDirection) X(SetFontScriptName)          \
  X(FontAscent) X(FontDescent) X(FontLineSkip) X(GlyphIsProvided32) X(GlyphMetrics32) X(RenderGlyph32_Blended) \
  X(SizeUTF8) X(RenderUTF8_Blended)

// One function pointer for each name in the list above, typed from the SDL_ttf header by decltype,
// which needs the declaration but no linked symbol. A function used through Ttf() has to be in
// that list.
struct TtfLibrary {
#define KW_TTF_MEMBER(name) decltype(&TTF_##name) name = nullptr;
  KW_TTF_FUNCTIONS(KW_TTF_MEMBER)
#undef KW_TTF_MEMBER
  std::string error;  // empty: every function is there
};

// The table is filled once, on the first call. When the library cannot be loaded every pointer
// stays null and `error` says why, so Open checks `error` before it calls through the table.
const TtfLibrary& Ttf() {
  static const TtfLibrary library = [] {
    TtfLibrary t;
#ifdef __EMSCRIPTEN__
#define KW_TTF_LINKED(name) t.name = &TTF_##name;
    KW_TTF_FUNCTIONS(KW_TTF_LINKED)
#undef KW_TTF_LINKED
#else
    constexpr const char* kFile = "libSDL2_ttf-2.0.so.0";
    void* so = SDL_LoadObject(kFile);
    if (!so) {
      t.error = Format("{0} could not be loaded ({1}); install libsdl2-ttf-2.0-0", kFile, SDL_GetError());
      return t;
    }
// The first missing function is the one reported; the loop of names still runs to its end.
#define KW_TTF_LOAD(name)                                                                        \
  t.name = reinterpret_cast<decltype(&TTF_##name)>(SDL_LoadFunction(so, "TTF_" #name));       \
  if (!t.name && t.error.empty()) t.error = Format("{0} has no TTF_{1}, too old", kFile, #name);
    KW_TTF_FUNCTIONS(KW_TTF_LOAD)
#undef KW_TTF_LOAD
    // Kept loaded for the rest of the process.
#endif
    return t;
  }();
  return library;
}

}  // namespace

SdlFont::SdlFont() : atlas_(std::make_shared<Texture>(kAtlasSize, kAtlasFirstRows)) {}

// Order matters: the fonts read from the bytes held in files_, so they close before those are
// released, and the library quits last. If Open never started the library, neither fonts_ nor
// ttfInit_ leads to Ttf(), and nothing is loaded just to be shut down.
SdlFont::~SdlFont() {
  for (auto& [k, f] : fonts_) Ttf().CloseFont(f);
  fonts_.clear();
  for (FaceFile& f : files_) f.Release();
  if (ttfInit_) Ttf().Quit();
}

// Maps the file if it can, else reads it into `copy`; either way `data` and `size` describe the
// bytes. False means it could not be opened or came out empty, and errno may tell Open which.
bool SdlFont::FaceFile::Load(const std::string& path) {
  Release();
#ifndef __EMSCRIPTEN__
  // Mapped: only the pages the fonts read are touched, from the page cache.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // An empty file cannot be mapped, and anything but a regular file has no dependable size, so
  // both drop through to the plain read.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      data = static_cast<const unsigned char*>(p);
      size = static_cast<size_t>(st.st_size);
      mapped = true;
    }
  }
  ::close(fd);
  // The mapping outlives the descriptor, which is why that could be closed already.
  if (mapped) return true;
#endif
  std::ifstream in(path, std::ios::binary);
  copy.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  data = copy.data();
  size = copy.size();
  return size > 0;
}

// Must run before `data` is replaced, since munmap needs the old address and size. Calling it
// again does nothing more, as `mapped` is cleared.
void SdlFont::FaceFile::Release() {
#ifndef __EMSCRIPTEN__
  if (mapped) munmap(const_cast<unsigned char*>(data), size);
#endif
  mapped = false;
  copy.clear();
  data = nullptr;
  size = 0;
}

std::vector<std::string> SdlFont::CandidatePaths(const std::string& fileName) {
  std::vector<std::string> out;
  if (const char* dir = std::getenv("KERBWISE_FONT_DIR"); dir && *dir) out.push_back(std::string(dir) + "/" + fileName);
  out.push_back("/usr/share/fonts/truetype/dejavu/" + fileName);
  out.push_back("/usr/share/fonts/dejavu/" + fileName);
  out.push_back("/usr/share/fonts/TTF/" + fileName);
  return out;
}

// Returns false with a message for the player at the first step that does not work. The library
// start is remembered in ttfInit_, so a second call does not repeat it.
bool SdlFont::Open(std::string& error) {
  if (!ttfInit_) {
    if (!Ttf().error.empty()) {
      error = Format("the font library could not start: {0}", Ttf().error);
      return false;
    }
    if (Ttf().Init() != 0) {
      error = Format("the font library could not start: {0}", TTF_GetError());
      return false;
    }
    ttfInit_ = true;
  }
  const char* files[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
  for (int i = 0; i < 2; ++i) {
    std::string tried;
    for (auto& p : CandidatePaths(files[i])) {
      // With an error code the check reports a missing or unreadable folder as false instead of
      // throwing.
      std::error_code ec;
      if (std::filesystem::is_regular_file(p, ec)) {
        paths_[i] = p;
        break;
      }
      tried += (tried.empty() ? "" : ", ") + p;
    }
    if (paths_[i].empty()) {
      error = Format("the font {0} was not found (tried {1}); install fonts-dejavu-core.", files[i], tried);
      return false;
    }
    // Cleared so that an older error is not blamed: if it is still 0 after a failed load, the file
    // was merely empty.
    errno = 0;
    if (!files_[i].Load(paths_[i])) {
      error = Format("the font file {0} could not be read ({1}).", paths_[i], errno ? std::strerror(errno) : "it is empty");
      return false;
    }
  }
  // Open one size now so a broken file shows at start, not at the first text.
  if (!FontAt(32, false) || !FontAt(32, true)) {
    error = Format("the font files {0} and {1} could not be read: {2}", paths_[0], paths_[1], TTF_GetError());
    return false;
  }
  return true;
}

// One open font per size and weight, kept until the destructor. Size 32 bold has key 32 * 2 + 1 =
// 65, regular 64. A failure is logged and not cached, so the next request tries again.
TTF_Font* SdlFont::FontAt(int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, 4, 512);
  int key = pixelSize * 2 + (bold ? 1 : 0);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const FaceFile& file = files_[bold ? 1 : 0];
  // The stream borrows the bytes in files_ and does not copy them. The 1 in the next call hands
  // the stream itself to SDL_ttf, which closes it with the font.
  SDL_RWops* rw = file.data ? SDL_RWFromConstMem(file.data, static_cast<int>(file.size)) : nullptr;
  TTF_Font* f = rw ? Ttf().OpenFontRW(rw, 1, pixelSize) : nullptr;
  if (!f) {
    Log::Error("Font {0} could not be opened at {1} px: {2}", paths_[bold ? 1 : 0], pixelSize, TTF_GetError());
    return nullptr;
  }
  Ttf().SetFontHinting(f, TTF_HINTING_LIGHT);
  // The shipped languages all write left to right in Latin script.
  Ttf().SetFontDirection(f, TTF_DIRECTION_LTR);
  Ttf().SetFontScriptName(f, "Latn");
  fonts_[key] = f;
  return f;
}

FontMetrics SdlFont::Metrics(int pixelSize, bool bold) {
  TTF_Font* f = FontAt(pixelSize, bold);
  // Without a font the line is as high as the pixel size, with no descent, so layout still gets
  // usable numbers.
  if (!f) return {static_cast<float>(pixelSize), 0, static_cast<float>(pixelSize)};
  return {static_cast<float>(Ttf().FontAscent(f)), static_cast<float>(Ttf().FontDescent(f)),
          static_cast<float>(Ttf().FontLineSkip(f))};
}

// Empties the texture and both tables that point into it. widths_ stays, because a measured width
// does not depend on where a word was drawn. The height also stays as far as it has grown.
void SdlFont::ClearAtlas() {
  std::fill(atlas_->pixels.begin(), atlas_->pixels.end(), uint8_t{0});
  glyphs_.clear();
  words_.clear();
  penX_ = penY_ = rowH_ = 0;
  ++generation_;
  ++atlas_->version;
}

// For 300 rows a 256 row atlas becomes 512. The width is fixed, so added rows go at the end of the
// buffer and no existing pixel changes its offset.
bool SdlFont::GrowAtlas(int rows) {
  if (rows > kAtlasSize) return false;
  int height = atlas_->height;
  while (height < rows) height *= 2;
  height = std::min(height, kAtlasSize);
  atlas_->pixels.resize(static_cast<size_t>(kAtlasSize) * height * 4, 0);
  atlas_->height = height;
  ++atlas_->version;
  return true;
}

const GlyphInfo* SdlFont::Glyph(char32_t cp, int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, 4, 512);
  // The size needs at most 10 bits (512), so bits 1 to 10 hold it, bit 0 the weight and bits 12 up
  // the character. 'A' (65) at 32 px bold gives 65 * 4096 + 64 + 1 = 266305.
  uint64_t key = (static_cast<uint64_t>(cp) << 12) | (static_cast<uint64_t>(pixelSize) << 1) | (bold ? 1u : 0u);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  TTF_Font* f = FontAt(pixelSize, bold);
  if (!f) return nullptr;
  if (!Ttf().GlyphIsProvided32(f, static_cast<Uint32>(cp))) {
    // Ends the recursion below when the face lacks even the question mark.
    if (cp == U'?') return nullptr;
    return Glyph(U'?', pixelSize, bold);  // a missing character shows as '?'
  }
  int minx, maxx, miny, maxy, advance;
  if (Ttf().GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) != 0) return nullptr;
  GlyphInfo gi;
  gi.advance = static_cast<float>(advance);
  // A space has nothing to draw: it keeps its advance and takes no room in the atlas.
  if (cp != U' ') {
    SDL_Surface* raw = Ttf().RenderGlyph32_Blended(f, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (s) {
      Place(s, gi);
      SDL_FreeSurface(s);
    }
  }
  // Stored after Place, which may have emptied glyphs_ to make room; an entry added earlier would
  // be lost.
  return &glyphs_.emplace(key, gi).first->second;
}

// Different texts can share a key, so the tables also store the text and callers compare it before
// they trust a hit.
uint64_t SdlFont::WordKey(std::string_view utf8, int pixelSize, bool bold) {
  return std::hash<std::string_view>()(utf8) * 1315423911u ^ (static_cast<uint64_t>(pixelSize) << 1) ^ (bold ? 1u : 0u);
}

// Measures without drawing, so layout can ask for widths without filling the atlas. A text that
// cannot be measured counts as 0 wide.
float SdlFont::WordWidth(std::string_view utf8, int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, 4, 512);
  uint64_t key = WordKey(utf8, pixelSize, bold);
  if (auto it = widths_.find(key); it != widths_.end() && it->second.first == utf8) return it->second.second;
  TTF_Font* f = FontAt(pixelSize, bold);
  int w = 0, h = 0;
  std::string word(utf8);
  if (!f || Ttf().SizeUTF8(f, word.c_str(), &w, &h) != 0) w = 0;
  // Texts that change every frame (a speed, a clock) would grow the table without end.
  if (widths_.size() > 16384) widths_.clear();
  widths_[key] = {std::move(word), static_cast<float>(w)};
  return static_cast<float>(w);
}

// Fills the atlas in rows from left to right with one free pixel after each cell and row, which
// keeps neighbours from touching. The surface must be in RGBA32, four bytes a pixel with alpha
// last.
bool SdlFont::Place(SDL_Surface* s, GlyphInfo& gi) {
  int w = s->w, h = s->h;
  if (w + 1 >= kAtlasSize || h + 1 >= kAtlasSize) return false;
  // With the pen at 2000, a cell 60 wide would need 2061 columns, so it starts a new row below the
  // tallest cell of this one.
  if (penX_ + w + 1 > kAtlasSize) {
    penX_ = 0;
    penY_ += rowH_ + 1;
    rowH_ = 0;
  }
  // Full: start over; the glyphs and words in use come back as they are asked for again.
  if (penY_ + h + 1 > atlas_->height && !GrowAtlas(penY_ + h + 1)) ClearAtlas();
  SDL_LockSurface(s);
  for (int y = 0; y < h; ++y) {
    // Source rows are stepped by the surface's pitch, which may be wider than w * 4; atlas rows
    // are exactly kAtlasSize * 4 bytes.
    const uint8_t* src = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    uint8_t* dst = atlas_->pixels.data() + (static_cast<size_t>(penY_ + y) * kAtlasSize + penX_) * 4;
    for (int x = 0; x < w; ++x) {
      dst[x * 4 + 0] = 255;
      dst[x * 4 + 1] = 255;
      dst[x * 4 + 2] = 255;
      dst[x * 4 + 3] = src[x * 4 + 3];
    }
  }
  SDL_UnlockSurface(s);
  gi.x = penX_;
  gi.y = penY_;
  gi.w = w;
  gi.h = h;
  penX_ += w + 1;
  rowH_ = std::max(rowH_, h);
  atlas_->MarkRowsEdited(penY_, penY_ + h);
  return true;
}

// Returns null for an empty word, or when it cannot be rendered or is too large for the atlas. The
// pointer leads into words_, and holds until the atlas is cleared or another text with the same
// key replaces the entry.
const GlyphInfo* SdlFont::Word(std::string_view utf8, int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, 4, 512);
  uint64_t key = WordKey(utf8, pixelSize, bold);
  if (auto it = words_.find(key); it != words_.end() && it->second.text == utf8) return &it->second.info;
  TTF_Font* f = FontAt(pixelSize, bold);
  if (!f || utf8.empty()) return nullptr;
  std::string word(utf8);
  // The whole word through SDL_ttf's HarfBuzz shaping: pairs kerned, marks combined.
  SDL_Surface* raw = Ttf().RenderUTF8_Blended(f, word.c_str(), SDL_Color{255, 255, 255, 255});
  SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (raw) SDL_FreeSurface(raw);
  if (!s) return nullptr;
  WordEntry e;
  e.text = std::move(word);
  // Measured from `utf8`, as `word` has just been moved away.
  e.info.advance = WordWidth(utf8, pixelSize, bold);
  e.drawn = Place(s, e.info);
  SDL_FreeSurface(s);
  if (!e.drawn) return nullptr;
  return &(words_[key] = std::move(e)).info;
}

}  // namespace kw::engine::sdl
