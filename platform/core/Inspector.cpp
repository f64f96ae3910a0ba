/*
 * Reads, writes and calls a component's members by name, by running different visitors through its
 * inspect(). The component reports its fields by reference and its operations as callables, and
 * the visitor decides what happens to them: turn values into text, parse text into the matching
 * field, pick out an operation or collect names. Each free function at the end builds a fresh
 * visitor and runs inspect() once, so nothing is kept between calls.
 */
#include "platform/core/Inspector.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace lk {
namespace {

std::string formatFloat(double v) {
  char buf[64];
  // Nine significant digits let a finite float survive the trip to text and back; 0.1f prints as
  // 0.100000001.
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

std::string refText(const ObjectRef& r) {
  Object* o = r.get();
  return o ? o->path() : "null";
}

// Turns any inspected field into an InspectedValue and hands it on.
class ValueVisitor : public Inspector {
 public:
  explicit ValueVisitor(std::function<void(std::string_view, const InspectedValue&)> f)
      : emit_(std::move(f)) {}
  void field(std::string_view n, bool& v) override {
    emit(n, InspectedValue::Kind::Bool, v ? 1 : 0, v ? "true" : "false");
  }
  void field(std::string_view n, int& v) override {
    emit(n, InspectedValue::Kind::Int, v, std::to_string(v));
  }
  void field(std::string_view n, float& v) override {
    emit(n, InspectedValue::Kind::Float, v, formatFloat(v));
  }
  void field(std::string_view n, std::string& v) override {
    emit(n, InspectedValue::Kind::String, 0, v);
  }
  void field(std::string_view n, Vec3& v) override {
    // Filled in directly because emit() carries a single number and a vector needs its own member.
    InspectedValue out;
    out.kind = InspectedValue::Kind::Vec3;
    out.vector = v;
    out.text = "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ", " + formatFloat(v.z) + ")";
    emit_(n, out);
  }
  void field(std::string_view n, ObjectRef& v) override {
    emit(n, InspectedValue::Kind::Reference, v ? 1 : 0, refText(v));
  }
  void field(std::string_view n, ComponentRefBase& v) override {
    // Resolved once, so number and text agree; a destroyed target gives 0 and "null".
    Component* c = v.getComponent();
    emit(n, InspectedValue::Kind::Reference, c ? 1 : 0,
         c ? c->object().path() + ":" + std::string(c->typeName()) : "null");
  }
  void field(std::string_view n, std::vector<ObjectRef>& v) override {
    std::string text = "[";
    for (std::size_t i = 0; i < v.size(); ++i) text += (i ? ", " : "") + refText(v[i]);
    emit(n, InspectedValue::Kind::List, static_cast<double>(v.size()), text + "]");
  }
  void field(std::string_view n, std::vector<float>& v) override {
    std::string text = "[";
    // The separator precedes every item but the first: 1 and 2.5 give "[1, 2.5]" with number 2,
    // and an empty list gives "[]" with number 0.
    for (std::size_t i = 0; i < v.size(); ++i) text += (i ? ", " : "") + formatFloat(v[i]);
    emit(n, InspectedValue::Kind::List, static_cast<double>(v.size()), text + "]");
  }

 private:
  void emit(std::string_view n, InspectedValue::Kind k, double number, std::string text) {
    InspectedValue out;
    out.kind = k;
    out.number = number;
    out.text = std::move(text);
    emit_(n, out);
  }
  std::function<void(std::string_view, const InspectedValue&)> emit_;
};

bool parseFloat(std::string_view text, float& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // The whole text must be consumed, so "1.5x" is refused. The finite check is needed because
  // from_chars also accepts "inf" and "nan".
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Parses the text into the field whose name matches. found is set on a match even if parsing then
// fails, which lets writeField tell an unknown name from a bad value.
class WriteVisitor : public Inspector {
 public:
  WriteVisitor(std::string_view name, std::string_view text) : name_(name), text_(text) {}
  bool found = false;
  std::string error;

  void field(std::string_view n, bool& v) override {
    if (!match(n)) return;
    // The match is exact and case-sensitive; "True" is refused and v keeps its value.
    if (text_ == "true" || text_ == "1") v = true;
    else if (text_ == "false" || text_ == "0") v = false;
    else error = "expected true or false, got \"" + std::string(text_) + "\"";
  }
  void field(std::string_view n, int& v) override {
    if (!match(n)) return;
    const char* end = text_.data() + text_.size();
    auto [ptr, ec] = std::from_chars(text_.data(), end, v);
    if (ec != std::errc() || ptr != end) error = "expected a whole number, got \"" + std::string(text_) + "\"";
  }
  void field(std::string_view n, float& v) override {
    if (!match(n)) return;
    if (!parseFloat(text_, v)) error = "expected a number, got \"" + std::string(text_) + "\"";
  }
  void field(std::string_view n, std::string& v) override {
    if (match(n)) v = std::string(text_);
  }
  void field(std::string_view n, Vec3& v) override {
    if (!match(n)) return;
    float x, y, z;
    // sscanf needs a terminated string, which a string_view does not promise, and the copy can be
    // edited. Brackets and commas become spaces, so both "(1, 2, 3)", the form ValueVisitor
    // produces, and "1 2 3" parse.
    std::string t(text_);
    for (char& ch : t)
      if (ch == '(' || ch == ')' || ch == ',') ch = ' ';
    if (std::sscanf(t.c_str(), "%f %f %f", &x, &y, &z) == 3) v = {x, y, z};
    else error = "expected three numbers, got \"" + std::string(text_) + "\"";
  }
  void field(std::string_view n, ObjectRef&) override {
    if (match(n)) error = "references cannot be written from text";
  }
  void field(std::string_view n, ComponentRefBase&) override {
    if (match(n)) error = "references cannot be written from text";
  }

 private:
  bool match(std::string_view n) {
    // Only the first field with the name matches, the same one readField returns; later duplicates
    // are left alone.
    if (found || n != name_) return false;
    found = true;
    return true;
  }
  std::string_view name_, text_;
};

class OpVisitor : public Inspector {
 public:
  explicit OpVisitor(std::string_view name) : name_(name) {}
  std::function<void()> call;
  void op(std::string_view n, const std::function<void()>& fn) override {
    // Stores a copy of the callable instead of running it, so it outlives the visit. The first
    // non-empty match wins.
    if (!call && n == name_) call = fn;
  }

 private:
  std::string_view name_;
};

// Ignores the values and records names in the order inspect() reports them, keeping duplicates.
class NameVisitor : public Inspector {
 public:
  std::vector<std::string> fields, ops;
  void field(std::string_view n, bool&) override { fields.emplace_back(n); }
  void field(std::string_view n, int&) override { fields.emplace_back(n); }
  void field(std::string_view n, float&) override { fields.emplace_back(n); }
  void field(std::string_view n, std::string&) override { fields.emplace_back(n); }
  void field(std::string_view n, Vec3&) override { fields.emplace_back(n); }
  void field(std::string_view n, ObjectRef&) override { fields.emplace_back(n); }
  void field(std::string_view n, ComponentRefBase&) override { fields.emplace_back(n); }
  void field(std::string_view n, std::vector<ObjectRef>&) override { fields.emplace_back(n); }
  void field(std::string_view n, std::vector<float>&) override { fields.emplace_back(n); }
  void op(std::string_view n, const std::function<void()>&) override { ops.emplace_back(n); }
};

}  // namespace

bool readField(Component& c, std::string_view name, InspectedValue& out) {
  bool found = false;
  ValueVisitor v([&](std::string_view n, const InspectedValue& value) {
    // The visit cannot stop early, so later fields are still converted but no longer copied.
    // Without a match, out is left untouched.
    if (!found && n == name) {
      out = value;
      found = true;
    }
  });
  c.inspect(v);
  return found;
}

void forEachField(Component& c, const std::function<void(std::string_view, const InspectedValue&)>& visit) {
  // The value handed to visit is a local of the visitor, so a callback must copy whatever it wants
  // to keep.
  ValueVisitor v(visit);
  c.inspect(v);
}

bool writeField(Component& c, std::string_view name, std::string_view text, std::string& error) {
  WriteVisitor v(name, text);
  c.inspect(v);
  if (!v.found) {
    error = std::string(c.typeName()) + " has no field " + std::string(name);
    return false;
  }
  // Overwrites any earlier message, so error ends up empty on success.
  error = v.error;
  return error.empty();
}

bool callOp(Component& c, std::string_view name) {
  OpVisitor v(name);
  c.inspect(v);
  if (!v.call) return false;
  // Runs once inspect() has returned, so the operation never executes in the middle of the visit.
  v.call();
  return true;
}

std::vector<std::string> fieldNames(Component& c) {
  NameVisitor v;
  c.inspect(v);
  return v.fields;
}

std::vector<std::string> opNames(Component& c) {
  NameVisitor v;
  c.inspect(v);
  return v.ops;
}

}  // namespace lk
