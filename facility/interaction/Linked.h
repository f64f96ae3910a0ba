// A field of a component whose class has not landed yet, known here only by name (a weapon's
// `bulletsLeft`, the Timed mode's `GeneratorFixed`): found through the inspector the first time
// it is read and read directly afterwards, so per-frame code pays no name lookup. Reads the
// fallback while the component is missing or lacks the field. Once the class lands, its users
// hold it by type instead.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Inspector.h"

namespace lk {

class LinkedField {
 public:
  explicit LinkedField(std::string_view name) : name_(name) {}

  // The value as a number (a bool reads 0 or 1).
  float number(const ComponentRefBase& owner, float fallback = 0.f) const {
    if (!bind(owner)) return fallback;
    if (b_) return *b_ ? 1.f : 0.f;
    if (i_) return static_cast<float>(*i_);
    return *f_;
  }
  bool flag(const ComponentRefBase& owner, bool fallback = false) const {
    return number(owner, fallback ? 1.f : 0.f) != 0.f;
  }
  // Writes a bool field; false when there is none.
  bool setFlag(const ComponentRefBase& owner, bool value) const {
    if (!bind(owner) || !b_) return false;
    *b_ = value;
    return true;
  }

 private:
  class Finder : public Inspector {
   public:
    explicit Finder(std::string_view name) : name_(name) {}
    void field(std::string_view n, bool& v) override { if (n == name_) b = &v; }
    void field(std::string_view n, int& v) override { if (n == name_) i = &v; }
    void field(std::string_view n, float& v) override { if (n == name_) f = &v; }
    using Inspector::field;
    std::string_view name_;
    bool* b = nullptr;
    int* i = nullptr;
    float* f = nullptr;
  };

  bool bind(const ComponentRefBase& owner) const {
    Component* c = owner.getComponent();
    if (!c) return false;
    if (c->serial() != serial_) {
      Finder finder(name_);
      c->inspect(finder);
      b_ = finder.b;
      i_ = finder.i;
      f_ = finder.f;
      serial_ = c->serial();
    }
    return b_ || i_ || f_;
  }

  std::string_view name_;
  mutable std::uint64_t serial_ = 0;
  mutable bool* b_ = nullptr;
  mutable int* i_ = nullptr;
  mutable float* f_ = nullptr;
};

}  // namespace lk
