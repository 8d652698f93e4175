/*
 * Loads templates, JSON documents of object trees, and builds game objects from them. Loading
 * parses a file and also loads the templates its objects name, which is where a template that
 * contains itself is caught. Each copy runs a new TemplateBuilder over the kept document: it makes
 * the objects outside any scene, gathers faults with their JSON paths, and resolves references
 * last, when the objects they name exist. Only a build without faults is attached to a parent or a
 * scene, and Runtime::Adopt comes after that.
 */
#include "engine/assets/template.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <optional>

#include "engine/assets/resources.h"
#include "engine/core/file_util.h"
#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/json_text.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace Engine {

// Keys are looked up as string views: compared by length first, without measuring the
// literal at every comparison.
using namespace std::string_view_literals;

// Builds the objects of a document outside any scene and resolves its references.
class TemplateBuilder final : public FieldReader {
 public:
  explicit TemplateBuilder(std::string file) : _file(std::move(file)) {}

  // The top-level objects of `document`, or nothing (faults logged) when refused.
  std::optional<std::vector<std::unique_ptr<GameObject>>> Build(const Json& document) {
    std::vector<std::unique_ptr<GameObject>> roots;
    // The scope is kept as an index, since nested templates append to _scopes and may move its
    // elements.
    const std::size_t scope = NewScope();
    if (!document.is_object()) {
      Fail("expected an object with \"objects\"");
    } else {
      // An unknown key is recorded and reading goes on, so one attempt can report several faults.
      for (const auto& [key, value] : document.get_ref<const Json::object_t&>()) {
        if (key != "objects") {
          Push(key);
          Fail("unknown key");
          Pop();
        }
      }
      Push("objects");
      const auto it = document.find("objects"sv);
      if (it == document.end() || !it->is_array()) {
        Fail("expected an array of objects");
      } else {
        for (std::size_t i = 0; i < it->size(); ++i) {
          PushIndex(i);
          if (auto go = BuildObject((*it)[i], 0)) {
            // The raw pointer stays good when `go` moves into `roots`, as only the ownership
            // moves. A refused object gets no entry, but the fault that refused it already fails
            // the build.
            _scopes[scope].push_back({go->Name(), go.get()});
            roots.push_back(std::move(go));
          }
          Pop();
        }
      }
      Pop();
    }
    // Runs even after faults, so that bad references are listed along with the rest.
    ResolveDeferred();
    if (!_errors.empty()) {
      // With 13 faults, ten are logged one by one and a last line counts the other 3.
      for (std::size_t i = 0; i < _errors.size() && i < kMaxReported; ++i)
        Debug::LogError("[Template] " + _errors[i]);
      if (_errors.size() > kMaxReported)
        Debug::LogError("[Template] " + std::to_string(_errors.size() - kMaxReported) +
                        " more faults in " + _file);
      // `roots` still owns what was built, so returning here destroys it all and a refused
      // document leaves no objects behind.
      return std::nullopt;
    }
    return roots;
  }

  // ---- FieldReader ----
  void Fail(std::string message) override {
    // Only records the fault. The caller decides whether to go on, and Build refuses the document
    // if anything was recorded.
    _errors.push_back(_file + ": " + PathText() + ": " + std::move(message));
  }
  // The path will be searched among the top-level objects of the document being read now, so a
  // reference inside a nested template sees that template's objects even though resolving waits
  // for the whole build.
  void Defer(std::string path, std::function<std::string(GameObject&)> assign) override {
    _deferred.push_back({_currentScope, std::move(path), std::move(assign), _file, PathText()});
  }
  void Push(std::string_view key) override {
    // The old length is kept so that Pop can cut back to it: pushing "0" on "/objects" stores 8
    // and gives "/objects/0", and Pop resizes to 8 again.
    _pathEnds.push_back(_path.size());
    _path += '/';
    _path += key;
  }
  // Enters the element at `index` of an array.
  void PushIndex(std::size_t index) {
    // A 64-bit index has at most 20 digits. to_chars writes no terminator, so the view is measured
    // from the end pointer.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    Push(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
  // Each Pop needs its Push, on early returns too: a missed one misplaces all later faults, and
  // one too many reads back() of an empty vector.
  void Pop() override {
    _path.resize(_pathEnds.back());
    _pathEnds.pop_back();
  }

 private:
  static constexpr std::size_t kMaxReported = 10;
  static constexpr int kMaxNesting = 16;
  // Levels of "children" below a top-level object; far more than any scene needs, and
  // few enough that building and destroying the objects cannot run out of stack.
  static constexpr int kMaxChildDepth = 64;

  // What any object of a document may say of itself, besides its name.
  static constexpr std::string_view kPoseKeys[] = {"layer", "active", "position", "rotation",
                                                   "scale"};
  // Pointers into the document, null for members the object lacks. The order must be that of
  // kPoseKeys, because PoseOf fills the fields by position.
  struct Pose {
    const Json *layer, *active, *position, *rotation, *scale;
  };

  // A reference waiting for the objects to exist. The file and place are stored as text because
  // the builder has moved on by the time a fault in it is reported.
  struct Deferred {
    std::size_t scope;
    std::string path;
    std::function<std::string(GameObject&)> assign;
    std::string file, where;
  };

  std::string PathText() const { return _path.empty() ? "/" : _path; }

  // The new scope becomes the current one, so a caller that wants the earlier scope back has to
  // save its index first.
  std::size_t NewScope() {
    _scopes.emplace_back();
    _currentScope = _scopes.size() - 1;
    return _currentScope;
  }

  // Builds one object with its components and children. `depth` counts templates inside templates
  // and `childDepth` counts levels of children. A nested root takes over the childDepth of its
  // place, so the child limit holds for the whole tree: a template placed at level 60 has room for
  // four more levels. Null comes back only after a recorded fault, while faults in components or
  // children still return the object.
  std::unique_ptr<GameObject> BuildObject(const Json& j, int depth, int childDepth = 0) {
    if (childDepth > kMaxChildDepth) {
      Fail("children nest more than " + std::to_string(kMaxChildDepth) + " levels deep");
      return nullptr;
    }
    if (!j.is_object()) {
      Fail("expected an object");
      return nullptr;
    }
    // Such an object takes other keys: "components" or "children" beside "template" are reported
    // as unknown.
    if (j.contains("template"sv)) return BuildNested(j, depth, childDepth);

    // These values index kKeys, so both lists must keep the same order. kPose is where the five
    // pose keys start, here 3, and has to move if a key is added before them.
    enum { kName, kComponents, kChildren, kPose };
    static constexpr std::string_view kKeys[] = {"name", "components", "children", kPoseKeys[0],
                                                 kPoseKeys[1], kPoseKeys[2], kPoseKeys[3],
                                                 kPoseKeys[4]};
    const auto member = Members(j, kKeys);
    const Json* name = member[kName];
    if (!name || !name->is_string()) {
      Push("name");
      Fail("expected the object's name");
      Pop();
      return nullptr;
    }
    const Json* components = member[kComponents];
    auto go = GameObject::CreateDetached(name->get<std::string>(),
                                         components && components->is_array() ? components->size() : 0);
    ApplyObjectKeys(*go, PoseOf(member, kPose));

    if (components) {
      Push("components");
      if (!components->is_array()) {
        Fail("expected an array of components");
      } else {
        for (std::size_t i = 0; i < components->size(); ++i) {
          PushIndex(i);
          AddComponent(*go, (*components)[i]);
          Pop();
        }
      }
      Pop();
    }
    if (const Json* children = member[kChildren]) {
      Push("children");
      if (!children->is_array()) {
        Fail("expected an array of objects");
      } else {
        for (std::size_t i = 0; i < children->size(); ++i) {
          PushIndex(i);
          if (auto child = BuildObject((*children)[i], depth, childDepth + 1))
            AdoptChild(*go, std::move(child));
          Pop();
        }
      }
      Pop();
    }
    return go;
  }

  // An object made from another template, with its own name, pose and field overrides.
  std::unique_ptr<GameObject> BuildNested(const Json& j, int depth, int childDepth) {
    enum { kTemplate, kName, kOverrides, kPose };
    static constexpr std::string_view kKeys[] = {"template",   "name",       "overrides",
                                                 kPoseKeys[0], kPoseKeys[1], kPoseKeys[2],
                                                 kPoseKeys[3], kPoseKeys[4]};
    const auto member = Members(j, kKeys);
    Push("template");
    const Json& path = *member[kTemplate];  // BuildObject came here for it
    if (!path.is_string()) {
      Fail("expected a resource path");
      Pop();
      return nullptr;
    }
    // A top-level object is read at depth 0, so the sixteenth template is entered from depth 15
    // and a seventeenth is refused. This stops the recursion for documents whose nesting was not
    // checked when they were loaded.
    if (depth >= kMaxNesting) {
      Fail("templates nest too deeply (does a template contain itself?)");
      Pop();
      return nullptr;
    }
    // `nested` keeps the document alive while `doc` below refers into it, even if the store lets
    // go of it.
    auto nested = Template::Load(path.get<std::string>());
    if (!nested) {
      Fail("cannot load the template \"" + path.get<std::string>() + "\"");
      Pop();
      return nullptr;
    }
    // The path must be back at the outer object before it is put aside, or faults in the name and
    // overrides below would be reported under "template".
    Pop();

    // The nested document's faults name its own file and paths.
    const std::string outerFile = std::exchange(_file, nested->File());
    std::string outerPath = std::exchange(_path, {});
    std::vector<std::size_t> outerEnds = std::exchange(_pathEnds, {});
    const std::size_t outerScope = _currentScope;
    const std::size_t scope = NewScope();
    std::unique_ptr<GameObject> root;
    const Json& doc = nested->Document();
    const auto objects = doc.find("objects"sv);
    Push("objects");
    if (!doc.is_object() || objects == doc.end() || !objects->is_array() || objects->size() != 1) {
      Fail("a nested template must hold exactly one top-level object");
    } else {
      PushIndex(0);
      root = BuildObject((*objects)[0], depth + 1, childDepth);
      // Entered under the name from its own document, before the outer one may rename it: a root
      // "Enemy" renamed "Boss" is still found as "Enemy" by references inside the template.
      if (root) _scopes[scope].push_back({root->Name(), root.get()});
      Pop();
    }
    Pop();
    // Restored before the test for a missing root, so a refused template also leaves the builder
    // at the outer object. From here on, references in the overrides belong to the outer document
    // again.
    _file = outerFile;
    _path = std::move(outerPath);
    _pathEnds = std::move(outerEnds);
    _currentScope = outerScope;
    if (!root) return nullptr;

    if (const Json* name = member[kName]) {
      Push("name");
      if (name->is_string()) {
        root->SetName(name->get<std::string>());
      } else {
        Fail("expected a string");
      }
      Pop();
    }
    // Comes after the nested object has set its own pose, so the outer document's values win.
    ApplyObjectKeys(*root, PoseOf(member, kPose));
    if (const Json* overrides = member[kOverrides]) {
      Push("overrides");
      if (!overrides->is_array()) {
        Fail("expected an array of overrides");
      } else {
        for (std::size_t i = 0; i < overrides->size(); ++i) {
          PushIndex(i);
          ApplyOverride(*root, (*overrides)[i]);
          Pop();
        }
      }
      Pop();
    }
    return root;
  }

  // Changes fields of one component inside a finished nested object. The path picks the object,
  // the type picks its component, and fields that the override leaves out keep the nested
  // template's values. A miss at either step is a fault and changes nothing.
  void ApplyOverride(GameObject& root, const Json& j) {
    if (!j.is_object()) {
      Fail("expected {\"path\", \"type\", \"fields\"}");
      return;
    }
    enum { kPath, kType, kFields };
    static constexpr std::string_view kKeys[] = {"path", "type", "fields"};
    const auto member = Members(j, kKeys);
    const std::string path = member[kPath] ? member[kPath]->get<std::string>() : std::string();
    Transform* target = root.GetTransform()->Find(path);
    if (!target) {
      Push("path");
      Fail("no object at \"" + path + "\" in the nested template");
      Pop();
      return;
    }
    const Json* type = member[kType];
    const TypeInfo* info =
        type && type->is_string() ? TypeRegistry::Find(type->get_ref<const std::string&>()) : nullptr;
    if (!info) {
      Push("type");
      Fail("unknown component type");
      Pop();
      return;
    }
    Component* component = nullptr;
    for (const auto& c : target->GetGameObject()->Components()) {
      // The first component in the object's order wins, and naming a base type also matches a
      // component derived from it.
      if (c->Type() && c->Type()->IsA(*info)) {
        component = c.get();
        break;
      }
    }
    if (!component) {
      Push("type");
      Fail("the object has no " + info->name);
      Pop();
      return;
    }
    if (const Json* fields = member[kFields]) {
      Push("fields");
      // Fields are looked up in the type the override names, not in the component's own, possibly
      // derived, type.
      ReadFields(*component, *info, *fields);
      Pop();
    }
  }

  void AddComponent(GameObject& go, const Json& j) {
    if (!j.is_object()) {
      Fail("expected a component");
      return;
    }
    enum { kType, kEnabled, kFields };
    static constexpr std::string_view kKeys[] = {"type", "enabled", "fields"};
    const auto member = Members(j, kKeys);
    const Json* type = member[kType];
    if (!type || !type->is_string()) {
      Push("type");
      Fail("expected the component's type name");
      Pop();
      return;
    }
    const TypeInfo* info = TypeRegistry::Find(type->get_ref<const std::string&>());
    // A registered type may have no `create`. It can then be the target of an override but cannot
    // be added here, and the two messages tell that case from an unknown name.
    if (!info || !info->create) {
      Push("type");
      Fail(info ? "the component type \"" + info->name + "\" cannot be made from a document"
                : "unknown component type \"" + type->get<std::string>() + "\"");
      Pop();
      return;
    }
    // The component is on the object before its fields are read and stays there if one is bad; the
    // fault then fails the whole build.
    Component* component = go.AddComponent(*info);
    if (const Json* enabled = member[kEnabled]) {
      Push("enabled");
      if (enabled->is_boolean()) {
        component->SetEnabled(enabled->get<bool>());
      } else {
        Fail("expected true or false");
      }
      Pop();
    }
    if (const Json* fields = member[kFields]) {
      Push("fields");
      ReadFields(*component, *info, *fields);
      Pop();
    }
  }

  void ReadFields(Component& component, const TypeInfo& info, const Json& fields) {
    if (!fields.is_object()) {
      Fail("expected an object of field values");
      return;
    }
    for (const auto& [key, value] : fields.get_ref<const Json::object_t&>()) {
      Push(key);
      if (const FieldInfo* field = info.FindField(key)) {
        // The codec behind `read` gets this builder as its reader, so its Fail and Defer calls
        // carry the path of this field. The address handed over is that of the Component part.
        field->read(static_cast<void*>(&component), value, *this);
      } else {
        Fail("unknown field of " + info.name);
      }
      Pop();
    }
  }

  // Used for plain objects and for the roots of nested templates. Members that are absent leave
  // the object's present values alone.
  void ApplyObjectKeys(GameObject& go, const Pose& pose) {
    if (const Json* layer = pose.layer) {
      Push("layer");
      if (layer->is_string()) {
        const int index = LayerMask::NameToLayer(layer->get<std::string>());
        if (index < 0) {
          Fail("unknown layer \"" + layer->get<std::string>() + "\"");
        } else {
          go.SetLayer(index);
        }
      } else if (layer->is_number_integer() && layer->get<int>() >= 0 &&
                 layer->get<int>() < LayerMask::kLayerCount) {
        go.SetLayer(layer->get<int>());
      } else {
        Fail("expected a layer name or a number 0 … 31");
      }
      Pop();
    }
    if (const Json* active = pose.active) {
      Push("active");
      bool value = true;
      // `value` is copied over only when the codec accepts it, so a bad one leaves the flag as it
      // was.
      if (FieldCodec<bool>::Read(value, *active, *this)) go._activeSelf = value;
      Pop();
    }
    Transform& t = *go.GetTransform();
    ReadMember(pose.position, "position"sv, t._localPosition);
    ReadMember(pose.scale, "scale"sv, t._localScale);
    ReadMember(pose.rotation, "rotation"sv, t._localRotation);
    // Called once, after the three direct writes to the transform's fields, which go past its
    // setters.
    t.Touch();
  }

  template <class M>
  void ReadMember(const Json* value, std::string_view key, M& out) {
    if (value) {
      Push(key);
      FieldCodec<M>::Read(out, *value, *this);
      Pop();
    }
  }

  // The members of the object `j` named in `keys`, found in one walk over its members:
  // each is null when absent. Any other member is a fault ("unknown key"), reported in
  // the order the object holds its members.
  template <std::size_t N>
  std::array<const Json*, N> Members(const Json& j, const std::string_view (&keys)[N]) {
    // The braces set each pointer to null, which is the mark for an absent member.
    std::array<const Json*, N> found{};
    // get_ref throws for a value that is not an object, so callers test is_object first.
    for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
      std::size_t i = 0;
      while (i < N && key != keys[i]) ++i;
      // With the keys "path", "type" and "fields", a member "type" stops the search at 1 and lands
      // in found[1], while "kind" runs through to 3, which is N, and is a fault.
      if (i < N) {
        found[i] = &value;
      } else {
        Push(key);
        Fail("unknown key");
        Pop();
      }
    }
    return found;
  }

  // The members every object may have, in kPoseKeys' order from `first` on in `member`.
  template <std::size_t N>
  static Pose PoseOf(const std::array<const Json*, N>& member, std::size_t first) {
    // Needs five entries from `first` on: with `first` 3 it takes member[3] to member[7].
    return {member[first], member[first + 1], member[first + 2], member[first + 3],
            member[first + 4]};
  }

  static void AdoptChild(GameObject& parent, std::unique_ptr<GameObject> child) {
    // Has to come before the push, which empties `child`. From then on the parent's transform owns
    // the object through _children.
    child->GetTransform()->AttachTo(parent.GetTransform());
    parent.GetTransform()->_children.push_back(std::move(child));
  }

  // All objects exist by now, so a reference may name one that stands later in the document.
  // `assign` returns the fault text, empty when it worked. Errors are added directly because Fail
  // would use the builder's present file and path, not those of the reference.
  void ResolveDeferred() {
    for (Deferred& d : _deferred) {
      GameObject* target = FindInScope(d.scope, d.path);
      std::string fault = target ? d.assign(*target) : "no object at \"" + d.path + "\"";
      if (!fault.empty()) _errors.push_back(d.file + ": " + d.where + ": " + fault);
    }
  }

  // Splits at the first slash: for "Ship/Hull/Gun" the top-level name is "Ship" and "Hull/Gun" is
  // searched below it. Without a slash, substr takes the whole path as the name.
  GameObject* FindInScope(std::size_t scope, std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    // A top-level object is named as its document names it, even once renamed.
    for (const auto& [name, root] : _scopes[scope]) {
      if (name != rootName) continue;
      if (slash == std::string_view::npos) return root;
      // If the rest is not found here, the loop goes on to another top-level object of the same
      // name.
      if (Transform* t = root->GetTransform()->Find(path.substr(slash + 1))) return t->GetGameObject();
    }
    return nullptr;
  }

  std::string _file;
  // The JSON path being read ("/objects/0/components/1"), and where each part begins.
  std::string _path;
  std::vector<std::size_t> _pathEnds;
  std::vector<std::string> _errors;
  std::vector<Deferred> _deferred;
  // The top-level objects of each document being built (the outer one and every
  // nested template) under their document names; pointers live only for this build.
  std::vector<std::vector<std::pair<std::string, GameObject*>>> _scopes;
  std::size_t _currentScope = 0;
};

// ---- Template ------------------------------------------------------------------

std::shared_ptr<const Template> Template::Load(std::string_view resourcePath) {
  return Resources::Load<Template>(resourcePath);
}

std::shared_ptr<const Template> Template::FromFile(std::string resourcePath,
                                                   const std::filesystem::path& file) {
  std::string fault;
  const std::optional<std::string> text = Files::Read(file, Files::kNoLimit, fault);
  if (!text) {
    Debug::LogError("[Template] " + file.string() + ": " +
                    (fault.empty() ? "cannot open the file" : fault));
    return nullptr;
  }
  std::optional<Json> document = Parse(file.string(), *text);
  if (!document) return nullptr;
  // A template whose nested ones cannot be loaded is refused as a whole, before it gets into the
  // store.
  if (!LoadNested(resourcePath, file.string(), *document)) return nullptr;
  return std::shared_ptr<const Template>(
      new Template(std::move(resourcePath), file.string(), std::move(*document)));
}

// Loads the templates named by the document's objects and returns false at the first that fails.
// It recurses through Load and FromFile, with the static list below as the shared record of what
// is under way, so loading has to stay on one thread.
bool Template::LoadNested(const std::string& resourcePath, const std::string& file,
                          const Json& document) {
  // The templates being loaded, outermost first: one that names itself through them would
  // never finish building.
  static std::vector<std::string> loading;
  // The store keeps an asset only after FromFile returns, so a template that names itself is not
  // found there and arrives here again. If "a" names "b" and "b" names "a", the chain reads a → b
  // → a.
  if (std::find(loading.begin(), loading.end(), resourcePath) != loading.end()) {
    std::string chain;
    for (const std::string& path : loading) chain += path + " → ";
    Debug::LogError("[Template] " + file + ": the template contains itself (" + chain +
                    resourcePath + ")");
    return false;
  }
  loading.push_back(resourcePath);
  // Objects and their children, walked without recursion: the builder limits their depth.
  // Each one knows its parent and its place, so that the JSON path of a fault
  // ("/objects/0/children/3") is written out only for the fault.
  struct Place {
    const Json* object;
    std::size_t parent;      // in `places`; kNone for a top-level object
    std::size_t index;       // among its parent's children or the top-level objects
    std::size_t pathLength;  // of its JSON path
  };
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<Place> places;
  std::vector<std::size_t> waiting;  // places not walked yet, the next last
  // Queues an object and works out the length of its path without writing it. Index 12 at the top
  // gives "/objects/12", 9 + 2 = 11 characters; its child 3 adds 10 + 1, making 22.
  const auto add = [&places, &waiting](const Json& object, std::size_t parent, std::size_t index) {
    std::size_t digits = 1;
    for (std::size_t rest = index; rest >= 10; rest /= 10) ++digits;
    const std::size_t length =
        (parent == kNone ? "/objects/"sv.size() : places[parent].pathLength + "/children/"sv.size()) +
        digits;
    // The size before the push is the index of the new place. Indices are used because `places`
    // may move as it grows.
    waiting.push_back(places.size());
    places.push_back({&object, parent, index, length});
  };
  // The chain is gathered from the object up to its top-level ancestor and then read backwards. It
  // needs a real place: for kNone the chain would be empty and back() invalid.
  const auto pathOf = [&places](std::size_t place) {
    std::vector<std::size_t> chain;
    for (; place != kNone; place = places[place].parent) chain.push_back(place);
    std::string path = "/objects/" + std::to_string(places[chain.back()].index);
    for (auto it = std::next(chain.rbegin()); it != chain.rend(); ++it)
      path += "/children/" + std::to_string(places[*it].index);
    return path;
  };
  // A document of another shape queues nothing and still loads; the builder reports its faults
  // when a copy is made.
  if (const auto list = document.find("objects"); document.is_object() && list != document.end() &&
                                                  list->is_array()) {
    for (std::size_t i = 0; i < list->size(); ++i) add((*list)[i], kNone, i);
  }
  bool ok = true;
  while (ok && !waiting.empty()) {
    const std::size_t place = waiting.back();
    waiting.pop_back();
    // Refers into the document, not into `places`, so it stays valid when `add` makes that vector
    // grow.
    const Json& object = *places[place].object;
    if (!object.is_object()) continue;
    if (const auto nested = object.find("template"sv);
        nested != object.end() && nested->is_string()) {
      // The result is not kept: the call puts the template in the store and shows that it loads.
      // Load reports its own errors, and the message below adds where the template was named.
      if (!Load(nested->get<std::string>())) {
        Debug::LogError("[Template] " + file + ": " + pathOf(place) +
                        "/template: cannot load the template \"" + nested->get<std::string>() +
                        "\"");
        ok = false;
      }
      // Children beside "template" are not walked, as the builder takes them for an unknown key.
      continue;
    }
    // The length limit ends the walk in very deep documents without missing an object that the
    // builder accepts: even with 20-digit indices, 64 levels of children come to 29 + 64 × 30 =
    // 1949 characters.
    if (const auto children = object.find("children"sv);
        children != object.end() && children->is_array() && places[place].pathLength < 4096) {
      for (std::size_t i = 0; i < children->size(); ++i) add((*children)[i], place, i);
    }
  }
  // Reached on failure too, which is why the loop ends through `ok` and does not return. A path
  // left on the list would make its next load look like a template that contains itself.
  loading.pop_back();
  return ok;
}

// The nested templates are not loaded here, so one that is missing shows only when a copy is made.
// The result is not put in the resource store, and `name` serves as both path and file.
std::shared_ptr<const Template> Template::FromText(std::string name, std::string_view text) {
  std::optional<Json> document = Parse(name, text);
  if (!document) return nullptr;
  return std::shared_ptr<const Template>(new Template(name, name, std::move(*document)));
}

Template::Template(std::string path, std::string file, Json document)
    : _path(std::move(path)),
      _file(std::move(file)),
      _document(std::make_unique<const Json>(std::move(document))) {}

// Defined where Json is a complete type, which destroying the unique_ptr to it requires.
Template::~Template() = default;

std::optional<Json> Template::Parse(const std::string& name, std::string_view text) {
  try {
    // parse_error derives from Json::exception, so its handler has to stand first; it carries the
    // byte position for the message.
    return JsonText::Parse(text);
  } catch (const Json::parse_error& e) {
    Debug::LogError("[Template] " + name + ": not valid JSON at byte " + std::to_string(e.byte) +
                    ": " + e.what());
  } catch (const Json::exception& e) {
    // A number too large for any type (1e400), and whatever else the reader refuses.
    Debug::LogError("[Template] " + name + ": not valid JSON: " + e.what());
  }
  return std::nullopt;
}

GameObject* Template::Instantiate(Transform* parent) const {
  return Copy(parent, nullptr, nullptr);
}

GameObject* Template::Instantiate(Vector3 position, Quaternion rotation, Transform* parent) const {
  return Copy(parent, &position, &rotation);
}

GameObject* Template::Copy(Transform* parent, const Vector3* position,
                           const Quaternion* rotation) const {
  TemplateBuilder builder(_file);
  auto roots = builder.Build(*_document);
  if (!roots) return nullptr;
  // On a wrong count the objects built so far are destroyed with `roots`, before any scene has
  // seen them.
  if (roots->size() != 1) {
    Debug::LogError("[Template] " + _file +
                    ": /objects: a copy needs exactly one top-level object");
    return nullptr;
  }
  std::unique_ptr<GameObject> owned = std::move(roots->front());
  GameObject* root = owned.get();
  if (parent) {
    root->GetTransform()->AttachTo(parent);
    // A copy under a parent does not pass through Scene::AddRoot, so it takes its scene from the
    // parent here.
    root->_scene = parent->GetGameObject()->GetScene();
    parent->_children.push_back(std::move(owned));
  } else {
    // Without a parent there must be an active scene, as the pointer is used untested.
    SceneManager::ActiveScene()->AddRoot(std::move(owned));
  }
  // The pose is set before the copy wakes, so Awake sees it.
  if (position) root->GetTransform()->SetPosition(*position);
  if (rotation) root->GetTransform()->SetRotation(*rotation);
  Runtime::Adopt(*root);
  return root;
}

namespace {

bool RootObjectDeclares(const Json& document, const TypeInfo& type, int depth);

// Tells from the documents alone, without building anything, whether an object would have a
// component of `type` or of a type derived from it. It looks at the object's own components, then
// at the root of the template it names; children are not searched. Overrides are ignored, as they
// add no components.
bool ObjectDeclares(const Json& object, const TypeInfo& type, int depth) {
  // Depths 0 to 16 are looked at, the same range that BuildObject reaches, and the limit also ends
  // a chain of templates that never closes.
  if (!object.is_object() || depth > 16) return false;
  if (const auto components = object.find("components"sv);
      components != object.end() && components->is_array()) {
    for (const Json& c : *components) {
      if (!c.is_object() || !c.contains("type"sv) || !c["type"].is_string()) continue;
      // An unknown type name is passed over without a message here; the builder reports it.
      const TypeInfo* declared = TypeRegistry::Find(c["type"].get<std::string>());
      if (declared && declared->IsA(type)) return true;
    }
  }
  const auto nested = object.find("template"sv);
  if (nested == object.end() || !nested->is_string()) return false;
  const auto inner = Template::Load(nested->get<std::string>());
  return inner && RootObjectDeclares(inner->Document(), type, depth + 1);
}

bool RootObjectDeclares(const Json& document, const TypeInfo& type, int depth) {
  const auto objects = document.find("objects"sv);  // end() for a document that is no object
  // Copy and BuildNested also demand exactly one top-level object, so a document they would refuse
  // declares nothing.
  if (objects == document.end() || !objects->is_array() || objects->size() != 1) return false;
  return ObjectDeclares((*objects)[0], type, depth);
}

}  // namespace

bool Template::RootDeclares(const TypeInfo& type) const {
  return RootObjectDeclares(*_document, type, 0);
}

// Unlike Copy, takes any number of top-level objects, none included. When the build is refused,
// the scene is left untouched.
bool Template::InstantiateInto(Scene& scene) const {
  TemplateBuilder builder(_file);
  auto roots = builder.Build(*_document);
  if (!roots) return false;
  std::vector<GameObject*> made;
  for (auto& root : *roots) {
    made.push_back(root.get());
    scene.AddRoot(std::move(root));
  }
  // A second loop, so that all objects are in the scene before the first one is adopted. In a
  // single loop, the first would wake while the later ones were still missing.
  for (GameObject* go : made) Runtime::Adopt(*go);
  return true;
}

}  // namespace Engine
