#pragma once
// Writes the window's last frame as a PNG (stb_image_write).
#include <string>

namespace kw::engine::gl {

class GlRenderer;

// False with `error` naming the file when it cannot be written.
bool SaveScreenshot(const GlRenderer& renderer, const std::string& path, std::string& error);

}  // namespace kw::engine::gl
