/*
 * Turns a template, either checked JSON or a builder function, into a live tree of scene objects.
 * FromJson checks the structure first, so the building code can read names, layers and component
 * classes without testing their types again. Instantiate then works in phases: it creates objects
 * and components, settles the active flags, reads the designer fields and awakens the tree last. A
 * failure in the phases before the awakening destroys the partial copy.
 */
#include "engine/core/ObjectTemplate.h"

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Until SetLayerResolver replaces this function, only these three names resolve; others give -1,
// which Check refuses.
std::function<int(const std::string&)>& LayerResolver() {
    static std::function<int(const std::string&)> resolver = [](const std::string& name) {
        if (name == "Default") return 0;
        if (name == "Ignore Raycast") return 2;
        if (name == "UI") return 5;
        return -1;
    };
    return resolver;
}

// Returns the first problem found as a message with its place, or an empty string. It recurses
// through the children and extends `where` on the way, as in "/children/0/components/1". The
// values of "position", "rotation" and "scale" are not examined here; they are read in
// ApplyObjectKeys.
std::string Check(const nlohmann::json& node, const std::string& file, const std::string& where) {
    if (!node.is_object()) return file + ": " + where + ": expected an object";
    static const char* kKnown[] = {"name",  "layer",      "active",   "position", "rotation",
                                   "scale", "components", "children", "template", "fields"};
    // Refusing unknown keys turns a misspelling such as "postion" into an error instead of a
    // setting that silently has no effect.
    for (auto it = node.begin(); it != node.end(); ++it) {
        bool known = false;
        for (const char* k : kKnown) known = known || it.key() == k;
        if (!known) {
            return file + ": " + where + "/" + it.key() + ": unknown key (expected one of name, " +
                   "layer, active, position, rotation, scale, components, children, template, " +
                   "fields)";
        }
    }
    if (node.contains("name") && !node["name"].is_string()) {
        return file + ": " + where + "/name: expected a string";
    }
    if (node.contains("layer")) {
        const auto& l = node["layer"];
        // A name is accepted only if the resolver knows it now, so a custom resolver must be
        // installed before templates that use its names are loaded.
        bool ok = (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < 32) ||
                  (l.is_string() && LayerResolver()(l.get<std::string>()) >= 0);
        if (!ok) return file + ": " + where + "/layer: expected a layer name or a number 0..31";
    }
    if (node.contains("components")) {
        const auto& cs = node["components"];
        if (!cs.is_array()) return file + ": " + where + "/components: expected an array";
        for (std::size_t i = 0; i < cs.size(); ++i) {
            const std::string at = where + "/components/" + std::to_string(i);
            if (!cs[i].is_object() || !cs[i].contains("class") || !cs[i]["class"].is_string()) {
                return file + ": " + at + ": expected an object with a \"class\" name";
            }
            const std::string cls = cs[i]["class"].get<std::string>();
            if (!ComponentRegistry::Has(cls)) {
                return file + ": " + at + "/class: unknown component class \"" + cls + "\"";
            }
            if (cs[i].contains("fields") && !cs[i]["fields"].is_object()) {
                return file + ": " + at + "/fields: expected an object";
            }
        }
    }
    if (node.contains("children")) {
        const auto& ch = node["children"];
        if (!ch.is_array()) return file + ": " + where + "/children: expected an array";
        for (std::size_t i = 0; i < ch.size(); ++i) {
            std::string e = Check(ch[i], file, where + "/children/" + std::to_string(i));
            if (!e.empty()) return e;
        }
    }
    if (node.contains("template") && !node["template"].is_string()) {
        return file + ": " + where + "/template: expected a resource path";
    }
    return {};
}

// One component's merged fields, held back until the tree is built. `root` is the root of the
// template whose data lists the component: for a nested template that is its own root, not the
// outermost one.
struct PendingFields {
    Component* component;
    nlohmann::json fields;
    std::string file;
    std::string pointer;
    SceneObject* root;
};

}  // namespace

// Holds the state of building a single copy. Use a new builder for each copy, since neither
// `first` nor the pending fields are reset.
class TemplateBuilder {
public:
    explicit TemplateBuilder(Runtime& rt) : rt_(rt) {}

    // Builds a node and then its children, depth first. `overrides` maps component class names to
    // field patches and reaches only the components listed on this node; children get none. A null
    // `root` makes this node the root for everything below it.
    SceneObject* BuildNode(const nlohmann::json& node, const std::string& file,
                           const std::string& pointer, SceneObject* parent, SceneObject* root,
                           const nlohmann::json* overrides) {
        SceneObject* o = nullptr;
        if (node.contains("template")) {
            const std::string path = node["template"].get<std::string>();
            // An error means the template could not be loaded, a null value that none exists at
            // that path. Both stop the build, with different messages.
            auto nested = Resources::Get().TryLoad<ObjectTemplate>(path);
            if (!nested) throw FieldError(nested.error());
            if (!nested.value()) {
                throw FieldError(file + ": " + pointer + "/template: no template \"" + path + "\"");
            }
            const nlohmann::json* fieldOverrides =
                node.contains("fields") ? &node["fields"] : nullptr;
            // The nested copy is built before this node's own keys are applied, so those keys win.
            // Components and children listed here are added to the nested root.
            o = BuildTemplate(*nested.value(), parent, fieldOverrides);
        } else {
            o = rt_.CreateObject(node.value("name", std::string("Object")), parent);
            o->constructing_ = true;
            // Nothing is created before the copy's root, even when the root node itself refers to
            // another template, so the first object is the one whose destruction removes the whole
            // copy.
            if (!first) first = o;
        }
        if (!root) root = o;
        ApplyObjectKeys(node, o, file + ": " + pointer);
        if (node.contains("components")) {
            const auto& cs = node["components"];
            for (std::size_t i = 0; i < cs.size(); ++i) {
                const std::string cls = cs[i]["class"].get<std::string>();
                std::unique_ptr<Component> c = ComponentRegistry::Create(cls);
                Component* raw = c.get();
                if (cs[i].contains("enabled") && cs[i]["enabled"].is_boolean()) {
                    raw->enabled_ = cs[i]["enabled"].get<bool>();
                }
                o->Attach(std::move(c));
                // This is a copy, so patching it leaves the shared template data unchanged for
                // later instances.
                nlohmann::json fields = cs[i].value("fields", nlohmann::json::object());
                // Merge patch rules apply: objects merge key by key, null removes a key and arrays
                // are replaced whole. {"a":1,"b":2} patched with {"b":null,"c":3} becomes
                // {"a":1,"c":3}. The lookup is by class, so two components of one class on this
                // node get the same patch.
                if (overrides && overrides->contains(cls)) fields.merge_patch((*overrides)[cls]);
                pending_.push_back({raw, std::move(fields), file,
                                    pointer + "/components/" + std::to_string(i) + "/fields",
                                    root});
            }
        }
        if (node.contains("children")) {
            const auto& ch = node["children"];
            for (std::size_t i = 0; i < ch.size(); ++i) {
                BuildNode(ch[i], file, pointer + "/children/" + std::to_string(i), o, root,
                          nullptr);
            }
        }
        return o;
    }

    SceneObject* BuildTemplate(const ObjectTemplate& t, SceneObject* parent,
                               const nlohmann::json* overrides) {
        // A template made in code has no field data, so `overrides` does not apply to it and
        // nothing is queued for LoadFields.
        if (t.builderFn) {
            SceneObject* o = rt_.CreateObject(t.Name(), parent);
            o->constructing_ = true;
            if (!first) first = o;
            t.builderFn(*o);
            return o;
        }
        return BuildNode(t.Data(), t.File(), t.Place(), parent, nullptr, overrides);
    }

    // `where` names the node in its file, for the messages of values that do not fit.
    void ApplyObjectKeys(const nlohmann::json& node, SceneObject* o, const std::string& where) {
        // Absent keys leave the object as it is, which lets a node that refers to a template
        // change only part of the nested root.
        if (node.contains("name")) o->SetName(node["name"].get<std::string>());
        if (node.contains("layer")) {
            const auto& l = node["layer"];
            o->SetLayer(l.is_string() ? LayerResolver()(l.get<std::string>()) : l.get<int>());
        }
        if (node.contains("position")) {
            glm::vec3 p;
            Fields::Read(where + "/position", node["position"], p);
            o->GetTransform().SetLocalPosition(p);
        }
        if (node.contains("rotation")) {
            glm::quat r;
            Fields::Read(where + "/rotation", node["rotation"], r);
            o->GetTransform().SetLocalRotation(r);
        }
        if (node.contains("scale")) {
            glm::vec3 s;
            Fields::Read(where + "/scale", node["scale"], s);
            o->GetTransform().SetLocalScale(s);
        }
        if (node.contains("active") && node["active"].is_boolean()) {
            // Only the object's own flag is set here; Instantiate calls RefreshActive for the
            // whole tree once it is built.
            o->activeSelf_ = node["active"].get<bool>();
        }
    }

    void RefreshActive(SceneObject* root, bool parentActive) { root->RefreshActive(parentActive); }

    // Must run after the build: each reader receives a root whose tree is complete, including
    // objects that stand later in the file than the component.
    void LoadFields() {
        for (auto& p : pending_) {
            Fields f(p.fields, p.file, p.pointer, p.root);
            p.component->LoadFields(f);
        }
    }

    // The copy's root, known from its creation on: a failure before the root is returned (a bad
    // "position" on the root itself) must still take the copy down.
    SceneObject* first = nullptr;

private:
    Runtime& rt_;
    std::vector<PendingFields> pending_;
};

void ObjectTemplate::SetLayerResolver(std::function<int(const std::string&)> resolver) {
    LayerResolver() = std::move(resolver);
}

Result<std::shared_ptr<ObjectTemplate>> ObjectTemplate::FromJson(nlohmann::json data,
                                                                 std::string file,
                                                                 std::string place) {
    std::string error = Check(data, file, place);
    if (!error.empty()) return Result<std::shared_ptr<ObjectTemplate>>::Fail(error);
    auto t = std::make_shared<ObjectTemplate>();
    // Read the name before `data` is moved away below.
    t->name_ = data.value("name", std::string("Object"));
    t->file_ = std::move(file);
    t->place_ = std::move(place);
    t->data_ = std::move(data);
    return Result<std::shared_ptr<ObjectTemplate>>::Ok(t);
}

// The builder must not be empty, because BuildTemplate tells the two kinds of template apart by
// whether this function is set.
std::shared_ptr<ObjectTemplate> ObjectTemplate::FromBuilder(std::string name, Builder builder) {
    auto t = std::make_shared<ObjectTemplate>();
    t->name_ = std::move(name);
    t->builderFn = std::move(builder);
    return t;
}

SceneObject* ObjectTemplate::Instantiate(SceneObject* parent) const {
    Runtime& rt = Runtime::Current();
    TemplateBuilder b(rt);
    SceneObject* root = nullptr;
    try {
        root = b.BuildTemplate(*this, parent, nullptr);
        // A copy without a parent counts as having an active one; otherwise the parent's state in
        // the hierarchy decides.
        b.RefreshActive(root, parent ? parent->ActiveInHierarchy() : true);
        b.LoadFields();
    } catch (...) {
        if (b.first) rt.DestroyImmediate(b.first);
        throw;
    }
    // Awakening comes last so that the creation callbacks find the fields loaded and the active
    // flags settled.
    rt.AwakenTree(root);
    return root;
}

// The trial copy consists of real objects in the current Runtime for the length of the call, so a
// Runtime must exist.
std::string ObjectTemplate::CheckFields() const {
    Runtime& rt = Runtime::Current();
    TemplateBuilder b(rt);
    std::string error;
    try {
        (void)b.BuildTemplate(*this, nullptr, nullptr);
        b.LoadFields();
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Never awoken, so no component sees a creation or destruction callback.
    if (b.first) rt.DestroyImmediate(b.first);
    return error;
}

}  // namespace engine
