// The stb libraries the renderer's text uses, compiled into the web build (the desktop links
// Debian's libstb, which has no WebAssembly build).
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_rect_pack.h>
#include <stb_truetype.h>
