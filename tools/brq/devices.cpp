// Discovery and handle exports, in both cluster layouts.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "commands.h"
#include "statuses.h"

namespace brq {
namespace {

using Text = std::optional<std::string>;

// What a filled device element tells, whatever its layout and shape.
struct DeviceView {
    uint32_t transport = 0;
    uint32_t macHigh = 0;
    uint32_t macLow = 0;
    Text vendor, model, version, serial, userName;
    std::optional<uint32_t> ip;
};

DeviceView Header(const HostDeviceHeader& h) {
    DeviceView v;
    v.transport = h.nTLayerType;
    v.macHigh = h.nMacAddrHigh;
    v.macLow = h.nMacAddrLow;
    return v;
}

// The GigE fields are named alike in both layouts.
template <typename GigE>
void ReadGigE(DeviceView& v, const GigE& g, const HostStrings& s) {
    v.ip = g.nCurrentIp;
    v.vendor = s.Read(g.chManfacName);
    v.model = s.Read(g.chModelName);
    v.version = s.Read(g.chDeviceVersion);
    v.serial = s.Read(g.chSerialNumber);
    v.userName = s.Read(g.chUserDefinedName);
}

// Brisquel gives the type-4 texts no meaning; these are the positions that
// the camera library fills with vendor, model, version, serial and user name.
template <typename Type4>
void ReadType4(DeviceView& v, const Type4& t, const HostStrings& s) {
    v.vendor = s.Read(t.chType4Text[0]);
    v.model = s.Read(t.chType4Text[1]);
    v.version = s.Read(t.chType4Text[3]);
    v.serial = s.Read(t.chType4Text[4]);
    v.userName = s.Read(t.chType4Text[5]);
}

template <typename Cluster>
DeviceView View(const Cluster& c, const HostStrings& s) {
    DeviceView v = Header(c.stHeader);
    if (v.transport == 1) {
        ReadGigE(v, c.stGigE, s);
    } else if (v.transport == 4) {
        ReadType4(v, c.stType4, s);
    }
    return v;
}

std::string TransportName(uint32_t t) {
    return t == 1 ? "GigE" : t == 4 ? "type 4" : "type " + std::to_string(t);
}

std::string DottedQuad(uint32_t ip) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 0xFFu, (ip >> 8) & 0xFFu, ip & 0xFFu);
    return text;
}

std::string Mac(uint32_t high, uint32_t low) {
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", (high >> 8) & 0xFFu, high & 0xFFu, low >> 24,
                  (low >> 16) & 0xFFu, (low >> 8) & 0xFFu, low & 0xFFu);
    return text;
}

Json JsonText(const Text& t) { return t ? Json(*t) : Json(nullptr); }
std::string Cell(const Text& t) { return t ? (t->empty() ? "\"\"" : *t) : "(did not fit)"; }

Json ToJson(const DeviceView& v, uint64_t index) {
    Json j = {{"index", index},          {"transport", TransportName(v.transport)},
              {"nTLayerType", v.transport}, {"vendor", JsonText(v.vendor)},
              {"model", JsonText(v.model)}, {"serial", JsonText(v.serial)},
              {"user_name", JsonText(v.userName)}, {"version", JsonText(v.version)}};
    j["ip"] = v.ip ? Json(DottedQuad(*v.ip)) : Json(nullptr);
    j["mac"] = v.transport == 1 ? Json(Mac(v.macHigh, v.macLow)) : Json(nullptr);
    return j;
}

std::vector<std::string> ToRow(const DeviceView& v, uint64_t index) {
    const bool known = v.transport == 1 || v.transport == 4;
    return {std::to_string(index),
            TransportName(v.transport),
            known ? Cell(v.vendor) : "-",
            known ? Cell(v.model) : "-",
            known ? Cell(v.serial) : "-",
            known ? Cell(v.userName) : "-",
            v.ip ? DottedQuad(*v.ip) : "-",
            v.transport == 1 ? Mac(v.macHigh, v.macLow) : "-"};
}

const std::vector<std::string> kDeviceColumns = {"#", "transport", "vendor", "model", "serial", "user name", "IP",
                                                 "MAC"};

// The two layouts' exports, so that each command is written once.
struct Classic {
    using Cluster = HostDeviceCluster;
    static constexpr const char* kLayout = "classic";
    static constexpr const char* kEnum = "BRQ_EnumDevices";
    static constexpr const char* kAccess = "BRQ_IsDeviceAccessible";
    static constexpr const char* kCreate = "BRQ_CreateHandle";
    static constexpr const char* kCreateWithoutLog = "BRQ_CreateHandleWithoutLog";
    static constexpr const char* kInfo = "BRQ_GetDeviceInfo";
    static constexpr const char* kMulticast = "BRQ_GIGE_GetMulticastStatus";
    static uint32_t Enumerate(const Library& l, uint32_t mask, int32_t* n, HostArray a) {
        return BRQ_EXPORT(l, BRQ_EnumDevices)(mask, n, a);
    }
    static uint8_t Access(const Library& l, const Cluster* c, uint32_t mode) {
        return BRQ_EXPORT(l, BRQ_IsDeviceAccessible)(c, mode);
    }
    static uint32_t Create(const Library& l, bool withoutLog, BRQ_DeviceHandle* h, const Cluster* c) {
        return withoutLog ? BRQ_EXPORT(l, BRQ_CreateHandleWithoutLog)(h, c) : BRQ_EXPORT(l, BRQ_CreateHandle)(h, c);
    }
    static uint32_t Info(const Library& l, BRQ_DeviceHandle h, Cluster* c) {
        return BRQ_EXPORT(l, BRQ_GetDeviceInfo)(h, c);
    }
    static uint32_t Multicast(const Library& l, const Cluster* c, void* out) {
        return BRQ_EXPORT(l, BRQ_GIGE_GetMulticastStatus)(c, out);
    }
};

struct New {
    using Cluster = HostDeviceClusterNew;
    static constexpr const char* kLayout = "new";
    static constexpr const char* kEnum = "BRQ_EnumDevicesNew";
    static constexpr const char* kAccess = "BRQ_IsDeviceAccessibleNew";
    static constexpr const char* kCreate = "BRQ_CreateHandleNew";
    static constexpr const char* kCreateWithoutLog = "BRQ_CreateHandleWithoutLogNew";
    static constexpr const char* kInfo = "BRQ_GetDeviceInfoNew";
    static constexpr const char* kMulticast = "BRQ_GIGE_GetMulticastStatusNew";
    static uint32_t Enumerate(const Library& l, uint32_t mask, int32_t* n, HostArray a) {
        return BRQ_EXPORT(l, BRQ_EnumDevicesNew)(mask, n, a);
    }
    static uint8_t Access(const Library& l, const Cluster* c, uint32_t mode) {
        return BRQ_EXPORT(l, BRQ_IsDeviceAccessibleNew)(c, mode);
    }
    static uint32_t Create(const Library& l, bool withoutLog, BRQ_DeviceHandle* h, const Cluster* c) {
        return withoutLog ? BRQ_EXPORT(l, BRQ_CreateHandleWithoutLogNew)(h, c)
                          : BRQ_EXPORT(l, BRQ_CreateHandleNew)(h, c);
    }
    static uint32_t Info(const Library& l, BRQ_DeviceHandle h, Cluster* c) {
        return BRQ_EXPORT(l, BRQ_GetDeviceInfoNew)(h, c);
    }
    static uint32_t Multicast(const Library& l, const Cluster* c, void* out) {
        return BRQ_EXPORT(l, BRQ_GIGE_GetMulticastStatusNew)(c, out);
    }
};

// One enumeration's host memory: the array and the strings in its elements.
template <typename Layout>
struct DeviceList {
    HostStrings strings;
    HostArrayOf<typename Layout::Cluster> array;
    int32_t found = 0;

    explicit DeviceList(const HostSizes& sizes) : strings(sizes.stringLength), array(sizes.capacity) {
        for (uint64_t i = 0; i < array.capacity(); ++i) {
            GrantStrings(array[i], strings);
        }
    }
    // Elements that now hold a device.
    uint64_t filled() const {
        return found <= 0 ? 0 : std::min<uint64_t>(static_cast<uint64_t>(found), array.capacity());
    }
};

std::string MaskText(uint32_t mask) {
    char text[24];
    std::snprintf(text, sizeof text, "mask 0x%X", mask);
    return text;
}

template <typename Layout>
void Enumerate(Session& s, DeviceList<Layout>& list, uint32_t mask, bool table = true) {
    const uint32_t status = Layout::Enumerate(s.library, mask, &list.found, list.array.handle());
    Json& part = s.report.Current();
    part["layout"] = Layout::kLayout;
    part["mask"] = mask;
    part["count"] = list.found;
    part["capacity"] = list.array.capacity();
    char detail[96];
    std::snprintf(detail, sizeof detail, "%d found, host array holds %llu", list.found,
                  static_cast<unsigned long long>(list.array.capacity()));
    s.report.Call(std::string(Layout::kEnum) + "(" + MaskText(mask) + ")", status, detail);
    Json devices = Json::array();
    std::vector<std::vector<std::string>> rows;
    for (uint64_t i = 0; i < list.filled(); ++i) {
        const DeviceView v = View(list.array[i], list.strings);
        devices.push_back(ToJson(v, i));
        rows.push_back(ToRow(v, i));
    }
    part["devices"] = devices;
    if (table && !rows.empty()) {
        s.report.Table(kDeviceColumns, rows);
    }
    if (list.found > 0 && static_cast<uint64_t>(list.found) > list.array.capacity()) {
        s.report.Line("the host array holds " + std::to_string(list.array.capacity()) + " of " +
                      std::to_string(list.found) + ": the others were not written");
    }
}

template <typename Layout>
bool Open(Session& s, const DeviceChoice& choice, DeviceList<Layout>& list, BRQ_DeviceHandle& handle) {
    Enumerate(s, list, choice.mask, false);
    if (choice.index >= list.filled()) {
        s.report.Fail("no device " + std::to_string(choice.index) + " in the host array: " +
                      std::to_string(list.filled()) + " filled");
        return false;
    }
    const auto& cluster = list.array[choice.index];
    Json& part = s.report.Current();
    part["device_index"] = choice.index;

    const uint8_t accessible = Layout::Access(s.library, &cluster, choice.accessMode);
    part["accessible"] = accessible;
    s.report.Answer(std::string(Layout::kAccess) + "(#" + std::to_string(choice.index) + ", mode " +
                        std::to_string(choice.accessMode) + ")",
                    accessible != 0 ? "accessible (" + std::to_string(accessible) + ")" : "not accessible (0)");

    handle = nullptr;
    const uint32_t status = Layout::Create(s.library, choice.withoutLog, &handle, &cluster);
    part["handle"] = handle != nullptr;
    const char* name = choice.withoutLog ? Layout::kCreateWithoutLog : Layout::kCreate;
    return s.report.Call(std::string(name) + "(#" + std::to_string(choice.index) + ")", status,
                         handle != nullptr ? "handle received" : "no handle") &&
           handle != nullptr;
}

template <typename Layout>
BRQ_DeviceHandle Info(Session& s, const DeviceChoice& choice) {
    s.report.Section("info", std::string("Device ") + std::to_string(choice.index) + ", " + Layout::kLayout +
                                 " layout");
    DeviceList<Layout> list(s.sizes);
    BRQ_DeviceHandle handle = nullptr;
    if (!Open(s, choice, list, handle)) {
        return nullptr;
    }
    // A fresh cluster for the answer, so that what comes back is the
    // library's, not what the enumeration left in the host's element.
    HostStrings strings(s.sizes.stringLength);
    HostArrayOf<typename Layout::Cluster> fresh(1);
    GrantStrings(fresh[0], strings);
    fresh[0].stHeader = list.array[choice.index].stHeader;
    const uint32_t status = Layout::Info(s.library, handle, &fresh[0]);
    s.report.Call(Layout::kInfo, status);
    const DeviceView v = View(fresh[0], strings);
    s.report.Current()["device"] = ToJson(v, choice.index);
    s.report.Table(kDeviceColumns, {ToRow(v, choice.index)});

    if (list.array[choice.index].stHeader.nTLayerType == 1) {
        uint32_t multicast = 0;
        const uint32_t m = Layout::Multicast(s.library, &list.array[choice.index], &multicast);
        s.report.Current()["multicast_status"] = multicast;
        s.report.Call(Layout::kMulticast, m, "multicast status " + std::to_string(multicast));
    }
    return handle;
}

}  // namespace

void EnumCommand(Session& session, uint32_t mask, bool classic) {
    if (classic) {
        session.report.Section("enum_classic", "Devices, classic layout");
        DeviceList<Classic> list(session.sizes);
        Enumerate(session, list, mask);
    } else {
        session.report.Section("enum_new", "Devices, New layout");
        DeviceList<New> list(session.sizes);
        Enumerate(session, list, mask);
    }
}

BRQ_DeviceHandle InfoCommand(Session& session, const DeviceChoice& choice) {
    return choice.classic ? Info<Classic>(session, choice) : Info<New>(session, choice);
}

bool OpenDevice(Session& session, const DeviceChoice& choice, BRQ_DeviceHandle& handle) {
    session.report.Section("open", "Open device " + std::to_string(choice.index));
    if (choice.classic) {
        DeviceList<Classic> list(session.sizes);
        return Open(session, choice, list, handle);
    }
    DeviceList<New> list(session.sizes);
    return Open(session, choice, list, handle);
}

}  // namespace brq
