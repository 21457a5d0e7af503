// GenTL and GigE services: a producer's interfaces and their devices, a
// handle for each device, an action command with every device's answer, and
// string values of an open device.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <iterator>

#include "commands.h"
#include "statuses.h"

namespace brq {
namespace {

// The guide's grants: the widths of the camera library's text fields.
constexpr uint32_t kGenTLTextGrant = 64;  // every interface and device text
constexpr uint32_t kAddressGrant = 16;    // an action answer's device address
// These widths are defaults only: HostSizes::Grant returns the session's string length instead
// when one is set, so a run can shrink or widen every string at once.
constexpr uint32_t kStringValueGrant = 256;

// Where the type definitions hold their strings, for LabVIEW's release.
constexpr std::size_t kInterfaceSlots[] = {offsetof(HostGenTLInterfaceCluster, chInterfaceID),
                                           offsetof(HostGenTLInterfaceCluster, chTLType),
                                           offsetof(HostGenTLInterfaceCluster, chDisplayName)};
// The device cluster keeps its texts in an array of string slots, so the offsets are computed at
// compile time: slot k lies k * sizeof(HostString) bytes after the first. The slot count comes
// from the member's own size, so a longer or shorter text array needs no change here.
constexpr auto kDeviceSlots = [] {
    std::array<std::size_t, sizeof(HostGenTLDeviceCluster::chDeviceText) / sizeof(HostString)> slots{};
    for (std::size_t k = 0; k < slots.size(); ++k) {
        slots[k] = offsetof(HostGenTLDeviceCluster, chDeviceText) + k * sizeof(HostString);
    }
    return slots;
}();
constexpr std::size_t kAnswerSlots[] = {offsetof(HostActionCmdResultCluster, strDeviceAddress)};

// These three functions have the signature HostArrayOf expects for finding the strings to release.
// The element is ignored, since each cluster keeps its strings at fixed offsets, and the returned
// span stays valid because it views a namespace-scope array.
StringSlots InterfaceSlots(const HostGenTLInterfaceCluster&) { return kInterfaceSlots; }
StringSlots DeviceSlots(const HostGenTLDeviceCluster&) { return kDeviceSlots; }
StringSlots AnswerSlots(const HostActionCmdResultCluster&) { return kAnswerSlots; }

// How many elements may be read after a call: the reported count, cut to what the array holds.
// With 5 reported and room for 3 it gives 3. Zero and negative counts give 0 before the cast,
// which would otherwise turn -1 into a huge unsigned number.
uint64_t Filled(int32_t reported, uint64_t capacity) {
    return reported <= 0 ? 0 : std::min<uint64_t>(static_cast<uint64_t>(reported), capacity);
}

// The devices behind one interface, each opened; returns their part.
Json Devices(Session& s, HostGenTLInterfaceCluster& itf, const std::string& label) {
    // Declared before the array on purpose: locals are destroyed in reverse order, so the array's
    // destructor releases the strings in its slots while this object still owns them. Swapping the
    // two lines would leave it with handles to destroyed strings.
    HostStrings strings;
    HostArrayOf<HostGenTLDeviceCluster> devices(s.sizes, DeviceSlots);
    // Taken before the call because capacity() reads the array's present dimSize, which the
    // library may change. On a host that resizes it is 0, and the granting loop below does
    // nothing.
    const uint64_t before = devices.capacity();
    for (uint64_t i = 0; i < before; ++i) {
        for (HostString& slot : devices[i].chDeviceText) {
            slot = strings.New(s.sizes.Grant(kGenTLTextGrant));
        }
    }
    // Starts at 0 so that a call which fails without setting the count leads to no element being
    // read.
    int32_t found = 0;
    const uint32_t status = BRQ_EXPORT(s.library, BRQ_EnumDevicesByGenTL)(&itf, &found, devices.handle());
    const std::string call = "BRQ_EnumDevicesByGenTL(" + label + ")";
    s.report.Call(call, status, CountDetail(found, before, devices.capacity()));
    Json part = {{"count", found}, {"capacity", devices.capacity()}, {"devices", Json::array()}};

    std::vector<std::vector<std::string>> rows;
    // The bound uses the capacity as it is after the call, so elements the library added to the
    // array are read too.
    for (uint64_t i = 0; i < Filled(found, devices.capacity()); ++i) {
        Json texts = Json::array();
        std::vector<std::string> row = {std::to_string(i)};
        for (std::size_t k = 0; k < std::size(devices[i].chDeviceText); ++k) {
            const Text t = strings.Read(devices[i].chDeviceText[k]);
            texts.push_back(JsonText(t));
            // The table has columns for the first four texts only; the JSON part keeps all of
            // them.
            if (k < 4) {
                row.push_back(Cell(t));
            }
        }
        row.push_back(std::to_string(devices[i].nCtiIndex));
        rows.push_back(row);
        part["devices"].push_back({{"index", i}, {"texts", texts}, {"cti_index", devices[i].nCtiIndex}});
    }
    if (!rows.empty()) {
        // The texts have no meaning of Brisquel's; they are shown by position.
        s.report.Table({"#", "text 1", "text 2", "text 3", "text 4", "CTI"}, rows);
    }
    NoteShortArray(s.report, call, found, devices.capacity(), "device");
    // Must follow the reads above: the counts it reports are gathered by strings.Read, not by the
    // call itself.
    NoteTexts(s.report, call, strings);

    // Handles are created while the array and its strings are still alive, since the library is
    // given the element itself. The bound is the same as in the reading loop, so part["devices"]
    // already has an entry for each i.
    for (uint64_t i = 0; i < Filled(found, devices.capacity()); ++i) {
        BRQ_DeviceHandle handle = nullptr;
        const uint32_t created = BRQ_EXPORT(s.library, BRQ_CreateHandleByGenTL)(&handle, &devices[i]);
        // Whether a handle came back is recorded separately from the status, so a result where the
        // two disagree stays visible.
        part["devices"][static_cast<std::size_t>(i)]["handle"] = handle != nullptr;
        s.report.Call("BRQ_CreateHandleByGenTL(" + label + " #" + std::to_string(i) + ")", created,
                      handle != nullptr ? "handle received" : "no handle");
    }
    return part;
}

}  // namespace

// Compares the capacity on both sides of the call. With 3 found and 256 before and after, the text
// ends in "host array holds 256"; with 0 before and 3 after, it ends in "host array was empty, now
// holds 3".
std::string CountDetail(int32_t found, uint64_t before, uint64_t after, const char* counted) {
    const std::string text = std::to_string(found) + " " + counted + ", ";
    if (before == after) {
        return text +
               (after == 0 ? std::string("host array empty (dimSize 0)") : "host array holds " + std::to_string(after));
    }
    // Only a host that resizes sees the library change an array's dimSize.
    return text + (before == 0 ? std::string("host array was empty") : "host array held " + std::to_string(before)) +
           ", now holds " + std::to_string(after);
}

// Speaks up only when more was found than the array can hold. For 5 devices and a capacity of 3 it
// prints that the array holds 3 of 5 and marks the report incomplete with "3 of 5 devices
// written".
void NoteShortArray(Report& report, const std::string& call, int32_t found, uint64_t capacity, const char* thing) {
    if (found > 0 && static_cast<uint64_t>(found) > capacity) {
        report.Line(capacity == 0 ? "the host array is empty: none of the " + std::to_string(found) + " was written"
                                  : "the host array holds " + std::to_string(capacity) + " of " +
                                        std::to_string(found) + ": the others were not written");
        report.Incomplete(call + ": " + std::to_string(capacity) + " of " + std::to_string(found) + " " + thing +
                          (found == 1 ? "" : "s") + " written");
    }
}

// Takes the counts, so the next call's note starts afresh. The two cases are worded differently
// because a string of 0 bytes cannot show whether its text was empty or too long.
void NoteTexts(Report& report, const std::string& call, HostStrings& strings) {
    const TextCount count = strings.Take();
    auto texts = [](uint64_t n) { return std::to_string(n) + (n == 1 ? " text" : " texts"); };
    if (count.notWritten != 0) {
        report.Incomplete(call + ": " + texts(count.notWritten) + " did not fit");
    }
    if (count.zeroBytes != 0) {
        report.Incomplete(call + ": " + texts(count.zeroBytes) + " in strings of 0 bytes: empty, or did not fit");
    }
}

void GenTLCommand(Session& session, const std::string& producer) {
    Report& report = session.report;
    Json& part = report.Section("gentl", "GenTL producer " + producer);
    HostStrings strings;
    const uint32_t grant = session.sizes.Grant(kGenTLTextGrant);
    HostArrayOf<HostGenTLInterfaceCluster> interfaces(session.sizes, InterfaceSlots);
    const uint64_t before = interfaces.capacity();
    for (uint64_t i = 0; i < before; ++i) {
        interfaces[i].chInterfaceID = strings.New(grant);
        interfaces[i].chTLType = strings.New(grant);
        interfaces[i].chDisplayName = strings.New(grant);
    }
    int32_t found = 0;
    const uint32_t status =
        BRQ_EXPORT(session.library, BRQ_EnumInterfacesByGenTL)(&found, interfaces.handle(), producer.c_str());
    part["path"] = producer;
    part["count"] = found;
    part["capacity"] = interfaces.capacity();
    report.Call("BRQ_EnumInterfacesByGenTL", status, CountDetail(found, before, interfaces.capacity()));

    // Computed once and used by both loops below, so the interfaces listed are exactly those whose
    // devices are enumerated, and list has an entry for each.
    const uint64_t filled = Filled(found, interfaces.capacity());
    std::vector<std::vector<std::string>> rows;
    Json list = Json::array();
    for (uint64_t i = 0; i < filled; ++i) {
        const HostGenTLInterfaceCluster& itf = interfaces[i];
        const Text id = strings.Read(itf.chInterfaceID);
        const Text type = strings.Read(itf.chTLType);
        const Text name = strings.Read(itf.chDisplayName);
        rows.push_back({std::to_string(i), Cell(id), Cell(type), Cell(name), std::to_string(itf.nCtiIndex)});
        list.push_back({{"index", i},
                        {"interface_id", JsonText(id)},
                        {"tl_type", JsonText(type)},
                        {"display_name", JsonText(name)},
                        {"cti_index", itf.nCtiIndex}});
    }
    if (!rows.empty()) {
        report.Table({"#", "interface ID", "TL type", "display name", "CTI"}, rows);
    }
    NoteShortArray(report, "BRQ_EnumInterfacesByGenTL", found, interfaces.capacity(), "interface");
    NoteTexts(report, "BRQ_EnumInterfacesByGenTL", strings);
    // The element as the enumeration filled it is what the device
    // enumeration takes, as a host would wire it on.
    for (uint64_t i = 0; i < filled; ++i) {
        // Devices takes the element by reference and hands its address to the library, so this has
        // to happen before interfaces goes out of scope.
        const Json devices = Devices(session, interfaces[i], "interface " + std::to_string(i));
        // Adds the count, capacity and devices keys to the interface's own entry; none of them
        // clashes with the keys set there earlier.
        for (auto& [key, value] : devices.items()) {
            list[static_cast<std::size_t>(i)][key] = value;
        }
    }
    // Stored last, once the device results have been merged into the entries. With no interface
    // found it is an empty array.
    report.Current()["interfaces"] = list;
}

void ActionCommand(Session& session, const ActionOptions& options) {
    Report& report = session.report;
    Json& part = report.Section("action", "GigE action command");
    HostActionCmdCluster command{};
    command.nCmdParam1 = options.param1;
    command.nCmdParam2 = options.param2;
    command.nCmdParam3 = options.param3;
    command.nCmdParam4 = options.param4;
    command.nCmdParam5 = options.param5;
    command.nCmdParam6 = options.param6;

    HostStrings strings;
    HostArrayOf<HostActionCmdResultCluster> results(session.sizes, AnswerSlots);
    const uint64_t before = results.capacity();
    for (uint64_t i = 0; i < before; ++i) {
        results[i].strDeviceAddress = strings.New(session.sizes.Grant(kAddressGrant));
    }
    int32_t found = 0;
    const uint32_t status =
        BRQ_EXPORT(session.library, BRQ_GIGE_IssueActionCommand)(nullptr, &command, &found, results.handle());
    part["count"] = found;
    part["capacity"] = results.capacity();
    report.Call("BRQ_GIGE_IssueActionCommand", status, CountDetail(found, before, results.capacity(), "answer(s)"));
    Json answers = Json::array();
    std::vector<std::vector<std::string>> rows;
    for (uint64_t i = 0; i < Filled(found, results.capacity()); ++i) {
        const Text address = strings.Read(results[i].strDeviceAddress);
        // This is the answering device's own status, separate from the status of the call. As an
        // unsigned 32-bit value it can go through the same formatting as the call statuses.
        const auto answer = static_cast<uint32_t>(results[i].nStatus);
        answers.push_back({{"index", i}, {"address", JsonText(address)}, {"status", Hex(answer)}});
        rows.push_back({std::to_string(i), Cell(address), DescribeStatus(answer)});
    }
    part["results"] = answers;
    if (!rows.empty()) {
        report.Table({"#", "device address", "device's status"}, rows);
    }
    NoteShortArray(report, "BRQ_GIGE_IssueActionCommand", found, results.capacity(), "answer");
    NoteTexts(report, "BRQ_GIGE_IssueActionCommand", strings);
}

// One HostStrings serves all keys, so its counts must be taken after each key to stay with the
// call they belong to.
void StringValues(Session& session, BRQ_DeviceHandle handle, const std::vector<std::string>& keys) {
    Report& report = session.report;
    Json& part = report.Section("values", "String values");
    HostStrings strings;
    Json values = Json::array();
    for (const std::string& key : keys) {
        HostStringValueCluster value{};
        value.chValue = strings.New(session.sizes.Grant(kStringValueGrant));
        const uint32_t status = BRQ_EXPORT(session.library, BRQ_GetStringValue)(handle, key.c_str(), &value);
        const Text text = strings.Read(value.chValue);
        // No HostArrayOf owns this cluster, so its string is released by hand. It comes after the
        // read, which has already copied the text out.
        hostsim::ReleaseAsLabVIEW(value.chValue);
        values.push_back({{"key", key}, {"status", Hex(status)}, {"value", JsonText(text)}});
        const std::string call = "BRQ_GetStringValue(" + key + ")";
        // A failed call writes no value: its string is not a text that did not fit.
        report.Call(call, status, status == 0 ? "= " + Cell(text) : "no value written");
        if (status == 0) {
            NoteTexts(report, call, strings);
        } else {
            // Discards the counts of a failed call. Otherwise an unwritten string from one key
            // would be reported as "1 text did not fit" under the next key that succeeds.
            strings.Take();
        }
    }
    part["values"] = values;
}

// The values section is opened only after OpenDevice returns true, so a device that does not open
// leaves no empty section behind.
void GetCommand(Session& session, const DeviceChoice& choice, const std::vector<std::string>& keys) {
    BRQ_DeviceHandle handle = nullptr;
    if (OpenDevice(session, choice, handle)) {
        StringValues(session, handle, keys);
    }
}

}  // namespace brq
