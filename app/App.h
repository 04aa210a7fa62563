// The command line of the tanglewire executable and the run it starts.
#pragma once

namespace tanglewire {
int RunApp(int argc, char** argv);
}
