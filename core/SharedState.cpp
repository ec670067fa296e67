/*
 * Holds the single SharedState, built on first use and shared by reference.
 */
#include "core/SharedState.h"

namespace sv {

namespace {
SharedState &instance()
{
    static SharedState s;
    return s;
}
} // namespace

SharedState &state()
{
    return instance();
}

void resetSharedState()
{
    instance() = SharedState{};
}

} // namespace sv
