#pragma once
// Work that may fall behind and catch up later gives way to the rest of the
// program: a check beside an encryption must not take the core of the cipher.

namespace vlt {

// Lowers the calling thread's scheduling priority (its nice value, by 10, at most
// to the lowest); the other threads keep theirs. Failure leaves it as it was.
void LowerThreadPriority() noexcept;

} // namespace vlt
