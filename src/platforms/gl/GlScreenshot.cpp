/*
 * Reads the renderer's last frame back as RGBA bytes and encodes them as a PNG, stopping with a
 * message at the first step that fails.
 */
#include "platforms/gl/GlScreenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <vector>

#include "platforms/gl/GlRenderer.h"

namespace kw::engine::gl {

bool SaveScreenshot(const GlRenderer& renderer, const std::string& path, std::string& error) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!renderer.ReadScreen(rgba, w, h)) {
    error = "no frame has been drawn to take a screenshot of";
    return false;
  }
  // The last argument is the row stride in bytes: four per pixel with no padding, so 1920 pixels
  // give 7680.
  if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
    error = "the screenshot could not be written to " + path;
    return false;
  }
  return true;
}

}  // namespace kw::engine::gl
