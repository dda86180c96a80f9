// Stages of work over a stream of batches: the first fills each batch, the others take them
// in order, each after the one before. With `concurrent`, every stage but the last runs on a
// thread of its own, a few batches ahead of the next, so that the stages share the time of
// the processors; otherwise they take turns on this one, batch by batch.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace draft {

// What the stages write all the time (their own state, the batch each is on) stands on cache
// lines of its own: state of two threads side by side on one line would bounce between their
// processors at every write.
inline constexpr std::size_t kCacheLine = 64;

// Batches in circulation: enough that each stage has one to work on and one waiting for it.
inline constexpr std::size_t kPipelineBatches = 6;

// `fill(batch)` fills a batch (cleared by it) and returns false after the last one; `refine`
// and then `use` take each filled batch, the last one included, in order. An exception of any
// stage stops them all and is thrown again here.
template <class Batch, class Fill, class Refine, class Use>
void run_pipeline(bool concurrent, Fill&& fill, Refine&& refine, Use&& use) {
  if (!concurrent) {
    Batch batch;
    for (bool more = true; more;) {
      more = fill(batch);
      refine(batch);
      use(batch);
    }
    return;
  }
  struct alignas(kCacheLine) Slot {
    Batch batch;
    bool last = false;  // the last batch that fill gave
  };
  std::vector<Slot> slots(kPipelineBatches);
  // queues[0]: slots to fill; queues[1]: filled, to refine; queues[2]: refined, to use.
  std::array<std::deque<Slot*>, 3> queues;
  for (Slot& s : slots) queues[0].push_back(&s);
  std::mutex mutex;
  // One waiter at most for each queue: its stage, woken only when its queue gets a slot.
  std::array<std::condition_variable, 3> arrived;
  bool stopped = false;  // a stage failed, or the last batch was used: every stage ends
  std::exception_ptr error;

  // Waits for the next slot of queue `from`; nullptr once the pipeline stopped.
  auto take = [&](std::size_t from) -> Slot* {
    std::unique_lock lock(mutex);
    arrived[from].wait(lock, [&] { return stopped || !queues[from].empty(); });
    if (stopped) return nullptr;
    Slot* s = queues[from].front();
    queues[from].pop_front();
    return s;
  };
  auto give = [&](std::size_t to, Slot* s) {
    std::lock_guard lock(mutex);
    queues[to].push_back(s);
    arrived[to].notify_one();
  };
  auto stop = [&](std::exception_ptr failure) {
    std::lock_guard lock(mutex);
    if (failure && !error) error = failure;
    stopped = true;
    for (std::condition_variable& c : arrived) c.notify_all();
  };

  std::thread filler([&] {
    try {
      for (bool more = true; more;) {
        Slot* s = take(0);
        if (s == nullptr) return;
        more = fill(s->batch);
        s->last = !more;
        give(1, s);
      }
    } catch (...) {
      stop(std::current_exception());
    }
  });
  std::thread refiner([&] {
    try {
      for (;;) {
        Slot* s = take(1);
        if (s == nullptr) return;
        refine(s->batch);
        const bool last = s->last;
        give(2, s);
        if (last) return;
      }
    } catch (...) {
      stop(std::current_exception());
    }
  });
  try {
    for (;;) {
      Slot* s = take(2);
      if (s == nullptr) break;
      use(s->batch);
      if (s->last) break;
      give(0, s);
    }
    stop(nullptr);
  } catch (...) {
    stop(std::current_exception());
  }
  filler.join();
  refiner.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace draft
