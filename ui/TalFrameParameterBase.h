// Parameters handed to a frame when it opens; they name the frame they are meant for, so a
// request by parameters needs no key of its own.
#pragma once

#include <memory>
#include <string>

namespace Talwick::TalwickUi {

class TalFrameParameterBase {
public:
    virtual ~TalFrameParameterBase() = default;
    virtual std::string FrameKey() const = 0;
};

using FrameParameters = std::shared_ptr<const TalFrameParameterBase>;

}  // namespace Talwick::TalwickUi
