# Fails the build when a fenced layer includes, by name, anything but its allowed
# folders, the public headers (api/) and the standard library. Library headers (say
# <SDL2/SDL.h> or <sqlite3.h>) are reachable from /usr/include whatever the include roots
# say, so their names are checked here; paths that walk round the include roots are
# caught on the files really read (FenceCompile.sh).
# Run as: cmake -DSRC=<src dir> -P CheckLayers.cmake
# Per layer: the quoted includes allowed, and the library headers it may use on purpose.
set(quoted_game "^(api|game|content)/")
set(quoted_content "^(api|game|content)/")
set(quoted_carkit "^(api|carkit)/|^engine/physics/BulletBridge\\.h$")
set(quoted_sdk "^(api|sdk)/")
set(angled_game "^$")
set(angled_content "^nlohmann/json\\.hpp$")                 # the level files' parser
set(angled_carkit "^btBulletDynamicsCommon\\.h$")           # the kit's own backend
set(angled_sdk "^(nlohmann/json\\.hpp|fcntl\\.h|unistd\\.h)$")  # event lines, synced files
set(errors "")
foreach(layer game content carkit sdk)
  file(GLOB_RECURSE files ${SRC}/${layer}/*.h ${SRC}/${layer}/*.cpp)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(h ${CMAKE_MATCH_1})
        if(NOT h MATCHES "${quoted_${layer}}" OR h MATCHES "\\.\\./")
          string(APPEND errors "${f}: \"${h}\"\n")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        set(h ${CMAKE_MATCH_1})
        # The standard library's headers have no extension and no folder.
        if(h MATCHES "[./]" AND NOT h MATCHES "${angled_${layer}}")
          string(APPEND errors "${f}: <${h}>\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(errors)
  message(FATAL_ERROR "game/, content/, carkit/ and sdk/ may include only the public headers (api/), "
                      "their own folders, the standard library and their own backend; these includes cross "
                      "the fence:\n${errors}")
endif()
