// The enabled cameras and virtual cameras of the runtime, in the order they were enabled: the main
// camera is the first enabled main camera, and the live virtual camera is the one of highest
// priority, the most recently enabled among equals.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

class Camera;
class VirtualCamera;

class CameraRegistry : public Service {
public:
    explicit CameraRegistry(Runtime&) {}

    void Add(Camera* camera);
    void Remove(Camera* camera);
    void Add(VirtualCamera* camera);
    void Remove(VirtualCamera* camera);

    Camera* MainCamera() const;
    VirtualCamera* LiveVirtualCamera() const;
    std::size_t VirtualCameraCount() const { return virtuals_.size(); }

private:
    struct Entry {
        VirtualCamera* camera;
        std::uint64_t enabledAt;
    };
    std::vector<Camera*> cameras_;
    std::vector<Entry> virtuals_;
    std::uint64_t nextStamp_ = 1;
};

}  // namespace engine
