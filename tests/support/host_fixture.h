// Host memory as a LabVIEW host lays it out, for tests: string and array
// blocks that end at a no-access page, so that a read or write past what
// the host allocated faults at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host_sim/host_memory.h"

namespace brqtest {

// A host string block of a given length.
class TestString : public hostsim::String {
public:
    using hostsim::String::String;
    // The block ends at its fence page, so a write past it faults; this says
    // that no write ran backwards out of it, over the header before it.
    bool fenceIntact() const { return intact(); }
};

// A host array block of `capacity` elements of `stride` bytes, every element
// byte set to `fill`.
class TestArray : public hostsim::Array {
public:
    TestArray(uint64_t capacity, std::size_t stride, uint8_t fill = 0xA5) : hostsim::Array(capacity, stride, fill) {}
    // The block ends at its fence page, so a write past it faults; this says
    // that no write ran backwards out of it, over the header before it.
    bool fenceIntact() const { return intact(); }
};

}  // namespace brqtest
