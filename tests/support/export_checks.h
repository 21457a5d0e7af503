// One checked call of every export, for the tests that run all of them under
// a constraint: no heap allocation, a small stack, many threads at once.
//
// A check arranges host memory of its own and the stand-in's standing reply
// (this may allocate), then acts: the export call and nothing else. Verify
// then says whether the host memory and the result are what that call must
// leave. Everything a check touches lives in its Scene, and its values
// derive from the scene's seed, so that scenes of different threads cannot
// pass for one another. In a host whose memory manager resizes, the calls
// make strings that belong to nobody: a scene ends with LabVIEW's release
// of what it holds (Release), after verify and before the next Reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "support/host_fixture.h"

namespace brqtest {

struct Scene {
    explicit Scene(uint32_t seed);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    uint32_t seed;

    // Records the scripted library lists: GigE, type 4, another transport.
    vantoro::DeviceInfo devices[3];

    // A host array of two device elements, every handle-wide slot from 48 to
    // the classic cluster's last String holding a string of 64 bytes, its
    // elements as far apart as the type definition it is read as keeps them.
    std::unique_ptr<TestArray> array;
    std::vector<std::unique_ptr<TestString>> arrayStrings;  // per slot, element by element; null for a null slot
    void MakeDeviceArray(std::size_t stride);
    int32_t count = 0;
    // Which type definition the call in progress writes the device array
    // as (the classic cluster, or one shape of the New one); the strings its
    // release disposes follow from it, and on a host that resizes the array
    // holds strings only in that type definition's slots.
    enum class DeviceReading { Untouched, Classic, NewGigE, NewType4 } deviceReading = DeviceReading::Untouched;

    // One GigE device in both cluster layouts, its texts in host strings.
    HostDeviceCluster classic{};
    HostDeviceClusterNew clusterNew{};
    std::vector<std::unique_ptr<TestString>> clusterStrings;
    std::unique_ptr<TestString> modelName;  // roomy: receives the library's model name

    void* handle = nullptr;
    uint8_t multicast[8] = {};

    // RGB packing: a frame and a destination with spare elements behind it.
    std::vector<uint8_t> rgbSource;
    std::vector<uint32_t> rgbDestination;

    // The cluster of an image or file export (the largest is 128 bytes) and
    // the data its pointer arguments carry.
    alignas(8) uint8_t imageCluster[128] = {};
    uint8_t imageData[64] = {};
    std::string filePath;

    // GenTL: two interfaces and one device the library lists, an interface
    // cluster and a device cluster as the host holds them, and host arrays
    // of two interface clusters and two device clusters.
    vantoro::GenTLInterfaceInfo interfaces[2];
    vantoro::GenTLDeviceInfo genTLDevice;
    HostGenTLInterfaceCluster interfaceCluster{};
    HostGenTLDeviceCluster genTLDeviceCluster{};
    std::unique_ptr<TestArray> interfaceArray;
    std::unique_ptr<TestArray> genTLDeviceArray;
    std::vector<std::unique_ptr<TestString>> genTLStrings;  // behind all four

    // GigE action command: the command, two answers, a host array of two.
    HostActionCmdCluster actionCmd{};
    vantoro::ActionCmdResult results[2];
    std::unique_ptr<TestArray> resultArray;
    std::vector<std::unique_ptr<TestString>> resultStrings;

    // Device queries: a string value and the match-information request.
    HostStringValueCluster stringValue{};
    std::unique_ptr<TestString> value;
    HostMatchInfoCluster matchCluster{};

    // A type definition of the guide, chosen by the seed, as LabVIEW's type
    // descriptor, and the string its check's message goes into.
    std::vector<int16_t> typeString;
    std::unique_ptr<TestString> typeMessage;
    HostString typeMessageSlot = nullptr;
    const char* TypeName() const;

    // Memory behind pass-through pointers, never to be written by Brisquel.
    uint8_t opaque[256] = {};

    // Rebuilds all host memory as it was before any call (releasing what a
    // call left, when Release was not called).
    void Reset();
    // LabVIEW's release of every array (elements [0, dimSize) with the
    // strings of their cluster) and every string the scene's clusters hold,
    // in a host that resizes; elsewhere every handle is the scene's own.
    void Release();
    // Handles made less handles ended on the calling thread since Reset: a
    // call's strings made, less those it disposed.
    int64_t HandlesMadeSinceReset() const;
    int64_t liveAtReset = 0;

    std::string Serial() const;     // the GigE serial number of this scene
    std::string Model() const;      // the model name the library reports back
    std::string Text(int k) const;  // the k-th GenTL or action text of this scene
    uint32_t Status(uint32_t group) const { return 0x80000000u | (group << 16) | (seed & 0xFFFFu); }
};

struct ExportCheck {
    const char* name;
    const char* libraryFunction;                     // the one function the export calls, or nullptr
    void (*arrange)(Scene&);                         // host memory and standing reply for one call
    uint64_t (*act)(Scene&);                         // the export call alone, its result widened
    std::string (*verify)(Scene&, uint64_t result);  // empty when all is right
};

// Every export, in the export table's order.
const std::vector<ExportCheck>& ExportChecks();

// Empty when ExportChecks() holds one check for each export of the table, in
// its order; otherwise the first place where they part.
std::string ChecksAgainstTheTable();

// From now on every scene is a host whose numbers lie where the checks do
// not look: each array's count claims one element more than its block
// holds, and the device clusters' user-defined name claims more bytes than
// its block holds. Only for a process with a memory manager: the guard then
// holds the calls to the blocks and reports them, and every check passes as
// before. Without one the calls would run past the blocks.
void PlayALyingHost();
bool PlaysALyingHost();

// From now on every scene is a host whose memory manager resizes, with
// outputs that do not hold what the calls bring back: the device array has
// two elements for the library's three, element 0's serial number string
// is too short and its user-defined name slot null, element 1's first two
// text slots are null; the interface array's second element has no strings
// and the first's transport-layer string is too short; the GenTL device
// array has two elements for the library's one (it is lowered, the strings
// of the element it no longer holds disposed); the action results come into
// an empty array; the device clusters have no model name string; the string
// value's string is too short. Verify then holds each call to the arrays'
// exact dimSize and block, and to the strings grown, made and disposed.
// Only for a process that exports the whole memory manager.
void PlayAResizingHost();
bool PlaysAResizingHost();

}  // namespace brqtest
