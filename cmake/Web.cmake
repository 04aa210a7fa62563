# Compiler options of the WebAssembly build.
# - C++ exceptions: emscripten compiles them away unless asked (a throw would abort and nothing
#   would be caught), and the game's configuration errors and loaders rely on them.
# - SIMD: the solvers' Float4 lanes are written with SSE intrinsics; emscripten maps SSE2 onto
#   WebAssembly's 128-bit SIMD, which every browser with WebGL 2 has.
# - The standard library's coroutines are still the experimental ones here; the compiler accepts
#   them for C++20 coroutines but warns on every file.
target_compile_options(tw_options INTERFACE -fexceptions -msimd128 -msse2
  -Wno-deprecated-experimental-coroutine)
target_link_options(tw_options INTERFACE -fexceptions)
# Debian's emscripten runs its JavaScript tools under the system's node, which finds their
# modules (acorn and the like) only through NODE_PATH.
if(EXISTS /usr/share/nodejs)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
