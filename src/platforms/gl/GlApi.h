#pragma once
// The GL entry points. On the desktop libepoxy loads them for a desktop or an ES
// context alike; in the browser WebGL2 is always OpenGL ES 3.0 and emscripten's GL
// library provides them directly.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#ifndef GL_BACK_LEFT
#define GL_BACK_LEFT 0x0402  // desktop only; asked for on desktop contexts alone
#endif
#else
#include <epoxy/gl.h>
#endif

namespace kw::engine::gl {

// Whether the current context is desktop OpenGL (else OpenGL ES), and its version x 10.
#ifdef __EMSCRIPTEN__
inline bool IsDesktopGl() { return false; }
inline int GlVersion() { return 30; }
#else
inline bool IsDesktopGl() { return epoxy_is_desktop_gl(); }
inline int GlVersion() { return epoxy_gl_version(); }
#endif

}  // namespace kw::engine::gl
