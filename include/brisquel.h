/*
 * Brisquel: the LabVIEW adapter for the Vantoro camera control library.
 *
 * Public interface for C, C++ and LabVIEW Call Library Function Nodes.
 * Every export is a plain C function with an undecorated name (cdecl in
 * 32-bit Windows). Each layout below is laid out for the host it is compiled
 * for: a 64-bit host aligns every member naturally, handles and pointers
 * 8 bytes wide; 32-bit LabVIEW for Windows packs its clusters to 1 byte,
 * handles and pointers 4 bytes wide. The pins give both columns, BRQ_ABI(64-bit,
 * 32-bit); the members, filler elements included, are the same in both.
 * Offsets in the comments are a 64-bit host's.
 *
 * Statuses are the camera library's own, returned unchanged; 0 is success.
 * Brisquel produces only the one status defined here.
 */
#ifndef BRISQUEL_H
#define BRISQUEL_H

/* Kept as written, not reformatted: the layouts are columns of offsets,
   read against the layout tables, and the guide's test reads the
   declarations as they stand. */
/* clang-format off */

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

/* The host's ABI: 32-bit Windows (LabVIEW packs to 1 byte there) or a
   64-bit host. No other is built. */
#if defined(_WIN32) && !defined(_WIN64)
#  define BRQ_ABI_X86 1
#  define BRQ_ABI(x64, x86) (x86)
#  pragma pack(push, 1)
#else
#  define BRQ_ABI_X86 0
#  define BRQ_ABI(x64, x86) (x64)
#endif

BRQ_LAYOUT(sizeof(void*) == BRQ_ABI(8, 4));

/* A tested record pointer was null; the camera library was not called. */
#define ERR_INVALID_PARAMETER 0x80000004u

/* ---------------------------------------------------------------- handles */

/* A host string block: a 32-bit length followed by that many bytes, not
   zero-terminated. A null handle, or a handle whose block pointer is null,
   is an empty string. Inside LabVIEW Brisquel grows the block, or makes a
   handle for an empty string, to hold the text it writes; a host whose
   memory manager does not resize sizes the block itself. The rules:
   docs/labview.md, "The host memory guard" and "The pre-sized road". */
typedef struct HostStringBlock {
    uint32_t cnt;
    uint8_t str[1]; /* really cnt bytes */
} HostStringBlock;
typedef HostStringBlock** HostString;

/* A host array block as LabVIEW lays it out: the element count (dimSize)
   as a signed 32-bit value, then the elements. On a 64-bit host the
   elements are aligned to 8 bytes: four bytes of padding that LabVIEW does
   not set and Brisquel never touches, then the elements from byte 8; in
   32-bit LabVIEW they follow at once, from byte 4. A null handle, or a handle whose block pointer is
   null, is an empty array. Inside LabVIEW Brisquel grows the block and sets
   dimSize to the elements written; a host whose memory manager does not
   resize sizes the array itself, and dimSize is never written. The rules:
   docs/labview.md, "The array count bytes" and "The pre-sized road". */
typedef struct HostArrayBlock {
    int32_t dimSize;
#if !BRQ_ABI_X86
    uint8_t nPadding[4]; /* left as the host made it, never read */
#endif
    uint8_t elements[8]; /* really dimSize elements */
} HostArrayBlock;
typedef HostArrayBlock** HostArray;

BRQ_LAYOUT(offsetof(HostStringBlock, str) == 4);
BRQ_LAYOUT(offsetof(HostArrayBlock, dimSize) == 0);
#if !BRQ_ABI_X86
BRQ_LAYOUT(offsetof(HostArrayBlock, nPadding) == 4);
#endif
BRQ_LAYOUT(offsetof(HostArrayBlock, elements) == BRQ_ABI(8, 4));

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

/* Device cluster elements lie this many bytes apart in a host array: the
   classic cluster, and the New cluster's GigE and type-4 shapes (the same on
   a 64-bit host; a New array holds the shape its enumeration's mask asks
   for). */
#define BRQ_DEVICE_CLUSTER_STRIDE BRQ_ABI(136, 104)
#define BRQ_DEVICE_CLUSTER_NEW_GIGE_STRIDE BRQ_ABI(136, 112)
#define BRQ_DEVICE_CLUSTER_NEW_TYPE4_STRIDE BRQ_ABI(136, 104)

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
BRQ_LAYOUT(sizeof(HostDeviceClusterGigE) == BRQ_ABI(136, 104));
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, nIpCfgOption) == 32);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, nIpCfgCurrent) == 36);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, nCurrentIp) == 40);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, nCurrentSubNetMask) == 44);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, nDefultGateWay) == 48);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, chManfacName) == 56);
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, chModelName) == BRQ_ABI(64, 60));
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, chDeviceVersion) == BRQ_ABI(72, 64));
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, chManufacturerSpecificInfo) == BRQ_ABI(80, 68));
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, chSerialNumber) == BRQ_ABI(88, 72));
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, chUserDefinedName) == BRQ_ABI(96, 76));
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, hUnused104) == BRQ_ABI(104, 80));
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, hUnused112) == BRQ_ABI(112, 84));
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, nNetExport) == BRQ_ABI(120, 88));
BRQ_LAYOUT(offsetof(HostDeviceClusterGigE, nHostOwn) == BRQ_ABI(124, 92));
BRQ_LAYOUT(sizeof(HostDeviceClusterType4) == BRQ_ABI(136, 104));
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nType4Byte1) == 32);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nType4Byte2) == 33);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nType4Byte3) == 34);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nType4Byte4) == 35);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nType4Word1) == 36);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nType4Word2) == 38);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nType4Dword1) == 40);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nUnused44) == 44);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, chType4Text) == 56);
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nType4Dword2) == BRQ_ABI(120, 88));
BRQ_LAYOUT(offsetof(HostDeviceClusterType4, nHostOwn) == BRQ_ABI(124, 92));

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

BRQ_LAYOUT(sizeof(HostDeviceClusterNew) == BRQ_DEVICE_CLUSTER_NEW_GIGE_STRIDE);
BRQ_LAYOUT(sizeof(HostDeviceClusterNewGigE) == BRQ_ABI(136, 112));
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, nIpCfgOption) == 32);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, nIpCfgCurrent) == 36);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, nCurrentIp) == 40);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, nCurrentSubNetMask) == 44);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, nDefultGateWay) == 48);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, chManfacName) == 56);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, chModelName) == BRQ_ABI(64, 60));
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, chDeviceVersion) == BRQ_ABI(72, 64));
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, chManufacturerSpecificInfo) == BRQ_ABI(80, 68));
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, chSerialNumber) == BRQ_ABI(88, 72));
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, chUserDefinedName) == BRQ_ABI(96, 76));
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, nNetExport) == BRQ_ABI(104, 80));
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, nReserved) == BRQ_ABI(108, 84));
BRQ_LAYOUT(offsetof(HostDeviceClusterNewGigE, nHostOwn) == BRQ_ABI(124, 100));
BRQ_LAYOUT(sizeof(HostDeviceClusterNewType4) == BRQ_ABI(136, 104));
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nType4Byte1) == 32);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nType4Byte2) == 33);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nType4Byte3) == 34);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nType4Byte4) == 35);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nType4Word1) == 36);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nType4Word2) == 38);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nType4Dword1) == 40);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, chType4Text) == 48);
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nType4Dword2) == BRQ_ABI(112, 80));
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nType4Dword3) == BRQ_ABI(116, 84));
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nReserved) == BRQ_ABI(120, 88));
BRQ_LAYOUT(offsetof(HostDeviceClusterNewType4, nHostOwn) == BRQ_ABI(128, 96));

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

BRQ_LAYOUT(sizeof(HostGenTLInterfaceCluster) == BRQ_ABI(64, 52));
BRQ_LAYOUT(offsetof(HostGenTLInterfaceCluster, chInterfaceID) == 0);
BRQ_LAYOUT(offsetof(HostGenTLInterfaceCluster, chTLType) == BRQ_ABI(8, 4));
BRQ_LAYOUT(offsetof(HostGenTLInterfaceCluster, chDisplayName) == BRQ_ABI(16, 8));
BRQ_LAYOUT(offsetof(HostGenTLInterfaceCluster, nCtiIndex) == BRQ_ABI(24, 12));
BRQ_LAYOUT(offsetof(HostGenTLInterfaceCluster, nReserved) == BRQ_ABI(28, 16));
BRQ_LAYOUT(offsetof(HostGenTLInterfaceCluster, nGap60) == BRQ_ABI(60, 48));

/* One device behind a GenTL interface; elements lie 112 bytes apart. The
   nine texts have no meaning of Brisquel's own: each travels by position. */
typedef struct HostGenTLDeviceCluster {
    HostString chDeviceText[9];      /*   0, 8, ..., 64 */
    int32_t nCtiIndex;               /*  72 */
    uint32_t nReserved[8];           /*  76: carried both ways */
    uint32_t nGap108;                /* 108: alignment gap, never read or written */
} HostGenTLDeviceCluster;

BRQ_LAYOUT(sizeof(HostGenTLDeviceCluster) == BRQ_ABI(112, 76));
BRQ_LAYOUT(offsetof(HostGenTLDeviceCluster, chDeviceText) == 0);
BRQ_LAYOUT(offsetof(HostGenTLDeviceCluster, chDeviceText[8]) == BRQ_ABI(64, 32));
BRQ_LAYOUT(offsetof(HostGenTLDeviceCluster, nCtiIndex) == BRQ_ABI(72, 36));
BRQ_LAYOUT(offsetof(HostGenTLDeviceCluster, nReserved) == BRQ_ABI(76, 40));
BRQ_LAYOUT(offsetof(HostGenTLDeviceCluster, nGap108) == BRQ_ABI(108, 72));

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

BRQ_LAYOUT(sizeof(HostActionCmdResultCluster) == BRQ_ABI(32, 28));
BRQ_LAYOUT(offsetof(HostActionCmdResultCluster, strDeviceAddress) == 0);
BRQ_LAYOUT(offsetof(HostActionCmdResultCluster, nStatus) == BRQ_ABI(8, 4));
BRQ_LAYOUT(offsetof(HostActionCmdResultCluster, nReserved) == BRQ_ABI(12, 8));
BRQ_LAYOUT(offsetof(HostActionCmdResultCluster, nGap28) == BRQ_ABI(28, 24));

/* Receives one string value of an open device. The reserved words are
   overwritten after every call: words 0 and 1 with the last 8 bytes of the
   camera library's value record, words 2 and 3 with zero. */
typedef struct HostStringValueCluster {
    HostString chValue;              /*   0 */
    uint32_t nReserved[4];           /*   8 */
} HostStringValueCluster;

BRQ_LAYOUT(sizeof(HostStringValueCluster) == BRQ_ABI(24, 20));
BRQ_LAYOUT(offsetof(HostStringValueCluster, chValue) == 0);
BRQ_LAYOUT(offsetof(HostStringValueCluster, nReserved) == BRQ_ABI(8, 4));

/* A match-information query; only read. */
typedef struct HostMatchInfoCluster {
    uint32_t nMatchParam1;           /*   0 */
    uint32_t nMatchParam2;           /*   4 */
} HostMatchInfoCluster;

BRQ_LAYOUT(sizeof(HostMatchInfoCluster) == 8);
BRQ_LAYOUT(offsetof(HostMatchInfoCluster, nMatchParam1) == 0);
BRQ_LAYOUT(offsetof(HostMatchInfoCluster, nMatchParam2) == 4);

/* ------------------------------------------------- image and file clusters */
/*
 * The host's clusters of the image and file exports. Their numbers travel by
 * position into the camera library's records, at their own widths and bit
 * for bit; Brisquel gives them no meaning. Fields marked "written" receive
 * the library's value after every call that reaches it; the rest is only
 * read. No cluster is read or written beyond its last byte.
 */

/* BRQ_SaveImage and BRQ_SaveImageEx2. */
typedef struct HostSaveImageCluster {
    uint32_t nSaveParam1;            /*  0 */
    uint32_t nSaveParam2;            /*  4 */
    uint16_t nSaveParam3;            /*  8 */
    uint16_t nSaveParam4;            /* 10 */
    uint32_t nSaveParam5;            /* 12: written, never read */
    uint32_t nSaveParam6;            /* 16 */
    uint32_t nSaveParam7;            /* 20 */
    uint32_t nSaveParam8;            /* 24 */
    uint32_t nSaveParam9;            /* 28 */
    uint32_t nReserved[3];           /* 32: read, then written */
} HostSaveImageCluster;

BRQ_LAYOUT(sizeof(HostSaveImageCluster) == 44);
BRQ_LAYOUT(offsetof(HostSaveImageCluster, nSaveParam1) == 0);
BRQ_LAYOUT(offsetof(HostSaveImageCluster, nSaveParam2) == 4);
BRQ_LAYOUT(offsetof(HostSaveImageCluster, nSaveParam3) == 8);
BRQ_LAYOUT(offsetof(HostSaveImageCluster, nSaveParam4) == 10);
BRQ_LAYOUT(offsetof(HostSaveImageCluster, nSaveParam5) == 12);
BRQ_LAYOUT(offsetof(HostSaveImageCluster, nSaveParam6) == 16);
BRQ_LAYOUT(offsetof(HostSaveImageCluster, nSaveParam7) == 20);
BRQ_LAYOUT(offsetof(HostSaveImageCluster, nSaveParam8) == 24);
BRQ_LAYOUT(offsetof(HostSaveImageCluster, nSaveParam9) == 28);
BRQ_LAYOUT(offsetof(HostSaveImageCluster, nReserved) == 32);

/* BRQ_SaveImageToFile; the path comes as an argument of its own. */
typedef struct HostSaveImageToFileCluster {
    uint32_t nFileParam1;            /*  0 */
    uint32_t nFileParam2;            /*  4 */
    uint16_t nFileParam3;            /*  8 */
    uint16_t nFileParam4;            /* 10 */
    uint32_t nFileParam5;            /* 12 */
    uint32_t nFileParam6;            /* 16 */
    uint32_t nFileParam7;            /* 20 */
    uint32_t nReserved[8];           /* 24: read, then written */
} HostSaveImageToFileCluster;

BRQ_LAYOUT(sizeof(HostSaveImageToFileCluster) == 56);
BRQ_LAYOUT(offsetof(HostSaveImageToFileCluster, nFileParam1) == 0);
BRQ_LAYOUT(offsetof(HostSaveImageToFileCluster, nFileParam2) == 4);
BRQ_LAYOUT(offsetof(HostSaveImageToFileCluster, nFileParam3) == 8);
BRQ_LAYOUT(offsetof(HostSaveImageToFileCluster, nFileParam4) == 10);
BRQ_LAYOUT(offsetof(HostSaveImageToFileCluster, nFileParam5) == 12);
BRQ_LAYOUT(offsetof(HostSaveImageToFileCluster, nFileParam6) == 16);
BRQ_LAYOUT(offsetof(HostSaveImageToFileCluster, nFileParam7) == 20);
BRQ_LAYOUT(offsetof(HostSaveImageToFileCluster, nReserved) == 24);

/* BRQ_ConvertPixelType. */
typedef struct HostPixelConvertCluster {
    uint16_t nConvParam1;            /*  0 */
    uint16_t nConvParam2;            /*  2 */
    uint32_t nConvParam3;            /*  4 */
    uint32_t nConvParam4;            /*  8 */
    uint32_t nConvParam5;            /* 12 */
    uint32_t nConvParam6;            /* 16: written, never read */
    uint32_t nConvParam7;            /* 20 */
    uint32_t nReserved[4];           /* 24: read, then written */
} HostPixelConvertCluster;

BRQ_LAYOUT(sizeof(HostPixelConvertCluster) == 40);
BRQ_LAYOUT(offsetof(HostPixelConvertCluster, nConvParam1) == 0);
BRQ_LAYOUT(offsetof(HostPixelConvertCluster, nConvParam2) == 2);
BRQ_LAYOUT(offsetof(HostPixelConvertCluster, nConvParam3) == 4);
BRQ_LAYOUT(offsetof(HostPixelConvertCluster, nConvParam4) == 8);
BRQ_LAYOUT(offsetof(HostPixelConvertCluster, nConvParam5) == 12);
BRQ_LAYOUT(offsetof(HostPixelConvertCluster, nConvParam6) == 16);
BRQ_LAYOUT(offsetof(HostPixelConvertCluster, nConvParam7) == 20);
BRQ_LAYOUT(offsetof(HostPixelConvertCluster, nReserved) == 24);

/* BRQ_DisplayOneFrame. */
typedef struct HostDisplayFrameCluster {
    uint32_t nDisplayParam1;         /*  0 */
    uint16_t nDisplayParam2;         /*  4 */
    uint16_t nDisplayParam3;         /*  6 */
    uint32_t nDisplayParam4;         /*  8 */
    uint32_t nReserved[4];           /* 12: read, then written */
} HostDisplayFrameCluster;

BRQ_LAYOUT(sizeof(HostDisplayFrameCluster) == 28);
BRQ_LAYOUT(offsetof(HostDisplayFrameCluster, nDisplayParam1) == 0);
BRQ_LAYOUT(offsetof(HostDisplayFrameCluster, nDisplayParam2) == 4);
BRQ_LAYOUT(offsetof(HostDisplayFrameCluster, nDisplayParam3) == 6);
BRQ_LAYOUT(offsetof(HostDisplayFrameCluster, nDisplayParam4) == 8);
BRQ_LAYOUT(offsetof(HostDisplayFrameCluster, nReserved) == 12);

/* BRQ_StartRecord; only read. */
typedef struct HostRecordingCluster {
    uint32_t nRecParam1;             /*  0 */
    uint16_t nRecParam2;             /*  4 */
    uint16_t nRecParam3;             /*  6 */
    float fRecParam4;                /*  8: 32-bit float, moved as its bits */
    uint32_t nRecParam5;             /* 12 */
    uint32_t nRecParam6;             /* 16 */
    uint32_t nReserved[8];           /* 20 */
} HostRecordingCluster;

BRQ_LAYOUT(sizeof(float) == 4);
BRQ_LAYOUT(sizeof(HostRecordingCluster) == 52);
BRQ_LAYOUT(offsetof(HostRecordingCluster, nRecParam1) == 0);
BRQ_LAYOUT(offsetof(HostRecordingCluster, nRecParam2) == 4);
BRQ_LAYOUT(offsetof(HostRecordingCluster, nRecParam3) == 6);
BRQ_LAYOUT(offsetof(HostRecordingCluster, fRecParam4) == 8);
BRQ_LAYOUT(offsetof(HostRecordingCluster, nRecParam5) == 12);
BRQ_LAYOUT(offsetof(HostRecordingCluster, nRecParam6) == 16);
BRQ_LAYOUT(offsetof(HostRecordingCluster, nReserved) == 20);

/* BRQ_InputOneFrame; only read. */
typedef struct HostInputFrameCluster {
    uint32_t nInputParam1;           /*  0 */
    uint32_t nReserved[8];           /*  4 */
} HostInputFrameCluster;

BRQ_LAYOUT(sizeof(HostInputFrameCluster) == 36);
BRQ_LAYOUT(offsetof(HostInputFrameCluster, nInputParam1) == 0);
BRQ_LAYOUT(offsetof(HostInputFrameCluster, nReserved) == 4);

/* BRQ_SavePointCloudData. */
typedef struct HostPointCloudCluster {
    uint32_t nCloudParam1;           /*  0 */
    uint32_t nCloudParam2;           /*  4 */
    uint32_t nCloudParam3;           /*  8 */
    uint32_t nCloudParam4;           /* 12 */
    uint32_t nCloudParam5;           /* 16: read, never written */
    uint32_t nCloudParam6;           /* 20: written, never read */
    uint32_t nCloudParam7;           /* 24 */
    uint32_t nReserved[8];           /* 28: read, then written */
} HostPointCloudCluster;

BRQ_LAYOUT(sizeof(HostPointCloudCluster) == 60);
BRQ_LAYOUT(offsetof(HostPointCloudCluster, nCloudParam1) == 0);
BRQ_LAYOUT(offsetof(HostPointCloudCluster, nCloudParam2) == 4);
BRQ_LAYOUT(offsetof(HostPointCloudCluster, nCloudParam3) == 8);
BRQ_LAYOUT(offsetof(HostPointCloudCluster, nCloudParam4) == 12);
BRQ_LAYOUT(offsetof(HostPointCloudCluster, nCloudParam5) == 16);
BRQ_LAYOUT(offsetof(HostPointCloudCluster, nCloudParam6) == 20);
BRQ_LAYOUT(offsetof(HostPointCloudCluster, nCloudParam7) == 24);
BRQ_LAYOUT(offsetof(HostPointCloudCluster, nReserved) == 28);

/* BRQ_FileAccessRead and BRQ_FileAccessWrite: reserved words only, only read. */
typedef struct HostFileAccessCluster {
    uint32_t nReserved[32];          /*  0 */
} HostFileAccessCluster;

BRQ_LAYOUT(sizeof(HostFileAccessCluster) == 128);
BRQ_LAYOUT(offsetof(HostFileAccessCluster, nReserved) == 0);

/* ---------------------------------------------------------------- exports */
/*
 * The exports, in the order of their ordinals (a new one comes last).
 * Pointer arguments typed void* are passed through to the camera library
 * (or stored in its record) unread; Brisquel gives them no meaning.
 */

typedef void* BRQ_DeviceHandle;

BRQ_API uint32_t BRQ_ConvertPixelType(BRQ_DeviceHandle hDevice, void* pConvData1, void* pConvData2, HostPixelConvertCluster* pConvParam);
BRQ_API int32_t BRQ_ConvertRGB24ToRGB32(const uint8_t* pSrcData, uint32_t nWidth, uint32_t nHeight, uint32_t* pDstData);
BRQ_API uint32_t BRQ_CreateHandle(BRQ_DeviceHandle* pHandle, const HostDeviceCluster* pDeviceCluster);
BRQ_API uint32_t BRQ_CreateHandleByGenTL(BRQ_DeviceHandle* pHandle, const HostGenTLDeviceCluster* pDeviceCluster);
BRQ_API uint32_t BRQ_CreateHandleNew(BRQ_DeviceHandle* pHandle, const HostDeviceClusterNew* pDeviceCluster);
BRQ_API uint32_t BRQ_CreateHandleWithoutLog(BRQ_DeviceHandle* pHandle, const HostDeviceCluster* pDeviceCluster);
BRQ_API uint32_t BRQ_CreateHandleWithoutLogNew(BRQ_DeviceHandle* pHandle, const HostDeviceClusterNew* pDeviceCluster);
BRQ_API uint32_t BRQ_DisplayOneFrame(BRQ_DeviceHandle hDevice, void* pDisplayData1, void* pDisplayData2, HostDisplayFrameCluster* pDisplayParam);
BRQ_API uint32_t BRQ_EnumDevices(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList);
BRQ_API uint32_t BRQ_EnumDevicesByGenTL(const HostGenTLInterfaceCluster* pInterfaceCluster, int32_t* pnDeviceNum, HostArray hDeviceList);
BRQ_API uint32_t BRQ_EnumDevicesEx(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList, void* pEnumParam);
BRQ_API uint32_t BRQ_EnumDevicesEx2(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList, void* pEnumParam, uint32_t nEnumParam);
BRQ_API uint32_t BRQ_EnumDevicesExNew(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList, void* pEnumParam);
BRQ_API uint32_t BRQ_EnumDevicesNew(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList);
BRQ_API uint32_t BRQ_EnumInterfacesByGenTL(int32_t* pnInterfaceNum, HostArray hInterfaceList, const char* strGenTLPath);
BRQ_API uint32_t BRQ_FileAccessRead(BRQ_DeviceHandle hDevice, void* pAccessData1, void* pAccessData2, const HostFileAccessCluster* pAccessParam);
BRQ_API uint32_t BRQ_FileAccessWrite(BRQ_DeviceHandle hDevice, void* pAccessData1, void* pAccessData2, const HostFileAccessCluster* pAccessParam);
BRQ_API uint32_t BRQ_GIGE_GetMulticastStatus(const HostDeviceCluster* pDeviceCluster, void* pMulticastStatus);
BRQ_API uint32_t BRQ_GIGE_GetMulticastStatusNew(const HostDeviceClusterNew* pDeviceCluster, void* pMulticastStatus);
BRQ_API uint32_t BRQ_GIGE_IssueActionCommand(void* pCmdData, HostActionCmdCluster* pActionCmd, int32_t* pnResultNum, HostArray hResultList);
BRQ_API uint32_t BRQ_GetAllMatchInfo(BRQ_DeviceHandle hDevice, void* pMatchInfo, const HostMatchInfoCluster* pMatchCluster);
BRQ_API uint32_t BRQ_GetDeviceInfo(BRQ_DeviceHandle hDevice, HostDeviceCluster* pDeviceCluster);
BRQ_API uint32_t BRQ_GetDeviceInfoNew(BRQ_DeviceHandle hDevice, HostDeviceClusterNew* pDeviceCluster);
BRQ_API uint32_t BRQ_GetStringValue(BRQ_DeviceHandle hDevice, const char* strKey, HostStringValueCluster* pValueCluster);
BRQ_API uint32_t BRQ_InputOneFrame(BRQ_DeviceHandle hDevice, void* pInputData, const HostInputFrameCluster* pInputParam);
BRQ_API uint8_t BRQ_IsDeviceAccessible(const HostDeviceCluster* pDeviceCluster, uint32_t nAccessMode);
BRQ_API uint8_t BRQ_IsDeviceAccessibleNew(const HostDeviceClusterNew* pDeviceCluster, uint32_t nAccessMode);
BRQ_API uint32_t BRQ_SaveImage(void* pSaveData1, void* pSaveData2, HostSaveImageCluster* pSaveParam);
BRQ_API uint32_t BRQ_SaveImageEx2(BRQ_DeviceHandle hDevice, void* pSaveData1, void* pSaveData2, HostSaveImageCluster* pSaveParam);
BRQ_API uint32_t BRQ_SaveImageToFile(BRQ_DeviceHandle hDevice, void* pFileData, HostSaveImageToFileCluster* pFileParam, const char* pFilePath);
BRQ_API uint32_t BRQ_SavePointCloudData(BRQ_DeviceHandle hDevice, void* pCloudData1, void* pCloudData2, HostPointCloudCluster* pCloudParam);
BRQ_API uint32_t BRQ_StartRecord(BRQ_DeviceHandle hDevice, void* pRecData, const HostRecordingCluster* pRecParam);

/* Checks a VI's type definition against the cluster of that name, from
   LabVIEW's type descriptor of it (Variant To Flattened String, type string:
   nTypeWords I16 words). Returns 0 when it is that type definition, or a 1-D
   array of it, as this library lays the cluster out, ERR_INVALID_PARAMETER
   otherwise; calls no camera-library function. hMessage receives one line
   that says what was checked or what differs. */
BRQ_API uint32_t BRQ_CheckTypeDefinition(const char* strTypeName, const int16_t* pTypeString, int32_t nTypeWords, HostString hMessage);

#if BRQ_ABI_X86
#  pragma pack(pop)
#endif

#ifdef __cplusplus
}
#endif

/* clang-format on */

#endif /* BRISQUEL_H */
