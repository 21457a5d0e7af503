// The type-definition check as a VI's developer compares by hand: the
// elements a definition must lay out, the descriptor words LabVIEW's
// Variant To Flattened String shows for a correct one, and the check of
// words copied from a VI's probe.
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands.h"
#include "host_sim/host_memory.h"
#include "host_sim/type_descriptor.h"
#include "typedef/type_layouts.h"

namespace brq {
namespace {

using brisquel::typedefs::FindLayout;
using brisquel::typedefs::kTypeLayouts;
using brisquel::typedefs::NameOf;
using brisquel::typedefs::TypeLayout;

std::string ElementName(const brisquel::typedefs::Element& e) {
    std::string name = e.inHeader ? "stHeader." : "";
    name += e.name;
    if (e.index >= 0) {
        name += "[" + std::to_string(e.index) + "]";
    }
    return name;
}

// One I16 word as LabVIEW shows it: a signed decimal, -32768 to 32767, or
// 0x and four hexadecimal digits.
int16_t ParseWord(const std::string& text) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, hex ? 16 : 10);
    const long low = hex ? 0 : -32768;
    const long high = hex ? 0xFFFF : 32767;
    if (text.empty() || end == nullptr || *end != '\0' || errno == ERANGE || value < low || value > high) {
        throw Failure(kExitUsage, "typedef: '" + text +
                                      "' is not an I16 word: expected -32768 to 32767, or 0x0000 "
                                      "to 0xFFFF");
    }
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

}  // namespace

void TypedefCommand(Session& s, const std::string& name, const std::vector<std::string>& words) {
    const TypeLayout* layout = FindLayout(name);
    if (layout == nullptr) {
        std::string known;
        for (const TypeLayout& l : kTypeLayouts) {
            known += std::string(known.empty() ? "" : ", ") + l.name;
        }
        throw Failure(kExitUsage, "typedef: '" + name + "' is not a type definition of the guide's; they are " + known);
    }
    std::vector<int16_t> given;
    for (const std::string& w : words) {
        given.push_back(ParseWord(w));
    }
    s.report.Section("typedef", std::string(layout->name) + ": " + std::to_string(layout->count) + " elements, " +
                                    std::to_string(layout->size) + " bytes");
    Json& part = s.report.Current();
    part["name"] = layout->name;
    part["size"] = layout->size;
    if (given.empty()) {
        std::vector<std::vector<std::string>> rows;
        Json elements = Json::array();
        for (const auto& e : *layout) {
            const std::string type = std::string(NameOf(e.kind)) + (e.optional ? " (may be left out)" : "");
            rows.push_back({std::to_string(e.offset), type, ElementName(e)});
            elements.push_back(
                {{"offset", e.offset}, {"type", NameOf(e.kind)}, {"name", ElementName(e)}, {"optional", e.optional}});
        }
        part["elements"] = elements;
        s.report.Table({"Offset", "Type", "Element"}, rows);
        given = hostsim::td::Words(hostsim::td::GuideCluster(*layout));
        std::string shown;
        for (const int16_t w : given) {
            shown += (shown.empty() ? "" : " ") + std::to_string(w);
        }
        part["descriptor"] = given;
        s.report.Line("type string of a correct definition (" + std::to_string(given.size()) + " I16 words): " + shown);
    }
    // The check itself, as a VI makes it: the message into an empty String
    // that the library grows, or on the pre-sized road one of 255 bytes.
#if BRQ_HOST_RESIZES
    hostsim::Handle message = hostsim::Handle::WithoutBlock();
    auto h = static_cast<HostString>(message.get());
#else
    const hostsim::String message(255, ' ');
    HostString h = message.handle();
#endif
    const uint32_t status = BRQ_EXPORT(s.library, BRQ_CheckTypeDefinition)(layout->name, given.data(),
                                                                           static_cast<int32_t>(given.size()), h);
    std::string text;
    if (h != nullptr && *h != nullptr) {
        text.assign(reinterpret_cast<const char*>((*h)->str), (*h)->cnt);
    }
    part["message"] = text;
    s.report.Call(
        "BRQ_CheckTypeDefinition(\"" + std::string(layout->name) + "\", " + std::to_string(given.size()) + " words)",
        status, text, StatusFrom::Brisquel);
#if BRQ_HOST_RESIZES
    hostsim::ReleaseAsLabVIEW(h);
#endif
}

}  // namespace brq
