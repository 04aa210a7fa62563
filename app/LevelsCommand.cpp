// The level tool. Reads level files straight from the assets folder (no game start-up needed), so
// it runs in a designer's edit loop and in CI.
#include "app/LevelsCommand.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "level/LevelChecker.h"
#include "level/LevelFile.h"
#include "level/LevelGenerator.h"

namespace tanglewire {
namespace {

using namespace Game::Level;

constexpr const char* kUsage =
    "usage: tanglewire levels check [--assets DIR] [LevelNNN ...]\n"
    "       tanglewire levels generate --seed N [--ropes 3,4] [--figure NAME] [--name LevelNNN]\n"
    "                                  [--out FILE]\n"
    "       tanglewire levels generate --campaign --seed N [--assets DIR]\n";

std::string LevelName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "Level%03d", i);
    return name;
}

bool ParseInt(const std::string& s, long long& out) {
    try {
        std::size_t used = 0;
        out = std::stoll(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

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

int Check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::filesystem::path assets = TW_ASSETS_DIR;
    std::vector<std::string> names;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--assets" && i + 1 < args.size()) {
            assets = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            err << kUsage;
            return 2;
        } else {
            names.push_back(args[i]);
        }
    }
    if (names.empty()) {
        for (int i = 0; i < 26; ++i) names.push_back(LevelName(i));
    }
    int failed = 0;
    for (const std::string& name : names) {
        const std::filesystem::path file = assets / "Levels" / (name + ".json");
        if (!std::filesystem::exists(file)) {
            err << "Cannot load level [Levels/" << name << "] from resources\n";
            ++failed;
            continue;
        }
        auto level = ReadLevelFile(file.string());
        if (!level) {
            err << level.error() << "\n";
            ++failed;
            continue;
        }
        LevelReport report = CheckLevel(level.value(), name);
        out << ParLine(report, &level.value()) << (report.Ok() ? "  ok" : "  FAILED") << "\n";
        for (const std::string& p : report.problems) err << p << "\n";
        failed += report.Ok() ? 0 : 1;
    }
    out << names.size() - static_cast<std::size_t>(failed) << " of " << names.size()
        << " levels pass\n";
    return failed == 0 ? 0 : 1;
}

int Generate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    long long seed = -1;
    bool campaign = false;
    std::filesystem::path assets = TW_ASSETS_DIR;
    std::string outFile;
    LevelRecipe recipe;
    recipe.stages.clear();
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--seed" && hasValue) {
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
                StageRecipe s;
                s.ropes = static_cast<int>(n);
                s.minPar = std::max(1, s.ropes - 1);
                s.extraSockets = 3;
                s.scrambleMoves = s.ropes + 1;
                recipe.stages.push_back(s);
            }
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
    if (seed < 0) {
        err << "generate: --seed N is required\n" << kUsage;
        return 2;
    }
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
        // A recipe that this seed cannot meet tries the next seeds: the tool always delivers.
        for (std::uint64_t s = levelSeed; s < levelSeed + 50; ++s) {
            auto level = GenerateLevel(r, s);
            if (!level) continue;
            LevelReport report = CheckLevel(level.value(), r.name);
            if (!report.Ok()) continue;
            const std::string text = FormatLevelText(WriteLevel(level.value()));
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
        err << r.name << ": no level meets the recipe from seed " << levelSeed << "\n";
        return false;
    };
    if (campaign) {
        std::filesystem::create_directories(assets / "Levels");
        bool ok = true;
        std::vector<LevelRecipe> recipes = CampaignRecipes();
        for (std::size_t i = 0; i < recipes.size(); ++i) {
            const std::string file = (assets / "Levels" / (recipes[i].name + ".json")).string();
            ok = generateOne(recipes[i], static_cast<std::uint64_t>(seed) * 1000 + i * 7, file) &&
                 ok;
        }
        return ok ? 0 : 1;
    }
    return generateOne(recipe, static_cast<std::uint64_t>(seed), outFile) ? 0 : 1;
}

}  // namespace

int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return 2;
    }
    if (args[0] == "check") return Check(args, out, err);
    if (args[0] == "generate") return Generate(args, out, err);
    err << kUsage;
    return 2;
}

}  // namespace tanglewire
