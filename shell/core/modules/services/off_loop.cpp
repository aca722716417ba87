#include "modules/services/off_loop.hpp"

#include "modules/services/module_services.hpp"

namespace corvel::shell::services {

namespace {

// The mark of an answer that comes later: a discarded JSON value, which no
// command answers otherwise (it has no JSON text).
Json answered_later() { return Json(Json::value_t::discarded); }

}  // namespace

CommandResult answer_off_loop(const modules::CallScope& scope, std::size_t bytes, OffLoopWork work) {
  const ModuleServices& services = *scope.services;
  if (services.off_loop == nullptr) {
    return work(services.decoder)(scope.resources);
  }
  if (auto taken = services.off_loop->run(std::move(work), bytes); !taken) {
    return std::unexpected(std::move(taken.error()));
  }
  return answered_later();
}

bool answers_later(const CommandResult& result) { return result.has_value() && result->is_discarded(); }

}  // namespace corvel::shell::services
