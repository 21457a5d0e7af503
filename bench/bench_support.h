// What the benchmarks share: host memory laid out as LabVIEW sizes it, and
// the stand-in library scripted with a standing reply and no call log, so
// that an export and the bare call it wraps do the same library work.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "host_sim/host_list.h"
#include "host_sim/host_memory.h"
#include "vantoro_sim/control.h"

namespace brqbench {

template <std::size_t N>
void Text(char (&field)[N], const std::string& s) {
    std::memcpy(field, s.data(), std::min(s.size(), N - 1));
}

// Host memory as LabVIEW's memory manager hands it out, and as brq's does:
// heap blocks of their exact size.
constexpr hostsim::Placement kHostPlacement = hostsim::Placement::Heap;

// Host arrays with strings in their elements (host_sim's), laid out as
// LabVIEW's memory manager lays them out: zeroed, in heap blocks.
using hostsim::HostList;
constexpr hostsim::ListFill kHostList{.element = 0, .text = '\0', .placement = kHostPlacement};

// Host strings holding `texts`, each in the cluster slot beside it.
struct HostTexts {
    std::vector<std::unique_ptr<hostsim::String>> strings;

    HostTexts(std::initializer_list<const char*> texts, std::initializer_list<HostString*> slots) {
        auto slot = slots.begin();
        for (const char* text : texts) {
            strings.push_back(std::make_unique<hostsim::String>(text, kHostPlacement));
            **slot++ = strings.back()->handle();
        }
    }
};

class Scripted {
public:
    explicit Scripted(const vsim::Reply& reply = vsim::Reply{}) {
        vsim::BeginScript();
        vsim::SetLogging(false);
        vsim::SetStandingReply(reply);
    }
    ~Scripted() { vsim::EndScript(); }
    Scripted(const Scripted&) = delete;
    Scripted& operator=(const Scripted&) = delete;
};

// `count` GigE cameras with texts of realistic lengths.
inline std::vector<vantoro::DeviceInfo> GigECameras(std::size_t count) {
    std::vector<vantoro::DeviceInfo> cameras(count);
    for (std::size_t i = 0; i < count; ++i) {
        vantoro::DeviceInfo& r = cameras[i];
        std::memset(&r, 0, sizeof r);
        r.stHeader.nMacAddrLow = static_cast<uint32_t>(0x51A00000u + i);
        r.stHeader.nTLayerType = vantoro::kTransportGigE;
        auto& g = r.stSpecialInfo.stGigEInfo;
        g.nCurrentIp = static_cast<uint32_t>(0xC0A80100u + i);
        Text(g.chManfacName, "Corvane Imaging");
        Text(g.chModelName, "CV-G12-1200M");
        Text(g.chDeviceVersion, "V2.4.1 build 1187");
        Text(g.chManufacturerSpecificInfo, "GigE Vision area-scan camera, mono");
        Text(g.chSerialNumber, "CVG12A" + std::to_string(1000 + i));
        Text(g.chUserDefinedName, "line-" + std::to_string(i));
    }
    return cameras;
}

// A reply whose list holds every entry of `entries`.
template <typename Entry>
std::unique_ptr<vsim::Reply> ListOf(const std::vector<Entry>& entries) {
    std::vector<const Entry*> slots;
    for (const Entry& entry : entries) {
        slots.push_back(&entry);
    }
    auto reply = std::make_unique<vsim::Reply>();
    reply->SetList(static_cast<uint32_t>(entries.size()), slots);
    return reply;
}

}  // namespace brqbench
