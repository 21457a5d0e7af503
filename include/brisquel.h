/*
 * Brisquel: the LabVIEW adapter for the Vantoro camera control library.
 *
 * Public interface for C, C++ and LabVIEW Call Library Function Nodes.
 * Every export is a plain C function with an undecorated name. All layouts
 * below are those of a 64-bit host: handles and pointers are 8 bytes wide.
 *
 * Statuses are the camera library's own, returned unchanged; 0 is success.
 * Brisquel produces only the two statuses defined here.
 */
#ifndef BRISQUEL_H
#define BRISQUEL_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  if defined(BRISQUEL_BUILDING)
#    define BRQ_API __declspec(dllexport)
#  elif defined(BRISQUEL_STATIC)
#    define BRQ_API /* linked in statically, as the unit tests do */
#  else
#    define BRQ_API __declspec(dllimport)
#  endif
#else
#  define BRQ_API __attribute__((visibility("default")))
#endif

/* Layout checks compile in C11 and C++11 and later; older C compilers skip them. */
#if defined(__cplusplus)
#  define BRQ_LAYOUT(cond) static_assert(cond, #cond)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#  define BRQ_LAYOUT(cond) _Static_assert(cond, #cond)
#else
#  define BRQ_LAYOUT(cond)
#endif

#ifdef __cplusplus
extern "C" {
#endif

BRQ_LAYOUT(sizeof(void*) == 8);

/* A tested record pointer was null; the camera library was not called. */
#define ERR_INVALID_PARAMETER 0x80000004u
/* The export exists but this build does not carry its conversion yet. */
#define BRQ_ERR_NOT_IMPLEMENTED 0x8000BF01u

/* ---------------------------------------------------------------- handles */

/* A host string block: a 32-bit length followed by that many bytes, not
   zero-terminated. The host allocates it; Brisquel never resizes it. */
typedef struct HostStringBlock {
    uint32_t cnt;
    uint8_t str[1]; /* really cnt bytes */
} HostStringBlock;
typedef HostStringBlock** HostString;

/* A host array block: the element capacity as a 64-bit value, then the
   elements from byte 8. Brisquel never writes the capacity. */
typedef struct HostArrayBlock {
    uint64_t nCapacity;
    uint8_t elements[8]; /* really nCapacity elements */
} HostArrayBlock;
typedef HostArrayBlock** HostArray;

BRQ_LAYOUT(offsetof(HostStringBlock, str) == 4);
BRQ_LAYOUT(offsetof(HostArrayBlock, elements) == 8);

/* ------------------------------------------------------- device clusters */

/* The 32-byte header shared by both device cluster layouts; it mirrors the
   header of the camera library's device record byte for byte. */
typedef struct HostDeviceHeader {
    uint16_t nMajorVer;
    uint16_t nMinor;
    uint32_t nMacAddrHigh;
    uint32_t nMacAddrLow;
    uint32_t nTLayerType; /* 1 = GigE, 4 = type 4, anything else: header only */
    uint32_t nReserved[4];
} HostDeviceHeader;

BRQ_LAYOUT(sizeof(HostDeviceHeader) == 32);
BRQ_LAYOUT(offsetof(HostDeviceHeader, nMajorVer) == 0);
BRQ_LAYOUT(offsetof(HostDeviceHeader, nMinor) == 2);
BRQ_LAYOUT(offsetof(HostDeviceHeader, nMacAddrHigh) == 4);
BRQ_LAYOUT(offsetof(HostDeviceHeader, nMacAddrLow) == 8);
BRQ_LAYOUT(offsetof(HostDeviceHeader, nTLayerType) == 12);
BRQ_LAYOUT(offsetof(HostDeviceHeader, nReserved) == 16);

/* Device cluster elements lie this many bytes apart in a host array. */
#define BRQ_DEVICE_CLUSTER_STRIDE 136

/* Classic cluster, GigE reading. Offsets are from the start of the cluster. */
typedef struct HostDeviceClusterGigE {
    HostDeviceHeader stHeader;       /*   0 */
    uint32_t nIpCfgOption;           /*  32 */
    uint32_t nIpCfgCurrent;          /*  36 */
    uint32_t nCurrentIp;             /*  40 */
    uint32_t nCurrentSubNetMask;     /*  44 */
    uint32_t nDefultGateWay;         /*  48 */
    uint32_t nGap52;                 /*  52: alignment gap */
    HostString chManfacName;         /*  56 */
    HostString chModelName;          /*  64 */
    HostString chDeviceVersion;      /*  72 */
    HostString chManufacturerSpecificInfo; /* 80 */
    HostString chSerialNumber;       /*  88 */
    HostString chUserDefinedName;    /*  96 */
    HostString hUnused104;           /* 104: a type-4 slot, not touched for GigE */
    HostString hUnused112;           /* 112: a type-4 slot, not touched for GigE */
    uint32_t nNetExport;             /* 120 */
    uint8_t nHostOwn[12];            /* 124: the host's own bytes */
} HostDeviceClusterGigE;

/* Classic cluster, type-4 reading: the same slots, other meanings. */
typedef struct HostDeviceClusterType4 {
    HostDeviceHeader stHeader;       /*   0 */
    uint8_t nType4Byte1;             /*  32 */
    uint8_t nType4Byte2;             /*  33 */
    uint8_t nType4Byte3;             /*  34 */
    uint8_t nType4Byte4;             /*  35 */
    uint16_t nType4Word1;            /*  36 */
    uint16_t nType4Word2;            /*  38 */
    uint32_t nType4Dword1;           /*  40 */
    uint32_t nUnused44;              /*  44: a GigE slot, not touched for type 4 */
    uint32_t nUnused48;              /*  48: a GigE slot, not touched for type 4 */
    uint32_t nGap52;                 /*  52: alignment gap */
    HostString chType4Text[8];       /*  56, 64, ..., 112 */
    uint32_t nType4Dword2;           /* 120 */
    uint8_t nHostOwn[12];            /* 124: the host's own bytes */
} HostDeviceClusterType4;

/* The classic device cluster: one shape whose slots the transport type
   interprets. Exports without the suffix New read and write it. */
typedef union HostDeviceCluster {
    HostDeviceHeader stHeader;
    HostDeviceClusterGigE stGigE;
    HostDeviceClusterType4 stType4;
} HostDeviceCluster;

BRQ_LAYOUT(sizeof(HostDeviceCluster) == BRQ_DEVICE_CLUSTER_STRIDE);
BRQ_LAYOUT(sizeof(HostDeviceClusterGigE) == 136);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, nIpCfgOption) == 32);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, nIpCfgCurrent) == 36);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, nCurrentIp) == 40);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, nCurrentSubNetMask) == 44);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, nDefultGateWay) == 48);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, chManfacName) == 56);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, chModelName) == 64);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, chDeviceVersion) == 72);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, chManufacturerSpecificInfo) == 80);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, chSerialNumber) == 88);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, chUserDefinedName) == 96);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, hUnused104) == 104);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, hUnused112) == 112);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, nNetExport) == 120);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, nHostOwn) == 124);
BRQ_LAYOUT(sizeof(HostDeviceClusterType4) == 136);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nType4Byte1) == 32);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nType4Byte2) == 33);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nType4Byte3) == 34);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nType4Byte4) == 35);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nType4Word1) == 36);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nType4Word2) == 38);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nType4Dword1) == 40);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nUnused44) == 44);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, chType4Text) == 56);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nType4Dword2) == 120);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nHostOwn) == 124);

/* New cluster, GigE shape: the GigE record's fields in record order. */
typedef struct HostDeviceClusterNewGigE {
    HostDeviceHeader stHeader;       /*   0 */
    uint32_t nIpCfgOption;           /*  32 */
    uint32_t nIpCfgCurrent;          /*  36 */
    uint32_t nCurrentIp;             /*  40 */
    uint32_t nCurrentSubNetMask;     /*  44 */
    uint32_t nDefultGateWay;         /*  48 */
    uint32_t nGap52;                 /*  52: alignment gap */
    HostString chManfacName;         /*  56 */
    HostString chModelName;          /*  64 */
    HostString chDeviceVersion;      /*  72 */
    HostString chManufacturerSpecificInfo; /* 80 */
    HostString chSerialNumber;       /*  88 */
    HostString chUserDefinedName;    /*  96 */
    uint32_t nNetExport;             /* 104 */
    uint32_t nReserved[4];           /* 108 */
    uint8_t nHostOwn[12];            /* 124: the host's own bytes */
} HostDeviceClusterNewGigE;

/* New cluster, type-4 shape: the type-4 record's fields in record order. */
typedef struct HostDeviceClusterNewType4 {
    HostDeviceHeader stHeader;       /*   0 */
    uint8_t nType4Byte1;             /*  32 */
    uint8_t nType4Byte2;             /*  33 */
    uint8_t nType4Byte3;             /*  34 */
    uint8_t nType4Byte4;             /*  35 */
    uint16_t nType4Word1;            /*  36 */
    uint16_t nType4Word2;            /*  38 */
    uint32_t nType4Dword1;           /*  40 */
    uint32_t nGap44;                 /*  44: alignment gap */
    HostString chType4Text[8];       /*  48, 56, ..., 104 */
    uint32_t nType4Dword2;           /* 112 */
    uint32_t nType4Dword3;           /* 116 */
    uint32_t nReserved[2];           /* 120: moved as one 8-byte unit */
    uint8_t nHostOwn[8];             /* 128: the host's own bytes */
} HostDeviceClusterNewType4;

/* The New device cluster: two shapes, one per transport type; the device's
   own nTLayerType says which one an element holds. */
typedef union HostDeviceClusterNew {
    HostDeviceHeader stHeader;
    HostDeviceClusterNewGigE stGigE;
    HostDeviceClusterNewType4 stType4;
} HostDeviceClusterNew;

BRQ_LAYOUT(sizeof(HostDeviceClusterNew) == BRQ_DEVICE_CLUSTER_STRIDE);
BRQ_LAYOUT(sizeof(HostDeviceClusterNewGigE) == 136);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, nIpCfgOption) == 32);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, nIpCfgCurrent) == 36);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, nCurrentIp) == 40);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, nCurrentSubNetMask) == 44);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, nDefultGateWay) == 48);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, chManfacName) == 56);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, chModelName) == 64);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, chDeviceVersion) == 72);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, chManufacturerSpecificInfo) == 80);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, chSerialNumber) == 88);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, chUserDefinedName) == 96);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, nNetExport) == 104);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, nReserved) == 108);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, nHostOwn) == 124);
BRQ_LAYOUT(sizeof(HostDeviceClusterNewType4) == 136);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nType4Byte1) == 32);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nType4Byte2) == 33);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nType4Byte3) == 34);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nType4Byte4) == 35);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nType4Word1) == 36);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nType4Word2) == 38);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nType4Dword1) == 40);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, chType4Text) == 48);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nType4Dword2) == 112);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nType4Dword3) == 116);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nReserved) == 120);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nHostOwn) == 128);

/* ------------------------------------------------ GenTL and GigE clusters */

/* One interface of a GenTL producer; elements lie 64 bytes apart in a host
   array. An element filled by BRQ_EnumInterfacesByGenTL can be handed
   straight to BRQ_EnumDevicesByGenTL. */
typedef struct HostGenTLInterfaceCluster {
    HostString chInterfaceID;        /*   0 */
    HostString chTLType;             /*   8 */
    HostString chDisplayName;        /*  16 */
    int32_t nCtiIndex;               /*  24 */
    uint32_t nReserved[8];           /*  28: filled on enumeration, never sent back */
    uint32_t nGap60;                 /*  60: alignment gap, never read or written */
} HostGenTLInterfaceCluster;

BRQ_LAYOUT(sizeof(HostGenTLInterfaceCluster) == 64);
BRQ_LAYOUT(offsetof(HostGenTLInterfaceCluster, chInterfaceID) == 0);
BRQ_LAYOUT(offsetof(HostGenTLInterfaceCluster, chTLType) == 8);
BRQ_LAYOUT(offsetof(HostGenTLInterfaceCluster, chDisplayName) == 16);
BRQ_LAYOUT(offsetof(HostGenTLInterfaceCluster, nCtiIndex) == 24);
BRQ_LAYOUT(offsetof(HostGenTLInterfaceCluster, nReserved) == 28);
BRQ_LAYOUT(offsetof(HostGenTLInterfaceCluster, nGap60) == 60);

/* One device behind a GenTL interface; elements lie 112 bytes apart. The
   nine texts have no meaning of Brisquel's own: each travels by position. */
typedef struct HostGenTLDeviceCluster {
    HostString chDeviceText[9];      /*   0, 8, ..., 64 */
    int32_t nCtiIndex;               /*  72 */
    uint32_t nReserved[8];           /*  76: carried both ways */
    uint32_t nGap108;                /* 108: alignment gap, never read or written */
} HostGenTLDeviceCluster;

BRQ_LAYOUT(sizeof(HostGenTLDeviceCluster) == 112);
BRQ_LAYOUT(offsetof(HostGenTLDeviceCluster, chDeviceText) == 0);
BRQ_LAYOUT(offsetof(HostGenTLDeviceCluster, chDeviceText[8]) == 64);
BRQ_LAYOUT(offsetof(HostGenTLDeviceCluster, nCtiIndex) == 72);
BRQ_LAYOUT(offsetof(HostGenTLDeviceCluster, nReserved) == 76);
BRQ_LAYOUT(offsetof(HostGenTLDeviceCluster, nGap108) == 108);

/* A GigE action command. Its fields end at byte 84; the 64-bit nCmdParam5
   gives the struct an 8-byte alignment and so 4 bytes of tail, which
   Brisquel never reads or writes: a host may allocate only 84 bytes. The
   reserved words are sent with the command and overwritten by what the
   camera library left in them. */
typedef struct HostActionCmdCluster {
    uint32_t nCmdParam1;             /*   0 */
    uint32_t nCmdParam2;             /*   4 */
    uint32_t nCmdParam3;             /*   8 */
    uint32_t nCmdParam4;             /*  12 */
    uint64_t nCmdParam5;             /*  16 */
    uint32_t nCmdParam6;             /*  24 */
    uint32_t nReserved[14];          /*  28 */
    uint32_t nGap84;                 /*  84: tail, never read or written */
} HostActionCmdCluster;

BRQ_LAYOUT(sizeof(HostActionCmdCluster) == 88);
BRQ_LAYOUT(offsetof(HostActionCmdCluster, nCmdParam1) == 0);
BRQ_LAYOUT(offsetof(HostActionCmdCluster, nCmdParam2) == 4);
BRQ_LAYOUT(offsetof(HostActionCmdCluster, nCmdParam3) == 8);
BRQ_LAYOUT(offsetof(HostActionCmdCluster, nCmdParam4) == 12);
BRQ_LAYOUT(offsetof(HostActionCmdCluster, nCmdParam5) == 16);
BRQ_LAYOUT(offsetof(HostActionCmdCluster, nCmdParam6) == 24);
BRQ_LAYOUT(offsetof(HostActionCmdCluster, nReserved) == 28);
BRQ_LAYOUT(offsetof(HostActionCmdCluster, nGap84) == 84);

/* One device's answer to an action command; elements lie 32 bytes apart. */
typedef struct HostActionCmdResultCluster {
    HostString strDeviceAddress;     /*   0 */
    int32_t nStatus;                 /*   8 */
    uint32_t nReserved[4];           /*  12 */
    uint32_t nGap28;                 /*  28: alignment gap, never read or written */
} HostActionCmdResultCluster;

BRQ_LAYOUT(sizeof(HostActionCmdResultCluster) == 32);
BRQ_LAYOUT(offsetof(HostActionCmdResultCluster, strDeviceAddress) == 0);
BRQ_LAYOUT(offsetof(HostActionCmdResultCluster, nStatus) == 8);
BRQ_LAYOUT(offsetof(HostActionCmdResultCluster, nReserved) == 12);
BRQ_LAYOUT(offsetof(HostActionCmdResultCluster, nGap28) == 28);

/* Receives one string value of an open device. The reserved words are
   overwritten after every call: words 0 and 1 with the last 8 bytes of the
   camera library's value record, words 2 and 3 with zero. */
typedef struct HostStringValueCluster {
    HostString chValue;              /*   0 */
    uint32_t nReserved[4];           /*   8 */
} HostStringValueCluster;

BRQ_LAYOUT(sizeof(HostStringValueCluster) == 24);
BRQ_LAYOUT(offsetof(HostStringValueCluster, chValue) == 0);
BRQ_LAYOUT(offsetof(HostStringValueCluster, nReserved) == 8);

/* A match-information query; only read. */
typedef struct HostMatchInfoCluster {
    uint32_t nMatchParam1;           /*   0 */
    uint32_t nMatchParam2;           /*   4 */
} HostMatchInfoCluster;

BRQ_LAYOUT(sizeof(HostMatchInfoCluster) == 8);
BRQ_LAYOUT(offsetof(HostMatchInfoCluster, nMatchParam1) == 0);
BRQ_LAYOUT(offsetof(HostMatchInfoCluster, nMatchParam2) == 4);

/* ---------------------------------------------------------------- exports */
/*
 * The 32 exports, in the alphabetical (and ordinal) order of their names.
 * Arguments whose host layouts are not declared above are taken as void*;
 * their layouts come with the exports that convert them.
 */

typedef void* BRQ_DeviceHandle;

BRQ_API uint32_t BRQ_ConvertPixelType(BRQ_DeviceHandle hDevice, void* pSrcData, void* pDstData, void* pConvertCluster);
BRQ_API int32_t BRQ_ConvertRGB24ToRGB32(const uint8_t* pSrcData, uint32_t nWidth, uint32_t nHeight, uint32_t* pDstData);
BRQ_API uint32_t BRQ_CreateHandle(BRQ_DeviceHandle* pHandle, const HostDeviceCluster* pDeviceCluster);
BRQ_API uint32_t BRQ_CreateHandleByGenTL(BRQ_DeviceHandle* pHandle, const HostGenTLDeviceCluster* pDeviceCluster);
BRQ_API uint32_t BRQ_CreateHandleNew(BRQ_DeviceHandle* pHandle, const HostDeviceClusterNew* pDeviceCluster);
BRQ_API uint32_t BRQ_CreateHandleWithoutLog(BRQ_DeviceHandle* pHandle, const HostDeviceCluster* pDeviceCluster);
BRQ_API uint32_t BRQ_CreateHandleWithoutLogNew(BRQ_DeviceHandle* pHandle, const HostDeviceClusterNew* pDeviceCluster);
BRQ_API uint32_t BRQ_DisplayOneFrame(BRQ_DeviceHandle hDevice, void* pWindow, void* pData, void* pDisplayCluster);
BRQ_API uint32_t BRQ_EnumDevices(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList);
BRQ_API uint32_t BRQ_EnumDevicesByGenTL(const HostGenTLInterfaceCluster* pInterfaceCluster, int32_t* pnDeviceNum, HostArray hDeviceList);
BRQ_API uint32_t BRQ_EnumDevicesEx(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList, void* pEnumParam);
BRQ_API uint32_t BRQ_EnumDevicesEx2(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList, void* pEnumParam, uint32_t nEnumParam);
BRQ_API uint32_t BRQ_EnumDevicesExNew(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList, void* pEnumParam);
BRQ_API uint32_t BRQ_EnumDevicesNew(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList);
BRQ_API uint32_t BRQ_EnumInterfacesByGenTL(int32_t* pnInterfaceNum, HostArray hInterfaceList, const char* strGenTLPath);
BRQ_API uint32_t BRQ_FileAccessRead(BRQ_DeviceHandle hDevice, void* pArg1, void* pArg2, void* pFileAccessCluster);
BRQ_API uint32_t BRQ_FileAccessWrite(BRQ_DeviceHandle hDevice, void* pArg1, void* pArg2, void* pFileAccessCluster);
BRQ_API uint32_t BRQ_GIGE_GetMulticastStatus(const HostDeviceCluster* pDeviceCluster, void* pMulticastStatus);
BRQ_API uint32_t BRQ_GIGE_GetMulticastStatusNew(const HostDeviceClusterNew* pDeviceCluster, void* pMulticastStatus);
BRQ_API uint32_t BRQ_GIGE_IssueActionCommand(void* pCmdData, HostActionCmdCluster* pActionCmd, int32_t* pnResultNum, HostArray hResultList);
BRQ_API uint32_t BRQ_GetAllMatchInfo(BRQ_DeviceHandle hDevice, void* pMatchInfo, const HostMatchInfoCluster* pMatchCluster);
BRQ_API uint32_t BRQ_GetDeviceInfo(BRQ_DeviceHandle hDevice, HostDeviceCluster* pDeviceCluster);
BRQ_API uint32_t BRQ_GetDeviceInfoNew(BRQ_DeviceHandle hDevice, HostDeviceClusterNew* pDeviceCluster);
BRQ_API uint32_t BRQ_GetStringValue(BRQ_DeviceHandle hDevice, const char* strKey, HostStringValueCluster* pValueCluster);
BRQ_API uint32_t BRQ_InputOneFrame(BRQ_DeviceHandle hDevice, void* pData, void* pFrameCluster);
BRQ_API uint8_t BRQ_IsDeviceAccessible(const HostDeviceCluster* pDeviceCluster, uint32_t nAccessMode);
BRQ_API uint8_t BRQ_IsDeviceAccessibleNew(const HostDeviceClusterNew* pDeviceCluster, uint32_t nAccessMode);
BRQ_API uint32_t BRQ_SaveImage(void* pData, void* pImageBuffer, void* pSaveCluster);
BRQ_API uint32_t BRQ_SaveImageEx2(BRQ_DeviceHandle hDevice, void* pData, void* pImageBuffer, void* pSaveCluster);
BRQ_API uint32_t BRQ_SaveImageToFile(BRQ_DeviceHandle hDevice, void* pData, void* pFileCluster, const char* strFilePath);
BRQ_API uint32_t BRQ_SavePointCloudData(BRQ_DeviceHandle hDevice, void* pData, void* pOutput, void* pPointCloudCluster);
BRQ_API uint32_t BRQ_StartRecord(BRQ_DeviceHandle hDevice, void* pData, void* pRecordCluster);

#ifdef __cplusplus
}
#endif

#endif /* BRISQUEL_H */
