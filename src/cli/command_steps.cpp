/*
 * Reports a failed exchange and keeps its code and error text.
 */
#include "cli/command_steps.h"

namespace lumora {

StepEnd FailedStep(CliContext& ctx, const OpResult& failure, FailureKind kind) {
  return StepEnd{ReportFailure(ctx, failure, kind), failure.error, std::nullopt};
}

}  // namespace lumora
