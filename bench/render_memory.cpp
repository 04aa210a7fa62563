// Memory of a rendering process, as `tanglewire --render` is one: the game booted into Level021,
// an OpenGL context, the renderer, one frame and its screenshot. Each size runs in a process of
// its own (forked before any of it), so no run inherits another's driver state, heap or peak.
//
// The counters, in MB, as the kernel counts them for that process:
//   peak_mb           the highest resident set of the whole run (what `time -f %M` says)
//   game_mb           resident once the game is booted, before any context
//   context_mb        added by creating the context: the driver's floor, none of it ours
//   render_mb         the rest of the peak: the renderer, its targets, the frame, the PNG
//   file_mb           of the resident set at the end, pages of mapped files (libraries' code,
//                     mostly the software driver's compiler), shared with any other process
//                     that maps them
//   private_dirty_mb  written pages only this process holds: heap, textures, the driver's state
//   pss_mb            the resident set with shared pages split between the processes sharing it
//   private_peak_mb   the highest anonymous memory of the run (heap, textures, the driver's
//                     state, library pages the loader or the driver wrote to), sampled every
//                     millisecond and at each step: what the process costs the system beyond
//                     code it shares, and the figure the renderer's own choices move
//   driver_code_mb    of the resident set at the end, the clean pages of the GL driver's files
//                     (Mesa's llvmpipe and the LLVM it compiles shaders with): code read from
//                     disk, shared, dropped and read again under memory pressure
// peak_mb is about private_peak_mb plus the file pages (file_mb), driver code most of them.
// Memory does not depend on the machine's load: one run of each is enough.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench/Level021Game.h"
#include "platform/sdl/GlWindow.h"
#include "platform/sdl/Offscreen.h"

namespace {

struct Figures {
    double peak = 0, game = 0, context = 0, file = 0, privateDirty = 0, pss = 0;
    double privatePeak = 0, driverCode = 0;
    char error[200] = {};
};

// A "Name: N kB" line of a /proc file, in MB; 0 when absent.
double ProcField(const char* file, const char* name) {
    std::ifstream in(file);
    std::string line;
    const std::size_t n = std::strlen(name);
    while (std::getline(in, line)) {
        if (line.compare(0, n, name) == 0 && line.size() > n && line[n] == ':') {
            return std::stod(line.substr(n + 1)) / 1024.0;
        }
    }
    return 0.0;
}

double Resident() {
    return ProcField("/proc/self/status", "VmRSS");
}

// The highest anonymous memory while it lives, sampled on a thread of its own every millisecond
// (the kernel keeps a high-water mark of the resident set only) and whenever asked.
class PrivatePeak {
public:
    PrivatePeak()
        : thread_([this](std::stop_token stop) {
              while (!stop.stop_requested()) {
                  Sample();
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    double Sample() {
        const double now = ProcField("/proc/self/status", "RssAnon");
        double seen = peak_.load();
        while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
        }
        return std::max(seen, now);
    }

private:
    std::atomic<double> peak_{0.0};
    std::jthread thread_;
};

// Resident pages of the GL driver's files that are not private copies: Mesa's and LLVM's code.
double DriverCode() {
    std::ifstream in("/proc/self/smaps");
    std::string line;
    bool driver = false;
    double rss = 0, anonymous = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find('-') < line.find(' ')) {
            driver = line.find("libLLVM") != std::string::npos ||
                     line.find("/dri/") != std::string::npos ||
                     line.find("libgallium") != std::string::npos ||
                     line.find("libglapi") != std::string::npos;
            continue;
        }
        if (!driver) continue;
        if (line.rfind("Rss:", 0) == 0) rss += std::stod(line.substr(4));
        if (line.rfind("Anonymous:", 0) == 0) anonymous += std::stod(line.substr(10));
    }
    return (rss - anonymous) / 1024.0;
}

// The whole run: the game, the view (context, renderer, target), one frame and its PNG.
Figures Measure(int width, int height) {
    Figures f;
    auto fail = [&f](const std::string& why) {
        std::snprintf(f.error, sizeof f.error, "%s", why.c_str());
        return f;
    };
    renderbench::Level021 level;
    std::string error;
    if (!level.Start(error, width, height, "tw_bench_render_memory")) return fail(error);
    f.game = Resident();
    PrivatePeak privatePeak;
    platform::OffscreenOptions o;
    o.width = width;
    o.height = height;
    auto opened = platform::OffscreenView::Create(o);
    if (!opened) return fail(opened.error());
    const std::unique_ptr<platform::OffscreenView> view = opened.take();
    const std::string png = (level.dir / "frame.png").string();
    privatePeak.Sample();
    view->Draw(level.game->Runtime());
    view->Finish();
    privatePeak.Sample();
    if (!view->SavePng(png)) return fail("cannot write " + png);
    f.privatePeak = privatePeak.Sample();
    f.driverCode = DriverCode();
    f.peak = ProcField("/proc/self/status", "VmHWM");
    f.file = ProcField("/proc/self/smaps_rollup", "Rss") -
             ProcField("/proc/self/smaps_rollup", "Anonymous");
    f.privateDirty = ProcField("/proc/self/smaps_rollup", "Private_Dirty");
    f.pss = ProcField("/proc/self/smaps_rollup", "Pss");
    return f;
}

// The same game and a context of the same kind, nothing drawn: the driver's share.
Figures MeasureContext(int width, int height) {
    Figures f;
    renderbench::Level021 level;
    std::string error;
    if (!level.Start(error, width, height, "tw_bench_render_memory")) {
        std::snprintf(f.error, sizeof f.error, "%s", error.c_str());
        return f;
    }
    const double before = Resident();
    auto window = platform::sdl::GlWindow::Create(platform::sdl::WindowSettings::ContextOnly());
    if (!window) {
        std::snprintf(f.error, sizeof f.error, "%s", window.error().c_str());
        return f;
    }
    f.context = Resident() - before;
    return f;
}

// Runs `measure` in a child process and hands back what it found.
template <typename F>
Figures InChild(F measure) {
    Figures f;
    int fds[2];
    if (pipe(fds) != 0) {
        std::snprintf(f.error, sizeof f.error, "no pipe");
        return f;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const Figures mine = measure();
        const ssize_t written = write(fds[1], &mine, sizeof mine);
        _exit(written == static_cast<ssize_t>(sizeof mine) ? 0 : 1);
    }
    close(fds[1]);
    const ssize_t got = child > 0 ? read(fds[0], &f, sizeof f) : -1;
    close(fds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    if (got != static_cast<ssize_t>(sizeof f)) {
        f = Figures{};
        std::snprintf(f.error, sizeof f.error, "the measuring process died");
    }
    return f;
}

void BM_RenderProcessMemory(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Figures run, context;
    for (auto _ : state) {
        run = InChild([&] { return Measure(width, height); });
        context = InChild([&] { return MeasureContext(width, height); });
    }
    for (const Figures* f : {&run, &context}) {
        if (f->error[0]) {
            state.SkipWithError(f->error);
            return;
        }
    }
    state.counters["peak_mb"] = run.peak;
    state.counters["game_mb"] = run.game;
    state.counters["context_mb"] = context.context;
    state.counters["render_mb"] = run.peak - run.game - context.context;
    state.counters["file_mb"] = run.file;
    state.counters["private_dirty_mb"] = run.privateDirty;
    state.counters["pss_mb"] = run.pss;
    state.counters["private_peak_mb"] = run.privatePeak;
    state.counters["driver_code_mb"] = run.driverCode;
}
// Width and height: the phone's screen, half of it, and a stamp (what does not grow with it).
BENCHMARK(BM_RenderProcessMemory)
    ->ArgNames({"w", "h"})
    ->Args({1080, 1920})
    ->Args({540, 960})
    ->Args({64, 114})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
