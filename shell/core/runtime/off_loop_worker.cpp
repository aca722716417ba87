#include "runtime/off_loop_worker.hpp"

#include <cstdio>
#include <exception>
#include <utility>

#include "bridge/protocol.hpp"

namespace corvel::shell::detail {

namespace {

// The work failed by an exception (out of memory, most likely): the page
// hears what happened in its terms, the log why.
services::AnswerStep failed_work() {
  const std::exception_ptr failure = std::current_exception();
  std::fprintf(stderr, "corvel: work off the loop failed: %s\n", bridge::log_text(failure).c_str());
  return [text = bridge::failure_text_for_page(failure)](resources::ResourceTable&) -> CommandResult {
    return std::unexpected(text);
  };
}

}  // namespace

OffLoopWorker::OffLoopWorker(std::shared_ptr<LoopLink> loop, DecoderMaker make_decoder)
    : loop_(std::move(loop)),
      make_decoder_(std::move(make_decoder)),
      thread_([this](const std::stop_token& stop) { work(stop); }) {}

OffLoopWorker::~OffLoopWorker() {
  thread_.request_stop();
  thread_.join();
  // The waiting work and the finishes (with the pages' replies) go here, on
  // the loop thread; results still on their way find no state.
  state_.reset();
}

std::expected<void, std::string> OffLoopWorker::has_room(std::size_t bytes) const {
  if (state_->waiting.size() >= max_waiting || state_->waiting_bytes + bytes > max_waiting_bytes) {
    return std::unexpected(
        std::string{"too many requests waiting to be read and decoded (at most 256, or 16 MiB "
                    "of data); ask again once some are answered"});
  }
  return {};
}

void OffLoopWorker::run(services::OffLoopWork work, std::size_t bytes, Finish finish) {
  State& state = *state_;
  const std::uint64_t ticket = state.next_ticket++;
  state.waiting.emplace(ticket, Waiting{std::move(finish), bytes});
  state.waiting_bytes += bytes;
  {
    const std::lock_guard lock(state.mutex);
    state.queue.push_back({ticket, std::move(work)});
  }
  state.changed.notify_one();
}

void OffLoopWorker::State::deliver(std::uint64_t ticket, services::AnswerStep step) {
  {
    const std::lock_guard lock(mutex);
    result_out = false;
  }
  changed.notify_one();
  auto entry = waiting.extract(ticket);
  if (entry.empty()) {
    return;
  }
  waiting_bytes -= entry.mapped().bytes;
  entry.mapped().finish(std::move(step));
}

void OffLoopWorker::work(const std::stop_token& stop) {
  std::unique_ptr<images::ImageDecoder> decoder;
  try {
    decoder = make_decoder_();
  } catch (...) {
    decoder = images::usable_decoder(std::unexpected(std::string{"it failed to start"}));
  }
  State& state = *state_;
  while (true) {
    Piece piece;
    {
      std::unique_lock lock(state.mutex);
      if (!state.changed.wait(lock, stop, [&] { return !state.result_out && !state.queue.empty(); })) {
        return;
      }
      piece = std::move(state.queue.front());
      state.queue.pop_front();
      state.result_out = true;
    }
    services::AnswerStep step;
    try {
      step = piece.work(*decoder);
    } catch (...) {
      step = failed_work();
    }
    piece.work = nullptr;  // its inputs go now, not with the next piece
    const bool posted =
        loop_->post([weak = std::weak_ptr<State>(state_), ticket = piece.ticket, step = std::move(step)]() mutable {
          if (const auto alive = weak.lock()) {
            alive->deliver(ticket, std::move(step));
          }
        });
    if (!posted) {
      return;  // the loop has ended
    }
  }
}

}  // namespace corvel::shell::detail
