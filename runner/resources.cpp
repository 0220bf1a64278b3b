#include "runner/resources.h"

// The resources live in a static library: register them before first use.
static void RegisterRunnerImages()
{
    Q_INIT_RESOURCE(runner_images);
}

namespace runner {

QIcon RunnerIcon()
{
    static const bool registered = (RegisterRunnerImages(), true);
    (void)registered;
    return QIcon(":/icon/IkonaOdwijacz.png");
}

} // namespace runner
