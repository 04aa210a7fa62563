// Scenes: named, registered builders that fill a scene with objects. Loading is asynchronous (it
// completes in a later frame and reports progress), additive or single; one loaded scene is the
// active one, and new objects are created in it. Unloading destroys the scene's objects.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class Runtime;
class SceneObject;

class Scene {
public:
    const std::string& Name() const { return name_; }
    int Handle() const { return handle_; }
    bool IsLoaded() const { return loaded_; }
    std::vector<SceneObject*> RootObjects() const;

private:
    friend class SceneManager;
    friend class Runtime;
    std::string name_;
    int handle_ = 0;
    bool loaded_ = false;
    bool persistent_ = false;
    Runtime* runtime_ = nullptr;
};

enum class LoadSceneMode { Single, Additive };

// A pending scene load or unload. Its progress runs from 0 to 1; `completed` is raised once, in the
// frame in which it finishes.
class AsyncOperation {
public:
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    bool allowSceneActivation = true;
    Event<AsyncOperation&> completed;

private:
    friend class SceneManager;
    enum class Kind { Load, Unload };
    Kind kind_ = Kind::Load;
    std::string sceneName_;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    Scene* scene_ = nullptr;
    int framesLeft_ = 0;
    int framesTotal_ = 1;
    float progress_ = 0.0f;
    bool done_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(Runtime& runtime);
    ~SceneManager();

    void Register(const std::string& name, Builder builder);
    bool IsRegistered(const std::string& name) const;

    // Loads a registered scene now (the first scene of a run, and tests).
    Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Starts an asynchronous load; null (and an error line) when the name is not registered.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    Scene* ActiveScene() const { return active_; }
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(const std::string& name) const;
    std::vector<Scene*> LoadedScenes() const;
    Scene* PersistentScene() { return persistent_.get(); }

    // How many frames a load or unload takes to finish (at least 1).
    void SetOperationFrames(int frames) { operationFrames_ = frames < 1 ? 1 : frames; }

    // Advances pending operations; called by the runtime once per frame.
    void Tick();
    bool HasPendingOperations() const { return !pending_.empty(); }

private:
    Scene* CreateScene(const std::string& name);
    void Build(Scene& scene);
    void DestroySceneObjects(Scene& scene);
    void Finish(AsyncOperation& op);

    Runtime& runtime_;
    std::map<std::string, Builder> builders_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<std::shared_ptr<AsyncOperation>> pending_;
    int nextHandle_ = 1;
    int operationFrames_ = 2;
};

}  // namespace engine
