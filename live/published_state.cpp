// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/published_state.h"

namespace kep {

PublishedState publishedStateOf(const PresentState& present)
{
    switch (present.state) {
    case StopState::Clear: return approachRuns(present) ? PublishedState::Approaching : PublishedState::Clear;
    case StopState::Stop: return PublishedState::Stop;
    case StopState::Unverified: return PublishedState::Unverified;
    }
    return PublishedState::Unverified;
}

const StateFormat& formatOf(PublishedState state)
{
    for (const StateFormat& format : presentStates)
        if (format.state == state)
            return format;
    return presentStates.back();
}

} // namespace kep
