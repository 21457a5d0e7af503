// The call trace's lines, one row per export family, in a process that plays
// LabVIEW with a memory manager and has BRISQUEL_TRACE=1 (set by the test's
// environment, read once on the first call). Run a second time with
// BRISQUEL_TRACE_FILE naming a file that cannot be opened: the lines then go
// to the debug output all the same.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "host_sim/host_memory.h"
#include "support/debug_output.h"
#include "support/device_samples.h"
#include "support/host_lists.h"
#include "vantoro_sim/control.h"

namespace {

using brqtest::HostList;
using brqtest::ListReply;
using brqtest::SetText;
using vantoro::ActionCmdResult;
using vantoro::DeviceInfo;
using vantoro::GenTLDeviceInfo;
using vantoro::GenTLInterfaceInfo;

// Host lists of zeroed elements and zeroed strings.
constexpr brqtest::ListFill kZeroed{.element = 0, .text = '\0'};

// The trace line of a call, checked for its ending (thread and duration
// vary) and returned without it; with the guard's line after it when there
// is one.
struct Traced {
    // Holds the result line with both its number and its "; thread N, M us" cut off, so it can be
    // compared with a fixed text. When Split finds no proper pair, it holds the whole output
    // instead.
    std::string line;
    // Whatever follows the second newline, with its own newline kept; empty when nothing does.
    std::string rest;
};

// The empty string is refused explicitly, because find_first_not_of finds nothing in it and would
// let a missing number pass as digits.
bool Digits(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// "; thread N, M us" at the end of `line`, with what comes before it.
bool EndsWithThreadAndDuration(const std::string& line, std::string* before) {
    // Both searches run from the end, since a quoted argument or a list result holds ", " too and
    // could hold "; thread ".
    const std::size_t thread = line.rfind("; thread ");
    const std::size_t comma = line.rfind(", ");
    // A comma before the thread part belongs to the arguments or the result. Refusing it here also
    // keeps the unsigned length comma - thread - 9 below from wrapping.
    if (thread == std::string::npos || comma == std::string::npos || comma < thread || line.size() < 3 ||
        line.compare(line.size() - 3, 3, " us") != 0) {
        return false;
    }
    // "; thread " is nine characters, and the duration lies between ", " (two) and " us" (three),
    // hence size - 5 - comma. In "; thread 7, 9 us" both lengths come to 1. With the number
    // missing, as in ", us", the second length wraps to npos, substr yields "us", and Digits
    // refuses it.
    if (!Digits(line.substr(thread + 9, comma - thread - 9)) ||
        !Digits(line.substr(comma + 2, line.size() - 5 - comma))) {
        return false;
    }
    *before = line.substr(0, thread);
    // `before` is written on success alone; a caller that gets false finds its string as it was.
    return true;
}

// The call's number in "Brisquel trace: #N ...", and the line without it.
bool Numbered(const std::string& line, std::string* number, std::string* rest) {
    // The '#' belongs to the prefix, so the digits start right at prefix.size(). The prefix test
    // comes first in the condition below, which keeps the substr after it within the line.
    const std::string prefix = "Brisquel trace: #";
    const std::size_t space = line.find(' ', prefix.size());
    if (line.rfind(prefix, 0) != 0 || space == std::string::npos ||
        !Digits(line.substr(prefix.size(), space - prefix.size()))) {
        return false;
    }
    *number = line.substr(prefix.size(), space - prefix.size());
    *rest = "Brisquel trace: " + line.substr(space + 1);
    return true;
}

// The entry line, written before the call, then the result line of the same
// call (the same number and thread), returned without its number; what
// follows them (the guard's line) is the rest.
Traced Split(const std::string& whole) {
    // A named file that cannot be written is said once, before the first
    // line; the lines then go where they would without the file.
    const std::string notice = "Brisquel trace: cannot write the trace file";
    // Drops the notice together with its newline. The expected lines are therefore the same in
    // both runs, with and without the file that cannot be opened.
    const std::string output = whole.rfind(notice, 0) == 0 ? whole.substr(whole.find('\n') + 1) : whole;
    const std::size_t first = output.find('\n');
    // With no first newline the search is skipped and npos carried on; npos + 1 would wrap to 0
    // and start the search over from the beginning.
    const std::size_t second = first == std::string::npos ? first : output.find('\n', first + 1);
    std::string entryNumber;
    std::string entry;
    std::string number;
    std::string line;
    // The order of these conditions matters: both newlines must exist before the two substr calls,
    // and both numbers must be parsed before they are compared.
    if (second == std::string::npos || !Numbered(output.substr(0, first), &entryNumber, &entry) ||
        !Numbered(output.substr(first + 1, second - first - 1), &number, &line) || number != entryNumber) {
        // ADD_FAILURE lets the function go on to return a value; gtest's fatal assertions need a
        // function that returns void. The whole output goes back as the line, so the caller's
        // comparison fails too and shows it.
        ADD_FAILURE() << "no entry and result lines of one call in: " << output;
        return {output, ""};
    }
    // ") entered; thread " is 18 characters, so the entry's thread number runs from thread + 18 to
    // the end of the line.
    const std::size_t thread = entry.rfind(") entered; thread ");
    std::string result;
    // Two comparisons pair the lines. In the result line the thread number starts nine characters
    // ("; thread ") after the result, and is held against the entry's. Then both lines must agree
    // up to the first '(', which covers the export's name. The number check above has already tied
    // them to one call.
    if (thread == std::string::npos || !EndsWithThreadAndDuration(line, &result) ||
        line.compare(result.size() + 9, entry.size() - thread - 18, entry, thread + 18) != 0 ||
        line.compare(0, entry.find('('), entry, 0, entry.find('(')) != 0) {
        ADD_FAILURE() << "entry and result lines that do not pair: " << output;
        return {output, ""};
    }
    // The second newline may be the last character; substr at the very end of the string then
    // gives an empty rest.
    return {result, output.substr(second + 1)};
}

// One call and the exact text it must leave. The call is stored as a function and runs later,
// inside DebugOutputOf, so that building the table calls no export.
struct Row {
    const char* family;
    std::function<void()> call;
    std::string line;   // up to "; thread"
    // Compared in full, so "" also demands that nothing at all follows the result line.
    std::string guard;  // the guard's line after it, or ""
};

// All the host data is set up first, as locals, because the rows capture it by reference and the
// simulated replies point into it. The expected block sizes follow from that data: a header of 8
// bytes (first BRQ_ABI text) or 4 (second), plus elements times stride, so one device is 8 + 136 =
// 144 B or 4 + 112 = 116 B.
TEST(CallTrace, OneLinePerCallInTheUsersTerms) {
    const DeviceInfo gige = brqtest::SampleRecord(vantoro::kTransportGigE);
    GenTLInterfaceInfo itf{};
    SetText(itf.chInterfaceID, "if-0");
    SetText(itf.chTLType, "GEV");
    SetText(itf.chDisplayName, "interface 0");
    GenTLDeviceInfo genTLDevice{};
    // Fills the nine texts with "t0" to "t8". The row that returns this device passes a null
    // array, so the line reports it in the count and not as filled.
    for (int k = 0; k < 9; ++k) {
        std::string text = "t";
        text += std::to_string(k);
        SetText(genTLDevice.chDeviceText[k], text);
    }
    ActionCmdResult answers[2] = {};
    SetText(answers[0].strDeviceAddress, "10.0.0.1");
    SetText(answers[1].strDeviceAddress, "10.0.0.2");

    // A New enumeration of GigE devices takes the New GigE cluster, wider
    // than the classic one in 32-bit LabVIEW.
    HostList devices(1, BRQ_DEVICE_CLUSTER_NEW_GIGE_STRIDE, 56, 6, 32, kZeroed);
    // Built like the list after it except for the 4 in place of 32. The row that uses it expects
    // one device filled and six texts that did not fit.
    HostList shortTexts(2, BRQ_DEVICE_CLUSTER_STRIDE, 56, 6, 4, kZeroed);
    HostList lying(2, BRQ_DEVICE_CLUSTER_STRIDE, 56, 6, 32, kZeroed);
    // The block keeps its room for two elements while its count says three. Three need 8 + 3 * 136
    // = 416 bytes against the 280 there, or 4 + 3 * 104 = 316 against 212, and those are the
    // figures in the guard's line.
    lying.array.ClaimDimSize(3);
    HostList interfaces(2, sizeof(HostGenTLInterfaceCluster), 0, 3, 64, kZeroed);
    HostList results(2, sizeof(HostActionCmdResultCluster), 0, 1, 16, kZeroed);
    // Shared by the rows and overwritten by their calls. The "count" in a list's result comes from
    // the reply that the row pushes.
    int32_t count = -1;

    // The cluster below takes just the handle, so the string has to stay in scope until the last
    // row has run.
    hostsim::String manufacturer("Corvane");
    HostDeviceCluster cluster;
    // Clears the whole cluster, so the strings that get no handle are null. They show as "" in the
    // line: "Corvane" and then five empty texts.
    std::memset(&cluster, 0, sizeof cluster);
    cluster.stHeader.nTLayerType = vantoro::kTransportGigE;
    cluster.stGigE.chManfacName = manufacturer.handle();
    HostGenTLInterfaceCluster inCluster{};
    hostsim::String tlType("GEV");
    // The middle one of three strings is set, so the line shows "" "GEV" "" and proves that the
    // order is kept and that null strings hold their place.
    inCluster.chTLType = tlType.handle();
    HostGenTLDeviceCluster genTLCluster{};
    hostsim::String id("dev-7");
    genTLCluster.chDeviceText[0] = id.handle();
    HostActionCmdCluster command{};
    // A single parameter is set: the line shows 0x11 followed by five 0x0, in the order of the
    // fields.
    command.nCmdParam1 = 0x11;
    // Three bytes for the seven of "Corvane": the value cannot fit, yet the trace line still shows
    // it in full.
    hostsim::String value(3, '\0');
    HostStringValueCluster valueCluster{};
    valueCluster.chValue = value.handle();
    HostSaveImageCluster save{};
    HostSaveImageToFileCluster saveToFile{};
    // Two pixels of three bytes each, matching the width 2 and height 1 of the packing row and the
    // two elements of `packed`.
    uint8_t rgb[6] = {1, 2, 3, 4, 5, 6};
    uint32_t packed[2] = {};
    void* handle = nullptr;

    // The expected lines follow the trace's order of arguments, which is not always the call's:
    // strGenTLPath and pEnumParam are passed last and printed ahead of the count pointer.
    const Row rows[] = {
        {"enumeration, failing, more devices than elements",
         [&] {
             // The reply fails and still names two devices for an array of one. The line shows the
             // failure next to count 2 and filled 1. "did not fit" stays 0, since it counts texts
             // and not the device left without an element.
             vsim::Push(ListReply(0x80000007u, 2, {&gige, &gige}));
             BRQ_EnumDevicesNew(0x1, &count, devices.array.handle());
         },
         std::string("Brisquel trace: BRQ_EnumDevicesNew(nTLayerMask 0x1, pnDeviceNum set, hDeviceList block ") +
             BRQ_ABI("144 B, dimSize 1 x 136 B", "116 B, dimSize 1 x 112 B") +
             ") -> 0x80000007 failure; count 2, filled 1, did not fit 0",
         ""},
        {"enumeration, texts that did not fit",
         [&] {
             // One device for two elements, so it is the texts that lack room here. The status
             // stays success; the loss shows in "did not fit 6" alone.
             vsim::Push(ListReply(0, 1, {&gige}));
             BRQ_EnumDevices(0x1, &count, shortTexts.array.handle());
         },
         std::string("Brisquel trace: BRQ_EnumDevices(nTLayerMask 0x1, pnDeviceNum set, hDeviceList block ") +
             BRQ_ABI("280 B, dimSize 2 x 136 B", "212 B, dimSize 2 x 104 B") +
             ") -> 0x00000000 success; count 1, filled 1, did not fit 6",
         ""},
        {"enumeration, an array of another type definition",
         [&] {
             // The guard refuses the array because of its claimed count. No element is filled, but
             // the status and the count of 3 still come from the library's reply.
             vsim::Push(ListReply(0, 3, {&gige, &gige, &gige}));
             BRQ_EnumDevicesEx(0x1, &count, lying.array.handle(), nullptr);
         },
         std::string("Brisquel trace: BRQ_EnumDevicesEx(nTLayerMask 0x1, pEnumParam null, pnDeviceNum set, "
                     "hDeviceList block ") +
             BRQ_ABI("280 B, dimSize 3 x 136 B", "212 B, dimSize 3 x 104 B") +
             ") -> 0x00000000 success; count 3, filled 0, did not fit 0, guard changed 1",
         std::string("Brisquel host guard: BRQ_EnumDevicesEx hDeviceList: dimSize 3 needs a block of ") +
             BRQ_ABI("416 bytes for 136-byte HostDeviceCluster elements, the block holds 280",
                     "316 bytes for 104-byte HostDeviceCluster elements, the block holds 212") +
             ": the array is not of HostDeviceCluster (check the type definition); no element written\n"},
        {"enumeration, empty array",
         [&] {
             // A null handle is how an empty array arrives, so the line says "empty" and gives no
             // block size. That is no refusal: the count is still delivered.
             vsim::Push(ListReply(0, 1, {&gige}));
             BRQ_EnumDevicesNew(0x1, &count, nullptr);
         },
         "Brisquel trace: BRQ_EnumDevicesNew(nTLayerMask 0x1, pnDeviceNum set, hDeviceList empty) -> 0x00000000 "
         "success; count 1, filled 0, did not fit 0",
         ""},
        {"device cluster",
         [&] {
             // A default Reply stands for success with nothing to deliver, so the line ends at the
             // status.
             vsim::Push(vsim::Reply{});
             BRQ_CreateHandle(&handle, &cluster);
         },
         R"(Brisquel trace: BRQ_CreateHandle(pHandle set, pDeviceCluster type 1 "Corvane" "" "" "" "" "") -> )"
         "0x00000000 success",
         ""},
        {"device cluster, refused", [&] { BRQ_CreateHandleNew(&handle, nullptr); },
         "Brisquel trace: BRQ_CreateHandleNew(pHandle set, pDeviceCluster null) -> 0x80000004 failure; refused: "
         "pDeviceCluster null",
         ""},
        {"access test",
         [&] {
             // The result of an access test is the reply's `accessible` and not a status, so the
             // line ends in "-> 1" without "success" or "failure".
             vsim::Reply reply;
             reply.accessible = 1;
             vsim::Push(reply);
             BRQ_IsDeviceAccessible(&cluster, 0x3);
         },
         R"(Brisquel trace: BRQ_IsDeviceAccessible(pDeviceCluster type 1 "Corvane" "" "" "" "" "", nAccessMode 0x3) )"
         "-> 1",
         ""},
        {"device information, not written back",
         [&] {
             // A failed query leaves the cluster as it was. The arguments still show "Corvane",
             // and the result gives the reason why nothing was written back.
             vsim::Reply reply;
             reply.status = 0x80000001u;
             vsim::Push(reply);
             BRQ_GetDeviceInfo(nullptr, &cluster);
         },
         R"(Brisquel trace: BRQ_GetDeviceInfo(hDevice null, pDeviceCluster type 1 "Corvane" "" "" "" "" "") -> )"
         "0x80000001 failure; not written back: a failure, or the device's type is not the cluster's",
         ""},
        {"GenTL interfaces",
         [&] {
             vsim::Push(ListReply(0, 1, {&itf}));
             BRQ_EnumInterfacesByGenTL(&count, interfaces.array.handle(), "producer.cti");
         },
         std::string(R"(Brisquel trace: BRQ_EnumInterfacesByGenTL(strGenTLPath "producer.cti", pnInterfaceNum set, )"
                     "hInterfaceList block ") +
             BRQ_ABI("136 B, dimSize 2 x 64 B", "108 B, dimSize 2 x 52 B") +
             ") -> 0x00000000 success; count 1, filled 1, did not fit 0",
         ""},
        {"GenTL devices",
         [&] {
             // The null array is printed as "empty" although the reply holds a device, so count is
             // 1 and filled 0.
             vsim::Push(ListReply(0, 1, {&genTLDevice}));
             BRQ_EnumDevicesByGenTL(&inCluster, &count, nullptr);
         },
         R"(Brisquel trace: BRQ_EnumDevicesByGenTL(pInterfaceCluster "" "GEV" "", pnDeviceNum set, hDeviceList )"
         "empty) -> 0x00000000 success; count 1, filled 0, did not fit 0",
         ""},
        {"GenTL handle",
         [&] {
             vsim::Push(vsim::Reply{});
             BRQ_CreateHandleByGenTL(&handle, &genTLCluster);
         },
         R"(Brisquel trace: BRQ_CreateHandleByGenTL(pHandle set, pDeviceCluster "dev-7" "" "" "" "" "" "" "" "") )"
         "-> 0x00000000 success",
         ""},
        {"action command",
         [&] {
             // The reply points at `answers` and is told through fillResults and resultCount to
             // hand out both. Two elements take 8 + 2 * 32 = 72 B, or 4 + 2 * 28 = 60 B.
             vsim::Reply reply;
             reply.fillResults = true;
             reply.resultCount = 2;
             reply.results = answers;
             vsim::Push(reply);
             BRQ_GIGE_IssueActionCommand(nullptr, &command, &count, results.array.handle());
         },
         std::string("Brisquel trace: BRQ_GIGE_IssueActionCommand(pCmdData null, pActionCmd 0x11 0x0 0x0 0x0 0x0 0x0, "
                     "pnResultNum set, hResultList block ") +
             BRQ_ABI("72 B, dimSize 2 x 32 B", "60 B, dimSize 2 x 28 B") +
             ") -> 0x00000000 success; count 2, filled 2, did not fit 0",
         ""},
        {"string value that did not fit",
         [&] {
             // sizeof text is 8, the seven letters and the closing zero, so the copied value
             // arrives terminated.
             vsim::Reply reply;
             const char text[] = "Corvane";
             reply.patchLength = sizeof text;
             std::memcpy(reply.patch, text, sizeof text);
             vsim::Push(reply);
             BRQ_GetStringValue(nullptr, "DeviceVendorName", &valueCluster);
         },
         R"(Brisquel trace: BRQ_GetStringValue(hDevice null, strKey "DeviceVendorName", pValueCluster set) -> )"
         R"(0x00000000 success; value "Corvane", did not fit 1)",
         ""},
        {"match information",
         [&] {
             // The success pushed here is not what the line shows: the call is refused with
             // 0x80000004. All three arguments are null, and the reason names pMatchCluster, the
             // one that the export refuses.
             vsim::Push(vsim::Reply{});
             BRQ_GetAllMatchInfo(nullptr, nullptr, nullptr);
         },
         "Brisquel trace: BRQ_GetAllMatchInfo(hDevice null, pMatchInfo null, pMatchCluster null) -> 0x80000004 "
         "failure; "
         "refused: pMatchCluster null",
         ""},
        {"image",
         [&] {
             // The library's own failure: the status is passed through, and the line has no
             // "refused:", which is what sets it apart from a refusal.
             vsim::Reply reply;
             reply.status = 0x80000010u;
             vsim::Push(reply);
             BRQ_SaveImage(nullptr, rgb, &save);
         },
         "Brisquel trace: BRQ_SaveImage(pSaveData1 null, pSaveData2 set, pSaveParam set) -> 0x80000010 failure", ""},
        {"image to a file",
         [&] {
             vsim::Push(vsim::Reply{});
             BRQ_SaveImageToFile(nullptr, rgb, &saveToFile, "frame.ppm");
         },
         R"(Brisquel trace: BRQ_SaveImageToFile(hDevice null, pFileData set, pFileParam set, pFilePath "frame.ppm") )"
         "-> 0x00000000 success",
         ""},
        {"packing", [&] { BRQ_ConvertRGB24ToRGB32(rgb, 2, 1, packed); },
         "Brisquel trace: BRQ_ConvertRGB24ToRGB32(pSrcData set, nWidth 2, nHeight 1, pDstData set) -> 0x00000000 "
         "success",
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.family);
        // A fresh scope for each row, opened before the call pushes its replies, so that a row
        // works with its own script.
        vsim::ScriptScope script;
        // DebugOutputOf runs the call and returns what it wrote. Split then checks the entry line
        // against the result line, so the two comparisons below deal with the result and the
        // guard's line alone.
        const Traced traced = Split(brqtest::DebugOutputOf(row.call));
        EXPECT_EQ(traced.line, row.line);
        EXPECT_EQ(traced.rest, row.guard);
    }
}

// A cluster of zero bytes, of the type an export takes.
template <typename T>
T* As(uint8_t* bytes) {
    // A plain cast that checks nothing: the bytes must be aligned for T and at least as many as T
    // has. The test below passes 256 zero bytes aligned to 8.
    return reinterpret_cast<T*>(bytes);
}

// Every refusal of Brisquel's own, one row each: the export, the argument
// it refuses, what it returns, and the trace's result, which says why, so
// that a refusal is never taken for the camera library's 0x80000004 (an
// access test's refusal is its 0, not a status). The library is never
// called.
TEST(CallTrace, EveryRefusalSaysWhy) {
    alignas(8) uint8_t cluster[256] = {};
    void* handle = nullptr;
    int32_t count = -1;
    // A proper array, so that in the rows that pass it the refusal comes from the other argument.
    HostList array(1, BRQ_DEVICE_CLUSTER_STRIDE, 56, 6, 32, kZeroed);
    const HostArray h = array.array.handle();
    // One byte over the limit: 255 bytes is the longest path accepted.
    const std::string longPath(256, 'p');
    const uint8_t rgb[3] = {};
    uint32_t packed = 0;
    struct Refusal {
        const char* name;
        // Widened to 64 bits so that one type holds the result of all exports. The packing rows
        // cast to uint32_t first, which keeps 0x80000004 from being sign-extended to
        // 0xFFFFFFFF80000004.
        std::function<uint64_t()> call;
        uint64_t result;
        // Compared with the end of the line, so nothing may follow the reason.
        std::string tail;  // from ") -> "
    };
    const std::string kRefused = ") -> 0x80000004 failure; refused: ";
    // An export with several refusals has a row for each, with the other arguments valid where
    // they would be refused first. Where several are null at once, the row fixes which one is
    // named. The mask 5 is 0x1 and 0x4 together, the mix that a New array cannot hold.
    const Refusal rows[] = {
        {"BRQ_CheckTypeDefinition", [&] { return BRQ_CheckTypeDefinition(nullptr, nullptr, 0, nullptr); },
         ERR_INVALID_PARAMETER, kRefused + "strTypeName null"},
        {"BRQ_CheckTypeDefinition",
         [&] { return BRQ_CheckTypeDefinition("HostMatchInfoCluster", nullptr, 0, nullptr); }, ERR_INVALID_PARAMETER,
         kRefused + "pTypeString HostMatchInfoCluster: pTypeString is null"},
        {"BRQ_ConvertPixelType", [&] { return BRQ_ConvertPixelType(nullptr, nullptr, nullptr, nullptr); },
         ERR_INVALID_PARAMETER, kRefused + "pConvParam null"},
        {"BRQ_ConvertRGB24ToRGB32",
         [&] { return static_cast<uint32_t>(BRQ_ConvertRGB24ToRGB32(nullptr, 1, 1, &packed)); }, ERR_INVALID_PARAMETER,
         kRefused + "pSrcData null"},
        {"BRQ_ConvertRGB24ToRGB32", [&] { return static_cast<uint32_t>(BRQ_ConvertRGB24ToRGB32(rgb, 1, 1, nullptr)); },
         ERR_INVALID_PARAMETER, kRefused + "pDstData null"},
        {"BRQ_CreateHandle", [&] { return BRQ_CreateHandle(&handle, nullptr); }, ERR_INVALID_PARAMETER,
         kRefused + "pDeviceCluster null"},
        {"BRQ_CreateHandleByGenTL", [&] { return BRQ_CreateHandleByGenTL(&handle, nullptr); }, ERR_INVALID_PARAMETER,
         kRefused + "pDeviceCluster null"},
        {"BRQ_CreateHandleNew", [&] { return BRQ_CreateHandleNew(&handle, nullptr); }, ERR_INVALID_PARAMETER,
         kRefused + "pDeviceCluster null"},
        {"BRQ_CreateHandleWithoutLog", [&] { return BRQ_CreateHandleWithoutLog(&handle, nullptr); },
         ERR_INVALID_PARAMETER, kRefused + "pDeviceCluster null"},
        {"BRQ_CreateHandleWithoutLogNew", [&] { return BRQ_CreateHandleWithoutLogNew(&handle, nullptr); },
         ERR_INVALID_PARAMETER, kRefused + "pDeviceCluster null"},
        {"BRQ_DisplayOneFrame", [&] { return BRQ_DisplayOneFrame(nullptr, nullptr, nullptr, nullptr); },
         ERR_INVALID_PARAMETER, kRefused + "pDisplayParam null"},
        {"BRQ_EnumDevices", [&] { return BRQ_EnumDevices(1, nullptr, h); }, ERR_INVALID_PARAMETER,
         kRefused + "pnDeviceNum null"},
        {"BRQ_EnumDevicesByGenTL", [&] { return BRQ_EnumDevicesByGenTL(nullptr, &count, h); }, ERR_INVALID_PARAMETER,
         kRefused + "pInterfaceCluster null"},
        {"BRQ_EnumDevicesByGenTL",
         [&] { return BRQ_EnumDevicesByGenTL(As<HostGenTLInterfaceCluster>(cluster), nullptr, h); },
         ERR_INVALID_PARAMETER, kRefused + "pnDeviceNum null"},
        {"BRQ_EnumDevicesEx", [&] { return BRQ_EnumDevicesEx(1, nullptr, h, nullptr); }, ERR_INVALID_PARAMETER,
         kRefused + "pnDeviceNum null"},
        {"BRQ_EnumDevicesEx2", [&] { return BRQ_EnumDevicesEx2(1, nullptr, h, nullptr, 0); }, ERR_INVALID_PARAMETER,
         kRefused + "pnDeviceNum null"},
        {"BRQ_EnumDevicesExNew", [&] { return BRQ_EnumDevicesExNew(1, nullptr, h, nullptr); }, ERR_INVALID_PARAMETER,
         kRefused + "pnDeviceNum null"},
        {"BRQ_EnumDevicesNew", [&] { return BRQ_EnumDevicesNew(1, nullptr, h); }, ERR_INVALID_PARAMETER,
         kRefused + "pnDeviceNum null"},
        {"BRQ_EnumDevicesNew", [&] { return BRQ_EnumDevicesNew(5, &count, h); }, ERR_INVALID_PARAMETER,
         kRefused + "nTLayerMask asks for GigE (0x1) and type-4 (0x4) devices, which no New array holds; enumerate "
                    "them apart"},
        {"BRQ_EnumInterfacesByGenTL", [&] { return BRQ_EnumInterfacesByGenTL(nullptr, h, "producer.cti"); },
         ERR_INVALID_PARAMETER, kRefused + "pnInterfaceNum null"},
        {"BRQ_FileAccessRead", [&] { return BRQ_FileAccessRead(nullptr, nullptr, nullptr, nullptr); },
         ERR_INVALID_PARAMETER, kRefused + "pAccessParam null"},
        {"BRQ_FileAccessWrite", [&] { return BRQ_FileAccessWrite(nullptr, nullptr, nullptr, nullptr); },
         ERR_INVALID_PARAMETER, kRefused + "pAccessParam null"},
        {"BRQ_GIGE_GetMulticastStatus", [&] { return BRQ_GIGE_GetMulticastStatus(nullptr, nullptr); },
         ERR_INVALID_PARAMETER, kRefused + "pDeviceCluster null"},
        {"BRQ_GIGE_GetMulticastStatusNew", [&] { return BRQ_GIGE_GetMulticastStatusNew(nullptr, nullptr); },
         ERR_INVALID_PARAMETER, kRefused + "pDeviceCluster null"},
        {"BRQ_GIGE_IssueActionCommand", [&] { return BRQ_GIGE_IssueActionCommand(nullptr, nullptr, &count, h); },
         ERR_INVALID_PARAMETER, kRefused + "pActionCmd null"},
        {"BRQ_GIGE_IssueActionCommand",
         [&] { return BRQ_GIGE_IssueActionCommand(nullptr, As<HostActionCmdCluster>(cluster), nullptr, h); },
         ERR_INVALID_PARAMETER, kRefused + "pnResultNum null"},
        {"BRQ_GetAllMatchInfo", [&] { return BRQ_GetAllMatchInfo(nullptr, nullptr, nullptr); }, ERR_INVALID_PARAMETER,
         kRefused + "pMatchCluster null"},
        {"BRQ_GetDeviceInfo", [&] { return BRQ_GetDeviceInfo(nullptr, nullptr); }, ERR_INVALID_PARAMETER,
         kRefused + "pDeviceCluster null"},
        {"BRQ_GetDeviceInfoNew", [&] { return BRQ_GetDeviceInfoNew(nullptr, nullptr); }, ERR_INVALID_PARAMETER,
         kRefused + "pDeviceCluster null"},
        {"BRQ_GetStringValue", [&] { return BRQ_GetStringValue(nullptr, "DeviceSerialNumber", nullptr); },
         ERR_INVALID_PARAMETER, kRefused + "pValueCluster null"},
        {"BRQ_InputOneFrame", [&] { return BRQ_InputOneFrame(nullptr, nullptr, nullptr); }, ERR_INVALID_PARAMETER,
         kRefused + "pInputParam null"},
        {"BRQ_IsDeviceAccessible", [&] { return BRQ_IsDeviceAccessible(nullptr, 1); }, 0,
         ") -> 0; refused: pDeviceCluster null"},
        {"BRQ_IsDeviceAccessibleNew", [&] { return BRQ_IsDeviceAccessibleNew(nullptr, 1); }, 0,
         ") -> 0; refused: pDeviceCluster null"},
        {"BRQ_SaveImage", [&] { return BRQ_SaveImage(nullptr, nullptr, nullptr); }, ERR_INVALID_PARAMETER,
         kRefused + "pSaveParam null"},
        {"BRQ_SaveImageEx2", [&] { return BRQ_SaveImageEx2(nullptr, nullptr, nullptr, nullptr); },
         ERR_INVALID_PARAMETER, kRefused + "pSaveParam null"},
        {"BRQ_SaveImageToFile", [&] { return BRQ_SaveImageToFile(nullptr, nullptr, nullptr, "frame.ppm"); },
         ERR_INVALID_PARAMETER, kRefused + "pFileParam null"},
        {"BRQ_SaveImageToFile",
         [&] { return BRQ_SaveImageToFile(nullptr, nullptr, As<HostSaveImageToFileCluster>(cluster), nullptr); },
         ERR_INVALID_PARAMETER, kRefused + "pFilePath null"},
        {"BRQ_SaveImageToFile",
         [&] {
             return BRQ_SaveImageToFile(nullptr, nullptr, As<HostSaveImageToFileCluster>(cluster), longPath.c_str());
         },
         ERR_INVALID_PARAMETER, kRefused + "pFilePath is 256 bytes or more, at most 255"},
        {"BRQ_SavePointCloudData", [&] { return BRQ_SavePointCloudData(nullptr, nullptr, nullptr, nullptr); },
         ERR_INVALID_PARAMETER, kRefused + "pCloudParam null"},
        {"BRQ_StartRecord", [&] { return BRQ_StartRecord(nullptr, nullptr, nullptr); }, ERR_INVALID_PARAMETER,
         kRefused + "pRecParam null"},
    };
    for (const Refusal& row : rows) {
        // The tail is part of the label because several rows share an export's name.
        SCOPED_TRACE(std::string(row.name) + row.tail);
        vsim::ScriptScope script;
        uint64_t result = 0;
        // The wrapper stores the result on the side, since DebugOutputOf returns the output and
        // not what the call returned.
        const std::string output = brqtest::DebugOutputOf([&] { result = row.call(); });
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(vsim::CallCount(), 0u) << "the library is not called";
        const Traced traced = Split(output);
        // The '(' closes the name; without it BRQ_EnumDevices would also match a line of
        // BRQ_EnumDevicesNew.
        EXPECT_EQ(traced.line.rfind(std::string("Brisquel trace: ") + row.name + "(", 0), 0u) << traced.line;
        // Stops here when the line is shorter than the tail. The subtraction below is unsigned and
        // would wrap, and substr would then throw.
        ASSERT_GE(traced.line.size(), row.tail.size());
        EXPECT_EQ(traced.line.substr(traced.line.size() - row.tail.size()), row.tail) << traced.line;
    }
}

// The arguments as the library saw them where a sign, a small block or a
// byte that is not printable could be shown wrong: a negative count and a
// negative size answer keep their sign, a block too small for the count is
// not read, DEL shows as \x7F.
TEST(CallTrace, NumbersAndBytesAsTheyAre) {
    HostList negativeCount(1, BRQ_DEVICE_CLUSTER_STRIDE, 56, 6, 32, kZeroed);
    // Changes the count alone; the block still reports its real 144 or 108 bytes, and the line
    // must show both as they are.
    negativeCount.array.ClaimDimSize(-3);
    HostList negativeSize(1, BRQ_DEVICE_CLUSTER_STRIDE, 56, 6, 32, kZeroed);
    // The size type is unsigned, so -16 goes in as a huge value. The line must print it as -16
    // again and leave the count unread.
    negativeSize.array.block().ReportSize(static_cast<std::size_t>(-16));
    HostList smallBlock(1, BRQ_DEVICE_CLUSTER_STRIDE, 56, 6, 32, kZeroed);
    // The count itself takes four bytes, so a block of three cannot hold it; reading it would go
    // past the block.
    smallBlock.array.block().ReportSize(3);
    uint8_t rgb[3] = {};
    HostSaveImageToFileCluster saveToFile{};
    int32_t count = -1;
    const struct {
        const char* what;
        std::function<void()> call;
        // The line's start, up to and including ") -> ". The result is left out, as these rows are
        // about how arguments are shown.
        std::string line;
    } rows[] = {
        {"negative dimSize", [&] { BRQ_EnumDevices(0x1, &count, negativeCount.array.handle()); },
         std::string("Brisquel trace: BRQ_EnumDevices(nTLayerMask 0x1, pnDeviceNum set, hDeviceList block ") +
             BRQ_ABI("144 B, dimSize -3 x 136 B", "108 B, dimSize -3 x 104 B") + ") -> "},
        {"negative size answer", [&] { BRQ_EnumDevices(0x1, &count, negativeSize.array.handle()); },
         "Brisquel trace: BRQ_EnumDevices(nTLayerMask 0x1, pnDeviceNum set, hDeviceList block -16 B, count unread) "
         "-> "},
        {"block under 4 bytes", [&] { BRQ_EnumDevices(0x1, &count, smallBlock.array.handle()); },
         "Brisquel trace: BRQ_EnumDevices(nTLayerMask 0x1, pnDeviceNum set, hDeviceList block 3 B, count unread) -> "},
        {"DEL and other bytes", [&] { BRQ_SaveImageToFile(nullptr, rgb, &saveToFile, "a\x7F\x1F\"\\\x80z"); },
         R"(Brisquel trace: BRQ_SaveImageToFile(hDevice null, pFileData set, pFileParam set, pFilePath )"
         R"("a\x7F\x1F\x22\x5C\x80z") -> )"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        vsim::ScriptScope script;
        // One empty list reply serves all the rows, including the one that saves an image.
        vsim::Push(ListReply(0, 0, {}));
        const std::string output = brqtest::DebugOutputOf(row.call);
        const std::string line = Split(output).line;
        // The last row's path mixes plain and escaped bytes: 'a' and 'z' show as themselves, while
        // DEL, 0x1F, the quote, the backslash and 0x80 show as \x7F, \x1F, \x22, \x5C and \x80.
        EXPECT_EQ(line.substr(0, row.line.size()), row.line) << output;
    }
}

// The duration is the call's, in microseconds: a call of some milliseconds
// (packing a large image) shows about as many as the test measured around
// it, never more.
TEST(CallTrace, DurationInMicroseconds) {
    constexpr uint32_t kWidth = 4096;
    constexpr uint32_t kHeight = 2048;
    // 4096 * 2048 is 8,388,608 pixels: about 25 million bytes read and 33 million written, enough
    // work to take measurable time.
    std::vector<uint8_t> rgb(std::size_t{3} * kWidth * kHeight, 7);
    std::vector<uint32_t> packed(std::size_t{kWidth} * kHeight);
    std::string output;
    uint64_t outside = 0;
    // Repeats until one run takes at least 1000 microseconds, five times at most. `output` and
    // `outside` are overwritten together, so they belong to the same run.
    for (int attempt = 0; attempt < 5 && outside < 1000; ++attempt) {
        // The clock starts before the output is captured and stops after it, so `outside` contains
        // the traced time plus the cost of capturing. That is why the traced value may be smaller
        // but not larger.
        const auto start = std::chrono::steady_clock::now();
        output = brqtest::DebugOutputOf([&] { BRQ_ConvertRGB24ToRGB32(rgb.data(), kWidth, kHeight, packed.data()); });
        outside = static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    }
    ASSERT_GE(outside, 1000u) << "the call was too fast to measure";
    // The last " us" before a newline is the result line's ending; the entry line has no duration.
    const std::size_t us = output.rfind(" us\n");
    const std::size_t comma = output.rfind(", ", us);
    ASSERT_NE(us, std::string::npos);
    ASSERT_NE(comma, std::string::npos);
    // The digits between ", " and " us": from "; thread 7, 1234 us" this reads 1234.
    const uint64_t traced = std::stoull(output.substr(comma + 2, us - comma - 2));
    EXPECT_LE(traced, outside) << output;
    // The two bounds catch a wrong unit. For a run of 8000 microseconds, nanoseconds would show
    // about 8,000,000 and break the upper bound, and milliseconds would show 8, far under the
    // quarter, 2000.
    EXPECT_GE(traced, outside / 4) << output;
}

// A line longer than the buffer keeps its result whole: only the texts
// among the arguments are cut, each in its middle, with its length in bytes
// after it; the line stays within its bound.
TEST(CallTrace, LongLinesKeepTheirResult) {
    const std::string long63 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-";  // 63 bytes
    // Owns the strings whose handles the clusters below hold, up to the end of the test. The
    // pointers keep each String at its address while the vector grows.
    std::vector<std::unique_ptr<hostsim::String>> texts;
    HostGenTLDeviceCluster genTLCluster{};
    for (auto& text : genTLCluster.chDeviceText) {
        texts.push_back(std::make_unique<hostsim::String>(long63));
        text = texts.back()->handle();
    }
    HostDeviceCluster type4;
    std::memset(&type4, 0, sizeof type4);
    // The layer type selects which strings of the cluster the trace prints, so it has to agree
    // with the stType4 member filled below.
    type4.stHeader.nTLayerType = vantoro::kTransportType4;
    for (auto& text : type4.stType4.chType4Text) {
        texts.push_back(std::make_unique<hostsim::String>(long63));
        text = texts.back()->handle();
    }
    HostList interfaces(1, sizeof(HostGenTLInterfaceCluster), 0, 3, 64, kZeroed);
    HostGenTLInterfaceCluster interfaceCluster{};
    for (HostString* text :
         {&interfaceCluster.chInterfaceID, &interfaceCluster.chTLType, &interfaceCluster.chDisplayName}) {
        // 63 quotes show as 252 characters, so the three strings come to 756, more than a line can
        // hold.
        texts.push_back(std::make_unique<hostsim::String>(std::string(63, '"')));
        *text = texts.back()->handle();
    }
    // Two elements for the three devices of the reply, which gives "filled 2" in the expected
    // result.
    HostList genTLDevices(2, sizeof(HostGenTLDeviceCluster), 0, 9, 64, kZeroed);
    GenTLDeviceInfo longDevice{};
    for (auto& text : longDevice.chDeviceText) {
        SetText(text, long63);
    }
    // 250 bytes become 1000 characters when shown, so this one text overflows the line by itself.
    const std::string quotes(250, '"');  // each shows as \x22: four characters
    void* handle = nullptr;
    int32_t count = -1;

    struct LongRow {
        const char* what;
        std::function<void()> call;
        // Ends with the first text's opening quote: the arguments before it must be whole, as they
        // are not what gives room.
        std::string start;   // the line's start, up to the first text
        std::string result;  // the line's end, from ") -> " up to "; thread"
        int texts;           // texts cut
        // Bytes of the original text, not characters shown: the path of quotes is reported as 250,
        // though it would print as 1000.
        std::size_t length;  // their length in bytes
        // The head of a cut text must begin with this. The value "\\x22\\x22" also tells the loop
        // below to check for whole escapes.
        const char* shown;   // what each cut text shows, as a pattern's two halves
        // The tail of a cut text must end with this, which shows that the cut is in the middle and
        // not at the end.
        const char* tail;
    };
    const LongRow rows[] = {
        {"nine long texts, a failure",
         [&] {
             // Nine texts of 63 bytes are 567 characters before any name or quote is added, so all
             // of them have to be cut to leave room for the failure.
             vsim::Reply reply;
             reply.status = 0x80000007u;
             vsim::Push(reply);
             BRQ_CreateHandleByGenTL(&handle, &genTLCluster);
         },
         "Brisquel trace: BRQ_CreateHandleByGenTL(pHandle set, pDeviceCluster \"", ") -> 0x80000007 failure", 9, 63,
         "ABCD", "6789-"},
        {"eight long texts, a long result that takes room from them",
         [&] {
             // The long explanation of a call that is not written back competes with the eight
             // texts (504 characters) for the same line, and it must come out whole.
             vsim::Reply reply;
             reply.status = 0x80000001u;
             vsim::Push(reply);
             BRQ_GetDeviceInfo(nullptr, &type4);
         },
         "Brisquel trace: BRQ_GetDeviceInfo(hDevice null, pDeviceCluster type 4 \"",
         ") -> 0x80000001 failure; not written back: a failure, or the device's type is not the cluster's", 8, 63,
         "ABCD", "6789-"},
        {"three long texts, a list result whose counts take room from them",
         [&] {
             // The count is a signed 32-bit number, so 4,000,000,000 shows as 4,000,000,000 -
             // 4,294,967,296 = -294967296, which also makes the result longer.
             vsim::Push(ListReply(0x80000007u, 4000000000u, {&longDevice, &longDevice, &longDevice}));
             BRQ_EnumDevicesByGenTL(&interfaceCluster, &count, genTLDevices.array.handle());
         },
         "Brisquel trace: BRQ_EnumDevicesByGenTL(pInterfaceCluster \"",
         ") -> 0x80000007 failure; count -294967296, filled 2, did not fit 0", 3, 63, "\\x22\\x22", "\\x22\\x22"},
        {"a path of escapes",
         [&] {
             vsim::Push(ListReply(0, 0, {}));
             BRQ_EnumInterfacesByGenTL(&count, interfaces.array.handle(), quotes.c_str());
         },
         "Brisquel trace: BRQ_EnumInterfacesByGenTL(strGenTLPath \"",
         ") -> 0x00000000 success; count 0, filled 0, did not fit 0", 1, 250, "\\x22\\x22", "\\x22\\x22"},
    };
    for (const LongRow& row : rows) {
        SCOPED_TRACE(row.what);
        vsim::ScriptScope script;
        const std::string output = brqtest::DebugOutputOf(row.call);
        const Traced traced = Split(output);
        // What remains after the first newline is the result line with its own newline, at most
        // 511 bytes. The entry line is left out of this sum.
        EXPECT_LE(output.size() - output.find('\n') - 1, 511u) << "the result line";
        EXPECT_EQ(traced.line.rfind(row.start, 0), 0u) << traced.line;
        // The substr below needs a line at least as long as the result, as its start is an
        // unsigned difference.
        ASSERT_GE(traced.line.size(), std::string(row.result).size());
        EXPECT_EQ(traced.line.substr(traced.line.size() - std::string(row.result).size()), row.result) << traced.line;
        // Each cut text: "head...tail" (length), the head and tail from the
        // text's two ends and never a \xNN split.
        const std::string length = "\" (" + std::to_string(row.length) + ")";
        int cut = 0;
        // Searches for the closing quote with the length after it, for example "\" (63)". An uncut
        // text carries no length, so the loop visits the cut ones.
        for (std::size_t at = traced.line.find(length); at != std::string::npos;
             at = traced.line.find(length, at + 1)) {
            // The nearest quote to the left is the opening one, because a quote inside a text is
            // printed as \x22 and never as the character itself.
            const std::size_t open = traced.line.rfind('"', at - 1);
            const std::string shown = traced.line.substr(open + 1, at - open - 1);
            const std::size_t dots = shown.find("...");
            // A text that states its length must have been cut. Without the dots, the two substr
            // calls below would split it at a meaningless place.
            ASSERT_NE(dots, std::string::npos) << shown;
            const std::string head = shown.substr(0, dots);
            const std::string tail = shown.substr(dots + 3);
            EXPECT_EQ(head.rfind(row.shown, 0), 0u) << shown;
            EXPECT_GE(tail.size(), std::string(row.tail).size()) << shown;
            EXPECT_EQ(tail.substr(tail.size() - std::string(row.tail).size()), row.tail) << shown;
            // An escape is four characters, so a head or tail of whole escapes has a length
            // divisible by 4; a remainder means that a \xNN was split.
            if (std::string(row.shown) == "\\x22\\x22") {
                EXPECT_EQ(head.size() % 4, 0u) << shown;
                EXPECT_EQ(tail.size() % 4, 0u) << shown;
            } else {
                // Plain text is checked against the original: the head must be a prefix of it and
                // the tail a suffix, so the cut dropped characters from the middle and altered
                // none.
                EXPECT_EQ(long63.rfind(head, 0), 0u) << shown;
                EXPECT_EQ(long63.substr(long63.size() - tail.size()), tail) << shown;
            }
            ++cut;
        }
        // Equal to the number of long texts in the call, so the room was taken from all of them
        // and none was dropped or left whole.
        EXPECT_EQ(cut, row.texts) << traced.line;
    }
}

}  // namespace
