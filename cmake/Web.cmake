# The browser build, configured through emcmake (make web). The libraries come from the
# prefix scripts/web-setup built from Debian's sources; they stand in for what
# find_package and pkg-config find on the desktop, under the same target names.
set(KW_NATIVE_BUILD "${PROJECT_SOURCE_DIR}/build" CACHE PATH "The desktop build whose --gles pictures the page test compares with")
set(KW_WEB_PREFIX "$ENV{HOME}/.cache/kerbwise-web/prefix" CACHE PATH "The WebAssembly libraries (scripts/web-setup)")
if(NOT EXISTS ${KW_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "No WebAssembly libraries in ${KW_WEB_PREFIX}: run scripts/web-setup (make web does).")
endif()

# Threads (the ads worker, the analytics writer, the music synthesis) are web workers on
# shared memory; the layout parser and the runtime catch exceptions.
add_compile_options(-pthread -fexceptions)
# The prefix is this build's /usr: header-only libraries are found there as on the desktop.
include_directories(SYSTEM ${KW_WEB_PREFIX}/include)
add_link_options(-pthread -fexceptions)

function(kw_web_library name)
  cmake_parse_arguments(A "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  list(TRANSFORM A_LIBS PREPEND ${KW_WEB_PREFIX}/lib/lib)
  list(TRANSFORM A_LIBS APPEND .a)
  # Paths, not -l names: emcc reads -lSDL2 and the like as requests for its own ports.
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${A_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${A_LIBS}")
endfunction()

set(P ${KW_WEB_PREFIX}/include)
kw_web_library(PkgConfig::BULLET INCLUDES ${P}/bullet LIBS BulletDynamics BulletCollision LinearMath)
kw_web_library(PkgConfig::SDL2 INCLUDES ${P}/SDL2 ${P} LIBS SDL2_ttf harfbuzz freetype SDL2)
kw_web_library(PkgConfig::KW_TEST_SDL2 INCLUDES ${P}/SDL2 ${P})
kw_web_library(PkgConfig::EPOXY)  # the GL entry points come from emscripten (GlApi.h)
kw_web_library(SQLite::SQLite3 INCLUDES ${P} LIBS sqlite3)
kw_web_library(nlohmann_json::nlohmann_json INCLUDES ${P})
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
unset(P)

# GoogleTest from Debian's source package (googletest ships it under /usr/src).
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)  # GTest:: targets
endif()

# The browser page, the node runner and their link settings are set in src/web/.

# A program that runs under node on the machine's own files (the unit tests, the
# headless runner that replays proof drives, the icon painter).
find_program(KW_NODE_PROGRAM node REQUIRED)
set(KW_NODE ${KW_NODE_PROGRAM} --no-experimental-fetch)
function(kw_node_program target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node,worker -sEXIT_RUNTIME=1
                      -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB -sPTHREAD_POOL_SIZE=8
                      # the socket library asks for these; the renderer links against WebGL2
                      -sEXPORTED_FUNCTIONS=_main,_htons,_ntohs -sMAX_WEBGL_VERSION=2)
endfunction()
