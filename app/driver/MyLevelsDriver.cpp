// The driver's side of My levels and share codes: the keyboard and the clipboard a player types
// and pastes with, the web build's `#level=CODE` link, the kept levels as a condition, and the
// page's state in the dump.
#include <string>

#include "app/driver/DriverExtensions.h"
#include "data/MyLevels.h"
#include "engine/core/Runtime.h"
#include "engine/input/TextInput.h"
#include "ui/screens/MyLevelsPanel.h"

namespace tanglewire::driver {
namespace {

using Game::UISystem::Scripts::MyLevelsPanel;
using Talwick::TalwickData::MyLevels;

// Looked up at each call instead of being kept, so a command works on the input service of the
// runtime that is current when it runs.
engine::input::TextInput& Keys() {
    return engine::Runtime::Current().GetService<engine::input::TextInput>();
}

// The shared check for commands that take one argument. An empty string means the arguments are
// fine; anything else is the error to show. The run functions read args[0] without looking at the
// size, so they rely on this check having passed.
std::string OneWord(const Args& args, const std::string& usage) {
    return args.size() == 1 ? std::string() : "expected \"" + usage + "\"";
}

// The constant is there for its initialiser: registering happens while the program's statics are
// set up, with no call from elsewhere. The same holds for the other constants here.
const bool kClipboard =
    RegisterCommand({"clipboard", "clipboard TEXT",
                     [](const Args& args) { return OneWord(args, "clipboard TEXT"); },
                     [](DriverContext&, const Args& args) -> CommandOutcome {
                         // Another program copied TEXT: the system clipboard holds it now.
                         Keys().CopyToClipboard(args[0]);
                         // An empty outcome means success. No frame is run here, unlike in the
                         // commands that type, press a key or open a link.
                         return {};
                     }});

const bool kType = RegisterCommand({"type", "type TEXT",
                                    [](const Args& args) { return OneWord(args, "type TEXT"); },
                                    [](DriverContext& context, const Args& args) -> CommandOutcome {
                                        // The whole text goes in with one call, and the single
                                        // frame after it lets the game run once before the
                                        // script's next line.
                                        Keys().Type(args[0]);
                                        context.Frame();
                                        return {};
                                    }});

const bool kKey =
    RegisterCommand({"key", "key enter|backspace",
                     [](const Args& args) {
                         // Only these two words pass, which is what lets the run function below
                         // take anything other than "enter" as backspace.
                         return args.size() == 1 && (args[0] == "enter" || args[0] == "backspace")
                                    ? std::string()
                                    : std::string("expected \"key enter\" or \"key backspace\"");
                     },
                     [](DriverContext& context, const Args& args) -> CommandOutcome {
                         if (args[0] == "enter") {
                             Keys().Submit();
                         } else {
                             Keys().Erase();
                         }
                         context.Frame();
                         return {};
                     }});

const bool kLink = RegisterCommand({"link", "link TEXT",
                                    [](const Args& args) { return OneWord(args, "link TEXT"); },
                                    [](DriverContext& context, const Args& args) -> CommandOutcome {
                                        // The web page's address got `#level=...` (on start, or a
                                        // hash change).
                                        MyLevelsPanel::OpenLink(args[0]);
                                        // One frame passes before the command returns, so the next
                                        // script line comes after the game has run with the link.
                                        context.Frame();
                                        return {};
                                    }});

const bool kMyLevels =
    RegisterCondition({"my_levels", "my_levels == N",
                       [](const Args& args) {
                           // The keyword is not among the arguments: args[0] is the operator and
                           // args[1] the number.
                           return args.size() == 2 && args[0] == "=="
                                      ? std::string()
                                      : std::string("expected \"my_levels == N\"");
                       },
                       [](const Args& args) -> ConditionOutcome {
                           // The count is compared as text, so with three kept levels "3" holds
                           // but "03" does not. The second value tells the script what was found,
                           // here "my_levels 3".
                           const std::string n = std::to_string(MyLevels::Get().Levels().size());
                           return {n == args[1], "my_levels " + n};
                       }});

// The same word is also a command. The two do not clash because conditions and commands are kept
// in separate lists.
const bool kClipboardHolds =
    RegisterCondition({"clipboard", "clipboard == TEXT",
                       [](const Args& args) {
                           return args.size() == 2 && args[0] == "=="
                                      ? std::string()
                                      : std::string("expected \"clipboard == TEXT\"");
                       },
                       [](const Args& args) -> ConditionOutcome {
                           // The whole text must match exactly, including case and spaces. The
                           // quotes in the report make an empty clipboard visible.
                           const std::string& held = Keys().Clipboard();
                           return {held == args[1], "clipboard \"" + held + "\""};
                       }});

const bool kMessage = RegisterCondition(
    {"my_levels_message", "my_levels_message contains \"TEXT\"",
     [](const Args& args) {
         return args.size() == 2 && args[0] == "contains"
                    ? std::string()
                    : std::string("expected \"my_levels_message contains \\\"TEXT\\\"\"");
     },
     [](const Args& args) -> ConditionOutcome {
         // Looks for TEXT anywhere in the page's present message, with case counting. An empty
         // TEXT is found in every message, even an empty one.
         const std::string& message = MyLevelsPanel::Current().message;
         return {message.find(args[1]) != std::string::npos, "message \"" + message + "\""};
     }});

// The file's problem may quote its bytes: the dump is JSON, which takes UTF-8 only.
std::string Printable(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        // The cast matters where char is signed: there the byte 0xC3 is -61 and would never
        // compare as 0x80 or more.
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    }
    return out;
}

// The function runs for each dump, so it reads the kept levels and the page as they are then.
const bool kDump = RegisterDumpSection("myLevels", [] {
    const MyLevels& mine = MyLevels::Get();
    nlohmann::json levels = nlohmann::json::array();
    for (const auto& l : mine.Levels()) {
        levels.push_back({{"code", l.code},
                          {"title", l.title},
                          {"figure", l.figure},
                          {"stages", l.stages},
                          {"ropes", l.ropes}});
    }
    // This is the same state the my_levels_message condition reads. The condition sees the message
    // unchanged, while the dump shows it through Printable, so the two can differ for text outside
    // ASCII.
    const MyLevelsPanel::State& page = MyLevelsPanel::Current();
    return nlohmann::json{{"file", mine.FilePath().string()},
                          {"levels", levels},
                          {"problem", Printable(mine.Problem())},
                          {"field", page.field},
                          {"message", Printable(page.message)},
                          {"messageIsError", page.messageIsError},
                          {"opened", page.openedCode},
                          {"waiting", page.pendingLink}};
});

}  // namespace
}  // namespace tanglewire::driver
