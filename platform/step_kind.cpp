// The kind of the steps being run; see step_output.h. Apart from the pictures held,
// so that what only asks whether a step is heard (the sound) needs nothing more.
#include "platform/step_output.h"

#include <atomic>

namespace {

std::atomic<StepKind> kind{StepKind::CONFIRMED};

}   // namespace

void set_step_kind(StepKind k) { kind = k; }

StepKind step_kind(void) { return kind; }

bool step_written(void)
{
    StepKind k = kind;
    return k == StepKind::CONFIRMED || k == StepKind::AGAIN_CONFIRMED;
}

bool step_seen(void)
{
    StepKind k = kind;
    return k == StepKind::CONFIRMED || k == StepKind::GUESSED;
}
