// Assets by resource path ("GameSystemsConfig", "Levels/Level003", "Config/LevelConfiguration")
// from the assets folder, through typed loaders. A missing asset is none; a malformed one is an
// error with the file, the place and what was expected. Loaded assets are cached per type and path.
#pragma once

#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

#include "engine/core/Log.h"
#include "engine/core/Result.h"
#include "engine/core/Runtime.h"

namespace engine {

class ObjectTemplate;

class Resources : public Service {
public:
    explicit Resources(Runtime& runtime);

    static Resources& Get() { return Runtime::Current().GetService<Resources>(); }

    void SetRoot(std::filesystem::path root) {
        root_ = std::move(root);
        cache_.clear();
    }
    const std::filesystem::path& Root() const { return root_; }

    // The file that holds a resource, e.g. "Levels/Level003" -> <root>/Levels/Level003.json.
    std::filesystem::path FileOf(const std::string& path, const char* extension = ".json") const;
    std::optional<std::string> ReadText(const std::string& path, const char* extension = ".json");

    // A loader turns the text of a file into an asset, or a clear error.
    template <class T>
    using Loader =
        std::function<Result<std::shared_ptr<T>>(const std::string& file, const std::string& text)>;
    template <class T>
    static void RegisterLoader(Loader<T> loader, const char* extension = ".json") {
        LoaderTable()[std::type_index(typeid(T))] = {
            [loader](const std::string& file, const std::string& text) -> Result<std::any> {
                auto r = loader(file, text);
                if (!r) return Result<std::any>::Fail(r.error());
                return Result<std::any>::Ok(std::shared_ptr<const T>(r.take()));
            },
            extension};
    }

    // Ok(null) when the asset does not exist; Fail when it exists but cannot be read.
    template <class T>
    Result<std::shared_ptr<const T>> TryLoad(const std::string& path) {
        auto r = LoadAny(std::type_index(typeid(T)), path);
        if (!r) return Result<std::shared_ptr<const T>>::Fail(r.error());
        if (!r.value().has_value()) return Result<std::shared_ptr<const T>>::Ok(nullptr);
        return Result<std::shared_ptr<const T>>::Ok(
            std::any_cast<std::shared_ptr<const T>>(r.value()));
    }
    // None when missing or malformed; a malformed asset also logs its error.
    template <class T>
    std::shared_ptr<const T> Load(const std::string& path);

    // Object templates made in code, found by Load<ObjectTemplate> before any file.
    static void RegisterTemplateBuilder(const std::string& path,
                                        std::function<void(SceneObject&)> builder);

private:
    struct LoaderEntry {
        std::function<Result<std::any>(const std::string&, const std::string&)> load;
        const char* extension;
    };
    static std::map<std::type_index, LoaderEntry>& LoaderTable();
    Result<std::any> LoadAny(std::type_index type, const std::string& path);

    std::filesystem::path root_;
    std::map<std::pair<std::type_index, std::string>, std::any> cache_;
};

template <class T>
std::shared_ptr<const T> Resources::Load(const std::string& path) {
    auto r = TryLoad<T>(path);
    if (!r) {
        Log::Error(r.error());
        return nullptr;
    }
    return r.value();
}

}  // namespace engine
