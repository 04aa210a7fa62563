// One pool: the inactive copies waiting in first-in, first-out order, the template they are made
// from, and the optional parent of new copies (without one, copies go under the pool system's
// object).
#pragma once

#include <deque>
#include <memory>

#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace Talwick::TalwickUtils {

template <class T>
class PoolContainer {
public:
    std::deque<engine::Ref<T>> Pool;
    std::shared_ptr<const engine::ObjectTemplate> Template;
    engine::Ref<engine::SceneObject> Parent;

    bool OverrideParent() const { return static_cast<bool>(Parent); }
};

}  // namespace Talwick::TalwickUtils
