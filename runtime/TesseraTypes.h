#pragma once

#include <cstdint>

namespace Tessera
{

/** Engine time: milliseconds since the engine was created. */
using MillisecondTime = double;

using ParameterIndex = int64_t;
using ParameterValue = double;
using ClockId = int64_t;
using OutletIndex = int64_t;
using DataRefIndex = int64_t;
using SampleOffset = int64_t;
using SampleValue = double;

/** The 32-bit identifier of a port, selector or object, hashed from its text. */
using MessageTag = uint32_t;

constexpr ParameterIndex invalidParameterIndex = -1;

/** The sample period used for time arithmetic until the patcher is first prepared (1000 / 44100). */
constexpr MillisecondTime defaultMsPerSample = 0.02267573696;

} // namespace Tessera
