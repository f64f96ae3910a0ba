// "Object:Component.member" names as scenarios and the console write them. The object part is
// a path ("Facility/Floor1/DoorParent"), a unique name, or `*` for the one component of that
// type in the scene.
#pragma once

#include <string>

#include "platform/core/Inspector.h"

namespace lk {

class World;
class Component;

struct FieldPath {
  std::string object;     // path, unique name or "*"
  std::string component;  // type name
  std::string member;     // field or operation
};

bool parseFieldPath(const std::string& text, FieldPath& out, std::string& error);
Component* resolveComponent(World& world, const FieldPath& path, std::string& error);
bool readFieldPath(World& world, const FieldPath& path, InspectedValue& out, std::string& error);

}  // namespace lk
