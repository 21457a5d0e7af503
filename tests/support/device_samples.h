// Sample device records and host clusters with distinct values in every
// field, and a byte buffer for writing expected layouts by offset.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "brisquel.h"
#include "camera_api/vantoro.h"

namespace brqtest {

// Expected memory, written field by field at the offsets of the layout
// tables, independently of the structs under test.
class Bytes {
public:
    explicit Bytes(std::size_t size, uint8_t fill = 0) : b_(size, fill) {}
    Bytes(const void* from, std::size_t size)
        : b_(static_cast<const uint8_t*>(from), static_cast<const uint8_t*>(from) + size) {}

    Bytes& u8(std::size_t at, uint8_t v) { return put(at, &v, 1); }
    Bytes& u16(std::size_t at, uint16_t v) { return put(at, &v, 2); }
    Bytes& u32(std::size_t at, uint32_t v) { return put(at, &v, 4); }
    Bytes& text(std::size_t at, const std::string& s) { return put(at, s.data(), s.size()); }
    Bytes& raw(std::size_t at, const void* p, std::size_t n) { return put(at, p, n); }

    const std::vector<uint8_t>& bytes() const { return b_; }
    bool operator==(const Bytes& other) const = default;

private:
    Bytes& put(std::size_t at, const void* p, std::size_t n) {
        std::memcpy(b_.data() + at, p, n);
        return *this;
    }
    std::vector<uint8_t> b_;
};

// Offsets that differ between two byte images, for readable failures.
inline std::string DiffOffsets(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::string out;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) {
            out += std::to_string(i) + " ";
        }
    }
    return out.empty() && a.size() == b.size() ? "none" : out;
}

inline constexpr uint32_t kHeaderReserved[4] = {0xA1A2A3A4u, 0xB1B2B3B4u, 0xC1C2C3C4u, 0xD1D2D3D4u};

// The sample values, written once: the records below, the host clusters a
// test builds and the layouts it expects all take them from here.
namespace sample {
inline constexpr uint16_t kMajorVer = 0x0102;
inline constexpr uint16_t kMinor = 0x0304;
inline constexpr uint32_t kMacHigh = 0x11223344u;
inline constexpr uint32_t kMacLow = 0x55667788u;

inline constexpr uint32_t kIpCfgOption = 0x80000007u;
inline constexpr uint32_t kIpCfgCurrent = 0x80000004u;
inline constexpr uint32_t kCurrentIp = 0xC0A8010Bu;
inline constexpr uint32_t kSubNetMask = 0xFFFFFF00u;
inline constexpr uint32_t kGateway = 0xC0A80101u;
inline constexpr uint32_t kNetExport = 0x0BADF00Du;
inline constexpr uint32_t kGigEReserved[4] = {0xE1E2E3E4u, 0xF1F2F3F4u, 0x01020304u, 0x05060708u};

inline constexpr uint8_t kType4Bytes[4] = {0x31, 0x32, 0x33, 0x34};
inline constexpr uint16_t kType4Words[2] = {0x4142, 0x4344};
inline constexpr uint32_t kType4Dword1 = 0x51525354u;
inline constexpr uint32_t kType4Dword2 = 0x61626364u;
inline constexpr uint32_t kType4Dword3 = 0x71727374u;
inline constexpr uint32_t kType4Reserved[2] = {0x81828384u, 0x91929394u};
}  // namespace sample

// The record's header or the host cluster's: the same 32 bytes, alike named.
template <typename Header>
void SampleHeader(Header& h, uint32_t transport) {
    h.nMajorVer = sample::kMajorVer;
    h.nMinor = sample::kMinor;
    h.nMacAddrHigh = sample::kMacHigh;
    h.nMacAddrLow = sample::kMacLow;
    h.nTLayerType = transport;
    std::memcpy(h.nReserved, kHeaderReserved, sizeof kHeaderReserved);
}

// The sample's numbers, into the record or into a host cluster of either
// layout: both sides name them alike (the texts differ: fields on one side,
// string handles on the other).
template <typename GigE>
void SampleGigENumbers(GigE& g) {
    g.nIpCfgOption = sample::kIpCfgOption;
    g.nIpCfgCurrent = sample::kIpCfgCurrent;
    g.nCurrentIp = sample::kCurrentIp;
    g.nCurrentSubNetMask = sample::kSubNetMask;
    g.nDefultGateWay = sample::kGateway;
    g.nNetExport = sample::kNetExport;
}

template <typename Type4>
void SampleType4Numbers(Type4& t) {
    t.nType4Byte1 = sample::kType4Bytes[0];
    t.nType4Byte2 = sample::kType4Bytes[1];
    t.nType4Byte3 = sample::kType4Bytes[2];
    t.nType4Byte4 = sample::kType4Bytes[3];
    t.nType4Word1 = sample::kType4Words[0];
    t.nType4Word2 = sample::kType4Words[1];
    t.nType4Dword1 = sample::kType4Dword1;
    t.nType4Dword2 = sample::kType4Dword2;
}

// Field texts of the sample records, by slot.
inline const char* const kGigETexts[6] = {"Corvane Imaging", "CV-G12-1200M", "V2.4.1",
                                          "line scan, mono", "CVG12A0001",   "top-left"};
inline std::string Type4Text(int k) { return "type4 text " + std::to_string(k + 1) + " of eight"; }

inline vantoro::DeviceInfo SampleRecord(uint32_t transport) {
    vantoro::DeviceInfo r;
    std::memset(&r, 0, sizeof r);
    SampleHeader(r.stHeader, transport);
    if (transport == vantoro::kTransportGigE) {
        auto& g = r.stSpecialInfo.stGigEInfo;
        SampleGigENumbers(g);
        std::strcpy(g.chManfacName, kGigETexts[0]);
        std::strcpy(g.chModelName, kGigETexts[1]);
        std::strcpy(g.chDeviceVersion, kGigETexts[2]);
        std::strcpy(g.chManufacturerSpecificInfo, kGigETexts[3]);
        std::strcpy(g.chSerialNumber, kGigETexts[4]);
        std::strcpy(g.chUserDefinedName, kGigETexts[5]);
        std::memcpy(g.nReserved, sample::kGigEReserved, sizeof sample::kGigEReserved);
    } else if (transport == vantoro::kTransportType4) {
        auto& t = r.stSpecialInfo.stType4Info;
        SampleType4Numbers(t);
        for (int k = 0; k < 8; ++k) {
            std::strcpy(t.chType4Text[k], Type4Text(k).c_str());
        }
        t.nType4Dword3 = sample::kType4Dword3;
        t.nReserved[0] = sample::kType4Reserved[0];
        t.nReserved[1] = sample::kType4Reserved[1];
    } else {
        // Whatever another transport carries stays with the library.
        std::memset(&r.stSpecialInfo, 0x77, sizeof r.stSpecialInfo);
    }
    return r;
}

}  // namespace brqtest
