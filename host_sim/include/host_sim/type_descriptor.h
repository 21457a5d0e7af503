// Type descriptors as LabVIEW's Variant To Flattened String gives them (its
// "type string", a 1-D I16 array in the 16-bit flat form): each type a
// 16-bit length in bytes (itself included), a 16-bit code word (the type in
// its low byte; bit 0x40 of the high byte when a label follows the type's
// data, as a Pascal string padded to an even length), then what the type
// carries; the bytes high byte first within each word. A String carries its
// dimension FFFFFFFF, an array its rank and FFFFFFFF per dimension, then its
// element; a cluster its element count, then each element. A type
// definition's wrapper (0xF1) carries a 32-bit word, its qualified name (a
// 32-bit count of Pascal strings, padded to an even length) and the type it
// wraps. Tests, brq and the fuzzer build their descriptors here, from the
// guide's tables, as a VI's wire would carry them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hostsim::td {

using Bytes = std::vector<uint8_t>;

inline constexpr uint8_t kI8 = 0x01;
inline constexpr uint8_t kI16 = 0x02;
inline constexpr uint8_t kI32 = 0x03;
inline constexpr uint8_t kI64 = 0x04;
inline constexpr uint8_t kU8 = 0x05;
inline constexpr uint8_t kU16 = 0x06;
inline constexpr uint8_t kU32 = 0x07;
inline constexpr uint8_t kU64 = 0x08;
inline constexpr uint8_t kSGL = 0x09;
inline constexpr uint8_t kDBL = 0x0A;
inline constexpr uint8_t kEnumU8 = 0x15;
inline constexpr uint8_t kEnumU16 = 0x16;
inline constexpr uint8_t kEnumU32 = 0x17;
inline constexpr uint8_t kBoolean = 0x21;
inline constexpr uint8_t kString = 0x30;
inline constexpr uint8_t kArray = 0x40;
inline constexpr uint8_t kCluster = 0x50;
inline constexpr uint8_t kTypeDef = 0xF1;

// A number, a Boolean or any type that carries nothing, with its label.
Bytes Scalar(uint8_t code, std::string_view label = {});
Bytes String(std::string_view label = {});
// An enum of 8, 16 or 32 bits with its item names.
Bytes Enum(uint8_t code, const std::vector<std::string>& items, std::string_view label = {});
Bytes Cluster(const std::vector<Bytes>& elements, std::string_view label = {});
Bytes Array(const Bytes& element, uint16_t rank = 1, std::string_view label = {});
// A type definition's wrapper around `inner`, named by `names` (library,
// then file: {"HostDeviceClusterNewGigE.ctl"}).
Bytes TypeDef(const std::vector<std::string>& names, const Bytes& inner);

// The bytes as the I16 array shows them, a zero byte added to an odd count.
std::vector<int16_t> Words(const Bytes& bytes);

// The cluster a VI builder makes from the guide's table of `layout` (the
// library's list of elements: offset, kind by type code, name, row index,
// whether in the nested header): the header as a nested cluster stHeader,
// each nReserved row as a cluster of its numbers, other rows as separate
// elements, every element labelled as the guide names it. `skip` names an
// element (as "nGap52", or "nReserved[2]") that the definition leaves out.
template <typename Layout>
Bytes GuideCluster(const Layout& layout, std::string_view skip = {}, bool labelled = true) {
    std::vector<Bytes> outer;
    std::vector<Bytes> header;
    std::vector<Bytes> row;
    std::string rowName;
    bool rowInHeader = false;
    const auto flushRow = [&] {
        if (!row.empty()) {
            (rowInHeader ? header : outer).push_back(Cluster(row, labelled ? rowName : std::string()));
            row.clear();
        }
    };
    const auto flushHeader = [&] {
        flushRow();
        if (!header.empty()) {
            outer.push_back(Cluster(header, labelled ? "stHeader" : ""));
            header.clear();
        }
    };
    for (const auto& e : layout) {
        const std::string name(e.name);
        const std::string full = e.index >= 0 ? name + "[" + std::to_string(e.index) + "]" : name;
        const bool grouped = e.index >= 0 && name == "nReserved";
        if (!grouped || name != rowName || e.inHeader != rowInHeader || e.index == 0) {
            flushRow();
        }
        if (!e.inHeader) {
            flushHeader();
        }
        if (full == skip || (name == skip && e.index < 0)) {
            continue;
        }
        const auto code = static_cast<uint8_t>(e.kind);
        const std::string label = labelled ? (grouped ? std::string() : full) : std::string();
        Bytes element = code == kString ? String(label) : Scalar(code, label);
        if (grouped) {
            rowName = name;
            rowInHeader = e.inHeader;
            row.push_back(std::move(element));
        } else {
            (e.inHeader ? header : outer).push_back(std::move(element));
        }
    }
    flushHeader();
    return Cluster(outer, labelled ? std::string(layout.name) : std::string());
}

}  // namespace hostsim::td
