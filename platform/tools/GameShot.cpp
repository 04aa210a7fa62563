// tw_game_shot: boots the real game headless (a fresh player goes straight into the first level),
// runs it for a while and draws frames offscreen into PNGs: what the game looks like, without a
// display.
//
//   tw_game_shot [--out DIR] [--data DIR] [--size WxH] [--frames N[,N...]]
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "engine/core/Log.h"
#include "platform/gl/UiDrawing.h"
#include "platform/sdl/Offscreen.h"
#include "platform/sdl/Windowed.h"

int main(int argc, char** argv) {
    std::string out = ".", data;
    // These stay in force when --size is malformed, since ParseWindowSize then leaves them alone.
    int w = 1080, h = 1920;
    std::vector<long> frames = {90};
    // Options are read in pairs, so a last flag without its value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--out")
            out = argv[i + 1];
        else if (a == "--data")
            data = argv[i + 1];
        else if (a == "--size")
            platform::ParseWindowSize(argv[i + 1], w, h);
        else if (a == "--frames") {
            frames.clear();
            std::stringstream ss(argv[i + 1]);
            for (std::string part; std::getline(ss, part, ',');) frames.push_back(std::stol(part));
        }
    }
    if (data.empty()) data = (std::filesystem::temp_directory_path() / "tw_game_shot").string();
    // Wipes the folder with everything in it, including one named by --data, so that no earlier
    // save is found and the player is new.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);

    tanglewire::RunOptions o;
    o.dataDir = data;
    o.assetsDir = TW_ASSETS_DIR;
    // The game and the view below get the same size, so the layout matches the picture.
    o.screenWidth = w;
    o.screenHeight = h;
    tanglewire::HeadlessGame game(o);
    std::string error;
    engine::Log::SetEcho(false);
    if (!game.Boot(error)) {
        std::fprintf(stderr, "tw_game_shot: %s\n", error.c_str());
        return 1;
    }
    platform::OffscreenOptions vo;
    vo.width = w;
    vo.height = h;
    auto opened = platform::OffscreenView::Create(vo);
    if (!opened) {
        std::fprintf(stderr, "tw_game_shot: no OpenGL context: %s\n", opened.error().c_str());
        return 1;
    }
    const std::unique_ptr<platform::OffscreenView> view = opened.take();
    platform::gl::InstallUiDrawing(game.Runtime());
    long frame = 0;
    for (long target : frames) {
        // The count carries on between pictures: 30,90 runs 30 frames, draws, then runs 60 more.
        // The game is not rewound, so the numbers should be given in ascending order.
        while (frame < target) {
            game.Frame();
            ++frame;
        }
        // Drawing does not advance the game; only Frame above does.
        view->Draw(game.Runtime());
        const std::string path = out + "/game_" + std::to_string(target) + ".png";
        // The output folder must exist already, as SavePng opens the file without creating
        // folders.
        if (!view->SavePng(path)) {
            std::fprintf(stderr, "tw_game_shot: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("wrote %s\n", path.c_str());
    }
    return 0;
}
