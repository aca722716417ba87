#pragma once
// The runtime's thread for commands' slow work (services/off_loop.hpp), so
// that the loop thread goes on with the windows and other requests while an
// image file is read and decoded.
//
// The work goes in order, one piece at a time, and the next starts only once
// the loop has taken the last one's result: besides the waiting inputs, the
// worker holds at most one result that the loop has not taken (a decoded
// image can be 256 MiB). The waiting work is bounded too; a page that asks for
// more is told so. What waits for the results (the pages' replies) never
// leaves the loop thread: the worker's results reach it through the loop link,
// and are dropped unread once the worker is gone.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "modules/images/image_decoder.hpp"
#include "modules/services/module_services.hpp"
#include "runtime/loop_link.hpp"

namespace corvel::shell::detail {

class OffLoopWorker {
 public:
  // Makes the worker thread's own image decoder, on that thread.
  using DecoderMaker = std::function<std::unique_ptr<images::ImageDecoder>()>;
  // Runs on the loop thread with the result of one piece of work.
  using Finish = std::move_only_function<void(services::AnswerStep step)>;

  // Work not yet taken by the loop, in pieces and in the bytes of their
  // inputs: beyond either, a page's request is refused.
  static constexpr std::size_t max_waiting = 256;
  static constexpr std::size_t max_waiting_bytes = std::size_t{16} * 1024 * 1024;

  OffLoopWorker(std::shared_ptr<LoopLink> loop, DecoderMaker make_decoder);
  // On the loop thread: waits for the piece under way (bounded by the image
  // limits) and drops the rest with its finishes, unrun.
  ~OffLoopWorker();

  OffLoopWorker(const OffLoopWorker&) = delete;
  OffLoopWorker& operator=(const OffLoopWorker&) = delete;

  // On the loop thread: whether work of `bytes` more may wait, or the page's
  // error text.
  std::expected<void, std::string> has_room(std::size_t bytes) const;

  // On the loop thread: queues `work` (see has_room); `finish` runs on the
  // loop thread with its result, unless the worker is gone by then.
  void run(services::OffLoopWork work, std::size_t bytes, Finish finish);

 private:
  struct Piece {
    std::uint64_t ticket = 0;
    services::OffLoopWork work;
  };
  struct Waiting {
    Finish finish;
    std::size_t bytes = 0;
  };
  // Shared with the tasks the worker posts to the loop, which may outlive it.
  struct State {
    // The worker's side, under the mutex.
    std::mutex mutex;
    std::condition_variable_any changed;
    std::deque<Piece> queue;
    bool result_out = false;  // a result is on its way to the loop
    // The loop thread's side.
    std::map<std::uint64_t, Waiting> waiting;
    std::size_t waiting_bytes = 0;
    std::uint64_t next_ticket = 1;

    // On the loop thread: the result of `ticket` is there.
    void deliver(std::uint64_t ticket, services::AnswerStep step);
  };

  void work(const std::stop_token& stop);

  std::shared_ptr<LoopLink> loop_;
  DecoderMaker make_decoder_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::jthread thread_;  // last: it goes first, before what it uses
};

}  // namespace corvel::shell::detail
