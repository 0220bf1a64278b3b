#pragma once
// The runner's own icon, "IkonaOdwijacz".
#include <QIcon>

namespace runner {

QIcon RunnerIcon();

} // namespace runner
