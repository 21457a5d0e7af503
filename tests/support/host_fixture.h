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
    // The bytes between the block's end and its fence page hold their pattern.
    bool fenceIntact() const { return intact(); }
    // The former name, until the last tests that call it move to fenceIntact().
    bool guardIntact() const { return fenceIntact(); }
};

// A host array block of `capacity` elements of `stride` bytes, every element
// byte set to `fill`.
class TestArray : public hostsim::Array {
public:
    TestArray(uint64_t capacity, std::size_t stride, uint8_t fill = 0xA5) : hostsim::Array(capacity, stride, fill) {}
    // The bytes between the block's end and its fence page hold their pattern.
    bool fenceIntact() const { return intact(); }
    // The former name, until the last tests that call it move to fenceIntact().
    bool guardIntact() const { return fenceIntact(); }
};

}  // namespace brqtest
