#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/audio/Synth.h"
#include "platform/core/Log.h"

namespace lk {

ClipLibrary& ClipLibrary::shared() {
  static std::unique_ptr<ClipLibrary> library = withBuiltins();
  return *library;
}

std::unique_ptr<ClipLibrary> ClipLibrary::withBuiltins() {
  auto library = std::make_unique<ClipLibrary>();
  registerBuiltinClips(*library);
  library->synthesiseEager();
  return library;
}

AudioClipPtr ClipLibrary::make(const std::string& name, Entry& e) {
  if (e.clip) return e.clip;
  auto start = std::chrono::steady_clock::now();
  auto made = std::make_shared<AudioClip>(e.recipe());
  made->name = name;
  e.clip = std::move(made);
  synthesisSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return e.clip;
}

AudioClipPtr ClipLibrary::clip(std::string_view name) {
  std::lock_guard lock(mutex_);
  if (auto it = entries_.find(name); it != entries_.end()) return make(it->first, it->second);
  if (auto it = missing_.find(name); it != missing_.end()) return it->second;
  logWarning("Audio clip '", name, "' not found; playing silence.");
  auto silent = std::make_shared<AudioClip>();
  silent->name = std::string(name);
  silent->samples.assign(4410, 0.f);
  missing_.emplace(std::string(name), silent);
  return silent;
}

bool ClipLibrary::has(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return entries_.find(name) != entries_.end();
}

std::vector<std::string> ClipLibrary::names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [name, e] : entries_) out.push_back(name);
  return out;
}

void ClipLibrary::add(AudioClipPtr clip) {
  std::lock_guard lock(mutex_);
  std::string name = clip->name;
  Entry& e = entries_[name];
  e.recipe = nullptr;
  e.clip = std::move(clip);
}

void ClipLibrary::addRecipe(std::string name, Recipe recipe, bool lazy) {
  std::lock_guard lock(mutex_);
  Entry& e = entries_[std::move(name)];
  e.recipe = std::move(recipe);
  e.lazy = lazy;
  e.clip = nullptr;
}

void ClipLibrary::synthesiseEager() {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<const std::string*, Entry*>> todo;
  for (auto& [name, e] : entries_)
    if (!e.lazy && !e.clip && e.recipe) todo.emplace_back(&name, &e);
  makeAll(todo);
}

void ClipLibrary::prepare(std::initializer_list<std::string_view> names) {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<const std::string*, Entry*>> todo;
  for (std::string_view n : names)
    if (auto it = entries_.find(n); it != entries_.end() && !it->second.clip && it->second.recipe)
      todo.emplace_back(&it->first, &it->second);
  makeAll(todo);
}

void ClipLibrary::makeAll(const std::vector<std::pair<const std::string*, Entry*>>& todo) {
  // Recipes are pure and independent, so they are shared out over the cores; each clip
  // comes out the same whichever thread makes it.
  auto start = std::chrono::steady_clock::now();
  std::vector<AudioClipPtr> made(todo.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < todo.size(); i = next++) {
      auto clip = std::make_shared<AudioClip>(todo[i].second->recipe());
      clip->name = *todo[i].first;
      made[i] = std::move(clip);
    }
  };
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u) - 1;
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < workers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < todo.size(); ++i) todo[i].second->clip = std::move(made[i]);
  synthesisSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace lk
