// What a pooled component hears as it leaves the pool (just after it was activated and handed out)
// and as it returns (just after it was deactivated on release).
#pragma once

namespace Talwick::TalwickUtils {

class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void OnLeavingPool() = 0;
    virtual void OnReturningToPool() = 0;
};

}  // namespace Talwick::TalwickUtils
