/*
 * Builds scenes by running registered builder callbacks, and tracks which scenes are loaded and
 * which one is active. LoadScene does this at once; the async calls only queue an operation, which
 * Tick counts down and Finish then carries out. Unloading destroys a scene's root objects and
 * clears its loaded flag, but the Scene record stays in scenes_. Scene pointers therefore remain
 * valid as long as the manager lives, and lookups have to filter on loaded_.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

std::vector<SceneObject*> Scene::RootObjects() const {
    return runtime_ ? runtime_->RootObjects(this) : std::vector<SceneObject*>{};
}

// The persistent scene is kept outside scenes_, so single loads, name lookups and LoadedScenes
// pass it by. Its handle of -1 cannot clash with the others, which count up from 1.
SceneManager::SceneManager(Runtime& runtime) : runtime_(runtime) {
    persistent_ = std::make_unique<Scene>();
    persistent_->name_ = "DontDestroyOnLoad";
    persistent_->handle_ = -1;
    persistent_->loaded_ = true;
    persistent_->persistent_ = true;
    persistent_->runtime_ = &runtime;
}

SceneManager::~SceneManager() = default;

void SceneManager::Register(const std::string& name, Builder builder) {
    builders_[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) const {
    return builders_.count(name) > 0;
}

Scene* SceneManager::CreateScene(const std::string& name) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = name;
    scene->handle_ = nextHandle_++;
    scene->runtime_ = &runtime_;
    scenes_.push_back(std::move(scene));
    // The vector holds unique_ptrs, so this pointer survives later growth of scenes_.
    return scenes_.back().get();
}

// Restoring the previous building scene lets a builder load another scene and then carry on
// filling its own. After a logged exception the scene still counts as loaded, with whatever
// objects the builder had made by then.
void SceneManager::Build(Scene& scene) {
    Scene* previous = runtime_.BuildingScene();
    runtime_.SetBuildingScene(&scene);
    try {
        builders_.at(scene.name_)(scene);
    } catch (const std::exception& e) {
        Log::Error("Building scene " + scene.name_ + " failed");
        Log::Exception(e);
    }
    runtime_.SetBuildingScene(previous);
    scene.loaded_ = true;
}

void SceneManager::DestroySceneObjects(Scene& scene) {
    for (SceneObject* root : runtime_.RootObjects(&scene)) runtime_.Destroy(root);
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    // Checked before anything is unloaded, so an unknown name leaves the current scenes as they
    // are.
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        for (auto& s : scenes_) {
            if (s->loaded_) {
                DestroySceneObjects(*s);
                s->loaded_ = false;
            }
        }
        active_ = nullptr;
    }
    Scene* scene = CreateScene(name);
    Build(*scene);
    // An additive load takes over as active scene only when there is none.
    if (!active_ || mode == LoadSceneMode::Single) active_ = scene;
    return scene;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name,
                                                             LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->kind_ = AsyncOperation::Kind::Load;
    op->sceneName_ = name;
    op->mode_ = mode;
    op->framesLeft_ = operationFrames_;
    op->framesTotal_ = operationFrames_;
    pending_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    if (!scene || !scene->loaded_ || scene->persistent_) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    op->kind_ = AsyncOperation::Kind::Unload;
    op->sceneName_ = scene->name_;
    op->scene_ = scene;
    op->framesLeft_ = operationFrames_;
    op->framesTotal_ = operationFrames_;
    pending_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    return UnloadSceneAsync(GetSceneByName(name));
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->loaded_ || scene->persistent_) return false;
    active_ = scene;
    return true;
}

// Loading a name additively twice gives two scenes of that name; the oldest one still loaded is
// returned.
Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (const auto& s : scenes_) {
        if (s->loaded_ && s->name_ == name) return s.get();
    }
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_) {
        if (s->loaded_) out.push_back(s.get());
    }
    return out;
}

void SceneManager::Finish(AsyncOperation& op) {
    if (op.kind_ == AsyncOperation::Kind::Load) {
        if (op.mode_ == LoadSceneMode::Single) {
            for (auto& s : scenes_) {
                if (s->loaded_) {
                    DestroySceneObjects(*s);
                    s->loaded_ = false;
                }
            }
            active_ = nullptr;
        }
        Scene* scene = CreateScene(op.sceneName_);
        Build(*scene);
        op.scene_ = scene;
        if (!active_) active_ = scene;
    } else {
        Scene* scene = op.scene_;
        DestroySceneObjects(*scene);
        scene->loaded_ = false;
        if (active_ == scene) {
            active_ = nullptr;
            // The oldest scene still loaded takes over; with none left, active_ stays null.
            for (auto& s : scenes_) {
                if (s->loaded_) {
                    active_ = s.get();
                    break;
                }
            }
        }
    }
    op.progress_ = 1.0f;
    // Set before the event is raised, so handlers already see a finished operation and its scene.
    op.done_ = true;
    op.completed.Raise(op);
}

void SceneManager::Tick() {
    if (pending_.empty()) return;
    // Builders and completion handlers may queue new operations, so the loop walks a copy. What
    // they add starts counting down in the next Tick.
    auto ops = pending_;
    for (auto& op : ops) {
        // With 2 frames, the first Tick leaves 1 and reports 0.9 * 1 / 2 = 0.45; the second
        // reaches 0 and finishes with 1.0.
        op->framesLeft_ -= 1;
        if (op->framesLeft_ > 0) {
            // Loading reports up to 0.9 until it is finished, as the scene is activated last.
            op->progress_ = 0.9f * static_cast<float>(op->framesTotal_ - op->framesLeft_) /
                            static_cast<float>(op->framesTotal_);
            continue;
        }
        // Removed before finishing, so HasPendingOperations no longer counts it inside its own
        // handlers; the copy in ops keeps it alive.
        std::erase(pending_, op);
        Finish(*op);
    }
}

}  // namespace engine
