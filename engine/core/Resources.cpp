/*
 * Turns an asset type and a resource path into a loaded asset. LoadAny tries the cache first,
 * then, for object templates, the builders registered in code, and last the loader registered for
 * the type, which is handed the text of a file under root_. The cache belongs to the Resources
 * instance, while the loader and builder tables are static and shared. ReadText uses neither cache
 * nor loaders.
 */
#include "engine/core/Resources.h"

#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"

namespace engine {
namespace {

// Being a function-local static, the map is built on first use, so registrations made during
// static initialisation find it ready.
std::map<std::string, std::function<void(SceneObject&)>>& TemplateBuilders() {
    static std::map<std::string, std::function<void(SceneObject&)>> builders;
    return builders;
}

std::string BaseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Object templates are the one asset type the engine itself knows.
const bool kTemplateLoader = [] {
    Resources::RegisterLoader<ObjectTemplate>(
        [](const std::string& file,
           const std::string& text) -> Result<std::shared_ptr<ObjectTemplate>> {
            auto json = ParseJsonText(file, text);
            if (!json) return Result<std::shared_ptr<ObjectTemplate>>::Fail(json.error());
            return ObjectTemplate::FromJson(json.take(), file);
        });
    return true;
}();

// Resource paths are names chosen by the game and its content; one that climbs out of the assets
// folder is refused rather than followed.
bool ClimbsOut(const std::string& path) {
    // A leading slash counts because joining root_ with an absolute path would drop root_. Two
    // dots count anywhere, even inside a name such as "a..b".
    return path.find("..") != std::string::npos || (!path.empty() && path[0] == '/');
}

}  // namespace

Resources::Resources(Runtime& runtime) : root_(TW_ASSETS_DIR) {
    (void)runtime;
    (void)kTemplateLoader;
}

std::map<std::type_index, Resources::LoaderEntry>& Resources::LoaderTable() {
    static std::map<std::type_index, LoaderEntry> table;
    return table;
}

std::filesystem::path Resources::FileOf(const std::string& path, const char* extension) const {
    return root_ / (path + extension);
}

std::optional<std::string> Resources::ReadText(const std::string& path, const char* extension) {
    if (ClimbsOut(path)) return std::nullopt;
    FileText read = ReadBoundedFile(FileOf(path, extension), kDesignerFileLimit);
    if (read) return std::move(read.text);
    // A missing resource is "none" to its caller; one that is there but cannot be read is a
    // designer's mistake worth a line of its own.
    if (read.problem != ReadProblem::Missing) Log::Error(read.error);
    return std::nullopt;
}

void Resources::RegisterTemplateBuilder(const std::string& path,
                                        std::function<void(SceneObject&)> builder) {
    // Replaces an earlier builder for the path, but a template already cached under it is still
    // returned until SetRoot clears the cache.
    TemplateBuilders()[path] = std::move(builder);
}

Result<std::any> Resources::LoadAny(std::type_index type, const std::string& path) {
    auto key = std::make_pair(type, path);
    if (auto it = cache_.find(key); it != cache_.end()) return Result<std::any>::Ok(it->second);

    if (type == std::type_index(typeid(ObjectTemplate))) {
        auto b = TemplateBuilders().find(path);
        if (b != TemplateBuilders().end()) {
            // The pointer must be to const: TryLoad casts the std::any to exactly shared_ptr<const
            // T>, and any other type would throw.
            std::shared_ptr<const ObjectTemplate> t =
                ObjectTemplate::FromBuilder(BaseName(path), b->second);
            cache_[key] = t;
            return Result<std::any>::Ok(t);
        }
    }
    auto loader = LoaderTable().find(type);
    if (loader == LoaderTable().end()) {
        return Result<std::any>::Fail("no loader for the asset type of \"" + path + "\"");
    }
    const std::string file = FileOf(path, loader->second.extension).string();
    // An empty std::any means "no such asset", which TryLoad turns into Ok(nullptr). It is not
    // cached, so a file that appears later is found.
    if (ClimbsOut(path)) return Result<std::any>::Ok(std::any());
    FileText text = ReadBoundedFile(file, kDesignerFileLimit);
    if (text.problem == ReadProblem::Missing) return Result<std::any>::Ok(std::any());
    if (!text) return Result<std::any>::Fail(text.error);
    auto r = loader->second.load(file, text.text);
    // Failures stay out of the cache too, so the next request reads the file again.
    if (!r) return r;
    cache_[key] = r.value();
    return r;
}

}  // namespace engine
