// Two stages of work over a stream of batches: one fills each batch, the other uses them in
// order. With `concurrent`, the filling runs on a thread of its own, a few batches ahead, so
// that the two stages share the time of two processors; otherwise they take turns on this one.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace draft {

// Batches that circulate between the stages: one being filled, one being used, and one ready
// in between, so that neither stage waits while the other is a batch behind.
inline constexpr std::size_t kPipelineBatches = 3;

// `fill(batch)` fills a batch (cleared by it) and returns false after the last one; `use(batch)`
// takes each filled batch, the last one included. An exception of either stage stops both
// and is thrown again here.
template <class Batch, class Fill, class Use>
void run_pipeline(bool concurrent, Fill&& fill, Use&& use) {
  std::vector<Batch> batches(concurrent ? kPipelineBatches : 1);
  if (!concurrent) {
    for (bool more = true; more;) {
      more = fill(batches[0]);
      use(batches[0]);
    }
    return;
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Batch*> empty, full;
  bool last_filled = false;  // the batch at the back of `full` is the last
  bool stopped = false;      // the using stage gave up: the filling stage ends
  std::exception_ptr fill_error;
  for (Batch& b : batches) empty.push_back(&b);

  std::thread filler([&] {
    try {
      for (bool more = true; more;) {
        Batch* b = nullptr;
        {
          std::unique_lock lock(mutex);
          changed.wait(lock, [&] { return stopped || !empty.empty(); });
          if (stopped) return;
          b = empty.front();
          empty.pop_front();
        }
        more = fill(*b);
        std::lock_guard lock(mutex);
        full.push_back(b);
        last_filled = !more;
        changed.notify_all();
      }
    } catch (...) {
      std::lock_guard lock(mutex);
      fill_error = std::current_exception();
      last_filled = true;
      changed.notify_all();
    }
  });

  std::exception_ptr use_error;
  try {
    for (;;) {
      Batch* b = nullptr;
      bool last = false;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !full.empty() || (last_filled && fill_error); });
        if (full.empty()) break;  // the filling stage failed before this batch
        b = full.front();
        full.pop_front();
        last = full.empty() && last_filled;
      }
      use(*b);
      if (last) break;
      std::lock_guard lock(mutex);
      empty.push_back(b);
      changed.notify_all();
    }
  } catch (...) {
    use_error = std::current_exception();
  }
  {
    std::lock_guard lock(mutex);
    stopped = true;
    changed.notify_all();
  }
  filler.join();
  if (fill_error) std::rethrow_exception(fill_error);
  if (use_error) std::rethrow_exception(use_error);
}

}  // namespace draft
