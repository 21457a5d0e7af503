// The subcommands. Each makes its calls through the loaded library, records
// them in the report and leaves judging the run to the report's counts.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host.h"
#include "library.h"
#include "report.h"

namespace brq {

struct Session {
    const Library& library;
    HostSizes sizes;
    Report& report;
    // Host memory that later calls use again, as a VI keeps an array it
    // wires to the next node: each enumeration's arrays, by layout, mask
    // and element. Released, as LabVIEW releases them, when the run ends.
    std::map<std::string, std::shared_ptr<void>> kept;
};

// A device's nTLayerType, and the same value as its bit in a transport mask.
inline constexpr uint32_t kGigE = 0x1;
inline constexpr uint32_t kType4 = 0x4;
inline constexpr uint32_t kAllTransports = kGigE | kType4;

struct DeviceChoice {
    uint64_t index = 0;         // position among the enumerated devices
    bool indexFromUser = true;  // an index past the devices is a bad argument, not a failed step
    uint32_t mask = kAllTransports;
    bool classic = false;       // classic cluster layout instead of New
    bool unionElement = false;  // New: one call into elements of both shapes (no VI can build them)
    bool withoutLog = false;    // the handle-creation variant without the library's log
    uint32_t accessMode = 1;
};

// A call's count against the host's array, which held `before` elements
// when it went in and `after` when it came back, for the call's line.
std::string CountDetail(int32_t found, uint64_t before, uint64_t after, const char* counted = "found");
// Says in the report, and in its closing line, when the library reported
// more of `thing` ("device") than the array holds.
void NoteShortArray(Report& report, const std::string& call, int32_t found, uint64_t capacity, const char* thing);
// Names for the closing line the texts that the reads of `call`'s strings
// since the last take found not written, or could not tell.
void NoteTexts(Report& report, const std::string& call, HostStrings& strings);

// Enumerates into host arrays as a VI does and prints the devices as tables.
void EnumCommand(Session& session, uint32_t mask, bool classic, bool unionElement = false);
// Opens one device and reads what the device exports tell about it.
// Returns its handle, or null when it could not be opened.
BRQ_DeviceHandle InfoCommand(Session& session, const DeviceChoice& choice);
// Packs an image file's pixels into 32-bit values and writes them as a PNG.
void RgbCommand(Session& session, const std::string& in, const std::string& out);
// Packs a generated test pattern and writes it as a PNG.
void RgbPatternCommand(Session& session, uint32_t width, uint32_t height, const std::string& out);

// Walks a GenTL producer: its interfaces, the devices on each, a handle for each.
void GenTLCommand(Session& session, const std::string& producer);

// The command's numbers travel by position; their meaning is the camera library's.
struct ActionOptions {
    uint32_t param1 = 0;
    uint32_t param2 = 0;
    uint32_t param3 = 0;
    uint32_t param4 = 0;
    uint64_t param5 = 0;
    uint32_t param6 = 0;
};
// Issues one action command and lists every device's answer.
void ActionCommand(Session& session, const ActionOptions& options);

// Reads string values of an open device, one call per key.
void StringValues(Session& session, BRQ_DeviceHandle handle, const std::vector<std::string>& keys);
void GetCommand(Session& session, const DeviceChoice& choice, const std::vector<std::string>& keys);

struct SaveOptions {
    std::string path = "brq-saved.ppm";
    uint32_t format = 1;  // the stand-in camera library's binary PPM
    uint32_t width = 64;
    uint32_t height = 48;
};
// Has the library save a test pattern to a file, through a device.
void SaveToFile(Session& session, BRQ_DeviceHandle handle, const SaveOptions& options);
void SaveCommand(Session& session, const DeviceChoice& choice, const SaveOptions& options);

struct FileOptions {
    std::string name = "UserSet1";
    bool write = false;
    std::string data;
    std::size_t readLength = 0;  // 0: the written data's length, or 256
};
// Writes a device file when asked, and reads it back.
void DeviceFile(Session& session, BRQ_DeviceHandle handle, const FileOptions& options);
void FileCommand(Session& session, const DeviceChoice& choice, const FileOptions& options);

// Prints the elements of a type definition of the guide and the descriptor
// words of a correct one and checks them; with `words`, checks those.
void TypedefCommand(Session& session, const std::string& name, const std::vector<std::string>& words);

struct DemoOptions {
    std::string outputFolder = ".";
    std::string genTLPath = "sim-producer.cti";
};
void DemoCommand(Session& session, const DemoOptions& options);

// Opens the chosen device through the New (or classic) exports; reports the
// enumeration, the access test and the handle creation. Returns false, with
// the failure recorded, when there is no handle.
bool OpenDevice(Session& session, const DeviceChoice& choice, BRQ_DeviceHandle& handle);

}  // namespace brq
