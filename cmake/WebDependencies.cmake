# Libraries for the WebAssembly build. emscripten's toolchain looks for packages only inside its
# own sysroot, and the header-only libraries the game uses (GLM, nlohmann/json, stb) come from
# Debian's packages: they are offered through a folder that holds just them, because putting the
# whole of /usr/include on the path would put the host's C library in front of emscripten's.
set(TW_WEB_INCLUDE ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${TW_WEB_INCLUDE})
foreach(dir glm nlohmann stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${TW_WEB_INCLUDE}/${dir} SYMBOLIC)
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${TW_WEB_INCLUDE})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${TW_WEB_INCLUDE})
