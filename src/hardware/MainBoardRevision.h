#pragma once

// Indexes of the main-board revisions where the hardware changed, as
// configurationData::decodeMainBoard gives them (0 is before H).
namespace MainBoardRevision {

// The AD7799 converter took over the thermocouples.
constexpr int revisionJ = 2;
// Relay feedback inputs, and the AD7799 at a slower sampling rate.
constexpr int revisionL = 3;

}  // namespace MainBoardRevision
