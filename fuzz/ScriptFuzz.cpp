// Fuzz target: the driver's script reader, which checks every line before the first frame. Any
// text must give a script or one "FILE:LINE: message".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/driver/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto script = tanglewire::driver::ParseScript("fuzz.tws", text);
    if (!script && script.error().rfind("fuzz.tws:", 0) != 0) std::abort();
    return 0;
}
