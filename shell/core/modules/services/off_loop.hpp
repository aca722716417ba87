#pragma once
// Work of a command that may take long, such as reading and decoding an image
// file: it runs off the loop thread, so that the windows and the page's other
// requests go on meanwhile, and the request is answered once it is done.
//
// The work runs on a worker thread with that thread's own image decoder (a
// platform decoder belongs to the thread that made it), and holds its inputs
// by value: nothing of the loop thread's is touched there. What it hands back
// runs on the loop thread with the calling page's resources, and only
// while the page that asked is still there; its result is the answer.

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "modules/command.hpp"
#include "modules/images/image_decoder.hpp"

namespace corvel::shell::services {

// The loop thread's part of the work: takes what the worker made into the
// page's answer.
using AnswerStep = std::move_only_function<CommandResult(resources::ResourceTable& resources)>;

// The worker thread's part.
using OffLoopWork = std::move_only_function<AnswerStep(const images::ImageDecoder& decoder)>;

// Takes the work of the request being run to the worker.
class OffLoopRunner {
 public:
  // `bytes`: about how much memory the work's inputs hold while it waits.
  // The page's error text when too much work waits already.
  virtual std::expected<void, std::string> run(OffLoopWork work, std::size_t bytes) = 0;

 protected:
  ~OffLoopRunner() = default;
};

// What a command answers with `work`: nothing yet, when the call's services offer a
// runner that took it (see answers_later); without a runner, the result of
// the work run here and now; or the runner's refusal.
CommandResult answer_off_loop(const modules::CallScope& scope, std::size_t bytes, OffLoopWork work);

// Whether a command's result says that the answer comes later, from work
// handed to the services' runner.
bool answers_later(const CommandResult& result);

}  // namespace corvel::shell::services
