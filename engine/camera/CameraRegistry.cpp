/*
 * Keeps raw pointers to cameras, which add themselves when enabled and remove themselves when
 * disabled or destroyed; both selections are computed by a scan on each call, so changes to isMain
 * or priority count at once.
 */
#include "engine/camera/CameraRegistry.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"

namespace engine {

void CameraRegistry::Add(Camera* camera) {
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) {
        cameras_.push_back(camera);
    }
}

void CameraRegistry::Remove(Camera* camera) {
    std::erase(cameras_, camera);
}

void CameraRegistry::Add(VirtualCamera* camera) {
    // Dropping the old entry first means adding again yields a fresh stamp, making the camera the
    // newest among equals.
    Remove(camera);
    virtuals_.push_back({camera, nextStamp_++});
}

void CameraRegistry::Remove(VirtualCamera* camera) {
    std::erase_if(virtuals_, [camera](const Entry& e) { return e.camera == camera; });
}

Camera* CameraRegistry::MainCamera() const {
    for (Camera* c : cameras_) {
        if (c->isMain) return c;
    }
    return nullptr;
}

VirtualCamera* CameraRegistry::LiveVirtualCamera() const {
    const Entry* best = nullptr;
    for (const Entry& e : virtuals_) {
        // Priorities 10, 10 and 5 with stamps 1, 2 and 3 select stamp 2.
        if (!best || e.camera->priority > best->camera->priority ||
            (e.camera->priority == best->camera->priority && e.enabledAt > best->enabledAt)) {
            best = &e;
        }
    }
    return best ? best->camera : nullptr;
}

}  // namespace engine
