#pragma once
// RGBA8 images made by code (the icon atlas, glyphs) or rendered into (render targets).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace kw::engine {

class Texture {
 public:
  Texture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
  int width, height;
  std::vector<uint8_t> pixels;  // RGBA, row 0 at the top
  bool isRenderTarget = false;   // a camera draws into it; pixels stay empty on the CPU
  uint32_t version = 0;          // bump after editing pixels

  // Bumps the version for an edit of rows [top, bottom), so that an uploader holding an
  // earlier copy can send the rows edited since instead of the whole image (a glyph
  // atlas gains a word at a time).
  void MarkRowsEdited(int top, int bottom) {
    if (version != editedUpTo_) {  // bumped by hand since: no telling which rows changed
      editedTop_ = 0;
      editedBottom_ = height;
    } else if (editedTop_ >= editedBottom_) {
      editedTop_ = top;
      editedBottom_ = bottom;
    } else {
      editedTop_ = std::min(editedTop_, top);
      editedBottom_ = std::max(editedBottom_, bottom);
    }
    editedUpTo_ = ++version;
  }
  // For an uploader that holds the texture at version `held` and is about to bring it
  // up to date: true, with rows [top, bottom), when sending those rows is enough; false
  // when it must send every row. Either way the rows are counted afresh from here.
  bool TakeEditedRows(uint32_t held, int& top, int& bottom) {
    const bool rowsEnough = held == editedSince_ && version == editedUpTo_;
    top = editedTop_;
    bottom = editedBottom_;
    editedSince_ = editedUpTo_ = version;
    editedTop_ = editedBottom_ = 0;
    return rowsEnough;
  }

 private:
  uint32_t editedSince_ = 0, editedUpTo_ = 0;
  int editedTop_ = 0, editedBottom_ = 0;
};
using TexturePtr = std::shared_ptr<Texture>;

// A rectangle of a texture, in texels (the atlas icons).
struct Sprite {
  std::string name;
  TexturePtr texture;
  int x = 0, y = 0, w = 0, h = 0;
};
using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace kw::engine
