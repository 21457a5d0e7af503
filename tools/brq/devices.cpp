// Discovery and handle exports, in both cluster layouts, with host memory
// laid out as the LabVIEW guide's type definitions: a classic enumeration
// is one call into one array whatever the mask; a New enumeration is one
// call per transport bit, each into an array of that transport's shape.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "commands.h"

namespace brq {
namespace {

// How the elements of one host array are laid out.
enum class Shape {
    Classic,   // HostDeviceCluster: one shape, the transport interprets its slots
    NewGigE,   // HostDeviceClusterNewGigE
    NewType4,  // HostDeviceClusterNewType4
    NewUnion,  // strings in the slots of both New shapes: no LabVIEW type definition is this
};

const char* ElementName(Shape shape) {
    switch (shape) {
    case Shape::Classic:
        return "HostDeviceClusterGigE";
    case Shape::NewGigE:
        return "HostDeviceClusterNewGigE";
    case Shape::NewType4:
        return "HostDeviceClusterNewType4";
    case Shape::NewUnion:
        return "both New shapes at once (not buildable in LabVIEW)";
    }
    return "";
}

// The guide's grants: the widths of the camera library's text fields.
constexpr uint32_t kGigEGrants[6] = {32, 32, 32, 48, 16, 16};  // vendor to user name, 56 to 96
constexpr uint32_t kType4Grant = 64;                           // each of the eight type-4 texts

// What a filled device element tells, whatever its layout and shape.
struct DeviceView {
    uint32_t transport = 0;
    uint32_t macHigh = 0;
    uint32_t macLow = 0;
    Text vendor, model, version, serial, userName;
    std::optional<uint32_t> ip;
};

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

// Whether an element of `shape` can show a device of `transport`: a New
// element holds strings only where its own transport keeps texts.
bool Fits(Shape shape, uint32_t transport) {
    return !((shape == Shape::NewGigE && transport == kType4) || (shape == Shape::NewType4 && transport == kGigE));
}

template <typename Cluster>
DeviceView View(const Cluster& c, Shape shape, const HostStrings& s) {
    DeviceView v;
    v.transport = c.stHeader.nTLayerType;
    v.macHigh = c.stHeader.nMacAddrHigh;
    v.macLow = c.stHeader.nMacAddrLow;
    if (!Fits(shape, v.transport)) {
        return v;
    }
    if (v.transport == kGigE) {
        ReadGigE(v, c.stGigE, s);
    } else if (v.transport == kType4) {
        ReadType4(v, c.stType4, s);
    }
    return v;
}

// A classic element: a String in each of the eight slots 56 to 112, granted
// the most that any transport of the mask puts there. A slot that no
// transport of the mask writes (104 and 112 for GigE alone) keeps the type
// definition's empty string, which LabVIEW holds as a null handle.
void GrantStrings(HostDeviceCluster& c, Shape, uint32_t mask, const HostSizes& sizes, HostStrings& strings) {
    for (std::size_t k = 0; k < 8; ++k) {
        uint32_t grant = 0;
        if ((mask & kGigE) != 0 && k < 6) {
            grant = std::max(grant, kGigEGrants[k]);
        }
        if ((mask & kType4) != 0) {
            grant = std::max(grant, kType4Grant);
        }
        c.stType4.chType4Text[k] = grant == 0 ? nullptr : strings.New(sizes.Grant(grant));
    }
}

void GrantStrings(HostDeviceClusterNew& c, Shape shape, uint32_t, const HostSizes& sizes, HostStrings& strings) {
    if (shape == Shape::NewGigE) {
        HostString* slots[6] = {&c.stGigE.chManfacName,    &c.stGigE.chModelName,
                                &c.stGigE.chDeviceVersion, &c.stGigE.chManufacturerSpecificInfo,
                                &c.stGigE.chSerialNumber,  &c.stGigE.chUserDefinedName};
        for (std::size_t k = 0; k < 6; ++k) {
            *slots[k] = strings.New(sizes.Grant(kGigEGrants[k]));
        }
        return;
    }
    // The type-4 shape's slots, 48 to 104; in the union they cover the GigE
    // shape's, 56 to 96, as well.
    for (HostString& slot : c.stType4.chType4Text) {
        slot = strings.New(sizes.Grant(kType4Grant));
    }
}

std::string TransportName(uint32_t t) {
    return t == kGigE ? "GigE" : t == kType4 ? "type 4" : "type " + std::to_string(t);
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

bool Known(uint32_t transport) { return transport == kGigE || transport == kType4; }

Json ToJson(const DeviceView& v, uint64_t index, uint64_t element) {
    Json j = {{"index", index},
              {"element", element},
              {"transport", TransportName(v.transport)},
              {"nTLayerType", v.transport},
              {"vendor", JsonText(v.vendor)},
              {"model", JsonText(v.model)},
              {"serial", JsonText(v.serial)},
              {"user_name", JsonText(v.userName)},
              {"version", JsonText(v.version)}};
    j["ip"] = v.ip ? Json(DottedQuad(*v.ip)) : Json(nullptr);
    j["mac"] = v.transport == kGigE ? Json(Mac(v.macHigh, v.macLow)) : Json(nullptr);
    return j;
}

std::vector<std::string> ToRow(const DeviceView& v, uint64_t index) {
    const bool known = Known(v.transport);
    return {std::to_string(index),          TransportName(v.transport),
            known ? Cell(v.vendor) : "-",   known ? Cell(v.model) : "-",
            known ? Cell(v.serial) : "-",   known ? Cell(v.userName) : "-",
            v.ip ? DottedQuad(*v.ip) : "-", v.transport == kGigE ? Mac(v.macHigh, v.macLow) : "-"};
}

const std::vector<std::string> kDeviceColumns = {"#",      "transport", "vendor", "model",
                                                 "serial", "user name", "IP",     "MAC"};

// Where each element's type definition holds its strings, for LabVIEW's
// release: a classic element in all eight slots 56 to 112; a New element in
// its own shape's slots. An element of both New shapes (no VI's) is
// released as the shape its device filled it in.
template <std::size_t N>
constexpr std::array<std::size_t, N> SlotRun(std::size_t first) {
    std::array<std::size_t, N> slots{};
    for (std::size_t k = 0; k < N; ++k) {
        slots[k] = first + k * sizeof(HostString);
    }
    return slots;
}
constexpr auto kClassicSlots = SlotRun<8>(offsetof(HostDeviceClusterType4, chType4Text));
constexpr auto kNewGigESlots = SlotRun<6>(offsetof(HostDeviceClusterNewGigE, chManfacName));
constexpr auto kNewType4Slots = SlotRun<8>(offsetof(HostDeviceClusterNewType4, chType4Text));
static_assert(offsetof(HostDeviceClusterNewGigE, chUserDefinedName) == kNewGigESlots.back());

StringSlots ClassicSlots(const HostDeviceCluster&) { return kClassicSlots; }
StringSlots NewGigESlots(const HostDeviceClusterNew&) { return kNewGigESlots; }
StringSlots NewType4Slots(const HostDeviceClusterNew&) { return kNewType4Slots; }
StringSlots NewUnionSlots(const HostDeviceClusterNew& c) {
    return c.stHeader.nTLayerType == kGigE ? StringSlots(kNewGigESlots) : StringSlots(kNewType4Slots);
}

// The element size of an array of the shape: a New shape's own, which in
// 32-bit LabVIEW differ (the union, an experiment, at the union's size).
std::size_t StrideFor(Shape, const HostDeviceCluster*) { return sizeof(HostDeviceCluster); }
std::size_t StrideFor(Shape shape, const HostDeviceClusterNew*) {
    return shape == Shape::NewType4  ? BRQ_DEVICE_CLUSTER_NEW_TYPE4_STRIDE
           : shape == Shape::NewGigE ? BRQ_DEVICE_CLUSTER_NEW_GIGE_STRIDE
                                     : sizeof(HostDeviceClusterNew);
}

HostArrayOf<HostDeviceCluster>::SlotsOf SlotsFor(Shape, const HostDeviceCluster*) { return ClassicSlots; }
HostArrayOf<HostDeviceClusterNew>::SlotsOf SlotsFor(Shape shape, const HostDeviceClusterNew*) {
    return shape == Shape::NewType4 ? NewType4Slots : shape == Shape::NewUnion ? NewUnionSlots : NewGigESlots;
}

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

// One enumeration call's host memory: the array and the strings in its
// elements, all of one shape. Kept for the run, so that the enumeration
// before a device is opened goes into the same array, as a VI keeps it.
template <typename Layout>
struct DeviceArray {
    uint32_t mask;
    Shape shape;
    HostStrings strings;
    HostArrayOf<typename Layout::Cluster> array;
    int32_t found = 0;
    uint64_t first = 0;  // the index of its first element among all the enumerations' devices
    int calls = 0;       // enumerations into it so far

    DeviceArray(uint32_t m, Shape s, const HostSizes& sizes)
        : mask(m),
          shape(s),
          array(sizes, SlotsFor(s, static_cast<const typename Layout::Cluster*>(nullptr)),
                StrideFor(s, static_cast<const typename Layout::Cluster*>(nullptr))) {
        for (uint64_t i = 0; i < array.capacity(); ++i) {
            GrantStrings(array[i], shape, mask, sizes, strings);
        }
    }
    // Elements that now hold a device.
    uint64_t filled() const {
        return found <= 0 ? 0 : std::min<uint64_t>(static_cast<uint64_t>(found), array.capacity());
    }
};

// The session's array for one enumeration: the one an earlier command
// used, or a new one.
template <typename Layout>
DeviceArray<Layout>& KeptArray(Session& s, uint32_t mask, Shape shape) {
    char key[64];
    std::snprintf(key, sizeof key, "%s 0x%X %d", Layout::kLayout, mask, static_cast<int>(shape));
    std::shared_ptr<void>& kept = s.kept[key];
    if (!kept) {
        kept = std::make_shared<DeviceArray<Layout>>(mask, shape, s.sizes);
    }
    return *static_cast<DeviceArray<Layout>*>(kept.get());
}

// The enumerations a VI makes for `mask`: classic, or New in one shape per
// transport bit (a bit of no known transport gets the GigE shape: such a
// device carries its header only, which every shape has); or, for
// experiments, New into elements of both shapes at once.
template <typename Layout>
class DeviceLists {
public:
    DeviceLists(Session& s, uint32_t mask, bool unionElement) : mask_(mask) {
        if constexpr (std::is_same_v<Layout, Classic>) {
            lists_.push_back(&KeptArray<Layout>(s, mask, Shape::Classic));
        } else {
            if (unionElement) {
                lists_.push_back(&KeptArray<Layout>(s, mask, Shape::NewUnion));
                return;
            }
            for (uint32_t bit = 1; bit != 0; bit <<= 1) {
                if ((mask & bit) != 0) {
                    lists_.push_back(&KeptArray<Layout>(s, bit, bit == kType4 ? Shape::NewType4 : Shape::NewGigE));
                }
            }
            if (lists_.empty()) {
                lists_.push_back(&KeptArray<Layout>(s, mask, Shape::NewGigE));  // mask 0: the call as given
            }
        }
    }

    uint32_t mask() const { return mask_; }
    const std::vector<DeviceArray<Layout>*>& lists() const { return lists_; }
    uint64_t total() const {
        uint64_t n = 0;
        for (const auto* list : lists_) {
            n += list->filled();
        }
        return n;
    }
    // The list and element of device `index`, counted over all lists.
    std::pair<DeviceArray<Layout>*, uint64_t> find(uint64_t index) {
        for (auto* list : lists_) {
            if (index < list->filled()) {
                return {list, index};
            }
            index -= list->filled();
        }
        return {nullptr, 0};
    }

private:
    uint32_t mask_;
    std::vector<DeviceArray<Layout>*> lists_;  // the session keeps the arrays
};

std::string MaskText(uint32_t mask) {
    char text[24];
    std::snprintf(text, sizeof text, "mask 0x%X", mask);
    return text;
}

template <typename Layout>
void Enumerate(Session& s, DeviceLists<Layout>& lists, bool table = true) {
    Json& part = s.report.Current();
    part["layout"] = Layout::kLayout;
    part["mask"] = lists.mask();
    part["enumerations"] = Json::array();
    uint64_t next = 0;
    int64_t reported = 0;
    for (DeviceArray<Layout>* kept : lists.lists()) {
        DeviceArray<Layout>& list = *kept;
        const uint64_t before = list.array.capacity();
        const uint32_t status = Layout::Enumerate(s.library, list.mask, &list.found, list.array.handle());
        list.first = next;
        ++list.calls;
        const std::string call = std::string(Layout::kEnum) + "(" + MaskText(list.mask) + ")";
        // Brisquel refuses both transports into one New array where the
        // host has a memory manager, as brq always does.
        const bool refused = list.shape == Shape::NewUnion && (list.mask & 0x5u) == 0x5u;
        s.report.Call(call + " into " + ElementName(list.shape), status,
                      refused ? "no New array holds both transports' shapes"
                              : CountDetail(list.found, before, list.array.capacity()) +
                                    (list.calls > 1 ? ", kept from the last enumeration" : ""),
                      refused ? StatusFrom::Brisquel : StatusFrom::CameraLibrary);
        char handle[24];
        std::snprintf(handle, sizeof handle, "%p", static_cast<void*>(list.array.handle()));
        Json one = {{"mask", list.mask},
                    {"element", ElementName(list.shape)},
                    {"buildable_in_labview", list.shape != Shape::NewUnion},
                    {"status", Hex(status)},
                    {"count", list.found},
                    {"capacity", list.array.capacity()},
                    {"array_handle", handle},
                    {"enumerations_into_it", list.calls},
                    {"devices", Json::array()}};
        std::vector<std::vector<std::string>> rows;
        for (uint64_t i = 0; i < list.filled(); ++i) {
            const DeviceView v = View(list.array[i], list.shape, list.strings);
            one["devices"].push_back(ToJson(v, next + i, i));
            rows.push_back(ToRow(v, next + i));
            if (!Fits(list.shape, v.transport)) {
                s.report.Fail("device " + std::to_string(next + i) + " is " + TransportName(v.transport) +
                              ", but its element is a " + ElementName(list.shape) +
                              ": its texts went into the element's numbers");
            }
        }
        part["enumerations"].push_back(one);
        if (table && !rows.empty()) {
            s.report.Table(kDeviceColumns, rows);
        }
        NoteShortArray(s.report, call, list.found, list.array.capacity(), "device");
        NoteTexts(s.report, call, list.strings);
        next += list.filled();
        reported += std::max<int32_t>(list.found, 0);
    }
    // What the library reported over all the calls; each enumeration's own
    // count and the devices its array holds are in "enumerations".
    part["count"] = reported;
}

// The devices there are to choose from, in the user's terms.
template <typename Layout>
std::string NoSuchDevice(DeviceLists<Layout>& lists, uint64_t index) {
    int64_t reported = 0;
    for (const auto* list : lists.lists()) {
        reported += std::max<int32_t>(list->found, 0);
    }
    const uint64_t total = lists.total();
    std::string text = "--device " + std::to_string(index) + ": ";
    if (total == 0) {
        text += "the enumeration (" + MaskText(lists.mask()) + ") has no device to open";
    } else {
        text += "there are " + std::to_string(total) + " device(s) to choose from, 0 to " + std::to_string(total - 1);
    }
    if (static_cast<uint64_t>(reported) > total) {
        text += " (the library reported " + std::to_string(reported) + "; --capacity " +
                std::to_string(lists.lists().front()->array.capacity()) + " holds fewer)";
    }
    return text;
}

template <typename Layout>
bool Open(Session& s, const DeviceChoice& choice, DeviceLists<Layout>& lists, BRQ_DeviceHandle& handle,
          std::pair<DeviceArray<Layout>*, uint64_t>& where) {
    Enumerate(s, lists, false);
    where = lists.find(choice.index);
    if (where.first == nullptr) {
        if (choice.indexFromUser) {
            throw Failure(kExitUsage, NoSuchDevice(lists, choice.index));
        }
        s.report.Fail("no device to open: " + NoSuchDevice(lists, choice.index));
        return false;
    }
    const auto& cluster = where.first->array[where.second];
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
    s.report.Section("info",
                     std::string("Device ") + std::to_string(choice.index) + ", " + Layout::kLayout + " layout");
    DeviceLists<Layout> lists(s, choice.mask, choice.unionElement);
    BRQ_DeviceHandle handle = nullptr;
    std::pair<DeviceArray<Layout>*, uint64_t> where{nullptr, 0};
    if (!Open(s, choice, lists, handle, where)) {
        return nullptr;
    }
    DeviceArray<Layout>& list = *where.first;
    auto& element = list.array[where.second];
    // The element as the enumeration filled it, as a VI wires it on: its
    // strings hold the device's texts, which the answer writes again.
    const uint32_t status = Layout::Info(s.library, handle, &element);
    s.report.Call(Layout::kInfo, status);
    if (status == 0) {
        const DeviceView v = View(element, list.shape, list.strings);
        NoteTexts(s.report, Layout::kInfo, list.strings);
        s.report.Current()["device"] = ToJson(v, choice.index, where.second);
        s.report.Table(kDeviceColumns, {ToRow(v, choice.index)});
    }

    if (element.stHeader.nTLayerType == kGigE) {
        uint32_t multicast = 0;
        const uint32_t m = Layout::Multicast(s.library, &element, &multicast);
        s.report.Current()["multicast_status"] = multicast;
        s.report.Call(Layout::kMulticast, m, "multicast status " + std::to_string(multicast));
    }
    return handle;
}

template <typename Layout>
bool OpenWith(Session& session, const DeviceChoice& choice, BRQ_DeviceHandle& handle) {
    DeviceLists<Layout> lists(session, choice.mask, choice.unionElement);
    std::pair<DeviceArray<Layout>*, uint64_t> where{nullptr, 0};
    return Open(session, choice, lists, handle, where);
}

}  // namespace

void EnumCommand(Session& session, uint32_t mask, bool classic, bool unionElement) {
    if (classic) {
        session.report.Section("enum_classic", "Devices, classic layout (" + MaskText(mask) + ")");
        DeviceLists<Classic> lists(session, mask, false);
        Enumerate(session, lists);
    } else {
        session.report.Section(
            "enum_new", unionElement ? "Devices, New layout, one enumeration into elements of "
                                       "both shapes (not buildable in LabVIEW)"
                                     : "Devices, New layout, one enumeration per transport (" + MaskText(mask) + ")");
        DeviceLists<New> lists(session, mask, unionElement);
        Enumerate(session, lists);
    }
}

BRQ_DeviceHandle InfoCommand(Session& session, const DeviceChoice& choice) {
    return choice.classic ? Info<Classic>(session, choice) : Info<New>(session, choice);
}

bool OpenDevice(Session& session, const DeviceChoice& choice, BRQ_DeviceHandle& handle) {
    session.report.Section("open", "Open device " + std::to_string(choice.index));
    return choice.classic ? OpenWith<Classic>(session, choice, handle) : OpenWith<New>(session, choice, handle);
}

}  // namespace brq
