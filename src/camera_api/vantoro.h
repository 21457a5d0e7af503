// The Vantoro camera control library as Brisquel sees it: its records and
// the functions that Brisquel imports by name from Vantoro.dll / libVantoro.so.
// Every record is a memory format fixed by the library; the static_asserts
// pin each one to its published offsets so that a wrong layout does not build.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantoro {

inline constexpr std::size_t kMaxListEntries = 256;

// ------------------------------------------------------------ device record

struct DeviceHeader {
    uint16_t nMajorVer;
    uint16_t nMinor;
    uint32_t nMacAddrHigh;
    uint32_t nMacAddrLow;
    uint32_t nTLayerType;
    uint32_t nReserved[4];
};

inline constexpr uint32_t kTransportGigE = 1;
inline constexpr uint32_t kTransportType4 = 4;

struct GigEDeviceInfo {
    uint32_t nIpCfgOption;
    uint32_t nIpCfgCurrent;
    uint32_t nCurrentIp;
    uint32_t nCurrentSubNetMask;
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
    char chType4Text[8][64];
    uint32_t nType4Dword2;
    uint32_t nType4Dword3;
    uint32_t nReserved[2];
};

struct DeviceInfo {
    DeviceHeader stHeader;
    union TransportInfo {
        GigEDeviceInfo stGigEInfo;
        Type4DeviceInfo stType4Info;
    } stSpecialInfo;
};

struct DeviceInfoList {
    uint32_t nDeviceCount;
    DeviceInfo* pDevices[kMaxListEntries];
};

static_assert(alignof(DeviceInfo) == 4);
static_assert(sizeof(DeviceInfo) == 572);
static_assert(offsetof(DeviceInfo, stHeader.nMajorVer) == 0);
static_assert(offsetof(DeviceInfo, stHeader.nMinor) == 2);
static_assert(offsetof(DeviceInfo, stHeader.nMacAddrHigh) == 4);
static_assert(offsetof(DeviceInfo, stHeader.nMacAddrLow) == 8);
static_assert(offsetof(DeviceInfo, stHeader.nTLayerType) == 12);
static_assert(offsetof(DeviceInfo, stHeader.nReserved) == 16);
static_assert(offsetof(DeviceInfo, stSpecialInfo) == 32);

static_assert(sizeof(GigEDeviceInfo) == 216);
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

static_assert(alignof(DeviceInfoList) == 8);
static_assert(sizeof(DeviceInfoList) == 2056);
static_assert(offsetof(DeviceInfoList, nDeviceCount) == 0);
static_assert(offsetof(DeviceInfoList, pDevices) == 8);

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
static_assert(sizeof(GenTLInterfaceInfoList) == 2056);
static_assert(offsetof(GenTLInterfaceInfoList, pInterfaces) == 8);

static_assert(sizeof(GenTLDeviceInfo) == 612);
static_assert(offsetof(GenTLDeviceInfo, chDeviceText[8]) == 512);
static_assert(offsetof(GenTLDeviceInfo, nCtiIndex) == 576);
static_assert(offsetof(GenTLDeviceInfo, nReserved) == 580);
static_assert(sizeof(GenTLDeviceInfoList) == 2056);
static_assert(offsetof(GenTLDeviceInfoList, pDevices) == 8);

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
};

struct ActionCmdResult {
    char strDeviceAddress[16];
    int32_t nStatus;
    uint32_t nReserved[4];
};

struct ActionCmdResultList {
    uint32_t nResultNum;
    ActionCmdResult* pResults;
};

static_assert(sizeof(ActionCmdInfo) == 104);
static_assert(offsetof(ActionCmdInfo, nCmdParam5) == 16);
static_assert(offsetof(ActionCmdInfo, pCmdData) == 24);
static_assert(offsetof(ActionCmdInfo, nCmdParam6) == 32);
static_assert(offsetof(ActionCmdInfo, nUnused) == 36);
static_assert(offsetof(ActionCmdInfo, nReserved) == 44);
static_assert(sizeof(ActionCmdResult) == 36);
static_assert(offsetof(ActionCmdResult, nStatus) == 16);
static_assert(offsetof(ActionCmdResult, nReserved) == 20);
static_assert(sizeof(ActionCmdResultList) == 16);
static_assert(offsetof(ActionCmdResultList, pResults) == 8);

// ------------------------------------------------------------ device queries

struct StringValue {
    char chValue[256];
    uint32_t nTail[4];
};

struct MatchInfoQuery {
    uint32_t nMatchParam1;
    void* pMatchInfo;
    uint32_t nMatchParam2;
};

static_assert(sizeof(StringValue) == 272);
static_assert(offsetof(StringValue, nTail) == 256);
static_assert(sizeof(MatchInfoQuery) == 24);
static_assert(offsetof(MatchInfoQuery, pMatchInfo) == 8);
static_assert(offsetof(MatchInfoQuery, nMatchParam2) == 16);

// Image and file records: their layouts arrive with the exports that fill
// them; until then they are only ever passed by address.
struct SaveImageParam;
struct SaveImageToFileParam;
struct PixelConvertParam;
struct DisplayFrameParam;
struct RecordingParam;
struct InputFrameParam;
struct PointCloudParam;
struct FileAccessParam;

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

VTR_IMPORT uint32_t VTR_EnumDevices(uint32_t nTLayerMask, DeviceInfoList* pDeviceList);
VTR_IMPORT uint32_t VTR_EnumDevicesEx(uint32_t nTLayerMask, DeviceInfoList* pDeviceList, void* pEnumParam);
VTR_IMPORT uint32_t VTR_EnumDevicesEx2(uint32_t nTLayerMask, DeviceInfoList* pDeviceList, void* pEnumParam, uint32_t nEnumParam);
VTR_IMPORT uint32_t VTR_CreateHandle(void** pHandle, DeviceInfo* pDeviceInfo);
VTR_IMPORT uint32_t VTR_CreateHandleWithoutLog(void** pHandle, DeviceInfo* pDeviceInfo);
VTR_IMPORT uint8_t VTR_IsDeviceAccessible(DeviceInfo* pDeviceInfo, uint32_t nAccessMode);
VTR_IMPORT uint32_t VTR_GetDeviceInfo(void* hDevice, DeviceInfo* pDeviceInfo);
VTR_IMPORT uint32_t VTR_GIGE_GetMulticastStatus(DeviceInfo* pDeviceInfo, void* pMulticastStatus);
VTR_IMPORT uint32_t VTR_EnumInterfacesByGenTL(GenTLInterfaceInfoList* pInterfaceList, const char* strGenTLPath);
VTR_IMPORT uint32_t VTR_EnumDevicesByGenTL(GenTLInterfaceInfo* pInterfaceInfo, GenTLDeviceInfoList* pDeviceList);
VTR_IMPORT uint32_t VTR_CreateHandleByGenTL(void** pHandle, GenTLDeviceInfo* pDeviceInfo);
VTR_IMPORT uint32_t VTR_GIGE_IssueActionCommand(ActionCmdInfo* pActionCmd, ActionCmdResultList* pResultList);
VTR_IMPORT uint32_t VTR_GetStringValue(void* hDevice, const char* strKey, StringValue* pValue);
VTR_IMPORT uint32_t VTR_GetAllMatchInfo(void* hDevice, MatchInfoQuery* pQuery);
VTR_IMPORT uint32_t VTR_SaveImageEx(SaveImageParam* pParam);
VTR_IMPORT uint32_t VTR_SaveImageEx2(void* hDevice, SaveImageParam* pParam);
VTR_IMPORT uint32_t VTR_SaveImageToFile(void* hDevice, SaveImageToFileParam* pParam);
VTR_IMPORT uint32_t VTR_ConvertPixelType(void* hDevice, PixelConvertParam* pParam);
VTR_IMPORT uint32_t VTR_DisplayOneFrame(void* hDevice, DisplayFrameParam* pParam);
VTR_IMPORT uint32_t VTR_StartRecord(void* hDevice, RecordingParam* pParam);
VTR_IMPORT uint32_t VTR_InputOneFrame(void* hDevice, InputFrameParam* pParam);
VTR_IMPORT uint32_t VTR_SavePointCloudData(void* hDevice, PointCloudParam* pParam);
VTR_IMPORT uint32_t VTR_FileAccessRead(void* hDevice, FileAccessParam* pParam);
VTR_IMPORT uint32_t VTR_FileAccessWrite(void* hDevice, FileAccessParam* pParam);
}
