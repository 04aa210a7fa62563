// The level tool. Reads level files straight from the assets folder (no game start-up needed), so
// it runs in a designer's edit loop and in CI.
#include "app/LevelsCommand.h"

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "app/Frontends.h"
#include "app/HeadlessGame.h"
#include "engine/core/Log.h"
#include "framework/AssetFolder.h"
#include "level/CampaignRules.h"
#include "level/EndlessLevels.h"
#include "level/LevelChecker.h"
#include "level/LevelCode.h"
#include "level/LevelFile.h"
#include "level/LevelGenerator.h"
#include "level/PhysicalPlay.h"

namespace tanglewire {
namespace {

using namespace Game::Level;

constexpr const char* kUsage =
    "usage: tanglewire levels check [--assets DIR] [--details] [--physics] [LEVEL ...]\n"
    "                               (LEVEL: a name LevelNNN, a level file or a share code)\n"
    "       tanglewire levels code [--assets DIR] LEVEL ...\n"
    "       tanglewire levels format FILE ...\n"
    "       tanglewire levels generate --seed N [--ropes 3,4 | --stage SPEC ...] [--figure NAME]\n"
    "                                  [--name LevelNNN]\n"
    "                                  [--out FILE]\n"
    "       tanglewire levels generate --campaign --seed N [--assets DIR]\n"
    "       tanglewire levels gallery --out DIR [--link PATH] [--readme FILE] [--assets DIR]\n"
    "       tanglewire levels endless [FROM-TO] [--daily YYYY-MM-DD] [--no-physics]\n";

// Pads to three digits, so 7 gives "Level007", the form IsCampaignName accepts. The buffer just
// holds "Level", ten digits and the closing zero.
std::string LevelName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "Level%03d", i);
    return name;
}

// The whole text must be the number: "12a" uses 2 of its 3 characters and is refused, though out
// is already 12 by then. Empty text and overflow throw and come back as false. A sign is accepted,
// so callers check the range themselves.
bool ParseInt(const std::string& s, long long& out) {
    try {
        std::size_t used = 0;
        out = std::stoll(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

// One stage whose par is not proven marks the whole level as not proven. A null level is allowed
// and prints 0 ropes and no figure.
std::string ParLine(const LevelReport& report, const LevelData* level) {
    std::ostringstream line;
    line << report.name << "  stages " << report.stages.size() << "  ropes "
         << (level ? level->RopeCount() : 0) << "  par " << report.Par();
    bool proven = true;
    for (const StageReport& s : report.stages) proven = proven && s.optimal;
    if (!proven) line << " (not proven fewest)";
    line << "  [";
    for (std::size_t i = 0; i < report.stages.size(); ++i) {
        line << (i ? " " : "") << report.stages[i].par;
    }
    line << "]";
    if (level && !level->picture.figure.empty()) line << "  " << level->picture.figure;
    return line.str();
}

// One line per stage with the figures behind the difficulty score.
std::string DifficultyLines(const LevelReport& report) {
    std::ostringstream out;
    // snprintf cuts a line that outgrows the buffer instead of running past its end.
    char buf[320];
    std::snprintf(buf, sizeof buf, "  difficulty %.1f\n", report.Difficulty());
    out << buf;
    for (std::size_t i = 0; i < report.stages.size(); ++i) {
        const StageDifficulty& d = report.stages[i].difficulty;
        // Par without the reach, shown only where the reach makes the stage longer: the detour.
        const std::string detour =
            d.Detour() ? "  par without reach " + std::to_string(d.parWithoutReach) + " (detour)"
                       : "";
        // Parts that do not apply are passed as empty strings, so one format serves every stage:
        // lockingFirstMoves of 2 prints "locks 2", and 0 prints nothing. The temporary strings
        // behind c_str() live until the call has returned.
        std::snprintf(buf, sizeof buf,
                      "    stage %zu: ropes %d  par %d  branching %.1f  wrong first moves %d of "
                      "%d  worst first move +%d%s%s%s%s  score %.1f\n",
                      i, d.ropes, d.par, d.branching, d.wrongFirstMoves, d.firstMoves,
                      d.worstFirstMove, d.lockingFirstMoves ? "  locks " : "",
                      d.lockingFirstMoves ? std::to_string(d.lockingFirstMoves).c_str() : "",
                      d.handleTwice ? "  a handle moves twice" : "", detour.c_str(), d.score);
        out << buf;
        const StageReport& s = report.stages[i];
        // Greedy play has three outcomes: within par, finished but with more moves than par
        // allows, and stuck without an end. A move count is shown only for the second.
        const std::string greedy = s.greedy.WithinPar() ? "yes"
                                   : s.greedy.finished
                                       ? "no (" + std::to_string(s.greedy.moves) + " moves)"
                                       : "no (never finishes)";
        std::snprintf(buf, sizeof buf, "      free sockets %d  greedy within par %s%s%s\n",
                      s.freeSockets, greedy.c_str(), s.repeats.empty() ? "" : "  repeats ",
                      s.repeats.c_str());
        out << buf;
    }
    return out.str();
}

// Exactly "Level" and three digits: "Level003" passes, "Level3" and "Level0030" do not.
bool IsCampaignName(const std::string& s) {
    if (s.size() != 8 || s.rfind("Level", 0) != 0) return false;
    for (std::size_t i = 5; i < 8; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// What `levels check` was given: a level of the assets by name ("Level003"), a level file by
// path, or else a share code.
engine::Result<LevelData> LoadForCheck(const std::filesystem::path& assets,
                                       const std::string& what) {
    // The assets folder is tried first, so a bare name finds the shipped level even when the
    // working folder holds a file called the same. An absolute path replaces the whole prefix, as
    // path's operator/ does: "/tmp/a.json" is looked up as "/tmp/a.json.json", then as itself
    // further down.
    const std::filesystem::path named = assets / "Levels" / (what + ".json");
    // With an error_code, exists answers false instead of throwing on text that cannot be a path,
    // such as an argument too long for a file name.
    std::error_code ec;
    // Whatever stands there is the file reader's to judge (a folder, a FIFO: its own message).
    if (std::filesystem::exists(named, ec)) return ReadLevelFile(named.string());
    // Without this test a mistyped number such as Level999 would go on to the share code decoder
    // and be reported as a bad code.
    if (IsCampaignName(what)) {
        return engine::Result<LevelData>::Fail("Cannot load level [Levels/" + what +
                                               "] from resources");
    }
    if (std::filesystem::exists(what, ec)) return ReadLevelFile(what);
    // Text ending in .json was meant as a path, so it gets a message about a missing file rather
    // than one about a code.
    if (what.size() > 5 && what.substr(what.size() - 5) == ".json") {
        return engine::Result<LevelData>::Fail(what + ": no such level file");
    }
    return DecodeLevelCode(what);
}

// `levels code FILE...`: each level's share code, one a line, or why it has none.
int Code(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::filesystem::path assets = Talwick::AssetFolder::Find();
    std::vector<std::string> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        // args[0] is the subcommand, so reading starts at 1. --assets as the last argument has no
        // value, fails this test and ends in the usage text through the branch for unknown
        // options.
        if (args[i] == "--assets" && i + 1 < args.size()) {
            assets = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            err << kUsage;
            return 2;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty()) {
        err << kUsage;
        return 2;
    }
    // A level that fails is reported and passed over; the others still get their codes and the
    // status becomes 1. The output can therefore have fewer lines than there were arguments.
    int failed = 0;
    for (const std::string& f : files) {
        auto level = LoadForCheck(assets, f);
        if (!level) {
            err << level.error() << "\n";
            ++failed;
            continue;
        }
        auto code = EncodeLevelCode(level.value());
        if (!code) {
            err << level.value().file << ": no share code: " << code.error() << "\n";
            ++failed;
            continue;
        }
        out << code.value() << "\n";
    }
    return failed == 0 ? 0 : 1;
}

// `levels format FILE...`: each level file read and written back in the layout the game writes
// (the layout of the shipped files), so that a level put together by hand or by a script reads
// like the others. A file that does not load is left as it is.
int Format(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2) {
        err << kUsage;
        return 2;
    }
    int failed = 0;
    for (std::size_t i = 1; i < args.size(); ++i) {
        auto level = ReadLevelFile(args[i]);
        if (!level) {
            err << level.error() << "\n";
            ++failed;
            continue;
        }
        // The text is complete before the file is opened, because opening truncates the very file
        // the level was read from.
        const std::string text = FormatLevelText(WriteLevel(level.value()));
        std::ofstream f(args[i], std::ios::binary | std::ios::trunc);
        f << text;
        // One test serves for both an open that failed and a write that did, since a stream that
        // did not open stays in its failed state.
        if (!f) {
            err << args[i] << ": cannot be written\n";
            ++failed;
            continue;
        }
        out << args[i] << "\n";
    }
    return failed == 0 ? 0 : 1;
}

// Works in passes: read and check every level, compare them as a campaign, then play, print and
// count them one by one. Levels go to out and problems to err, so each can be kept apart.
int Check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::filesystem::path assets = Talwick::AssetFolder::Find();
    std::vector<std::string> names;
    bool details = false;
    bool physics = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--assets" && i + 1 < args.size()) {
            assets = args[++i];
        } else if (args[i] == "--details") {
            details = true;
        } else if (args[i] == "--physics") {
            physics = true;
        } else if (!args[i].empty() && args[i][0] == '-') {
            err << kUsage;
            return 2;
        } else {
            names.push_back(args[i]);
        }
    }
    // No names means the whole campaign, Level000 to Level025. The flag is kept because names is
    // filled next, and only a full campaign is held to the campaign's rules.
    const bool campaign = names.empty();
    if (campaign) {
        for (int i = 0; i < 26; ++i) names.push_back(LevelName(i));
    }
    const auto started = std::chrono::steady_clock::now();
    int failed = 0;
    // Every level is read and checked first: the campaign's rules compare them all.
    std::vector<LevelData> levels;
    std::vector<LevelReport> reports;
    for (const std::string& name : names) {
        auto level = LoadForCheck(assets, name);
        if (!level) {
            err << level.error() << "\n";
            ++failed;
            continue;
        }
        const std::string file = level.value().file;
        // A level file must be named as it is loaded; a code's level has no file to match.
        const std::string expected =
            file == "level code" ? "" : std::filesystem::path(file).stem().string();
        // The check has to come before take(), which moves the level out. Both vectors grow
        // together, so levels[i] and reports[i] belong to each other; a level that did not load is
        // in neither.
        reports.push_back(CheckLevel(level.value(), expected));
        levels.push_back(level.take());
    }
    std::vector<std::string> campaignFaults;
    // Skipped as soon as one level is missing, since a gap would shift the levels after it and the
    // rules would compare the wrong neighbours.
    if (campaign && levels.size() == names.size()) {
        campaignFaults = CheckCampaign(levels, reports);
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelData& level = levels[i];
        LevelReport& report = reports[i];
        const std::string& file = level.file;
        char score[32];
        std::snprintf(score, sizeof score, "  difficulty %.1f", report.Difficulty());
        std::string played;
        // Only a level that passed the puzzle check is played, as the play is measured against its
        // par.
        if (physics && report.Ok()) {
            // The proven solution played with the real ropes: a level whose ropes do not do what
            // the puzzle says (moves sent back, ropes the puzzle frees kept touching) is refused.
            engine::Log::SetEcho(false);
            const AutoplayResult r = PlayWithPhysics(level, 600.0);
            engine::Log::SetEcho(true);
            played = "  physics " + std::to_string(r.moves) + "/" + std::to_string(r.par);
            if (!r.finished) {
                report.problems.push_back(file + ": a level the real ropes let be won, " +
                                          "found it " + r.failure);
            } else if (r.moves != r.par) {
                // Fewer is as wrong as more: par would not be the fewest a player can make.
                report.problems.push_back(
                    file + ": ropes that follow the puzzle, found " + std::to_string(r.moves) +
                    " moves with the real ropes for a par of " + std::to_string(r.par) +
                    (r.moves > r.par ? " (sent back, or kept touching where freed)"
                                     : " (freed where the puzzle keeps them touching)"));
            }
        }
        out << ParLine(report, &level) << score << played << (report.Ok() ? "  ok" : "  FAILED")
            << "\n";
        if (details) out << DifficultyLines(report);
        for (const std::string& p : report.problems) err << p << "\n";
        failed += report.Ok() ? 0 : 1;
    }
    // Each name adds at most one to failed, either when it does not load or when its report is
    // bad, so the subtraction cannot go below zero: 26 names with one unreadable and one bad level
    // print "24 of 26".
    out << names.size() - static_cast<std::size_t>(failed) << " of " << names.size()
        << " levels pass\n";
    if (campaign && levels.size() == names.size()) {
        for (const std::string& p : campaignFaults) err << p << "\n";
        if (campaignFaults.empty()) {
            out << "the campaign's rules hold (greedy play fails within par in "
                << GreedyFailures(reports) << " stages)\n";
        }
    }
    // Faults of the campaign belong to no single level, so they are left out of the pass count
    // above but still make the status 1.
    const int curveFaults = static_cast<int>(campaignFaults.size());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char took[64];
    std::snprintf(took, sizeof took, "checked in %.1f s\n", seconds);
    out << took;
    return failed == 0 && curveFaults == 0 ? 0 : 1;
}

// "ropes=5,par=6-8,shape=ring,extra=4,scramble=8,climb=40,first=6,walks,order,detour"
bool ParseStage(const std::string& recipe, StageRecipe& st, std::string& problem) {
    // The defaults are set before the parts are read, so that a part can override them. An empty
    // recipe is accepted and leaves just these.
    st.extraSockets = 3;
    st.climbSteps = 60;
    bool scrambleSet = false;
    std::stringstream list(recipe);
    std::string item;
    // getline yields nothing after a final comma, so "ropes=5," is accepted, while the empty part
    // in "ropes=5,,walks" is refused as unknown.
    while (std::getline(list, item, ',')) {
        // Without an equals sign find gives npos, and substr then takes the whole part as the key.
        // The flags want an empty value: "walks" is accepted, and "walks=1" falls through to the
        // unknown part at the end.
        const std::size_t eq = item.find('=');
        const std::string key = item.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
        long long n = 0, m = 0;
        if (key == "walks" && value.empty()) {
            st.walks = true;
        } else if (key == "order" && value.empty()) {
            st.orderMatters = true;
        } else if (key == "detour" && value.empty()) {
            st.detour = true;
        } else if (key == "shape") {
            // The names are gathered in the same loop that searches, so a shape that is not found
            // can be answered with the full list.
            bool found = false;
            std::string names;
            for (BoardShape shape : kBoardShapes) {
                names += std::string(names.empty() ? "" : ", ") + ShapeName(shape);
                if (value == ShapeName(shape)) {
                    st.shape = shape;
                    found = true;
                }
            }
            if (!found) {
                problem = "shape: expected one of " + names;
                return false;
            }
        } else if (key == "par") {
            // "6-8" sets minPar 6 and maxPar 8, while "6" alone leaves the top at 99. With no
            // dash, substr takes the whole value because dash is npos.
            const std::size_t dash = value.find('-');
            if (!ParseInt(value.substr(0, dash), n) ||
                (dash != std::string::npos && !ParseInt(value.substr(dash + 1), m)) || n < 1) {
                problem = "par: expected N or N-M";
                return false;
            }
            st.minPar = static_cast<int>(n);
            st.maxPar = dash == std::string::npos ? 99 : static_cast<int>(m);
        } else if ((key == "ropes" || key == "extra" || key == "scramble" || key == "climb" ||
                    key == "first") &&
                   ParseInt(value, n) && n >= 0 && n <= 100000) {
            // The condition above has already parsed n and held it to 0..100000, so a value such
            // as "extra=abc" ends in the malformed branch. Ropes have the narrower range of 2 to
            // 10 and a message of their own.
            if (key == "ropes") {
                if (n < 2 || n > 10) {
                    problem = "ropes: expected 2 to 10";
                    return false;
                }
                st.ropes = static_cast<int>(n);
            }
            if (key == "extra") st.extraSockets = static_cast<int>(n);
            if (key == "scramble") {
                st.scrambleMoves = static_cast<int>(n);
                scrambleSet = true;
            }
            if (key == "climb") st.climbSteps = static_cast<int>(n);
            if (key == "first") st.minFirstMoves = static_cast<int>(n);
        } else {
            problem = "unknown or malformed part \"" + item + "\"";
            return false;
        }
    }
    // Worked out after the loop because ropes may come later in the list than any other part:
    // "ropes=5" without scramble gives 6 moves.
    if (!scrambleSet) st.scrambleMoves = st.ropes + 1;
    return true;
}

// Drawn at 720 x 1280 and shrunk three times: about 210 pixels wide, half again the README's
// cells, with the cables' weight kept and files of a few dozen kilobytes.
constexpr int kGalleryShrink = 3;

// The README's block of the gallery, between these lines, is replaced by --readme.
constexpr const char* kGalleryBegin = "<!-- gallery -->\n";
constexpr const char* kGalleryEnd = "<!-- /gallery -->";

// The level gallery: each level's picture drawn by the game's renderer as the player sees it lit
// after the last stage. The real game runs headless at the smallest screen it supports, skips the
// play of each level (every rope collected, every cable plugged into the node its figure means),
// draws the lit wall offscreen and goes on to the next level through the victory popup and the
// main menu. One PNG per level, and a Markdown table of them on standard output for the README.
int Gallery(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::filesystem::path assets = Talwick::AssetFolder::Find();
    std::filesystem::path dir, readme;
    std::string prefix;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--assets" && i + 1 < args.size()) {
            assets = args[++i];
        } else if (args[i] == "--out" && i + 1 < args.size()) {
            dir = args[++i];
        } else if (args[i] == "--link" && i + 1 < args.size()) {
            prefix = args[++i];
        } else if (args[i] == "--readme" && i + 1 < args.size()) {
            readme = args[++i];
        } else {
            err << kUsage;
            return 2;
        }
    }
    if (dir.empty()) {
        err << "gallery: --out DIR is required\n" << kUsage;
        return 2;
    }
    // Asked here only to fail before any folder is made; RunHeadless calls LoadFrontend again for
    // the canvas itself.
    if (const auto frontend = LoadFrontend(); !frontend) {
        err << "gallery: the pictures are drawn by the game's renderer, and " << frontend.error()
            << "\n";
        return 1;
    }
    std::string readmeText;
    if (!readme.empty()) {
        std::ifstream in(readme, std::ios::binary);
        // The README is read and its two marker lines looked for before the drawing, so a wrong
        // file is refused early. The iterators read the buffer directly and do not set the
        // stream's fail state at the end, so !in below means that the file did not open.
        readmeText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in || readmeText.find(kGalleryBegin) == std::string::npos ||
            readmeText.find(kGalleryEnd) == std::string::npos) {
            err << readme.string() << ": expected the lines " << kGalleryBegin << "and "
                << kGalleryEnd << " around the gallery\n";
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Image links default to the output folder as it was typed. When the README stands elsewhere,
    // --link gives the path as seen from there.
    if (prefix.empty()) prefix = dir.generic_string();
    // A fresh player's data folder and the script, in a folder of this run's own (mkdtemp: no
    // other user's file can stand in for it).
    std::string folder = (std::filesystem::temp_directory_path() / "tw_gallery_XXXXXX").string();
    // mkdtemp writes the final name over the XXXXXX in place, so it needs the string's own
    // writable buffer, and folder holds the real path afterwards.
    if (!mkdtemp(folder.data())) {
        err << "gallery: no temporary folder can be made in "
            << std::filesystem::temp_directory_path().string() << "\n";
        return 1;
    }
    const std::filesystem::path work = folder;
    std::filesystem::create_directories(work / "data", ec);
    // A first run goes straight into Level000; each level won selects the next.
    std::ostringstream script;
    for (int i = 0; i < 26; ++i) {
        const std::string name = LevelName(i);
        std::string png = std::filesystem::absolute(dir / (name + ".png")).string();
        // Puts a backslash before each quote and backslash, since the path stands in quotes in the
        // script. In a"b the quote is at 1; after the insertion it is at 2, and the step of two
        // goes on at 3. A step of one would find the same quote again without end.
        for (std::size_t at = 0; (at = png.find_first_of("\"\\", at)) != std::string::npos; at += 2)
            png.insert(at, "\\");
        // Each level waits for its name, lights its picture, takes the shot and moves on. Level025
        // gets no next_level, being the last.
        script << "until level == " << name << " within 60\nlight_picture\npicture_shot \"" << png
               << "\" " << kGalleryShrink << "\n"
               << (i < 25 ? "next_level\n" : "");
    }
    {
        // The inner block closes the stream, so the script is out of its buffer before RunHeadless
        // reads it.
        std::ofstream f(work / "gallery.tws", std::ios::binary);
        f << script.str();
    }
    RunOptions options;
    options.dataDir = (work / "data").string();
    options.assetsDir = assets.string();
    // The smallest screen the game supports, where the nodes are drawn smallest.
    options.screenWidth = 720;
    options.screenHeight = 1280;
    options.script = (work / "gallery.tws").string();
    options.render = true;
    engine::Log::SetEcho(false);
    // options.frames stays at -1, so the run lasts until the script ends.
    const int status = RunHeadless(options);
    // Removed before the status is looked at, so a failed run leaves no folder behind either.
    std::filesystem::remove_all(work, ec);
    if (status != 0) {
        err << "gallery: the game did not draw every picture\n";
        return 1;
    }
    std::ostringstream table;
    table << "| | | | | |\n|---|---|---|---|---|\n";
    std::string row;
    for (int i = 0; i < 26; ++i) {
        const std::string name = LevelName(i);
        auto level = ReadLevelFile((assets / "Levels" / (name + ".json")).string());
        if (!level) {
            err << level.error() << "\n";
            return 1;
        }
        LevelReport report = CheckLevel(level.value(), name);
        char cell[320];
        std::snprintf(cell, sizeof cell,
                      "| <img src=\"%s/%s.png\" width=\"140\"><br>%s %s<br>par %d, "
                      "difficulty %.1f ",
                      prefix.c_str(), name.c_str(), name.c_str(),
                      level.value().picture.figure.c_str(), report.Par(), report.Difficulty());
        row += cell;
        // A row closes after every fifth cell and after the last one: 26 levels make five full
        // rows and a sixth holding Level025 alone.
        if (i % 5 == 4 || i == 25) {
            table << row << "|\n";
            row.clear();
        }
    }
    out << table.str();
    if (!readme.empty()) {
        // The replaced stretch starts after the opening marker and stops before the closing one,
        // so both stay in the README and the next run can find them again.
        const std::size_t begin =
            readmeText.find(kGalleryBegin) + std::string(kGalleryBegin).size();
        const std::size_t end = readmeText.find(kGalleryEnd, begin);
        readmeText.replace(begin, end - begin, table.str());
        std::ofstream f(readme, std::ios::binary);
        f << readmeText;
        if (!f) {
            err << readme.string() << ": cannot be written\n";
            return 1;
        }
    }
    return 0;
}

// The campaign: every recipe made into a level (the recipes run on a few threads: each level is
// its own seeded search), then the levels put in order of their measured difficulty and named
// after their place, so that the curve climbs by construction.
int GenerateCampaign(std::uint64_t seed, const std::filesystem::path& assets, std::ostream& out,
                     std::ostream& err) {
    const std::vector<LevelRecipe> recipes = CampaignRecipes();
    // Sized before the threads start and not resized while they run. Each worker writes only the
    // elements of the index it took, so these two vectors need no lock.
    std::vector<std::optional<LevelData>> made(recipes.size());
    std::vector<double> difficulty(recipes.size(), 0.0);
    std::atomic<std::size_t> next{0};
    std::mutex printing;
    auto worker = [&] {
        // The atomic increment gives each index to one thread; a worker ends when the index it
        // draws is past the last recipe.
        for (std::size_t i = next++; i < recipes.size(); i = next++) {
            const auto started = std::chrono::steady_clock::now();
            // Up to 120 seeds are tried, starting from a point set by the seed and the recipe's
            // index alone, so it does not matter which thread takes it: seed 2 and recipe 3 try
            // 2021 to 2140. Neighbouring recipes share most of their seeds but use them on
            // different recipes.
            for (std::uint64_t s = seed * 1000 + i * 7; s < seed * 1000 + i * 7 + 120; ++s) {
                auto level = GenerateLevel(recipes[i], s);
                if (!level) continue;
                LevelReport report = CheckLevel(level.value(), recipes[i].name);
                if (!report.Ok()) continue;
                made[i] = level.take();
                difficulty[i] = report.Difficulty();
                break;
            }
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            // Held until the line is written, so that lines from different threads do not mix.
            std::lock_guard<std::mutex> lock(printing);
            char line[160];
            std::snprintf(line, sizeof line, "%s %s: %s in %.1f s\n", recipes[i].name.c_str(),
                          recipes[i].figure.c_str(), made[i] ? "made" : "NOT MADE", took);
            err << line << std::flush;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) threads.emplace_back(worker);
    // The workers use this function's locals by reference, so they must be finished before made is
    // read and before the function can return.
    for (std::thread& t : threads) t.join();
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        // One recipe without a level ends the run before any file is opened, so the levels already
        // in the folder stay untouched.
        if (!made[i]) {
            err << recipes[i].name << " (" << recipes[i].figure << "): no level meets the recipe\n";
            return 1;
        }
        order.push_back(i);
    }
    // Indices are sorted, not levels: difficulties 5.0, 2.0 and 3.5 give the order 1, 2, 0, and
    // recipe 1 becomes Level000. Being stable, the sort leaves equal difficulties in recipe order,
    // so ties do not change the numbering.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return difficulty[a] < difficulty[b]; });
    std::filesystem::create_directories(assets / "Levels");
    for (std::size_t place = 0; place < order.size(); ++place) {
        LevelData level = *made[order[place]];
        level.name = LevelName(static_cast<int>(place));
        const std::string file = (assets / "Levels" / (level.name + ".json")).string();
        std::ofstream f(file, std::ios::binary);
        f << FormatLevelText(WriteLevel(level));
        if (!f) {
            err << file << ": cannot write the level\n";
            return 1;
        }
        // Checked again because the level now has a new name; the earlier check was made against
        // the recipe's.
        LevelReport report = CheckLevel(level, level.name);
        char score[32];
        std::snprintf(score, sizeof score, "  difficulty %.1f", report.Difficulty());
        out << ParLine(report, &level) << score << "\n";
    }
    return 0;
}

int Generate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    long long seed = -1;
    bool campaign = false;
    std::filesystem::path assets = Talwick::AssetFolder::Find();
    std::string outFile;
    LevelRecipe recipe;
    // Drops the stages a fresh recipe may bring, so that only those from the arguments count.
    // --ropes and --stage append in the order given and can be mixed.
    recipe.stages.clear();
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--seed" && hasValue) {
            // After the increment i stands on the value, so the message quotes what was typed for
            // the seed.
            if (!ParseInt(args[++i], seed) || seed < 0) {
                err << "--seed: expected a whole number of 0 or more, found \"" << args[i]
                    << "\"\n";
                return 2;
            }
        } else if (a == "--ropes" && hasValue) {
            std::stringstream list(args[++i]);
            std::string item;
            while (std::getline(list, item, ',')) {
                long long n = 0;
                if (!ParseInt(item, n) || n < 2 || n > 10) {
                    err << "--ropes: expected rope counts from 2 to 10 separated by commas\n";
                    return 2;
                }
                // Each count becomes a stage of its own: --ropes 3,5 makes two, and the one with 5
                // ropes asks for a par of at least 4, three extra sockets and six scramble moves.
                StageRecipe s;
                s.ropes = static_cast<int>(n);
                s.minPar = std::max(1, s.ropes - 1);
                s.extraSockets = 3;
                s.scrambleMoves = s.ropes + 1;
                recipe.stages.push_back(s);
            }
        } else if (a == "--stage" && hasValue) {
            StageRecipe st;
            std::string problem;
            if (!ParseStage(args[++i], st, problem)) {
                err << "--stage: " << problem << "\n";
                return 2;
            }
            recipe.stages.push_back(st);
        } else if (a == "--figure" && hasValue) {
            recipe.figure = args[++i];
        } else if (a == "--name" && hasValue) {
            recipe.name = args[++i];
        } else if (a == "--out" && hasValue) {
            outFile = args[++i];
        } else if (a == "--assets" && hasValue) {
            assets = args[++i];
        } else if (a == "--campaign") {
            campaign = true;
        } else {
            err << kUsage;
            return 2;
        }
    }
    // The starting -1 can serve as "not given" because the option itself refuses negative numbers.
    if (seed < 0) {
        err << "generate: --seed N is required\n" << kUsage;
        return 2;
    }
    // With no stage asked for, the level gets a single one, the same as --ropes 4 would build.
    if (recipe.stages.empty()) {
        StageRecipe s;
        s.ropes = 4;
        s.minPar = 3;
        s.extraSockets = 3;
        s.scrambleMoves = 5;
        recipe.stages.push_back(s);
    }
    auto generateOne = [&](const LevelRecipe& r, std::uint64_t levelSeed,
                           const std::string& target) {
        // A recipe that this seed cannot meet tries the next seeds.
        std::string last;
        // Fifty seeds at most: from 10 it tries 10 to 59. `last` keeps the latest reason for a
        // refusal, and the final message shows that one only.
        for (std::uint64_t s = levelSeed; s < levelSeed + 50; ++s) {
            auto level = GenerateLevel(r, s);
            if (!level) {
                last = level.error();
                continue;
            }
            LevelReport report = CheckLevel(level.value(), r.name);
            if (!report.Ok()) {
                last = report.problems.front();
                continue;
            }
            const std::string text = FormatLevelText(WriteLevel(level.value()));
            // Without --out the level's text takes standard output, so the summary line goes to
            // err and the output can be piped straight into a file.
            if (target.empty()) {
                out << text;
            } else {
                std::ofstream f(target, std::ios::binary);
                f << text;
                if (!f) {
                    err << target << ": cannot write the level\n";
                    return false;
                }
            }
            (target.empty() ? err : out)
                << ParLine(report, &level.value()) << "  seed " << s << "\n";
            return true;
        }
        err << r.name << ": no level meets the recipe from seed " << levelSeed << " (" << last
            << ")\n";
        return false;
    };
    // The campaign brings its own recipes, so of the options only the seed and the assets folder
    // reach it.
    if (campaign) return GenerateCampaign(static_cast<std::uint64_t>(seed), assets, out, err);
    return generateOne(recipe, static_cast<std::uint64_t>(seed), outFile) ? 0 : 1;
}

// The made levels as the game makes them: one line per endless number (or per day from a date),
// with the time each took to make, the real ropes' play included unless --no-physics.
int Endless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    long long from = 1, to = 50;
    int dailyFrom = -1;
    MakeOptions options;
    // A range such as 5-12 is stored by the condition that tests it, which is why its branch is
    // empty. Asking for dash > 0 keeps an unknown option, which begins with a dash, out of that
    // test and sends it to the usage text.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--no-physics") {
            options.physical = false;
        } else if (a == "--daily" && i + 1 < args.size()) {
            // A negative day means that the text was no date, and it can double as "not daily"
            // because such a day is refused here.
            dailyFrom = DayFromDate(args[++i]);
            if (dailyFrom < 0) {
                err << "levels endless: expected --daily YYYY-MM-DD, found " << args[i] << "\n";
                return 2;
            }
        } else if (const auto dash = a.find('-');
                   dash != std::string::npos && dash > 0 && ParseInt(a.substr(0, dash), from) &&
                   ParseInt(a.substr(dash + 1), to) && from >= 1 && to >= from && to <= 100000) {
        } else {
            err << kUsage;
            return 2;
        }
    }
    int failed = 0;
    double total = 0.0;
    for (long long n = from; n <= to; ++n) {
        const auto started = std::chrono::steady_clock::now();
        const int number = static_cast<int>(n);
        engine::Log::SetEcho(false);
        // Number 1 is the date itself: --daily with 3-5 makes the levels two to four days after
        // it, and without a range 50 days are made.
        auto level = dailyFrom >= 0 ? MakeDailyLevel(dailyFrom + number - 1, options)
                                    : MakeEndlessLevel(number, options);
        engine::Log::SetEcho(true);
        // Taken before CheckLevel, so the time is that of making the level and not of checking it.
        // A level that could not be made still adds its time to the total.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        total += seconds;
        if (!level) {
            err << level.error() << "\n";
            ++failed;
            continue;
        }
        const LevelReport report = CheckLevel(level.value(), level.value().name);
        char tail[96];
        std::snprintf(tail, sizeof tail, "  difficulty %.1f  made in %.2f s", report.Difficulty(),
                      seconds);
        out << ParLine(report, &level.value()) << tail << "\n";
    }
    // The division is by the count of numbers tried, at least 1 because a range with to below from
    // was refused.
    char line[96];
    std::snprintf(line, sizeof line, "%lld levels made in %.1f s (%.2f s a level)\n", to - from + 1,
                  total, total / static_cast<double>(to - from + 1));
    out << line;
    return failed == 0 ? 0 : 1;
}

}  // namespace

// Passes the whole vector on, subcommand included, so each command reads its own arguments from
// index 1. The commands share their statuses: 0 for success, 1 when a level or file failed, and 2
// for arguments that cannot be used. Help that was asked for goes to out with 0, while the same
// text after a mistake goes to err.
int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        out << kUsage;
        return 0;
    }
    if (args[0] == "check") return Check(args, out, err);
    if (args[0] == "generate") return Generate(args, out, err);
    if (args[0] == "code") return Code(args, out, err);
    if (args[0] == "format") return Format(args, out, err);
    if (args[0] == "gallery") return Gallery(args, out, err);
    if (args[0] == "endless") return Endless(args, out, err);
    err << kUsage;
    return 2;
}

}  // namespace tanglewire
