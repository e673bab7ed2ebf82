#pragma once
// Contact sheets: many screenshots on one picture, each scaled to a thumbnail in a grid
// and captioned with its name, so a person sees the whole game at one size at once.
#include <cstdint>
#include <string>
#include <vector>

namespace kw::tools {

struct SheetImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom
};

struct SheetEntry {
  std::string caption;
  SheetImage image;
};

// Lays the entries out `columns` to a row, each scaled to `thumbWidth` pixels wide
// (keeping its aspect) above its caption.
SheetImage ComposeSheet(const std::vector<SheetEntry>& entries, int columns, int thumbWidth);

// PNG files. False with `error` naming the file when it cannot be read or written.
bool LoadPng(const std::string& path, SheetImage& out, std::string& error);
bool SavePng(const std::string& path, const SheetImage& image, std::string& error);

}  // namespace kw::tools
