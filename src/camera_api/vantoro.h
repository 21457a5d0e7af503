// The Vantoro camera control library as Brisquel sees it: its records and
// the functions that Brisquel imports by name from Vantoro.dll / libVantoro.so.
// Every record is a memory format fixed by the library; the static_asserts
// pin each one to its published offsets so that a wrong layout does not build.
// The records are the same fields for either build of the library, each
// aligned naturally: in the x86 build pointers are 4 bytes wide, and the
// gaps that 8-byte pointers force in the 64-bit build do not exist (they are
// named members of the 64-bit declarations only). Abi(64-bit, x86) gives
// each pin both columns.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#  define VTR_ABI_X86 1
#else
#  define VTR_ABI_X86 0
#endif

namespace vantoro {

constexpr std::size_t Abi(std::size_t x64, std::size_t x86) { return VTR_ABI_X86 != 0 ? x86 : x64; }
static_assert(sizeof(void*) == Abi(8, 4));

// Sets out the binary interface through which device data and buffers pass to the camera library
// and back. The enumeration calls work with fixed-size lists of pointers to device records, a
// create call takes one such record, and the handle it yields goes into the per-device calls,
// often with a parameter record beside it. The device conversions build a DeviceInfo from a host
// cluster and write one back into a host element, choosing the union member by the transport type
// in the header. Pointers in these records are plain addresses that the records neither own nor
// free. The checked offsets assume 8-byte pointers, so a 32-bit build stops at the asserts.
inline constexpr std::size_t kMaxListEntries = 256;

// ------------------------------------------------------------ device record

struct DeviceHeader {
    uint16_t nMajorVer;
    uint16_t nMinor;
    uint32_t nMacAddrHigh;
    uint32_t nMacAddrLow;
    // Selects the valid member of the union that follows the header. RecordFromCluster and
    // RecordIntoElement both switch on it, so it has to be right before the union is read or
    // written.
    uint32_t nTLayerType;
    uint32_t nReserved[4];
};

// The conversions compare the header's transport type with these values for equality, not bit by
// bit. A type of 5 (1 and 4 together) would match neither case and would travel as the header
// alone.
inline constexpr uint32_t kTransportGigE = 1;
inline constexpr uint32_t kTransportType4 = 4;

struct GigEDeviceInfo {
    uint32_t nIpCfgOption;
    uint32_t nIpCfgCurrent;
    uint32_t nCurrentIp;
    uint32_t nCurrentSubNetMask;
    // CopyGigENumbers is a template that uses one member name for both source and target, so the
    // spelling here must match that of the host's GigE structs. Renaming it on one side alone
    // breaks the build.
    uint32_t nDefultGateWay;
    char chManfacName[32];
    char chModelName[32];
    char chDeviceVersion[32];
    char chManufacturerSpecificInfo[48];
    char chSerialNumber[16];
    char chUserDefinedName[16];
    uint32_t nNetExport;
    uint32_t nReserved[4];
};

struct Type4DeviceInfo {
    uint8_t nType4Byte1;
    uint8_t nType4Byte2;
    uint8_t nType4Byte3;
    uint8_t nType4Byte4;
    uint16_t nType4Word1;
    uint16_t nType4Word2;
    uint32_t nType4Dword1;
    // Eight inline texts of 64 bytes each, so text k starts at byte 44 + 64 * k of the whole
    // record: text 7 is at 44 + 448 = 492. Type4FromHost and Type4ToHost loop to a literal 8,
    // which has to change together with this array's first dimension.
    char chType4Text[8][64];
    uint32_t nType4Dword2;
    // This number and the reserved words after it are exchanged with the New layout only;
    // CopyType4Numbers, which serves both layouts, stops at nType4Dword2.
    uint32_t nType4Dword3;
    uint32_t nReserved[2];
};

struct DeviceInfo {
    DeviceHeader stHeader;
    // Both shapes share the bytes from 32 on, so a field means something only under its own
    // transport type. Byte 40, for example, starts nCurrentIp in one shape and nType4Dword1 in the
    // other, and byte 52 starts chManfacName in one and falls inside the first text of the other.
    union TransportInfo {
        GigEDeviceInfo stGigEInfo;
        Type4DeviceInfo stType4Info;
    } stSpecialInfo;
};

struct DeviceInfoList {
    uint32_t nDeviceCount;
    // A table of addresses, not of records: the entries up to nDeviceCount each point to a
    // 572-byte record stored elsewhere, which must stay alive while ListIntoArray reads the list.
    // The table has its full 256 slots whatever the count says.
    DeviceInfo* pDevices[kMaxListEntries];
};

// The record holds no pointer and nothing wider than 32 bits, so 4-byte alignment is enough and no
// padding arises between the header and the union.
static_assert(alignof(DeviceInfo) == 4);
// The larger union member decides the size: 32 bytes of header plus 540 for the type-4 shape. A
// GigE record ends at byte 248 and leaves the last 324 bytes of the union without a meaning.
static_assert(sizeof(DeviceInfo) == 572);
static_assert(offsetof(DeviceInfo, stHeader.nMajorVer) == 0);
static_assert(offsetof(DeviceInfo, stHeader.nMinor) == 2);
static_assert(offsetof(DeviceInfo, stHeader.nMacAddrHigh) == 4);
static_assert(offsetof(DeviceInfo, stHeader.nMacAddrLow) == 8);
static_assert(offsetof(DeviceInfo, stHeader.nTLayerType) == 12);
static_assert(offsetof(DeviceInfo, stHeader.nReserved) == 16);
static_assert(offsetof(DeviceInfo, stSpecialInfo) == 32);

static_assert(sizeof(GigEDeviceInfo) == 216);
// These offsets count from the start of DeviceInfo, not of the union member. The serial number,
// for instance, lies 20 + 3 * 32 + 48 = 164 bytes into GigEDeviceInfo, and the 32-byte header
// brings that to 196.
static_assert(offsetof(DeviceInfo, stSpecialInfo.stGigEInfo.nIpCfgOption) == 32);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stGigEInfo.nIpCfgCurrent) == 36);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stGigEInfo.nCurrentIp) == 40);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stGigEInfo.nCurrentSubNetMask) == 44);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stGigEInfo.nDefultGateWay) == 48);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stGigEInfo.chManfacName) == 52);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stGigEInfo.chModelName) == 84);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stGigEInfo.chDeviceVersion) == 116);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stGigEInfo.chManufacturerSpecificInfo) == 148);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stGigEInfo.chSerialNumber) == 196);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stGigEInfo.chUserDefinedName) == 212);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stGigEInfo.nNetExport) == 228);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stGigEInfo.nReserved) == 232);

static_assert(sizeof(Type4DeviceInfo) == 540);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stType4Info.nType4Byte1) == 32);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stType4Info.nType4Byte2) == 33);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stType4Info.nType4Byte3) == 34);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stType4Info.nType4Byte4) == 35);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stType4Info.nType4Word1) == 36);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stType4Info.nType4Word2) == 38);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stType4Info.nType4Dword1) == 40);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stType4Info.chType4Text) == 44);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stType4Info.chType4Text[7]) == 492);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stType4Info.nType4Dword2) == 556);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stType4Info.nType4Dword3) == 560);
static_assert(offsetof(DeviceInfo, stSpecialInfo.stType4Info.nReserved) == 564);

static_assert(alignof(DeviceInfoList) == Abi(8, 4));
static_assert(sizeof(DeviceInfoList) == Abi(2056, 1028));
static_assert(offsetof(DeviceInfoList, nDeviceCount) == 0);
static_assert(offsetof(DeviceInfoList, pDevices) == Abi(8, 4));

// ---------------------------------------------------------- GenTL records

struct GenTLInterfaceInfo {
    char chInterfaceID[64];
    char chTLType[64];
    char chDisplayName[64];
    int32_t nCtiIndex;
    uint32_t nReserved[8];
};

struct GenTLInterfaceInfoList {
    uint32_t nInterfaceNum;
    GenTLInterfaceInfo* pInterfaces[kMaxListEntries];
};

struct GenTLDeviceInfo {
    // Nine texts of 64 bytes take 576 bytes, which is where nCtiIndex begins. Adding or removing a
    // text would shift the index and the reserved words, and the asserts below would stop the
    // build.
    char chDeviceText[9][64];
    int32_t nCtiIndex;
    uint32_t nReserved[8];
};

struct GenTLDeviceInfoList {
    uint32_t nDeviceCount;
    GenTLDeviceInfo* pDevices[kMaxListEntries];
};

static_assert(sizeof(GenTLInterfaceInfo) == 228);
static_assert(offsetof(GenTLInterfaceInfo, chInterfaceID) == 0);
static_assert(offsetof(GenTLInterfaceInfo, chTLType) == 64);
static_assert(offsetof(GenTLInterfaceInfo, chDisplayName) == 128);
static_assert(offsetof(GenTLInterfaceInfo, nCtiIndex) == 192);
static_assert(offsetof(GenTLInterfaceInfo, nReserved) == 196);
static_assert(sizeof(GenTLInterfaceInfoList) == Abi(2056, 1028));
static_assert(offsetof(GenTLInterfaceInfoList, pInterfaces) == Abi(8, 4));

static_assert(sizeof(GenTLDeviceInfo) == 612);
static_assert(offsetof(GenTLDeviceInfo, chDeviceText[8]) == 512);
static_assert(offsetof(GenTLDeviceInfo, nCtiIndex) == 576);
static_assert(offsetof(GenTLDeviceInfo, nReserved) == 580);
static_assert(sizeof(GenTLDeviceInfoList) == Abi(2056, 1028));
static_assert(offsetof(GenTLDeviceInfoList, pDevices) == Abi(8, 4));

// ------------------------------------------------------ GigE action command

struct ActionCmdInfo {
    uint32_t nCmdParam1;
    uint32_t nCmdParam2;
    uint32_t nCmdParam3;
    uint32_t nCmdParam4;
    uint64_t nCmdParam5;
    void* pCmdData;
    uint32_t nCmdParam6;
    uint32_t nUnused[2];
    uint32_t nReserved[14];
#if !VTR_ABI_X86
    uint32_t nGap100;  // alignment gap, named so that no byte of the record is padding
#endif
};

struct ActionCmdResult {
    char strDeviceAddress[16];
    int32_t nStatus;
    uint32_t nReserved[4];
};

struct ActionCmdResultList {
    uint32_t nResultNum;
    // One pointer to results, where the device lists hold a table of pointers. Indexing it steps
    // by the 36-byte size of ActionCmdResult, so pResults[2] lies 72 bytes in; a wrong record size
    // would misplace each result after the first.
    ActionCmdResult* pResults;
};

static_assert(sizeof(ActionCmdInfo) == Abi(104, 96));
static_assert(offsetof(ActionCmdInfo, nCmdParam5) == 16);
static_assert(offsetof(ActionCmdInfo, pCmdData) == 24);
static_assert(offsetof(ActionCmdInfo, nCmdParam6) == Abi(32, 28));
static_assert(offsetof(ActionCmdInfo, nUnused) == Abi(36, 32));
static_assert(offsetof(ActionCmdInfo, nReserved) == Abi(44, 40));
#if !VTR_ABI_X86
static_assert(offsetof(ActionCmdInfo, nGap100) == 100);
#endif
static_assert(sizeof(ActionCmdResult) == 36);
static_assert(offsetof(ActionCmdResult, nStatus) == 16);
static_assert(offsetof(ActionCmdResult, nReserved) == 20);
static_assert(sizeof(ActionCmdResultList) == Abi(16, 8));
static_assert(offsetof(ActionCmdResultList, pResults) == Abi(8, 4));

// ------------------------------------------------------------ device queries

struct StringValue {
    char chValue[256];
    uint32_t nTail[4];
};

// The gaps are named so that no byte of the record is padding: a copy of
// the record then carries its zero bytes too.
struct MatchInfoQuery {
    uint32_t nMatchParam1;
#if !VTR_ABI_X86
    uint32_t nGap4;
#endif
    void* pMatchInfo;
    uint32_t nMatchParam2;
#if !VTR_ABI_X86
    uint32_t nGap20;
#endif
};

static_assert(sizeof(StringValue) == 272);
static_assert(offsetof(StringValue, nTail) == 256);
static_assert(sizeof(MatchInfoQuery) == Abi(24, 12));
static_assert(offsetof(MatchInfoQuery, pMatchInfo) == Abi(8, 4));
#if !VTR_ABI_X86
static_assert(offsetof(MatchInfoQuery, nGap4) == 4);
#endif
static_assert(offsetof(MatchInfoQuery, nMatchParam2) == Abi(16, 8));
#if !VTR_ABI_X86
static_assert(offsetof(MatchInfoQuery, nGap20) == 20);
#endif

// ------------------------------------------------------ image and file records
//
// Each record starts as zero bytes. Alignment gaps are named fields so that
// a value-initialised record is zero in every byte the library reads, and
// so that the library's view can be compared byte for byte.

struct SaveImageParam {  // VTR_SaveImageEx, VTR_SaveImageEx2
    void* pSaveData1;
    uint32_t nSaveParam1;
    uint32_t nSaveParam2;
    uint16_t nSaveParam3;
    uint16_t nSaveParam4;
#if !VTR_ABI_X86
    uint32_t nGap20;
#endif
    void* pSaveData2;
    // The calls take the record by non-const pointer because of this field. A caller that wants
    // the result must read it from the same record it passed in, after the call returns.
    uint32_t nSaveParam5;  // written by the library
    uint32_t nSaveParam6;
    uint32_t nSaveParam7;
    uint32_t nSaveParam8;
    uint32_t nSaveParam9;
    uint32_t nReserved[3];
};

static_assert(sizeof(SaveImageParam) == Abi(64, 52));
static_assert(offsetof(SaveImageParam, pSaveData1) == 0);
static_assert(offsetof(SaveImageParam, nSaveParam1) == Abi(8, 4));
static_assert(offsetof(SaveImageParam, nSaveParam2) == Abi(12, 8));
static_assert(offsetof(SaveImageParam, nSaveParam3) == Abi(16, 12));
static_assert(offsetof(SaveImageParam, nSaveParam4) == Abi(18, 14));
#if !VTR_ABI_X86
static_assert(offsetof(SaveImageParam, nGap20) == 20);
#endif
static_assert(offsetof(SaveImageParam, pSaveData2) == Abi(24, 16));
static_assert(offsetof(SaveImageParam, nSaveParam5) == Abi(32, 20));
static_assert(offsetof(SaveImageParam, nSaveParam6) == Abi(36, 24));
static_assert(offsetof(SaveImageParam, nSaveParam7) == Abi(40, 28));
static_assert(offsetof(SaveImageParam, nSaveParam8) == Abi(44, 32));
static_assert(offsetof(SaveImageParam, nSaveParam9) == Abi(48, 36));
static_assert(offsetof(SaveImageParam, nReserved) == Abi(52, 40));

// Part of the library's layout and not a free choice: the path starts at 32, so 32 + 256 puts
// nFileParam7 at 288, and another size would fail the asserts.
inline constexpr std::size_t kFilePathSize = 256;

struct SaveImageToFileParam {  // VTR_SaveImageToFile
    uint32_t nFileParam1;
#if !VTR_ABI_X86
    uint32_t nGap4;
#endif
    void* pFileData;
    uint32_t nFileParam2;
    uint16_t nFileParam3;
    uint16_t nFileParam4;
    uint32_t nFileParam5;
    uint32_t nFileParam6;
    char chFilePath[kFilePathSize];  // zero-terminated, at most 255 characters
    uint32_t nFileParam7;
    uint32_t nReserved[8];
#if !VTR_ABI_X86
    uint32_t nGap324;
#endif
};

static_assert(sizeof(SaveImageToFileParam) == Abi(328, 316));
static_assert(offsetof(SaveImageToFileParam, nFileParam1) == 0);
#if !VTR_ABI_X86
static_assert(offsetof(SaveImageToFileParam, nGap4) == 4);
#endif
static_assert(offsetof(SaveImageToFileParam, pFileData) == Abi(8, 4));
static_assert(offsetof(SaveImageToFileParam, nFileParam2) == Abi(16, 8));
static_assert(offsetof(SaveImageToFileParam, nFileParam3) == Abi(20, 12));
static_assert(offsetof(SaveImageToFileParam, nFileParam4) == Abi(22, 14));
static_assert(offsetof(SaveImageToFileParam, nFileParam5) == Abi(24, 16));
static_assert(offsetof(SaveImageToFileParam, nFileParam6) == Abi(28, 20));
static_assert(offsetof(SaveImageToFileParam, chFilePath) == Abi(32, 24));
static_assert(offsetof(SaveImageToFileParam, nFileParam7) == Abi(288, 280));
static_assert(offsetof(SaveImageToFileParam, nReserved) == Abi(292, 284));
#if !VTR_ABI_X86
static_assert(offsetof(SaveImageToFileParam, nGap324) == 324);
#endif

// Needs no gap fields: 2 + 2 + 4 bytes bring the first pointer to 8, two 32-bit words after it
// bring the second to 24, and the total of 56 is a multiple of 8.
struct PixelConvertParam {  // VTR_ConvertPixelType
    uint16_t nConvParam1;
    uint16_t nConvParam2;
    uint32_t nConvParam3;
    void* pConvData1;
    uint32_t nConvParam4;
    uint32_t nConvParam5;
    void* pConvData2;
    uint32_t nConvParam6;  // written by the library
    uint32_t nConvParam7;
    uint32_t nReserved[4];
};

static_assert(sizeof(PixelConvertParam) == Abi(56, 48));
static_assert(offsetof(PixelConvertParam, nConvParam1) == 0);
static_assert(offsetof(PixelConvertParam, nConvParam2) == 2);
static_assert(offsetof(PixelConvertParam, nConvParam3) == 4);
static_assert(offsetof(PixelConvertParam, pConvData1) == 8);
static_assert(offsetof(PixelConvertParam, nConvParam4) == Abi(16, 12));
static_assert(offsetof(PixelConvertParam, nConvParam5) == Abi(20, 16));
static_assert(offsetof(PixelConvertParam, pConvData2) == Abi(24, 20));
static_assert(offsetof(PixelConvertParam, nConvParam6) == Abi(32, 24));
static_assert(offsetof(PixelConvertParam, nConvParam7) == Abi(36, 28));
static_assert(offsetof(PixelConvertParam, nReserved) == Abi(40, 32));

struct DisplayFrameParam {  // VTR_DisplayOneFrame
    void* pDisplayData1;
    void* pDisplayData2;
    uint32_t nDisplayParam1;
    uint16_t nDisplayParam2;
    uint16_t nDisplayParam3;
    uint32_t nDisplayParam4;
    uint32_t nReserved[4];
#if !VTR_ABI_X86
    uint32_t nGap44;
#endif
};

static_assert(sizeof(DisplayFrameParam) == Abi(48, 36));
static_assert(offsetof(DisplayFrameParam, pDisplayData1) == 0);
static_assert(offsetof(DisplayFrameParam, pDisplayData2) == Abi(8, 4));
static_assert(offsetof(DisplayFrameParam, nDisplayParam1) == Abi(16, 8));
static_assert(offsetof(DisplayFrameParam, nDisplayParam2) == Abi(20, 12));
static_assert(offsetof(DisplayFrameParam, nDisplayParam3) == Abi(22, 14));
static_assert(offsetof(DisplayFrameParam, nDisplayParam4) == Abi(24, 16));
static_assert(offsetof(DisplayFrameParam, nReserved) == Abi(28, 20));
#if !VTR_ABI_X86
static_assert(offsetof(DisplayFrameParam, nGap44) == 44);
#endif

struct RecordingParam {  // VTR_StartRecord
    uint32_t nRecParam1;
    uint16_t nRecParam2;
    uint16_t nRecParam3;
    float fRecParam4;
    uint32_t nRecParam5;
    uint32_t nRecParam6;
#if !VTR_ABI_X86
    uint32_t nGap20;
#endif
    void* pRecData;
    uint32_t nReserved[8];
};

static_assert(sizeof(float) == 4);
static_assert(sizeof(RecordingParam) == Abi(64, 56));
static_assert(offsetof(RecordingParam, nRecParam1) == 0);
static_assert(offsetof(RecordingParam, nRecParam2) == 4);
static_assert(offsetof(RecordingParam, nRecParam3) == 6);
static_assert(offsetof(RecordingParam, fRecParam4) == 8);
static_assert(offsetof(RecordingParam, nRecParam5) == 12);
static_assert(offsetof(RecordingParam, nRecParam6) == 16);
#if !VTR_ABI_X86
static_assert(offsetof(RecordingParam, nGap20) == 20);
#endif
static_assert(offsetof(RecordingParam, pRecData) == Abi(24, 20));
static_assert(offsetof(RecordingParam, nReserved) == Abi(32, 24));

struct InputFrameParam {  // VTR_InputOneFrame
    void* pInputData;
    uint32_t nInputParam1;
    uint32_t nReserved[8];
#if !VTR_ABI_X86
    uint32_t nGap44;
#endif
};

static_assert(sizeof(InputFrameParam) == Abi(48, 40));
static_assert(offsetof(InputFrameParam, pInputData) == 0);
static_assert(offsetof(InputFrameParam, nInputParam1) == Abi(8, 4));
static_assert(offsetof(InputFrameParam, nReserved) == Abi(12, 8));
#if !VTR_ABI_X86
static_assert(offsetof(InputFrameParam, nGap44) == 44);
#endif

struct PointCloudParam {  // VTR_SavePointCloudData
    uint32_t nCloudParam1;
    uint32_t nCloudParam2;
    uint32_t nCloudParam3;
#if !VTR_ABI_X86
    uint32_t nGap12;
#endif
    void* pCloudData1;
    uint32_t nCloudParam4;
#if !VTR_ABI_X86
    uint32_t nGap28;
#endif
    void* pCloudData2;
    uint32_t nCloudParam5;
    uint32_t nCloudParam6;  // written by the library
    uint32_t nCloudParam7;
    uint32_t nReserved[8];
#if !VTR_ABI_X86
    uint32_t nGap84;
#endif
};

static_assert(sizeof(PointCloudParam) == Abi(88, 68));
static_assert(offsetof(PointCloudParam, nCloudParam1) == 0);
static_assert(offsetof(PointCloudParam, nCloudParam2) == 4);
static_assert(offsetof(PointCloudParam, nCloudParam3) == 8);
#if !VTR_ABI_X86
static_assert(offsetof(PointCloudParam, nGap12) == 12);
#endif
static_assert(offsetof(PointCloudParam, pCloudData1) == Abi(16, 12));
static_assert(offsetof(PointCloudParam, nCloudParam4) == Abi(24, 16));
#if !VTR_ABI_X86
static_assert(offsetof(PointCloudParam, nGap28) == 28);
#endif
static_assert(offsetof(PointCloudParam, pCloudData2) == Abi(32, 20));
static_assert(offsetof(PointCloudParam, nCloudParam5) == Abi(40, 24));
static_assert(offsetof(PointCloudParam, nCloudParam6) == Abi(44, 28));
static_assert(offsetof(PointCloudParam, nCloudParam7) == Abi(48, 32));
static_assert(offsetof(PointCloudParam, nReserved) == Abi(52, 36));
#if !VTR_ABI_X86
static_assert(offsetof(PointCloudParam, nGap84) == 84);
#endif

// Reading and writing share this record, so a change to its layout affects both calls. Two
// pointers and 32 reserved words fill its 144 bytes exactly.
struct FileAccessParam {  // VTR_FileAccessRead, VTR_FileAccessWrite
    void* pAccessData1;
    void* pAccessData2;
    uint32_t nReserved[32];
};

static_assert(sizeof(FileAccessParam) == Abi(144, 136));
static_assert(offsetof(FileAccessParam, pAccessData1) == 0);
static_assert(offsetof(FileAccessParam, pAccessData2) == Abi(8, 4));
static_assert(offsetof(FileAccessParam, nReserved) == Abi(16, 8));

}  // namespace vantoro

// ---------------------------------------------------------- imported functions

extern "C" {
using vantoro::ActionCmdInfo;
using vantoro::ActionCmdResultList;
using vantoro::DeviceInfo;
using vantoro::DeviceInfoList;
using vantoro::DisplayFrameParam;
using vantoro::FileAccessParam;
using vantoro::GenTLDeviceInfo;
using vantoro::GenTLDeviceInfoList;
using vantoro::GenTLInterfaceInfo;
using vantoro::GenTLInterfaceInfoList;
using vantoro::InputFrameParam;
using vantoro::MatchInfoQuery;
using vantoro::PixelConvertParam;
using vantoro::PointCloudParam;
using vantoro::RecordingParam;
using vantoro::SaveImageParam;
using vantoro::SaveImageToFileParam;
using vantoro::StringValue;

#if defined(_WIN32) && !defined(VANTORO_BUILDING)
#  define VTR_IMPORT __declspec(dllimport)
#elif defined(_WIN32)
#  define VTR_IMPORT __declspec(dllexport)
#else
#  define VTR_IMPORT __attribute__((visibility("default")))
#endif

// The x86 build of the library is __stdcall with undecorated names, as x86
// camera libraries mostly are; a library built cdecl is linked with
// VANTORO_CDECL defined (the build's BRISQUEL_VANTORO_CDECL option). The
// names say nothing of it, and a call in the wrong convention corrupts the
// stack: the library's own header says which it is. Elsewhere there is one
// convention.
#if VTR_ABI_X86 && !defined(VANTORO_CDECL)
#  define VTR_CALL __stdcall
#else
#  define VTR_CALL
#endif

VTR_IMPORT uint32_t VTR_CALL VTR_EnumDevices(uint32_t nTLayerMask, DeviceInfoList* pDeviceList);
VTR_IMPORT uint32_t VTR_CALL VTR_EnumDevicesEx(uint32_t nTLayerMask, DeviceInfoList* pDeviceList, void* pEnumParam);
VTR_IMPORT uint32_t VTR_CALL VTR_EnumDevicesEx2(uint32_t nTLayerMask, DeviceInfoList* pDeviceList, void* pEnumParam,
                                                uint32_t nEnumParam);
VTR_IMPORT uint32_t VTR_CALL VTR_CreateHandle(void** pHandle, DeviceInfo* pDeviceInfo);
VTR_IMPORT uint32_t VTR_CALL VTR_CreateHandleWithoutLog(void** pHandle, DeviceInfo* pDeviceInfo);
VTR_IMPORT uint8_t VTR_CALL VTR_IsDeviceAccessible(DeviceInfo* pDeviceInfo, uint32_t nAccessMode);
VTR_IMPORT uint32_t VTR_CALL VTR_GetDeviceInfo(void* hDevice, DeviceInfo* pDeviceInfo);
VTR_IMPORT uint32_t VTR_CALL VTR_GIGE_GetMulticastStatus(DeviceInfo* pDeviceInfo, void* pMulticastStatus);
VTR_IMPORT uint32_t VTR_CALL VTR_EnumInterfacesByGenTL(GenTLInterfaceInfoList* pInterfaceList,
                                                       const char* strGenTLPath);
VTR_IMPORT uint32_t VTR_CALL VTR_EnumDevicesByGenTL(GenTLInterfaceInfo* pInterfaceInfo,
                                                    GenTLDeviceInfoList* pDeviceList);
VTR_IMPORT uint32_t VTR_CALL VTR_CreateHandleByGenTL(void** pHandle, GenTLDeviceInfo* pDeviceInfo);
VTR_IMPORT uint32_t VTR_CALL VTR_GIGE_IssueActionCommand(ActionCmdInfo* pActionCmd, ActionCmdResultList* pResultList);
VTR_IMPORT uint32_t VTR_CALL VTR_GetStringValue(void* hDevice, const char* strKey, StringValue* pValue);
VTR_IMPORT uint32_t VTR_CALL VTR_GetAllMatchInfo(void* hDevice, MatchInfoQuery* pQuery);
VTR_IMPORT uint32_t VTR_CALL VTR_SaveImageEx(SaveImageParam* pParam);
VTR_IMPORT uint32_t VTR_CALL VTR_SaveImageEx2(void* hDevice, SaveImageParam* pParam);
VTR_IMPORT uint32_t VTR_CALL VTR_SaveImageToFile(void* hDevice, SaveImageToFileParam* pParam);
VTR_IMPORT uint32_t VTR_CALL VTR_ConvertPixelType(void* hDevice, PixelConvertParam* pParam);
VTR_IMPORT uint32_t VTR_CALL VTR_DisplayOneFrame(void* hDevice, DisplayFrameParam* pParam);
VTR_IMPORT uint32_t VTR_CALL VTR_StartRecord(void* hDevice, RecordingParam* pParam);
VTR_IMPORT uint32_t VTR_CALL VTR_InputOneFrame(void* hDevice, InputFrameParam* pParam);
VTR_IMPORT uint32_t VTR_CALL VTR_SavePointCloudData(void* hDevice, PointCloudParam* pParam);
VTR_IMPORT uint32_t VTR_CALL VTR_FileAccessRead(void* hDevice, FileAccessParam* pParam);
VTR_IMPORT uint32_t VTR_CALL VTR_FileAccessWrite(void* hDevice, FileAccessParam* pParam);
}
