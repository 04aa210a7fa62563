// The publisher's services as the game sees them: a set-up call and the game-progression events
// (mission started, complete, failed). This stand-in writes each call as one JSON line to
// <data folder>/analytics.jsonl, for example
//   {"event":"mission_started","mission":1,"params":{"missionName":"Level_1"}}
// and keeps every event for tests and the headless driver's state dump. Writing never throws into
// the game: a folder that cannot be written is reported once in the log and the events stay in
// memory. The file is bounded: once it holds kRotateBytes it becomes analytics.jsonl.1 (replacing
// the one before) and a new file starts, so the two together never pass twice that size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

class PublisherServices : public Service {
public:
    using Params = std::map<std::string, std::string>;
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr const char* kOlderFileName = "analytics.jsonl.1";
    // About seven thousand levels' worth of events.
    static constexpr std::uintmax_t kRotateBytes = std::uintmax_t{1} << 20;

    explicit PublisherServices(Runtime& runtime);
    static PublisherServices& Get() { return Runtime::Current().GetService<PublisherServices>(); }

    // The folder analytics.jsonl goes to; the runtime's data folder until set, nowhere when
    // both are empty.
    void SetDataFolder(std::filesystem::path folder);
    std::filesystem::path FilePath() const;

    void SetUp();
    bool IsSetUp() const { return setUp_; }
    void MissionStarted(int mission, const Params& params);
    void MissionComplete(const Params& params);
    void MissionFailed(const Params& params);

    const std::vector<nlohmann::json>& Events() const { return events_; }

private:
    void Record(const nlohmann::json& event);
    // False when the file is full and could not be rotated: then nothing more is appended.
    bool RotateIfFull(const std::filesystem::path& file);

    Runtime& runtime_;
    std::filesystem::path folder_;
    bool folderSet_ = false;
    bool setUp_ = false;
    bool reportedWriteError_ = false;
    std::vector<nlohmann::json> events_;
};

}  // namespace engine
