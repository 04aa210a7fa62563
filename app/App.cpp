#include "app/App.h"

#include <cstdio>

namespace tanglewire {
int RunApp(int, char**) {
    std::puts("tanglewire");
    return 0;
}
}  // namespace tanglewire
