// Analytics events as JSON lines, appended one per call so that a run that stops half-way still
// leaves every event before the stop on disk.
#include "engine/services/PublisherServices.h"

#include <fstream>

#include "engine/core/Log.h"

namespace engine {

// Each public event call builds a JSON object and hands it to Record, which stores it in memory
// before trying to append it to the file FilePath picks. RotateIfFull runs ahead of each append
// and can veto it. Both failure paths share reportedWriteError_, so the first to fail silences the
// other until SetDataFolder clears it.
PublisherServices::PublisherServices(Runtime& runtime) : runtime_(runtime) {}

void PublisherServices::SetDataFolder(std::filesystem::path folder) {
    folder_ = std::move(folder);
    folderSet_ = true;
    reportedWriteError_ = false;
}

std::filesystem::path PublisherServices::FilePath() const {
    // An empty folder set explicitly still wins over the runtime's, which turns file output off.
    const std::filesystem::path folder =
        folderSet_ ? folder_ : std::filesystem::path(runtime_.dataFolder);
    return folder.empty() ? std::filesystem::path() : folder / kFileName;
}

void PublisherServices::SetUp() {
    setUp_ = true;
    Record({{"event", "initialized"}});
}

void PublisherServices::MissionStarted(int mission, const Params& params) {
    Record({{"event", "mission_started"}, {"mission", mission}, {"params", params}});
}

void PublisherServices::MissionComplete(const Params& params) {
    Record({{"event", "mission_complete"}, {"params", params}});
}

void PublisherServices::MissionFailed(const Params& params) {
    Record({{"event", "mission_failed"}, {"params", params}});
}

void PublisherServices::Record(const nlohmann::json& event) {
    events_.push_back(event);
    const std::filesystem::path file = FilePath();
    if (file.empty()) return;
    std::error_code ec;
    // A failure here is not checked, because opening the file below then fails and gets reported.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!RotateIfFull(file)) return;
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << event.dump() << '\n';
    // Flushing first lets the check below see a failed write that would otherwise stay in the
    // buffer until the destructor.
    out.flush();
    if (!out && !reportedWriteError_) {
        reportedWriteError_ = true;
        Log::Error(file.string() + ": analytics events cannot be written; keeping them in memory");
    }
}

bool PublisherServices::RotateIfFull(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // A file that does not exist yet sets ec and passes. At 1048575 bytes one more event is
    // appended; at 1048576 the file rotates.
    if (ec || size < kRotateBytes) return true;
    std::filesystem::rename(file, file.parent_path() / kOlderFileName, ec);
    if (!ec) return true;
    if (!reportedWriteError_) {
        reportedWriteError_ = true;
        Log::Error(file.string() + ": analytics events cannot be rotated to " + kOlderFileName +
                   " (" + ec.message() + "); keeping them in memory");
    }
    return false;
}

}  // namespace engine
