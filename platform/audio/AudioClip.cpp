/*
 * Hands out clips by name while worker threads fill in their samples. A request creates the clip
 * entry, queues its recipe as a task and returns at once; the clip's `ready` future tells when the
 * samples may be read. One mutex guards the tables, the queue and the time total, and recipes run
 * with it released.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "platform/audio/Synth.h"
#include "platform/core/Log.h"

namespace lk {

ClipLibrary& ClipLibrary::shared() {
  // Built on the first call; the language makes later or concurrent callers wait for that one
  // construction.
  static std::unique_ptr<ClipLibrary> library = withBuiltins();
  return *library;
}

std::unique_ptr<ClipLibrary> ClipLibrary::withBuiltins() {
  auto library = std::make_unique<ClipLibrary>();
  registerBuiltinClips(*library);
  library->synthesiseEager();
  return library;
}

ClipLibrary::~ClipLibrary() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so a worker cannot check the flag and then miss the wake-up. Workers
    // empty the queue before they return, so the joins below also wait for jobs still queued.
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

// Queues the recipe; the clip is handed out at once, its samples follow. Recipes are pure
// and independent, so each clip comes out the same whichever thread makes it. Called with
// the lock held.
AudioClipPtr ClipLibrary::make(const std::string& name, Entry& e) {
  if (e.clip) return e.clip;
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  if (e.format.frames > 0) {
    clip->sampleRate = e.format.sampleRate;
    clip->channels = e.format.channels;
    clip->knownFrames = e.format.frames;
    // With sound off, a clip of known length gets a future that is never fulfilled, and `unmade`
    // keeps finish() from waiting on it forever.
    if (!heard_) {
      clip->ready = neverReady_;
      e.unmade = true;
      e.clip = clip;
      return e.clip;
    }
  }
  // The task's state outlives its run inside the clip's `ready`: it holds the clip weakly.
  std::packaged_task<void()> job([this, weak = std::weak_ptr<AudioClip>(clip), recipe = e.recipe] {
    const std::shared_ptr<AudioClip> clip = weak.lock();
    // Nobody holds the clip any more, for example because its entry was registered anew: the
    // recipe is not run.
    if (!clip) return;
    const auto start = std::chrono::steady_clock::now();
    AudioClip made = recipe();
    if (clip->knownFrames == 0) {
      clip->sampleRate = made.sampleRate;
      clip->channels = made.channels;
    } else {
      // Its sources already play it at the stated format: a recipe that disagrees is a
      // mistake, and is kept to the stated length so no read runs past its samples.
      assert(made.sampleRate == clip->sampleRate && made.channels == clip->channels &&
             made.samples.size() == clip->knownFrames * static_cast<std::size_t>(clip->channels));
      made.samples.resize(clip->knownFrames * static_cast<std::size_t>(clip->channels), 0.f);
    }
    clip->samples = std::move(made.samples);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // work() lets go of the mutex before running a job, so taking it here does not deadlock.
    std::lock_guard lock(mutex_);
    synthesisSeconds_ += seconds;
  });
  // The future has to be taken before the job is moved into the queue.
  clip->ready = job.get_future().share();
  jobs_.push_back(std::move(job));
  // hardware_concurrency() may return 0 when the count is unknown; the clamp still allows one
  // worker.
  const unsigned most = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  // Threads are added only while queued jobs outnumber them: with two workers, a third starts once
  // three jobs are waiting.
  if (workers_.size() < most && workers_.size() < jobs_.size()) workers_.emplace_back([this] { work(); });
  wake_.notify_one();
  e.clip = clip;
  return e.clip;
}

void ClipLibrary::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, nothing left
    std::packaged_task<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    // Other workers and callers go on while the recipe runs, and the job itself needs the mutex at
    // its end.
    lock.unlock();
    job();
    lock.lock();
  }
}

void ClipLibrary::finish() {
  // The clips are collected under the lock but waited for after it is released: a job takes the
  // same mutex before it completes, so waiting with it held would deadlock.
  std::vector<AudioClipPtr> clips;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [name, e] : entries_)
      if (e.clip && !e.unmade) clips.push_back(e.clip);
  }
  for (const AudioClipPtr& c : clips) c->wait();
}

void ClipLibrary::setHeard(bool heard) {
  std::lock_guard lock(mutex_);
  heard_ = heard;
}

double ClipLibrary::synthesisSeconds() const {
  std::lock_guard lock(mutex_);
  return synthesisSeconds_;
}

AudioClipPtr ClipLibrary::clip(std::string_view name) {
  std::lock_guard lock(mutex_);
  if (auto it = entries_.find(name); it != entries_.end()) return make(it->first, it->second);
  // Looked up after entries_, so a name registered later gives its real clip from then on.
  if (auto it = missing_.find(name); it != missing_.end()) return it->second;
  logWarning("Audio clip '", name, "' not found; playing silence.");
  auto silent = std::make_shared<AudioClip>();
  silent->name = std::string(name);
  // 4410 samples at the default 44100 Hz mono last 0.1 s; with no `ready` future set, the clip
  // counts as made.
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
  // Without a recipe, synthesiseEager() and prepare() pass this entry by.
  e.recipe = nullptr;
  e.unmade = false;
  e.clip = std::move(clip);
}

void ClipLibrary::addRecipe(std::string name, Recipe recipe, bool lazy, ClipFormat format) {
  std::lock_guard lock(mutex_);
  Entry& e = entries_[std::move(name)];
  e.recipe = std::move(recipe);
  e.lazy = lazy;
  // A format missing any of its three values counts as unknown, so the clip is played only once
  // made.
  e.format = format.frames > 0 && format.sampleRate > 0 && format.channels > 0 ? format : ClipFormat{};
  // The next request makes the clip from the new recipe; whoever holds the old clip keeps it.
  e.clip = nullptr;
  e.unmade = false;
}

void ClipLibrary::synthesiseEager() {
  std::lock_guard lock(mutex_);
  for (auto& [name, e] : entries_)
    if (!e.lazy && !e.clip && e.recipe) make(name, e);
}

void ClipLibrary::prepare(std::initializer_list<std::string_view> names) {
  std::lock_guard lock(mutex_);
  // Unregistered names are skipped without the warning clip() would give.
  for (std::string_view n : names)
    if (auto it = entries_.find(n); it != entries_.end() && !it->second.clip && it->second.recipe)
      make(it->first, it->second);
}

}  // namespace lk
