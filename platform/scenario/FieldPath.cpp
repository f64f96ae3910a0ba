/*
 * Splits text such as Door:Lock.state into object, component and member, then finds that component
 * in the world and reads the field. Each step returns failure with a message in error.
 */
#include "platform/scenario/FieldPath.h"

#include "platform/core/World.h"

namespace lk {

bool parseFieldPath(const std::string& text, FieldPath& out, std::string& error) {
  // Searches for the last colon, so object names may contain colons. The first dot after it ends
  // the component: "A:B:C.d.e" gives "A:B", "C" and "d.e".
  auto colon = text.rfind(':');
  auto dot = colon == std::string::npos ? std::string::npos : text.find('.', colon);
  if (colon == std::string::npos || colon == 0 || dot == std::string::npos || dot == colon + 1 ||
      dot + 1 == text.size()) {
    error = "\"" + text + "\" is not Object:Component.member";
    return false;
  }
  out.object = text.substr(0, colon);
  out.component = text.substr(colon + 1, dot - colon - 1);
  out.member = text.substr(dot + 1);
  return true;
}

Component* resolveComponent(World& world, const FieldPath& path, std::string& error) {
  // The star stands for any object, but the component must then be unique among the objects not
  // destroyed; a second match is an error rather than an arbitrary choice.
  if (path.object == "*") {
    Component* only = nullptr;
    for (Object* o : world.objects()) {
      if (o->destroyed()) continue;
      for (const auto& c : o->components()) {
        if (c->typeName() != path.component) continue;
        if (only) {
          error = "more than one " + path.component + " in the scene";
          return nullptr;
        }
        only = c.get();
      }
    }
    if (!only) error = "no " + path.component + " in the scene";
    return only;
  }
  Object* o = world.findPath(path.object);
  if (!o) {
    error = "no object \"" + path.object + "\" (or the name is not unique)";
    return nullptr;
  }
  Component* c = o->getByTypeName(path.component);
  if (!c) error = path.object + " has no " + path.component;
  return c;
}

bool readFieldPath(World& world, const FieldPath& path, InspectedValue& out, std::string& error) {
  Component* c = resolveComponent(world, path, error);
  if (!c) return false;
  if (readField(*c, path.member, out)) return true;
  error = path.component + " has no field " + path.member;
  return false;
}

}  // namespace lk
