// Component classes by name, so that object templates written as data can name the components of
// their objects. TW_REGISTER_COMPONENT(Class) in the class's .cpp registers it under its short
// class name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
// A component that knows which per-frame callbacks its class has (engine/core/Component.h).
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args);

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static bool Register(std::string name, Factory factory);
    static bool Has(std::string_view name);
    static std::unique_ptr<Component> Create(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace engine

#define TW_REGISTER_COMPONENT_AS(Class, Name)                                                   \
    namespace {                                                                                 \
    [[maybe_unused]] const bool tw_registered_##Class = ::engine::ComponentRegistry::Register(  \
        Name,                                                                                   \
        [] { return std::unique_ptr<::engine::Component>(::engine::MakeComponent<Class>()); }); \
    }

#define TW_REGISTER_COMPONENT(Class) TW_REGISTER_COMPONENT_AS(Class, #Class)
