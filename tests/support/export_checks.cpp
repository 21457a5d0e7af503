/*
 * Runs the library's exports one at a time against a simulated camera library and a simulated
 * LabVIEW host. A row of the table pairs an arrange step, which resets the Scene and sets the
 * reply the library will give, with the call and a verify step, which returns an empty string on
 * success and otherwise what went wrong. The three steps share the Scene: its arrays, clusters,
 * strings and seed, from which expected statuses and texts are derived. They must run in that
 * order, because arranging rebuilds the arguments and the baseline for counting handles. Two
 * process-wide flags, for a lying and a resizing host, change both what Reset hands over and what
 * the verify steps expect.
 */
#include "support/export_checks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <span>

#include "host_sim/host_list.h"
#include "host_sim/host_memory.h"
#include "host_sim/type_descriptor.h"
#include "support/device_samples.h"
#include "support/device_slots.h"
#include "support/export_table.h"
#include "typedef/type_layouts.h"
#include "vantoro_sim/control.h"

namespace brqtest {
namespace {

using hostsim::PutHandle;
using vantoro::DeviceInfo;

// One fewer than the three devices the enumeration reply lists, so a host with a fixed array has a
// device left over and a resizing one must grow its array by an element.
constexpr int32_t kArrayCapacity = 2;

// Set once, before any thread starts.
bool gLyingHost = false;
// Also decides who ends the handles: Release gives them up as LabVIEW would when this is set, and
// otherwise leaves them to the scene's own objects.
bool gResizingHost = false;
// Before a call, the scene's own strings lie in every handle-wide slot of a
// device element from 48 to the last String of the classic cluster (112 on
// a 64-bit host, 84 on a 32-bit one).
constexpr std::size_t kFirstSlot = 48;
constexpr std::size_t kSlotWidth = sizeof(HostString);
// The last slot counts too, hence the 1 added: (112 - 48) / 8 + 1 = 9 slots on a 64-bit host, (84
// - 48) / 4 + 1 = 10 on a 32-bit one.
constexpr std::size_t kSlotsPerElement =
    (offsetof(HostDeviceClusterType4, chType4Text[7]) - kFirstSlot) / kSlotWidth + 1;
// The offset must be at least 48, or the unsigned subtraction wraps. Offset 56 is index 1 with
// 8-byte handles and index 2 with 4-byte ones.
constexpr std::size_t SlotIndex(std::size_t at) { return (at - kFirstSlot) / kSlotWidth; }
// Taken from the classic cluster but used for New GigE arrays as well, so the checks rely on the
// serial number lying at the same offset in both layouts.
constexpr std::size_t kSerialSlot = SlotIndex(offsetof(HostDeviceClusterGigE, chSerialNumber));
constexpr std::size_t kUserNameSlot = SlotIndex(offsetof(HostDeviceClusterGigE, chUserDefinedName));
// Where element 1 (the type-4 device) keeps its first texts: the New
// cluster's first two, the classic cluster's first.
constexpr std::size_t kNewType4Text0 = offsetof(HostDeviceClusterNewType4, chType4Text[0]);
constexpr std::size_t kNewType4Text1 = offsetof(HostDeviceClusterNewType4, chType4Text[1]);
constexpr std::size_t kClassicType4Text0 = offsetof(HostDeviceClusterType4, chType4Text[0]);
// A resizing host's element 1 holds no string in any of them (on a 64-bit
// host the New cluster's second is the classic one's first).
constexpr std::array<std::size_t, BRQ_ABI(2, 3)> kType4Missing =
    BRQ_ABI((std::array<std::size_t, 2>{kNewType4Text0, kNewType4Text1}),
            (std::array<std::size_t, 3>{kNewType4Text0, kNewType4Text1, kClassicType4Text0}));
// This is why the list above has two entries on a 64-bit host: 48 + 8 is already 56. With 4-byte
// handles the offsets are 48, 52 and 56, all different.
static_assert(BRQ_ABI_X86 || kNewType4Text1 == kClassicType4Text0);
constexpr uint32_t kRgbWidth = 37;  // every kernel's rounds and tails
constexpr uint32_t kRgbHeight = 3;
// Pixels behind the image in both buffers. The image has 37 * 3 = 111 pixels and the buffers hold
// 115, so a kernel that runs past its end changes one of the last four.
constexpr std::size_t kRgbSpare = 4;
// A converted pixel has a zero top byte, so this value can't be mistaken for one.
constexpr uint32_t kUntouched = 0xCCCCCCCCu;

// Eight digits whatever the value, so 0x2A becomes "0000002A". The serial number and the model
// name depend on this fixed width for their lengths.
std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

// The reply every call on this thread gets, with logging as the caller set it.
void Stand(const vsim::Reply& reply) { vsim::SetStandingReply(reply); }

// The other fields keep their value-initialised state, so an arrange step sets just what its
// function answers with besides the status.
std::unique_ptr<vsim::Reply> NewReply(uint32_t status) {
    auto reply = std::make_unique<vsim::Reply>();
    reply->status = status;
    return reply;
}

// The message is built before the test is known to have failed, so the expressions in it must be
// valid on success too.
std::string Expect(bool ok, const std::string& what) { return ok ? "" : what; }

// The text of a host string as the host now sees it, whoever made it.
std::string TextOf(HostString h) {
    if (h == nullptr) {
        return "(no string)";
    }
    // Must come before the handle is dereferenced: a slot may still hold a handle that has been
    // disposed.
    if (hostsim::CheckHandle(h) != hostsim::kNoErr) {
        return "(no live handle)";
    }
    // A live handle without a block counts as an empty string, not as a missing one.
    if (*h == nullptr) {
        return "";
    }
    // The length field is trusted no further than the block reaches. A 12-byte block that claims
    // 100 characters yields the 8 behind its length field, and a block under 4 bytes yields none.
    const std::size_t size = hostsim::HandleSize(h);
    uint32_t length = 0;
    std::memcpy(&length, *h, std::min<std::size_t>(size, sizeof length));
    return std::string(reinterpret_cast<const char*>(*h) + 4, std::min<std::size_t>(length, size < 4 ? 0 : size - 4));
}

HostString SlotAt(TestArray& a, std::size_t i, std::size_t offset) { return SlotIn(a.handle(), a.stride(), i, offset); }

// The array holds exactly `n` elements in a block of exactly that many.
bool HoldsExactly(const TestArray& a, int32_t n) {
    // A block larger than the elements need fails as well, so growing with room to spare is not
    // accepted.
    return a.dimSize() == n && a.block().size() == hostsim::kElementsAt + static_cast<std::size_t>(n) * a.stride() &&
           a.fenceIntact();
}

// A string the call grew in place: the same handle, its block exactly the
// text's length field and `text`.
bool GrownTo(const TestString& string, HostString slot, const std::string& text) {
    // Comparing the handle catches a call that put a new string in the slot instead of resizing
    // the old one. The allocated length must match as well as the text, so spare bytes at the end
    // fail.
    return slot == string.handle() && string.text() == text && string.allocatedLength() == text.size();
}

// The balance is a net figure: a string made and another disposed cancel out, and a call that only
// disposes gives a negative number. A string grown in place changes nothing, because its handle
// stays the same.
std::string Made(const Scene& s, int64_t expected) {
    return Expect(s.HandlesMadeSinceReset() == expected,
                  "strings made less disposed: " + std::to_string(s.HandlesMadeSinceReset()) + ", expected " +
                      std::to_string(expected));
}

// ------------------------------------------------------------- enumeration

constexpr uint32_t kEnumGroup = 0x01;

// The type definition an array read as `reading` is of; a device array
// no call has read yet is of the classic one.
const TypeDefinition& DefinitionOf(Scene::DeviceReading reading) {
    switch (reading) {
    case Scene::DeviceReading::NewGigE:
        return kNewGigE;
    case Scene::DeviceReading::NewType4:
        return kNewType4;
    default:
        return kClassic;
    }
}

// An array no call has read yields no offsets here, although DefinitionOf answers with the classic
// definition for it. Release treats that case separately.
std::span<const std::size_t> StringsOf(Scene::DeviceReading reading) {
    return reading == Scene::DeviceReading::Untouched ? std::span<const std::size_t>{} : DefinitionOf(reading).strings;
}

bool IsStringOf(Scene::DeviceReading reading, std::size_t at) {
    const auto strings = StringsOf(reading);
    return std::find(strings.begin(), strings.end(), at) != strings.end();
}

// Whether a New enumeration asks for one transport: on a host with a memory
// manager, and on any 32-bit host, a mask with both is refused. Its array
// then holds the one shape, and a device of the other keeps its header.
bool OneTransport(Scene::DeviceReading reading) {
    // The classic reading is exempt because its strings lie at the same offsets for both
    // transports, so one array can hold GigE and type-4 devices side by side.
    return reading != Scene::DeviceReading::Classic && (BRQ_ABI_X86 || gLyingHost || gResizingHost);
}

// The mask of a New enumeration: one transport where both are refused,
// elsewhere both.
uint32_t NewMask(Scene::DeviceReading reading) {
    // The mask 0x5 is the GigE bit 0x1 and the type-4 bit 0x4 together. The single masks below
    // must agree with WritesGigE and WritesType4, which tell the verify steps which device to
    // expect filled in.
    if (!OneTransport(reading)) {
        return 0x5;
    }
    return reading == Scene::DeviceReading::NewType4 ? 0x4 : 0x1;
}

// Which devices the enumeration in progress writes beyond their header.
bool WritesGigE(Scene::DeviceReading reading) {
    return !OneTransport(reading) || reading == Scene::DeviceReading::NewGigE;
}
bool WritesType4(Scene::DeviceReading reading) {
    return !OneTransport(reading) || reading == Scene::DeviceReading::NewType4;
}

// The reading is a template argument so that each instance is a plain function taking a Scene, as
// a row of the table needs.
template <Scene::DeviceReading kReading>
void ArrangeEnumeration(Scene& s) {
    s.Reset();
    // Set after Reset, which puts it back to Untouched. Release later uses it to tell which slots
    // of the array hold handles.
    s.deviceReading = kReading;
    // Reset built an array of the classic stride. No call has seen it yet, so it can simply be
    // replaced by one with the wider or narrower elements of this definition.
    if (DefinitionOf(kReading).stride != s.array->stride()) {
        s.MakeDeviceArray(DefinitionOf(kReading).stride);
    }
    if (gResizingHost) {
        // An array of the VI's own type definition: the slots where it keeps
        // numbers hold no strings.
        for (std::size_t i = 0; i < kArrayCapacity; ++i) {
            for (std::size_t slot = 0; slot < kSlotsPerElement; ++slot) {
                if (!IsStringOf(kReading, kFirstSlot + kSlotWidth * slot)) {
                    // The slot is cleared before the string behind it ends, so the array never
                    // holds a dead handle. The entry in arrayStrings is emptied but not erased,
                    // which keeps the index i * kSlotsPerElement + slot valid for the rest.
                    PutHandle(s.array->element(i) + kFirstSlot + kSlotWidth * slot, nullptr);
                    s.arrayStrings[i * kSlotsPerElement + slot].reset();
                }
            }
        }
        // The strings just dropped would otherwise count as disposed by the call. On a 64-bit host
        // a classic array loses one here, at 48 of element 0, since element 1 had none there, and
        // the balance would start at -1.
        s.liveAtReset = hostsim::LiveHandleBalance();
    }
    auto reply = NewReply(s.Status(kEnumGroup));
    // All three devices are listed whatever transport the call asks for. The verify steps
    // therefore expect a count of 3 even with a mask for one transport.
    reply->SetList(3, std::array{&s.devices[0], &s.devices[1], &s.devices[2]});
    Stand(*reply);
}

// A host that resizes: the array grown to the three devices, element 2
// (another transport) its header and a live empty string in every String
// slot of the type definition, zero bytes elsewhere; element 0's serial
// number grown, its user-defined name made; element 1's first type-4 text
// (at 48 in the New cluster, 56 in the classic one, where 48 is no text)
// made, and its second too in the New cluster. A New array holds one
// shape: a device of the other shape's transport keeps its header alone.
std::string VerifyGrownEnumeration(Scene& s) {
    const Scene::DeviceReading reading = s.deviceReading;
    if (!HoldsExactly(*s.array, 3)) {
        return "array of " + std::to_string(s.array->dimSize()) + " elements in " +
               std::to_string(s.array->block().size()) + " bytes";
    }
    const uint8_t* e2 = s.array->element(2);
    // The header of each device is expected in its element, including one whose transport does not
    // fit the array's shape. Only what follows the header depends on the shape.
    if (s.array->as<HostDeviceHeader>(0).nTLayerType != 1 || s.array->as<HostDeviceHeader>(1).nTLayerType != 4 ||
        s.array->as<HostDeviceHeader>(2).nTLayerType != 8) {
        return "transport types of the grown array";
    }
    // Walks the element behind its 32-byte header in handle-wide steps, at 32, 40, 48 and so on
    // with 8-byte handles, so each string offset is met exactly and the bytes between are covered
    // as well.
    for (std::size_t at = sizeof(HostDeviceHeader); at < s.array->stride(); at += kSlotWidth) {
        if (IsStringOf(reading, at)) {
            HostString h = SlotAt(*s.array, 2, at);
            if (h == nullptr || hostsim::CheckHandle(h) != 0 || !TextOf(h).empty()) {
                return "element 2 holds no live empty string at " + std::to_string(at);
            }
        } else if (std::any_of(e2 + at, e2 + at + kSlotWidth, [](uint8_t b) { return b != 0; })) {
            // The sample record of this device is filled with 0x77 behind its header, so any of it
            // that comes through shows up here as a byte other than zero.
            return "element 2 written at " + std::to_string(at);
        }
    }
    const bool gige = WritesGigE(reading);
    const bool type4 = WritesType4(reading);
    constexpr std::size_t kSerial = offsetof(HostDeviceClusterGigE, chSerialNumber);
    constexpr std::size_t kUserName = offsetof(HostDeviceClusterGigE, chUserDefinedName);
    if (gige) {
        // The slot started with a two-character string, too short for the ten characters of the
        // serial number, so the call had to resize it.
        if (!GrownTo(*s.arrayStrings[kSerialSlot], SlotAt(*s.array, 0, kSerial), s.Serial())) {
            return "serial number of element 0: " + TextOf(SlotAt(*s.array, 0, kSerial));
        }
        // This slot started null, so the text can only be in a string the call made.
        if (TextOf(SlotAt(*s.array, 0, kUserName)) != kGigETexts[5]) {
            return "user-defined name of element 0: " + TextOf(SlotAt(*s.array, 0, kUserName));
        }
    } else if (SlotAt(*s.array, 0, kUserName) != nullptr) {
        return "a GigE device written into a type-4 array";
    }
    const bool newLayout = reading != Scene::DeviceReading::Classic;
    const std::size_t firstType4 = newLayout ? kNewType4Text0 : kClassicType4Text0;
    // Counts strings made, so the user-defined name counts and the serial number, grown in place,
    // does not. With element 2's empty strings a 64-bit host comes to 2 + 8 = 10 for the classic
    // array, 1 + 6 = 7 for New GigE and 2 + 8 = 10 for New type-4.
    int64_t texts = gige ? 1 : 0;
    for (const std::size_t at : kType4Missing) {
        // The list of missing slots covers both layouts. In a classic array 48 is no string, so it
        // is passed over and the first text is looked for at 56.
        if (!IsStringOf(reading, at)) {
            continue;
        }
        if (!type4) {
            // The slot was null before the call and must stay so: a device that keeps its header
            // alone gets no strings made for it either.
            if (SlotAt(*s.array, 1, at) != nullptr) {
                return "a type-4 device written into a GigE array";
            }
            continue;
        }
        // Turns the offset into the number of the text, counted from the layout's own first one.
        // With 8-byte handles, 56 is text 1 in the New cluster and text 0 in the classic one.
        const int k = static_cast<int>((at - firstType4) / kSlotWidth);
        if (TextOf(SlotAt(*s.array, 1, at)) != Type4Text(k)) {
            return "type-4 text " + std::to_string(k) + " of element 1: " + TextOf(SlotAt(*s.array, 1, at));
        }
        ++texts;
    }
    // What was made: the texts above, and element 2's empty strings.
    return Made(s, texts + static_cast<int64_t>(StringsOf(reading).size()));
}

// Element 0 holds the GigE device, element 1 the type-4 device; the third
// device is counted but finds no room. A lying host's array claims more
// elements than its block holds: it is of another type definition, and
// nothing of it is written.
std::string VerifyEnumeration(Scene& s, uint64_t result) {
    const bool newLayout = s.deviceReading != Scene::DeviceReading::Classic;
    if (result != s.Status(kEnumGroup)) {
        return "status " + Hex(static_cast<uint32_t>(result));
    }
    // The count tells how many devices were found, not how many were stored, so it is 3 for each
    // kind of host. Reset left -1 in it, which shows up if the call writes nothing.
    if (s.count != 3) {
        return "count " + std::to_string(s.count);
    }
    if (PlaysAResizingHost()) {
        return VerifyGrownEnumeration(s);
    }
    if (PlaysALyingHost()) {
        // The header words still hold the 0xA5 pattern and the serial string its 64 X's, so
        // neither the elements nor the strings behind them were written. The claimed size must
        // stay at 3 too: the call may not correct it.
        const bool untouched = s.array->as<HostDeviceHeader>(0).nTLayerType == 0xA5A5A5A5u &&
                               s.array->as<HostDeviceHeader>(1).nTLayerType == 0xA5A5A5A5u &&
                               s.arrayStrings[kSerialSlot]->text() == std::string(64, 'X');
        return Expect(untouched && s.array->dimSize() == kArrayCapacity + 1 && s.array->fenceIntact(),
                      "an array of another type definition was written");
    }
    const auto& e0 = s.array->as<HostDeviceHeader>(0);
    const auto& e1 = s.array->as<HostDeviceHeader>(1);
    if (e0.nTLayerType != 1 || e1.nTLayerType != 4) {
        return "transport types of the elements";
    }
    // A device of the shape the array does not hold keeps its strings.
    const std::string untouched(64, 'X');
    const std::string& serial = s.arrayStrings[kSerialSlot]->text();
    if (serial != (WritesGigE(s.deviceReading) ? s.Serial() : untouched)) {
        return "serial number of element 0: " + serial;
    }
    // arrayStrings runs element by element, so element 1 begins at kSlotsPerElement. On a 64-bit
    // host its first text is entry 9 + 0 in the New layout and 9 + 1 in the classic one.
    const std::size_t firstType4 = kSlotsPerElement + SlotIndex(newLayout ? kNewType4Text0 : kClassicType4Text0);
    if (s.arrayStrings[firstType4]->text() != (WritesType4(s.deviceReading) ? Type4Text(0) : untouched)) {
        return "first type-4 text of element 1: " + s.arrayStrings[firstType4]->text();
    }
    return Expect(s.array->dimSize() == kArrayCapacity && s.array->fenceIntact(), "array block");
}

// ------------------------------------------------------- one-cluster exports

constexpr uint32_t kClusterGroup = 0x02;

// One reply serves the exports that create a handle, test access or read the multicast status. It
// fills in an answer for each kind, and the verify step looks only at the one its export should
// deliver.
void ArrangeCluster(Scene& s) {
    s.Reset();
    auto reply = NewReply(s.Status(kClusterGroup));
    // The lowest bit is set so that the byte is never zero, which could pass for a call that
    // delivered nothing. A seed ending in 0x34 gives 0x35.
    reply->accessible = static_cast<uint8_t>(s.seed | 1u);
    reply->storeHandle = true;
    reply->handle = reinterpret_cast<void*>(uintptr_t{0x5000} + s.seed);
    reply->outputLength = 4;
    std::memcpy(reply->output, &s.seed, 4);
    Stand(*reply);
}

// Compares with the status of the cluster group, so it suits only exports arranged by
// ArrangeCluster.
std::string VerifyStatus(Scene& s, uint64_t result) {
    return Expect(result == s.Status(kClusterGroup), "status " + Hex(static_cast<uint32_t>(result)));
}

std::string VerifyHandle(Scene& s, uint64_t result) {
    const std::string status = VerifyStatus(s, result);
    if (!status.empty()) {
        return status;
    }
    // Reset set the handle to null, so a value left from an earlier call can't pass here.
    return Expect(s.handle == reinterpret_cast<void*>(uintptr_t{0x5000} + s.seed), "handle not stored");
}

std::string VerifyAccess(Scene& s, uint64_t result) {
    return Expect(result == ((s.seed & 0xFFu) | 1u), "access byte " + std::to_string(result));
}

std::string VerifyMulticast(Scene& s, uint64_t result) {
    const std::string status = VerifyStatus(s, result);
    if (!status.empty()) {
        return status;
    }
    uint32_t written = 0;
    std::memcpy(&written, s.multicast, 4);
    return Expect(written == s.seed, "multicast status not written");
}

// The library answers with its model name in the record (offset 84).
void ArrangeDeviceInfo(Scene& s) {
    s.Reset();
    auto reply = NewReply(0);
    const std::string model = s.Model();
    // The terminating zero is copied along and counted in patchLength, so the name ends there
    // whatever the record held behind it.
    std::memcpy(reply->patch, model.c_str(), model.size() + 1);
    reply->patchOffset = 84;
    reply->patchLength = static_cast<uint32_t>(model.size() + 1);
    Stand(*reply);
}

// A host that resizes has no model name string in either cluster: the call
// makes one in the cluster it writes, and only there.
std::string VerifyDeviceInfo(Scene& s, uint64_t result, bool newLayout) {
    if (result != 0) {
        return "status " + Hex(static_cast<uint32_t>(result));
    }
    // This case must be taken first: on a resizing host there is no modelName object, and the test
    // below would dereference a null pointer.
    if (PlaysAResizingHost()) {
        const HostString written = newLayout ? s.clusterNew.stGigE.chModelName : s.classic.stGigE.chModelName;
        const HostString other = newLayout ? s.classic.stGigE.chModelName : s.clusterNew.stGigE.chModelName;
        // Both model name slots started null and the call was given one cluster, so a string in
        // the other one means the wrong layout was written.
        if (TextOf(written) != s.Model() || other != nullptr) {
            return "model name: " + TextOf(written);
        }
        const std::string made = Made(s, 1);
        if (!made.empty()) {
            return made;
        }
    } else if (s.modelName->text() != s.Model() || !s.modelName->fenceIntact()) {
        return "model name: " + s.modelName->text();
    }
    // Entry 4 is the serial number, shared by both clusters. The reply changes the model name
    // alone, so the other texts have to survive the call.
    return Expect(s.clusterStrings[4]->text() == s.Serial(), "serial number changed");
}

// ---------------------------------------------------------------- packing

void ArrangeRgb(Scene& s) { s.Reset(); }

std::string VerifyRgb(Scene& s, uint64_t result) {
    if (result != 0) {
        return "result " + std::to_string(result);
    }
    // Runs over the spare pixels as well, which must still hold the fill. The source has spares
    // too, so p stays inside its buffer for them.
    for (std::size_t k = 0; k < s.rgbDestination.size(); ++k) {
        const uint8_t* p = &s.rgbSource[3 * k];
        // The first source byte goes to bits 16 to 23 and the third to the lowest byte, with the
        // top byte zero: bytes 01 02 03 become 0x00010203.
        const uint32_t want =
            k < kRgbWidth * kRgbHeight ? (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[2]} : kUntouched;
        if (s.rgbDestination[k] != want) {
            return "pixel " + std::to_string(k);
        }
    }
    return "";
}

// ------------------------------------------------------ image and file

constexpr uint32_t kImageGroup = 0x03;
constexpr uint8_t kClusterFill = 0x3C;

// The library writes the scene's seed into one output word of the record;
// the export must carry it to the cluster's word at `hostOffset`, and leave
// every other cluster byte as the host set it (outputs and reserved words
// included, for the exports that only read the cluster).
template <std::size_t kRecordOffset>
void ArrangeImage(Scene& s) {
    s.Reset();
    auto reply = NewReply(s.Status(kImageGroup));
    std::memcpy(reply->patch, &s.seed, 4);
    reply->patchOffset = kRecordOffset;
    reply->patchLength = 4;
    Stand(*reply);
}

// The offset is an int so that -1 can say that no word may come back. The library still patches
// its record in that case, which is how a copy back into a cluster that should only be read gets
// noticed.
template <std::size_t kClusterSize, int kHostOffset>
std::string VerifyImage(Scene& s, uint64_t result) {
    if (result != s.Status(kImageGroup)) {
        return "status " + Hex(static_cast<uint32_t>(result));
    }
    uint8_t expected[sizeof s.imageCluster];
    std::memset(expected, kClusterFill, sizeof expected);
    if (kHostOffset >= 0) {
        std::memcpy(expected + kHostOffset, &s.seed, 4);
    }
    // Only the cluster's own bytes are compared. The buffer is larger for most clusters, as it is
    // shared by exports with different ones.
    if (std::memcmp(s.imageCluster, expected, kClusterSize) != 0) {
        return "cluster bytes";
    }
    // The same buffer is passed as input and, where the export has one, as output. The simulated
    // reply carries no image, so any changed byte was written by the export itself.
    for (uint8_t b : s.imageData) {
        if (b != static_cast<uint8_t>(s.seed)) {
            return "image data written";
        }
    }
    return "";
}

template <typename Cluster>
Cluster* ImageCluster(Scene& s) {
    // The buffer has to hold the largest cluster; a new export with a bigger one fails to compile
    // here instead of writing past the end.
    static_assert(sizeof(Cluster) <= sizeof s.imageCluster);
    return reinterpret_cast<Cluster*>(s.imageCluster);
}

// ------------------------------------------------------------- GenTL, GigE

constexpr uint32_t kGenTLGroup = 0x04;

void ArrangeInterfaces(Scene& s) {
    s.Reset();
    auto reply = NewReply(s.Status(kGenTLGroup));
    reply->SetList(2, std::array{&s.interfaces[0], &s.interfaces[1]});
    Stand(*reply);
}

// Element i's chInterfaceID (the string behind slot 0) holds interface i's.
// A host that resizes: element 0's chTLType grown, element 1's three strings
// made.
std::string VerifyInterfaces(Scene& s, uint64_t result) {
    if (result != s.Status(kGenTLGroup) || s.count != 2) {
        return "status " + Hex(static_cast<uint32_t>(result)) + ", count " + std::to_string(s.count);
    }
    if (PlaysAResizingHost()) {
        if (!HoldsExactly(*s.interfaceArray, 2)) {
            return "interface array";
        }
        for (std::size_t i = 0; i < 2; ++i) {
            const auto& e = s.interfaceArray->as<HostGenTLInterfaceCluster>(i);
            if (TextOf(e.chInterfaceID) != s.Text(static_cast<int>(i)) || TextOf(e.chTLType) != "GEV" ||
                TextOf(e.chDisplayName) != "interface") {
                return "interface " + std::to_string(i) + ": " + TextOf(e.chInterfaceID);
            }
        }
        const auto& e0 = s.interfaceArray->as<HostGenTLInterfaceCluster>(0);
        // Element 0 began with room for its interface ID, so that handle must be unchanged, while
        // chTLType had one character and had to grow to the three of "GEV".
        if (e0.chInterfaceID != s.genTLStrings[0]->handle() || !GrownTo(*s.genTLStrings[1], e0.chTLType, "GEV")) {
            return "strings of interface 0 replaced";
        }
        // The three strings of element 1, which had none. The one grown in element 0 keeps its
        // handle and does not count.
        return Made(s, 3);
    }
    // Three strings belong to an element, so entry 3 * i is the interface ID. On a resizing host
    // entries 3 to 5 are null, which is why that case has returned before this loop.
    for (std::size_t i = 0; i < 2; ++i) {
        if (s.genTLStrings[3 * i]->text() != s.Text(static_cast<int>(i))) {
            return "interface " + std::to_string(i) + ": " + s.genTLStrings[3 * i]->text();
        }
    }
    return "";
}

void ArrangeGenTLDevices(Scene& s) {
    s.Reset();
    auto reply = NewReply(s.Status(kGenTLGroup));
    // One device for an array of two elements, so a resizing host has one element too many.
    reply->SetList(1, std::array{&s.genTLDevice});
    Stand(*reply);
}

// A host that resizes: the array lowered to the one device, the nine
// strings of element 1 disposed and its slots null.
std::string VerifyGenTLDevices(Scene& s, uint64_t result) {
    if (result != s.Status(kGenTLGroup) || s.count != 1) {
        return "status " + Hex(static_cast<uint32_t>(result)) + ", count " + std::to_string(s.count);
    }
    if (PlaysAResizingHost()) {
        if (s.genTLDeviceArray->dimSize() != 1 || !s.genTLDeviceArray->fenceIntact()) {
            return "device array of " + std::to_string(s.genTLDeviceArray->dimSize()) + " elements";
        }
        // Reads an element beyond the array's new size, which works because lowering the size
        // leaves the block in place. A handle left there would point to a string that has been
        // disposed.
        for (const HostString h : s.genTLDeviceArray->as<HostGenTLDeviceCluster>(1).chDeviceText) {
            if (h != nullptr) {
                return "a string of the element no longer held is left in its slot";
            }
        }
        // Element 1 loses its nine strings and nothing is made, since element 0 keeps its own and
        // takes the text below.
        const std::string made = Made(s, -9);
        if (!made.empty()) {
            return made;
        }
    }
    // The strings of the device array follow the interface array's six.
    return Expect(s.genTLStrings[6]->text() == s.Text(2), "device text: " + s.genTLStrings[6]->text());
}

void ArrangeGenTLHandle(Scene& s) {
    s.Reset();
    auto reply = NewReply(s.Status(kGenTLGroup));
    reply->storeHandle = true;
    // A base of its own, so for the same seed this handle differs from the one ArrangeCluster
    // gives.
    reply->handle = reinterpret_cast<void*>(uintptr_t{0x7000} + s.seed);
    Stand(*reply);
}

std::string VerifyGenTLHandle(Scene& s, uint64_t result) {
    if (result != s.Status(kGenTLGroup)) {
        return "status " + Hex(static_cast<uint32_t>(result));
    }
    return Expect(s.handle == reinterpret_cast<void*>(uintptr_t{0x7000} + s.seed), "handle not stored");
}

void ArrangeActionCommand(Scene& s) {
    s.Reset();
    auto reply = NewReply(s.Status(kGenTLGroup));
    reply->fillResults = true;
    reply->resultCount = 2;
    reply->results = s.results;
    Stand(*reply);
}

// A host that resizes hands over an empty array: grown to the two answers,
// their strings made.
std::string VerifyActionCommand(Scene& s, uint64_t result) {
    if (result != s.Status(kGenTLGroup) || s.count != 2) {
        return "status " + Hex(static_cast<uint32_t>(result)) + ", count " + std::to_string(s.count);
    }
    if (PlaysAResizingHost()) {
        if (!HoldsExactly(*s.resultArray, 2)) {
            return "result array of " + std::to_string(s.resultArray->dimSize()) + " elements";
        }
        const std::string made = Made(s, 2);
        if (!made.empty()) {
            return made;
        }
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& e = s.resultArray->as<HostActionCmdResultCluster>(i);
        // The text is checked for both hosts, the handle only for a fixed array, where the strings
        // handed over must be reused. On a resizing host resultStrings is empty, so the order of
        // this test keeps it from being indexed.
        if (TextOf(e.strDeviceAddress) != s.Text(3 + static_cast<int>(i)) ||
            (!PlaysAResizingHost() && e.strDeviceAddress != s.resultStrings[i]->handle()) ||
            e.nStatus != static_cast<int32_t>(s.seed + i)) {
            return "result " + std::to_string(i);
        }
    }
    return "";
}

void ArrangeStringValue(Scene& s) {
    s.Reset();
    auto reply = NewReply(s.Status(kGenTLGroup));
    const std::string model = s.Model();
    std::memcpy(reply->patch, model.c_str(), model.size() + 1);
    reply->patchOffset = 0;  // chValue
    reply->patchLength = static_cast<uint32_t>(model.size() + 1);
    Stand(*reply);
}

std::string VerifyStringValue(Scene& s, uint64_t result) {
    if (result != s.Status(kGenTLGroup)) {
        return "status " + Hex(static_cast<uint32_t>(result));
    }
    // The string started with three characters and the model name has fourteen, so a resizing host
    // must find the same handle with a larger block.
    if (PlaysAResizingHost() && !GrownTo(*s.value, s.stringValue.chValue, s.Model())) {
        return "value not grown to the text: " + TextOf(s.stringValue.chValue);
    }
    return Expect(s.value->text() == s.Model() && s.value->fenceIntact(), "value: " + s.value->text());
}

// No reply is arranged because this export calls no camera function; its row in the table has no
// library name.
void ArrangeTypeCheck(Scene& s) { s.Reset(); }

std::string VerifyTypeCheck(Scene& s, uint64_t result) {
    const brisquel::typedefs::TypeLayout* layout = brisquel::typedefs::FindLayout(s.TypeName());
    // The text the export should compose from its own layout table: the name, the number of
    // elements and the size in bytes. The seed picks the type, so different seeds ask for
    // different messages.
    const std::string expected = std::string(s.TypeName()) + ": " + std::to_string(layout->count) + " elements, " +
                                 std::to_string(layout->size) + " bytes";
    if (result != 0) {
        return "status " + Hex(static_cast<uint32_t>(result)) + ", message " + s.typeMessage->text();
    }
    if (PlaysAResizingHost() && !GrownTo(*s.typeMessage, s.typeMessage->handle(), expected)) {
        return "message not grown to the text: " + s.typeMessage->text();
    }
    return Expect(s.typeMessage->text() == expected && s.typeMessage->fenceIntact(),
                  "message: " + s.typeMessage->text());
}

void ArrangeStatusOnly(Scene& s) {
    s.Reset();
    Stand(*NewReply(s.Status(kGenTLGroup)));
}

std::string VerifyStatusOnly(Scene& s, uint64_t result) {
    if (result != s.Status(kGenTLGroup)) {
        return "status " + Hex(static_cast<uint32_t>(result));
    }
    // The handle and the pointer are passed through as they are, and both are this memory. It was
    // filled with the seed's low byte, so a write by the export shows.
    for (uint8_t b : s.opaque) {
        if (b != static_cast<uint8_t>(s.seed)) {
            return "pass-through memory written";
        }
    }
    return "";
}

}  // namespace

Scene::Scene(uint32_t seedValue) : seed(seedValue) {
    devices[0] = SampleRecord(vantoro::kTransportGigE);
    // The copy below brings no terminating zero. Clearing the field first supplies it and also
    // removes the sample's own serial number.
    std::memset(devices[0].stSpecialInfo.stGigEInfo.chSerialNumber, 0, 16);
    std::memcpy(devices[0].stSpecialInfo.stGigEInfo.chSerialNumber, Serial().c_str(), Serial().size());
    devices[1] = SampleRecord(vantoro::kTransportType4);
    // Transport 8 is neither GigE nor type-4, so the record has a known header and only filler
    // behind it.
    devices[2] = SampleRecord(8);
    for (int i = 0; i < 2; ++i) {
        std::memset(&interfaces[i], 0, sizeof interfaces[i]);
        std::strcpy(interfaces[i].chInterfaceID, Text(i).c_str());
        std::strcpy(interfaces[i].chTLType, "GEV");
        std::strcpy(interfaces[i].chDisplayName, "interface");
    }
    std::memset(&genTLDevice, 0, sizeof genTLDevice);
    std::strcpy(genTLDevice.chDeviceText[0], Text(2).c_str());
    for (int i = 0; i < 2; ++i) {
        std::memset(&results[i], 0, sizeof results[i]);
        std::strcpy(results[i].strDeviceAddress, Text(3 + i).c_str());
        // Must match what VerifyActionCommand expects: the seed for the first answer and one more
        // for the second.
        results[i].nStatus = static_cast<int32_t>(seed + static_cast<uint32_t>(i));
    }
    // Comes last because Reset copies the header of devices[0] into both clusters.
    Reset();
}

std::string Scene::Serial() const { return "SN" + Hex(seed); }
// The multiplier is odd, so the product, which wraps at 32 bits, still differs for any two
// different seeds. Seed 1 gives "model 9E3779B1".
std::string Scene::Model() const { return "model " + Hex(seed * 2654435761u); }
// Seed 12345 and k = 2 give "2.345". Seeds that are a multiple of 1000 apart share their texts, so
// these tell slots apart better than they tell seeds apart.
std::string Scene::Text(int k) const { return std::to_string(k) + "." + std::to_string(seed % 1000); }

// The calls may have made strings that no member of the scene owns, so they are released before
// the members end.
Scene::~Scene() { Release(); }

void PlayALyingHost() { gLyingHost = true; }
bool PlaysALyingHost() { return gLyingHost; }
void PlayAResizingHost() { gResizingHost = true; }
bool PlaysAResizingHost() { return gResizingHost; }

int64_t Scene::HandlesMadeSinceReset() const { return hostsim::LiveHandleBalance() - liveAtReset; }

namespace {

// Before a call, the scene's own strings lie in every slot from 48 on.
constexpr auto kSceneDeviceStrings = SlotRun<kFirstSlot, kSlotsPerElement>();

// Two slots may hold the same handle, so those already released are remembered and each is
// disposed once. The slot is cleared either way, which keeps it from being released again later.
void ReleaseString(HostString& slot, std::vector<HostString>& released) {
    if (slot != nullptr && std::find(released.begin(), released.end(), slot) == released.end()) {
        hostsim::ReleaseAsLabVIEW(slot);
        released.push_back(slot);
    }
    slot = nullptr;
}

}  // namespace

void Scene::Release() {
    if (!gResizingHost) {
        return;  // every handle is the scene's own, ended with it
    }
    std::vector<HostString> released;
    if (array != nullptr) {
        std::span<const std::size_t> strings = kSceneDeviceStrings;
        // Once an enumeration is arranged, only the slots of its type definition hold strings; the
        // others were cleared and may since have received numbers, which must not be taken for
        // handles. Before that, each slot from 48 on has the scene's own string or null.
        if (deviceReading != DeviceReading::Untouched) {
            strings = StringsOf(deviceReading);
        }
        // Asks the array for its handle, so it has to come before the reset below. The strings go
        // with the array, including those a call made in it.
        hostsim::ReleaseAsLabVIEW(array->handle(), array->stride(), strings);
        array.reset();
    }
    if (interfaceArray != nullptr) {
        hostsim::ReleaseAsLabVIEW(
            interfaceArray->handle(), sizeof(HostGenTLInterfaceCluster),
            {offsetof(HostGenTLInterfaceCluster, chInterfaceID), offsetof(HostGenTLInterfaceCluster, chTLType),
             offsetof(HostGenTLInterfaceCluster, chDisplayName)});
        interfaceArray.reset();
    }
    if (genTLDeviceArray != nullptr) {
        hostsim::ReleaseAsLabVIEW(genTLDeviceArray->handle(), sizeof(HostGenTLDeviceCluster),
                                  SlotRun<offsetof(HostGenTLDeviceCluster, chDeviceText), 9>());
        genTLDeviceArray.reset();
    }
    if (resultArray != nullptr) {
        hostsim::ReleaseAsLabVIEW(resultArray->handle(), sizeof(HostActionCmdResultCluster),
                                  {offsetof(HostActionCmdResultCluster, strDeviceAddress)});
        resultArray.reset();
    }
    // The two device clusters share their strings, but for one a call made.
    const auto releaseGigE = [&](auto& g) {
        for (HostString* slot : {&g.chManfacName, &g.chModelName, &g.chDeviceVersion, &g.chManufacturerSpecificInfo,
                                 &g.chSerialNumber, &g.chUserDefinedName}) {
            ReleaseString(*slot, released);
        }
    };
    releaseGigE(classic.stGigE);
    releaseGigE(clusterNew.stGigE);
    ReleaseString(interfaceCluster.chInterfaceID, released);
    ReleaseString(interfaceCluster.chTLType, released);
    ReleaseString(interfaceCluster.chDisplayName, released);
    for (HostString& h : genTLDeviceCluster.chDeviceText) {
        ReleaseString(h, released);
    }
    ReleaseString(stringValue.chValue, released);
    // A copy of the handle is kept in a slot of its own because the call receives the message
    // string by value, and ReleaseString needs a slot to clear.
    ReleaseString(typeMessageSlot, released);
}

// Also called by ArrangeEnumeration, after Reset, when the type definition has another stride. It
// puts strings in the same slots for each layout and leaves it to the caller to clear those that
// are not Strings there.
void Scene::MakeDeviceArray(std::size_t stride) {
    array.reset();
    arrayStrings.clear();
    array = std::make_unique<TestArray>(kArrayCapacity, stride);
    const auto type4Missing = [](std::size_t at) {
        return std::find(kType4Missing.begin(), kType4Missing.end(), at) != kType4Missing.end();
    };
    for (std::size_t i = 0; i < kArrayCapacity; ++i) {
        for (std::size_t slot = 0; slot < kSlotsPerElement; ++slot) {
            // A resizing host's strings that the calls must grow and make.
            std::unique_ptr<TestString> string;
            if (!gResizingHost) {
                string = std::make_unique<TestString>(64, 'X');
            } else if (i == 0 && slot == kSerialSlot) {
                // Two characters are too few for the serial number, so the call must grow this
                // string; the user-defined name and the listed type-4 texts get none, so it must
                // make them.
                string = std::make_unique<TestString>(2, 'X');
            } else if (!((i == 0 && slot == kUserNameSlot) || (i == 1 && type4Missing(kSceneDeviceStrings[slot])))) {
                string = std::make_unique<TestString>(64, 'X');
            }
            // A missing string is stored as null in the slot and as an empty entry in the list, so
            // both keep the same numbering.
            PutHandle(array->element(i) + kSceneDeviceStrings[slot], string != nullptr ? string->handle() : nullptr);
            arrayStrings.push_back(std::move(string));
        }
    }
    if (gLyingHost) {
        // The size field says 3 while the block was made for 2, which an export can find out by
        // asking the memory manager for the block's size.
        array->ClaimDimSize(kArrayCapacity + 1);
    }
}

void Scene::Reset() {
    // Must come first: it still needs the old arrays, the handles in the old clusters and the
    // reading they were last used with.
    Release();
    deviceReading = DeviceReading::Untouched;
    MakeDeviceArray(kClassic.stride);
    // A count no call should deliver, so an export that leaves it alone is noticed.
    count = -1;

    clusterStrings.clear();
    const std::string texts[6] = {kGigETexts[0], kGigETexts[1], kGigETexts[2], kGigETexts[3], Serial(), kGigETexts[5]};
    for (const std::string& t : texts) {
        clusterStrings.push_back(std::make_unique<TestString>(t));
    }
    // Room for 40 characters, more than the model name's fourteen, so a host that can't resize
    // still gets it whole.
    modelName = gResizingHost ? nullptr : std::make_unique<TestString>(40, 'M');
    // Fills the parts not set below with a pattern, so the call gets no accidental zeros there.
    std::memset(&classic, 0xA5, sizeof classic);
    std::memset(&clusterNew, 0xA5, sizeof clusterNew);
    const DeviceInfo& gige = devices[0];
    std::memcpy(&classic.stHeader, &gige.stHeader, sizeof gige.stHeader);
    std::memcpy(&clusterNew.stHeader, &gige.stHeader, sizeof gige.stHeader);
    HostString* classicSlots[6] = {&classic.stGigE.chManfacName,    &classic.stGigE.chModelName,
                                   &classic.stGigE.chDeviceVersion, &classic.stGigE.chManufacturerSpecificInfo,
                                   &classic.stGigE.chSerialNumber,  &classic.stGigE.chUserDefinedName};
    HostString* freshSlots[6] = {&clusterNew.stGigE.chManfacName,    &clusterNew.stGigE.chModelName,
                                 &clusterNew.stGigE.chDeviceVersion, &clusterNew.stGigE.chManufacturerSpecificInfo,
                                 &clusterNew.stGigE.chSerialNumber,  &clusterNew.stGigE.chUserDefinedName};
    // Both clusters get the same handles, so one set of strings serves either layout. The model
    // name is replaced by the string meant to be overwritten, or by null on a resizing host, which
    // leaves clusterStrings[1] in no slot.
    for (int i = 0; i < 6; ++i) {
        *classicSlots[i] = i != 1                 ? clusterStrings[static_cast<std::size_t>(i)]->handle()
                           : modelName != nullptr ? modelName->handle()
                                                  : nullptr;
        *freshSlots[i] = *classicSlots[i];
    }
    if (gLyingHost) {
        // The user-defined name "top-left" has 8 characters and now claims 12, four more than its
        // block holds. The calls are still expected to return the status the library gave.
        clusterStrings[5]->ClaimLength(clusterStrings[5]->allocatedLength() + 4);
    }
    handle = nullptr;
    std::memset(multicast, 0, sizeof multicast);

    rgbSource.assign(3 * (kRgbWidth * kRgbHeight + kRgbSpare), 0);
    for (std::size_t i = 0; i < rgbSource.size(); ++i) {
        // Neighbouring bytes differ by 7, modulo 256, so swapped colour channels or a shifted row
        // give different pixels.
        rgbSource[i] = static_cast<uint8_t>(seed * 31u + i * 7u);
    }
    rgbDestination.assign(kRgbWidth * kRgbHeight + kRgbSpare, kUntouched);
    std::memset(imageCluster, kClusterFill, sizeof imageCluster);
    std::memset(imageData, static_cast<uint8_t>(seed), sizeof imageData);
    filePath = "frame-" + Hex(seed) + ".ppm";

    // Every GenTL text slot holds a 64-byte string: interface array (3 per
    // element), device array (9 per element), interface cluster, device cluster.
    // A resizing host's interface array: element 0's chTLType too short,
    // element 1 without strings.
    genTLStrings.clear();
    // A length of 0 means no string: the slot is null and the list gets an empty entry. The verify
    // steps index the list by position, so an entry must be added even then.
    const auto slot = [&](HostString& h, uint32_t length = 64) {
        genTLStrings.push_back(length != 0 ? std::make_unique<TestString>(length, 'G') : nullptr);
        h = length != 0 ? genTLStrings.back()->handle() : nullptr;
    };
    interfaceArray = std::make_unique<TestArray>(2, sizeof(HostGenTLInterfaceCluster));
    for (std::size_t i = 0; i < 2; ++i) {
        auto& e = interfaceArray->as<HostGenTLInterfaceCluster>(i);
        const bool none = gResizingHost && i == 1;
        slot(e.chInterfaceID, none ? 0 : 64);
        slot(e.chTLType, none ? 0 : gResizingHost ? 1 : 64);
        slot(e.chDisplayName, none ? 0 : 64);
    }
    // Its strings are entries 6 to 23, nine for each element. The order in which these arrays and
    // clusters are filled fixes the indices the verify steps use.
    genTLDeviceArray = std::make_unique<TestArray>(2, sizeof(HostGenTLDeviceCluster));
    for (std::size_t i = 0; i < 2; ++i) {
        for (HostString& h : genTLDeviceArray->as<HostGenTLDeviceCluster>(i).chDeviceText) {
            slot(h);
        }
    }
    std::memset(&interfaceCluster, 0, sizeof interfaceCluster);
    slot(interfaceCluster.chInterfaceID);
    slot(interfaceCluster.chTLType);
    slot(interfaceCluster.chDisplayName);
    std::memset(&genTLDeviceCluster, 0, sizeof genTLDeviceCluster);
    for (HostString& h : genTLDeviceCluster.chDeviceText) {
        slot(h);
    }

    std::memset(&actionCmd, 0, sizeof actionCmd);
    actionCmd.nCmdParam1 = seed;
    resultStrings.clear();
    // A resizing host's results come into an empty array.
    resultArray = std::make_unique<TestArray>(gResizingHost ? 0 : 2, sizeof(HostActionCmdResultCluster));
    // Runs over the allocated elements, so an empty array gets no strings and resultStrings stays
    // empty.
    for (std::size_t i = 0; i < resultArray->allocatedCapacity(); ++i) {
        resultStrings.push_back(std::make_unique<TestString>(16, 'R'));
        resultArray->as<HostActionCmdResultCluster>(i).strDeviceAddress = resultStrings.back()->handle();
    }

    value = std::make_unique<TestString>(gResizingHost ? 3 : 64, 'V');  // too short for a resizing host's
    std::memset(&stringValue, 0, sizeof stringValue);
    stringValue.chValue = value->handle();
    // Describes the same type TypeName returns: both take the entry at the seed modulo the table's
    // size, and the check succeeds only while the two agree.
    typeString = hostsim::td::Words(
        hostsim::td::GuideCluster(brisquel::typedefs::kTypeLayouts[seed % brisquel::typedefs::kTypeLayouts.size()]));
    typeMessage = std::make_unique<TestString>(gResizingHost ? 3 : 255, 'M');  // too short for a resizing host's
    typeMessageSlot = typeMessage->handle();
    matchCluster.nMatchParam1 = seed;
    // The complement differs from the seed in every bit, so the two words can't be exchanged
    // unnoticed.
    matchCluster.nMatchParam2 = ~seed;
    std::memset(opaque, static_cast<uint8_t>(seed), sizeof opaque);
    // Has to stay last, after the strings and arrays above are made, or they would count as made
    // by the call.
    liveAtReset = hostsim::LiveHandleBalance();
}

// Built on first use and shared afterwards; the language makes that first use safe from several
// threads. Rows must follow the order of the export table, which ChecksAgainstTheTable compares by
// position. A null second name marks an export that reaches no camera function.
const std::vector<ExportCheck>& ExportChecks() {
    using S = Scene;
    static const std::vector<ExportCheck> checks = {
        {"BRQ_ConvertPixelType", "VTR_ConvertPixelType",
         ArrangeImage<offsetof(vantoro::PixelConvertParam, nConvParam6)>,
         [](S& s) -> uint64_t {
             return BRQ_ConvertPixelType(s.opaque, s.imageData, s.imageData, ImageCluster<HostPixelConvertCluster>(s));
         },
         VerifyImage<sizeof(HostPixelConvertCluster), offsetof(HostPixelConvertCluster, nConvParam6)>},
        {"BRQ_ConvertRGB24ToRGB32", nullptr, ArrangeRgb,
         [](S& s) -> uint64_t {
             // Passing through uint32_t leaves the upper half of the 64-bit result zero, so a
             // negative return value is not extended with ones.
             return static_cast<uint32_t>(
                 BRQ_ConvertRGB24ToRGB32(s.rgbSource.data(), kRgbWidth, kRgbHeight, s.rgbDestination.data()));
         },
         VerifyRgb},
        {"BRQ_CreateHandle", "VTR_CreateHandle", ArrangeCluster,
         [](S& s) -> uint64_t { return BRQ_CreateHandle(&s.handle, &s.classic); }, VerifyHandle},
        {"BRQ_CreateHandleByGenTL", "VTR_CreateHandleByGenTL", ArrangeGenTLHandle,
         [](S& s) -> uint64_t { return BRQ_CreateHandleByGenTL(&s.handle, &s.genTLDeviceCluster); }, VerifyGenTLHandle},
        {"BRQ_CreateHandleNew", "VTR_CreateHandle", ArrangeCluster,
         [](S& s) -> uint64_t { return BRQ_CreateHandleNew(&s.handle, &s.clusterNew); }, VerifyHandle},
        {"BRQ_CreateHandleWithoutLog", "VTR_CreateHandleWithoutLog", ArrangeCluster,
         [](S& s) -> uint64_t { return BRQ_CreateHandleWithoutLog(&s.handle, &s.classic); }, VerifyHandle},
        {"BRQ_CreateHandleWithoutLogNew", "VTR_CreateHandleWithoutLog", ArrangeCluster,
         [](S& s) -> uint64_t { return BRQ_CreateHandleWithoutLogNew(&s.handle, &s.clusterNew); }, VerifyHandle},
        {"BRQ_DisplayOneFrame", "VTR_DisplayOneFrame", ArrangeImage<offsetof(vantoro::DisplayFrameParam, nReserved)>,
         [](S& s) -> uint64_t {
             return BRQ_DisplayOneFrame(s.opaque, s.imageData, s.imageData, ImageCluster<HostDisplayFrameCluster>(s));
         },
         VerifyImage<sizeof(HostDisplayFrameCluster), offsetof(HostDisplayFrameCluster, nReserved)>},
        {"BRQ_EnumDevices", "VTR_EnumDevices", ArrangeEnumeration<S::DeviceReading::Classic>,
         [](S& s) -> uint64_t { return BRQ_EnumDevices(0x5, &s.count, s.array->handle()); }, VerifyEnumeration},
        {"BRQ_EnumDevicesByGenTL", "VTR_EnumDevicesByGenTL", ArrangeGenTLDevices,
         [](S& s) -> uint64_t {
             return BRQ_EnumDevicesByGenTL(&s.interfaceCluster, &s.count, s.genTLDeviceArray->handle());
         },
         VerifyGenTLDevices},
        {"BRQ_EnumDevicesEx", "VTR_EnumDevicesEx", ArrangeEnumeration<S::DeviceReading::Classic>,
         [](S& s) -> uint64_t { return BRQ_EnumDevicesEx(0x5, &s.count, s.array->handle(), s.opaque); },
         VerifyEnumeration},
        {"BRQ_EnumDevicesEx2", "VTR_EnumDevicesEx2", ArrangeEnumeration<S::DeviceReading::NewGigE>,
         [](S& s) -> uint64_t {
             // The mask is worked out at the time of the call, as it depends on the kind of host,
             // which is not known when the table is written.
             return BRQ_EnumDevicesEx2(NewMask(s.deviceReading), &s.count, s.array->handle(), s.opaque, 3);
         },
         VerifyEnumeration},
        {"BRQ_EnumDevicesExNew", "VTR_EnumDevicesEx", ArrangeEnumeration<S::DeviceReading::NewType4>,
         [](S& s) -> uint64_t {
             return BRQ_EnumDevicesExNew(NewMask(s.deviceReading), &s.count, s.array->handle(), s.opaque);
         },
         VerifyEnumeration},
        {"BRQ_EnumDevicesNew", "VTR_EnumDevices", ArrangeEnumeration<S::DeviceReading::NewGigE>,
         [](S& s) -> uint64_t { return BRQ_EnumDevicesNew(NewMask(s.deviceReading), &s.count, s.array->handle()); },
         VerifyEnumeration},
        {"BRQ_EnumInterfacesByGenTL", "VTR_EnumInterfacesByGenTL", ArrangeInterfaces,
         [](S& s) -> uint64_t {
             return BRQ_EnumInterfacesByGenTL(&s.count, s.interfaceArray->handle(), "producer.cti");
         },
         VerifyInterfaces},
        {"BRQ_FileAccessRead", "VTR_FileAccessRead", ArrangeImage<offsetof(vantoro::FileAccessParam, nReserved)>,
         [](S& s) -> uint64_t {
             return BRQ_FileAccessRead(s.opaque, s.imageData, s.imageData, ImageCluster<HostFileAccessCluster>(s));
         },
         VerifyImage<sizeof(HostFileAccessCluster), -1>},
        {"BRQ_FileAccessWrite", "VTR_FileAccessWrite", ArrangeImage<offsetof(vantoro::FileAccessParam, nReserved)>,
         [](S& s) -> uint64_t {
             return BRQ_FileAccessWrite(s.opaque, s.imageData, s.imageData, ImageCluster<HostFileAccessCluster>(s));
         },
         VerifyImage<sizeof(HostFileAccessCluster), -1>},
        {"BRQ_GIGE_GetMulticastStatus", "VTR_GIGE_GetMulticastStatus", ArrangeCluster,
         [](S& s) -> uint64_t { return BRQ_GIGE_GetMulticastStatus(&s.classic, s.multicast); }, VerifyMulticast},
        {"BRQ_GIGE_GetMulticastStatusNew", "VTR_GIGE_GetMulticastStatus", ArrangeCluster,
         [](S& s) -> uint64_t { return BRQ_GIGE_GetMulticastStatusNew(&s.clusterNew, s.multicast); }, VerifyMulticast},
        {"BRQ_GIGE_IssueActionCommand", "VTR_GIGE_IssueActionCommand", ArrangeActionCommand,
         [](S& s) -> uint64_t {
             return BRQ_GIGE_IssueActionCommand(s.opaque, &s.actionCmd, &s.count, s.resultArray->handle());
         },
         VerifyActionCommand},
        {"BRQ_GetAllMatchInfo", "VTR_GetAllMatchInfo", ArrangeStatusOnly,
         [](S& s) -> uint64_t { return BRQ_GetAllMatchInfo(s.opaque, s.opaque, &s.matchCluster); }, VerifyStatusOnly},
        {"BRQ_GetDeviceInfo", "VTR_GetDeviceInfo", ArrangeDeviceInfo,
         [](S& s) -> uint64_t { return BRQ_GetDeviceInfo(s.opaque, &s.classic); },
         [](S& s, uint64_t r) { return VerifyDeviceInfo(s, r, false); }},
        {"BRQ_GetDeviceInfoNew", "VTR_GetDeviceInfo", ArrangeDeviceInfo,
         [](S& s) -> uint64_t { return BRQ_GetDeviceInfoNew(s.opaque, &s.clusterNew); },
         [](S& s, uint64_t r) { return VerifyDeviceInfo(s, r, true); }},
        {"BRQ_GetStringValue", "VTR_GetStringValue", ArrangeStringValue,
         [](S& s) -> uint64_t { return BRQ_GetStringValue(s.opaque, "DeviceModelName", &s.stringValue); },
         VerifyStringValue},
        {"BRQ_InputOneFrame", "VTR_InputOneFrame", ArrangeImage<offsetof(vantoro::InputFrameParam, nReserved)>,
         [](S& s) -> uint64_t {
             return BRQ_InputOneFrame(s.opaque, s.imageData, ImageCluster<HostInputFrameCluster>(s));
         },
         VerifyImage<sizeof(HostInputFrameCluster), -1>},
        {"BRQ_IsDeviceAccessible", "VTR_IsDeviceAccessible", ArrangeCluster,
         [](S& s) -> uint64_t { return BRQ_IsDeviceAccessible(&s.classic, 1); }, VerifyAccess},
        {"BRQ_IsDeviceAccessibleNew", "VTR_IsDeviceAccessible", ArrangeCluster,
         [](S& s) -> uint64_t { return BRQ_IsDeviceAccessibleNew(&s.clusterNew, 1); }, VerifyAccess},
        {"BRQ_SaveImage", "VTR_SaveImageEx", ArrangeImage<offsetof(vantoro::SaveImageParam, nSaveParam5)>,
         [](S& s) -> uint64_t {
             return BRQ_SaveImage(s.imageData, s.imageData, ImageCluster<HostSaveImageCluster>(s));
         },
         VerifyImage<sizeof(HostSaveImageCluster), offsetof(HostSaveImageCluster, nSaveParam5)>},
        {"BRQ_SaveImageEx2", "VTR_SaveImageEx2", ArrangeImage<offsetof(vantoro::SaveImageParam, nSaveParam5)>,
         [](S& s) -> uint64_t {
             return BRQ_SaveImageEx2(s.opaque, s.imageData, s.imageData, ImageCluster<HostSaveImageCluster>(s));
         },
         VerifyImage<sizeof(HostSaveImageCluster), offsetof(HostSaveImageCluster, nSaveParam5)>},
        {"BRQ_SaveImageToFile", "VTR_SaveImageToFile", ArrangeImage<offsetof(vantoro::SaveImageToFileParam, nReserved)>,
         [](S& s) -> uint64_t {
             // The path lives in the scene, so the pointer stays valid for the whole call.
             return BRQ_SaveImageToFile(s.opaque, s.imageData, ImageCluster<HostSaveImageToFileCluster>(s),
                                        s.filePath.c_str());
         },
         VerifyImage<sizeof(HostSaveImageToFileCluster), offsetof(HostSaveImageToFileCluster, nReserved)>},
        {"BRQ_SavePointCloudData", "VTR_SavePointCloudData",
         ArrangeImage<offsetof(vantoro::PointCloudParam, nCloudParam6)>,
         [](S& s) -> uint64_t {
             return BRQ_SavePointCloudData(s.opaque, s.imageData, s.imageData, ImageCluster<HostPointCloudCluster>(s));
         },
         VerifyImage<sizeof(HostPointCloudCluster), offsetof(HostPointCloudCluster, nCloudParam6)>},
        {"BRQ_StartRecord", "VTR_StartRecord", ArrangeImage<offsetof(vantoro::RecordingParam, nReserved)>,
         [](S& s) -> uint64_t { return BRQ_StartRecord(s.opaque, s.imageData, ImageCluster<HostRecordingCluster>(s)); },
         VerifyImage<sizeof(HostRecordingCluster), -1>},
        {"BRQ_CheckTypeDefinition", nullptr, ArrangeTypeCheck,
         [](S& s) -> uint64_t {
             // The size passed is the number of words in the type string, not of bytes.
             return BRQ_CheckTypeDefinition(s.TypeName(), s.typeString.data(),
                                            static_cast<int32_t>(s.typeString.size()), s.typeMessage->handle());
         },
         VerifyTypeCheck},
    };
    return checks;
}

const char* Scene::TypeName() const {
    return brisquel::typedefs::kTypeLayouts[seed % brisquel::typedefs::kTypeLayouts.size()].name;
}

std::string ChecksAgainstTheTable() {
    const std::vector<ExportCheck>& checks = ExportChecks();
    // Goes to the end of the longer list, so a row missing from either one is reported at its
    // ordinal, with a placeholder in place of the name. Only the first difference is returned,
    // because one extra row shifts those behind it.
    for (std::size_t i = 0; i < std::max(checks.size(), kExportCount); ++i) {
        const std::string table = i < kExportCount ? kExports[i].name : "(the end of the table)";
        const std::string check = i < checks.size() ? checks[i].name : "(the end of the checks)";
        if (table != check) {
            return "ordinal " + std::to_string(i + 1) + ": the table has " + table + ", the checks " + check;
        }
    }
    return "";
}

}  // namespace brqtest
