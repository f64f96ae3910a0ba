// The one reflection mechanism: a component lists its public fields and its argument-less
// operations once, in inspect(). The debug console, dumps, scenarios, delayed calls by name and
// template copies all go through it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace lk {

class Inspector {
 public:
  virtual ~Inspector() = default;
  virtual void field(std::string_view, bool&) {}
  virtual void field(std::string_view, int&) {}
  virtual void field(std::string_view, float&) {}
  virtual void field(std::string_view, std::string&) {}
  virtual void field(std::string_view, Vec3&) {}
  virtual void field(std::string_view, ObjectRef&) {}
  virtual void field(std::string_view, ComponentRefBase&) {}
  virtual void field(std::string_view, std::vector<ObjectRef>&) {}
  virtual void field(std::string_view, std::vector<float>&) {}
  // An operation that takes no arguments, callable by name.
  virtual void op(std::string_view, const std::function<void()>&) {}

  template <typename T>
  void field(std::string_view name, Ref<T>& ref) { field(name, static_cast<ComponentRefBase&>(ref)); }
  template <typename T>
  void field(std::string_view name, std::vector<Ref<T>>& refs) {
    for (std::size_t i = 0; i < refs.size(); ++i)
      field(std::string(name) + "[" + std::to_string(i) + "]", static_cast<ComponentRefBase&>(refs[i]));
  }
};

class Component;

// A field's value as scenarios, dumps and the console see it.
struct InspectedValue {
  enum class Kind { Bool, Int, Float, String, Vec3, Reference, List } kind = Kind::String;
  double number = 0;   // Bool (0 / 1), Int, Float
  Vec3 vector{0.f};    // Vec3
  std::string text;    // the value as text for every kind (a reference: the object's path or "null")
};

// The field's value; false when the component has no such field.
bool readField(Component& c, std::string_view name, InspectedValue& out);
void forEachField(Component& c, const std::function<void(std::string_view, const InspectedValue&)>& visit);
// Parses `text` into the field; false with `error` set when the field is missing or the text
// does not fit its type.
bool writeField(Component& c, std::string_view name, std::string_view text, std::string& error);
// Runs the named operation; false when there is none.
bool callOp(Component& c, std::string_view name);
std::vector<std::string> fieldNames(Component& c);
std::vector<std::string> opNames(Component& c);

}  // namespace lk
