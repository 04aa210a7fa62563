// The resource loader of level files.
#include "level/LevelAsset.h"

#include "engine/core/Resources.h"
#include "level/LevelBuilder.h"
#include "level/LevelFile.h"

namespace Game::Level {
namespace {

// Initialising this constant runs the lambda, and that is what registers the loader; the value
// itself carries no information.
const bool kRegistered = [] {
    engine::Resources::RegisterLoader<LevelAsset>(
        [](const std::string& file,
           const std::string& text) -> engine::Result<std::shared_ptr<LevelAsset>> {
            auto parsed = ParseLevelText(text, file);
            // The parser's error is passed on unchanged, and no asset is created.
            if (!parsed) return engine::Result<std::shared_ptr<LevelAsset>>::Fail(parsed.error());
            auto asset = std::make_shared<LevelAsset>();
            asset->data = parsed.take();
            // The template's builder captures its own copy of the data, so it can run without
            // reaching back into the asset.
            LevelData data = asset->data;
            asset->objectTemplate = engine::ObjectTemplate::FromBuilder(
                data.name, [data](engine::SceneObject& root) { BuildLevel(root, data); });
            return engine::Result<std::shared_ptr<LevelAsset>>::Ok(asset);
        });
    return true;
}();

}  // namespace
}  // namespace Game::Level
