// Reading a configuration record from the text of its file: the message of a failure names the
// file, the place in it and what was expected there.
#pragma once

#include <memory>
#include <string>

#include "data/JsonConvertSettingsInitializer.h"
#include "engine/core/JsonText.h"
#include "engine/core/Result.h"
#include "engine/json/Json.h"

namespace Talwick::TalwickData {

template <class T>
engine::Result<std::shared_ptr<T>> ReadConfigText(const std::string& file,
                                                  const std::string& text) {
    using Result = engine::Result<std::shared_ptr<T>>;
    JsonConvertSettingsInitializer::EnsureDefaultSettings();
    try {
        const engine::json::Value root = engine::json::Parse(text);
        if (!root.is_object()) engine::json::Serializer::Fail("$", "an object", root);
        auto out = std::make_shared<T>();
        engine::json::Serializer().FromJson(root, *out, "$");
        return Result::Ok(std::move(out));
    } catch (const engine::json::JsonError& e) {
        return Result::Fail(file + ": " + e.what());
    }
}

}  // namespace Talwick::TalwickData
