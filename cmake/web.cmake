# The web build's compiler and linker settings, for Emscripten's em++
# (run cmake under emcmake).
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "TABS_WEB builds with Emscripten: configure with "
                      "'emcmake cmake -S . -B build-web -DTABS_WEB=ON'")
endif()

# The engine throws and catches C++ exceptions; Emscripten leaves them out
# unless every object and the link ask for them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# em++ runs its JavaScript tools with the machine's node, and they require
# acorn from the node modules that Debian installs beside its emscripten.
# A node from elsewhere does not look there, so the link is handed the path.
if(EXISTS /usr/share/nodejs/acorn)
  set(tabs_node_path /usr/share/nodejs)
  if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
    string(APPEND tabs_node_path ":$ENV{NODE_PATH}")
  endif()
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${tabs_node_path})
endif()
