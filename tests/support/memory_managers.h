// The memory managers a host may offer, from host_sim's functions, for tests
// that link the library's objects and play the host themselves: none at
// all, the size query alone, the size query and the check, or all five
// (a host that resizes).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/memory_manager.h"
#include "host_sim/host_memory.h"

namespace brqtest {

enum class Offer { Nothing, Size, SizeAndCheck, Everything };

inline const char* OfferName(Offer offer) {
    switch (offer) {
    case Offer::Nothing:
        return "no memory manager";
    case Offer::Size:
        return "DSGetHandleSize alone";
    case Offer::SizeAndCheck:
        return "DSGetHandleSize and DSCheckHandle";
    case Offer::Everything:
        break;
    }
    return "a memory manager that resizes";
}

// All five of host_sim's functions, as a host that resizes offers them.
inline const brisquel::host::MemoryManagerFunctions& AllFunctions() {
    static const brisquel::host::MemoryManagerFunctions all{&hostsim::HandleSize32, &hostsim::CheckHandle,
                                                            &hostsim::SetHandleSize, &hostsim::NewHandle,
                                                            &hostsim::DisposeHandle};
    return all;
}

inline void UseHost(Offer offer) {
    static const brisquel::host::MemoryManagerFunctions size{&hostsim::HandleSize32, nullptr, nullptr, nullptr,
                                                             nullptr};
    static const brisquel::host::MemoryManagerFunctions checked{&hostsim::HandleSize32, &hostsim::CheckHandle, nullptr,
                                                                nullptr, nullptr};
    const brisquel::host::MemoryManagerFunctions& all = AllFunctions();
    const brisquel::host::MemoryManagerFunctions* functions = nullptr;
    switch (offer) {
    case Offer::Nothing:
        break;
    case Offer::Size:
        functions = &size;
        break;
    case Offer::SizeAndCheck:
        functions = &checked;
        break;
    case Offer::Everything:
        functions = &all;
        break;
    }
    brisquel::host::UseMemoryManagerForTesting(functions);
}

// A string handle's text as the host sees it (its length's bytes), read as
// bytes: a block may start at any address. Empty for a null handle or block.
inline std::string TextIn(HostString h) {
    if (h == nullptr || *h == nullptr) {
        return "";
    }
    const auto* block = reinterpret_cast<const char*>(*h);
    uint32_t length;
    std::memcpy(&length, block, sizeof length);
    return std::string(block + sizeof length, length);
}

// An array handle's dimSize, read as bytes.
inline int32_t DimSizeIn(HostArray h) {
    int32_t count;
    std::memcpy(&count, *h, sizeof count);
    return count;
}

// What a test leaves of the host's memory when LabVIEW is done with it:
// nothing live that the test did not make, and no block written after it
// was disposed or moved away.
class HandleLedger {
public:
    HandleLedger() : live_(hostsim::LiveHandleCount()) { hostsim::FlushQuarantine(); }
    void ExpectClean() const {
        EXPECT_EQ(hostsim::LiveHandleCount(), live_) << "a handle leaked, or one was disposed twice";
        EXPECT_TRUE(hostsim::QuarantineIntact()) << "a block was written after it was disposed or moved";
    }

private:
    std::size_t live_;
};

}  // namespace brqtest
