# Fails the build when game/ or content/ includes anything but platform/ headers, their
# own folders and the standard library (a library header, say <SDL2/SDL.h> or
# <sqlite3.h>, is reachable from /usr/include whatever the include roots say).
# Run as: cmake -DSRC=<src dir> -P CheckLayers.cmake
set(allowed_quoted "^(platform|game|content)/")
# Library headers a layer may use on purpose: the level files' JSON parser.
set(allowed_angled_content "^nlohmann/json\\.hpp$")
set(errors "")
foreach(layer game content)
  file(GLOB_RECURSE files ${SRC}/${layer}/*.h ${SRC}/${layer}/*.cpp)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(h ${CMAKE_MATCH_1})
        if(NOT h MATCHES "${allowed_quoted}")
          string(APPEND errors "${f}: \"${h}\"\n")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        set(h ${CMAKE_MATCH_1})
        # The standard library's headers have no extension and no folder.
        if(h MATCHES "[./]")
          if(NOT (layer STREQUAL "content" AND h MATCHES "${allowed_angled_content}"))
            string(APPEND errors "${f}: <${h}>\n")
          endif()
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(errors)
  message(FATAL_ERROR "game/ and content/ may include only platform/ headers, their own folders and the "
                      "standard library; these includes cross the fence:\n${errors}")
endif()
