/*
 * Keeps the one shared BuilderState, constructed on the first call to State.
 */
#include "builder/shell/state.h"

namespace builder {

BuilderState& State()
{
    static BuilderState state;
    return state;
}

} // namespace builder
