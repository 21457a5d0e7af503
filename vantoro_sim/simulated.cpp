// A small simulated camera system: three GigE cameras and one type-4 device
// on the classic enumeration, one GenTL producer with two interfaces and
// three devices behind them. Handles are the addresses of the inventory's
// entries, so they stay valid for the life of the process. All data is
// built once and never changed, so any number of threads may call at once.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "simulated.h"
#include "vantoro_sim/control.h"

namespace vsim::simulated {
namespace {

using namespace vantoro;

// The target must be zeroed first: a shorter text gets no NUL from here and relies on the zeros
// behind it. "CVG12A0001" copies ten bytes and leaves the rest of the field.
template <std::size_t N>
void SetText(char (&field)[N], const char* text) {
    // A text of N characters fills the field with no NUL, as the library's do.
    std::memcpy(field, text, std::min(std::strlen(text), N));
}

// An entry's address is the handle callers get, and its `info` is the record enumeration points
// to, so entries must stay where they are once handed out.
struct Camera {
    DeviceInfo info;
    const char* firmware;
};

// `index` sets the MAC and IP addresses: 2 gives 0x51A00012 and 192.168.1.13. It must differ
// between cameras, because FindCamera tells them apart by type and MAC address, not by serial
// number.
Camera MakeGigE(uint32_t index, const char* model, const char* serial, const char* userName) {
    Camera camera{};
    std::memset(&camera.info, 0, sizeof camera.info);
    DeviceHeader& h = camera.info.stHeader;
    h.nMajorVer = 1;
    h.nMinor = 2;
    h.nMacAddrHigh = 0x00000C3Au;
    h.nMacAddrLow = 0x51A00010u + index;
    h.nTLayerType = kTransportGigE;
    GigEDeviceInfo& g = camera.info.stSpecialInfo.stGigEInfo;
    g.nIpCfgOption = 0x80000007u;
    g.nIpCfgCurrent = 0x80000004u;
    g.nCurrentIp = 0xC0A8010Bu + index;  // 192.168.1.11 and on
    g.nCurrentSubNetMask = 0xFFFFFF00u;
    g.nDefultGateWay = 0xC0A80101u;
    SetText(g.chManfacName, "Corvane Imaging");
    SetText(g.chModelName, model);
    SetText(g.chDeviceVersion, "V2.4.1 build 1187");
    SetText(g.chManufacturerSpecificInfo, "simulated GigE Vision camera");
    SetText(g.chSerialNumber, serial);
    SetText(g.chUserDefinedName, userName);
    g.nNetExport = 0xC0A80102u;
    // GetStringValue returns this for "DeviceFirmwareVersion", so the text a client reads there
    // differs from chDeviceVersion in the record.
    camera.firmware = "2.4.1";
    return camera;
}

Camera MakeType4() {
    Camera camera{};
    std::memset(&camera.info, 0, sizeof camera.info);
    DeviceHeader& h = camera.info.stHeader;
    h.nMajorVer = 1;
    h.nMinor = 0;
    h.nMacAddrHigh = 0;
    h.nMacAddrLow = 0x00040001u;
    h.nTLayerType = kTransportType4;
    Type4DeviceInfo& t = camera.info.stSpecialInfo.stType4Info;
    t.nType4Byte1 = 3;
    t.nType4Byte2 = 1;
    t.nType4Byte3 = 0x20;
    t.nType4Byte4 = 0x7F;
    t.nType4Word1 = 0x2BDF;
    t.nType4Word2 = 0x0102;
    t.nType4Dword1 = 0x00010000u;
    // The slot order matters: GetStringValue reads vendor, model, serial number and user ID from
    // slots 0, 1, 4 and 5.
    SetText(t.chType4Text[0], "Corvane Imaging");
    SetText(t.chType4Text[1], "CV-U4-0500C");
    SetText(t.chType4Text[2], "Colour area-scan camera, 5 MP");
    SetText(t.chType4Text[3], "V1.0.9");
    SetText(t.chType4Text[4], "CV4-00A3917");
    SetText(t.chType4Text[5], "bench-left");
    SetText(t.chType4Text[6], "U4 device, simulated");
    SetText(t.chType4Text[7], "CV4-GUID-0000-00A3917");
    t.nType4Dword2 = 5;
    t.nType4Dword3 = 0x10;
    camera.firmware = "1.0.9";
    return camera;
}

// Built at first use; C++ runs that initialization once even when threads race for it. Returned by
// reference, because a copy would have other addresses and CameraOf would not recognize them.
// Enumeration follows the order here.
const std::array<Camera, 4>& Cameras() {
    static const std::array<Camera, 4> cameras = {
        MakeGigE(0, "CV-G12-1200M", "CVG12A0001", "line-1-top"),
        MakeGigE(1, "CV-G12-1200M", "CVG12A0002", "line-1-side"),
        MakeGigE(2, "CV-G50-0500C", "CVG50C0417", "inspection-3"),
        MakeType4(),
    };
    return cameras;
}

struct GenTLSystem {
    std::array<GenTLInterfaceInfo, 2> interfaces;
    std::array<GenTLDeviceInfo, 3> devices;
    // Runs parallel to `devices` and ends up as {0, 0, 1}. EnumGenTLDevices picks an interface's
    // devices by it.
    std::array<std::size_t, 3> interfaceOf;  // which interface each device sits behind
};

const GenTLSystem& GenTL() {
    static const GenTLSystem system = [] {
        GenTLSystem s;
        std::memset(&s, 0, sizeof s);
        const char* ids[] = {"sim-if-0:eth0", "sim-if-1:usb3"};
        const char* types[] = {"GEV", "U3V"};
        const char* names[] = {"Simulated GigE interface", "Simulated USB3 interface"};
        for (std::size_t i = 0; i < 2; ++i) {
            SetText(s.interfaces[i].chInterfaceID, ids[i]);
            SetText(s.interfaces[i].chTLType, types[i]);
            SetText(s.interfaces[i].chDisplayName, names[i]);
            s.interfaces[i].nCtiIndex = 0;
            s.interfaces[i].nReserved[0] = static_cast<uint32_t>(i + 1);
        }
        const char* serials[] = {"CVT20B0100", "CVT20B0101", "CVU31C0042"};
        const char* models[] = {"CV-T20-2000M", "CV-T20-2000M", "CV-U31-0310C"};
        for (std::size_t d = 0; d < 3; ++d) {
            GenTLDeviceInfo& info = s.devices[d];
            // Devices 0 and 1 get interface 0, device 2 gets interface 1. The type and ID texts
            // below use the same index, so they agree with interfaceOf.
            const std::size_t itf = d < 2 ? 0 : 1;
            s.interfaceOf[d] = itf;
            // Gives sim-dev-0 to sim-dev-2. CreateGenTLHandle finds a device by this text alone,
            // so it must stay unique.
            std::snprintf(info.chDeviceText[0], 64, "sim-dev-%zu", d);
            SetText(info.chDeviceText[1], "Corvane Imaging");
            SetText(info.chDeviceText[2], models[d]);
            SetText(info.chDeviceText[3], serials[d]);
            SetText(info.chDeviceText[4], "V3.1.0");
            SetText(info.chDeviceText[5], types[itf]);
            SetText(info.chDeviceText[6], ids[itf]);
            SetText(info.chDeviceText[7], "");
            SetText(info.chDeviceText[8], "simulated GenTL device");
            info.nCtiIndex = 0;
            info.nReserved[0] = static_cast<uint32_t>(0x100 + d);
        }
        return s;
    }();
    return system;
}

// Matches on transport type and both MAC halves and ignores the other fields, so a caller's copy
// of a record finds its camera. Null finds none.
const Camera* FindCamera(const DeviceInfo* info) {
    if (info == nullptr) {
        return nullptr;
    }
    for (const Camera& camera : Cameras()) {
        const DeviceHeader& h = camera.info.stHeader;
        if (h.nTLayerType == info->stHeader.nTLayerType && h.nMacAddrHigh == info->stHeader.nMacAddrHigh &&
            h.nMacAddrLow == info->stHeader.nMacAddrLow) {
            return &camera;
        }
    }
    return nullptr;
}

// Compares addresses without following the pointer, so a null or foreign value is simply not
// found. A GenTL handle is not found either; IsGenTLHandle covers those.
const Camera* CameraOf(void* hDevice) {
    for (const Camera& camera : Cameras()) {
        if (hDevice == &camera) {
            return &camera;
        }
    }
    return nullptr;
}

bool IsGenTLHandle(void* hDevice) {
    for (const GenTLDeviceInfo& device : GenTL().devices) {
        if (hDevice == &device) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The transport-layer mask has one bit per transport type, and the type
// values are those bits: GigE 0x1, type 4 0x4.
uint32_t EnumDevices(uint32_t nTLayerMask, DeviceInfoList* list) {
    if (list == nullptr) {
        return kErrParameter;
    }
    // Slots past the final count are left alone. A mask of 0x5 lists four devices, 0x1 three and
    // 0x4 one; 0 gives a count of 0 and still status 0.
    uint32_t count = 0;
    for (const Camera& camera : Cameras()) {
        if ((nTLayerMask & camera.info.stHeader.nTLayerType) != 0) {
            // Points into the const inventory; the cast only suits the API's field type, and the
            // record must not be written through it.
            list->pDevices[count++] = const_cast<DeviceInfo*>(&camera.info);
        }
    }
    list->nDeviceCount = count;
    return 0;
}

// Opening the same device twice gives the same handle, since no state is kept per open. On failure
// *pHandle keeps its old value.
uint32_t CreateHandle(void** pHandle, const DeviceInfo* info) {
    if (pHandle == nullptr) {
        return kErrParameter;
    }
    const Camera* camera = FindCamera(info);
    if (camera == nullptr) {
        return kErrNoDevice;
    }
    *pHandle = const_cast<Camera*>(camera);
    return 0;
}

uint8_t IsDeviceAccessible(const DeviceInfo* info) { return FindCamera(info) != nullptr ? 1 : 0; }

uint32_t GetDeviceInfo(void* hDevice, DeviceInfo* info) {
    // The handle is tested before the pointer, so a bad handle with a null record gives
    // kErrBadHandle. GenTL handles are refused too, as they have no DeviceInfo here.
    const Camera* camera = CameraOf(hDevice);
    if (camera == nullptr) {
        return kErrBadHandle;
    }
    if (info == nullptr) {
        return kErrParameter;
    }
    std::memcpy(info, &camera->info, sizeof *info);
    return 0;
}

uint32_t GetMulticastStatus(const DeviceInfo* info, void* pMulticastStatus) {
    const Camera* camera = FindCamera(info);
    if (camera == nullptr || camera->info.stHeader.nTLayerType != kTransportGigE) {
        return kErrNoDevice;
    }
    if (pMulticastStatus == nullptr) {
        return kErrParameter;
    }
    const uint8_t notMulticast = 0;  // the simulated cameras stream unicast
    std::memcpy(pMulticastStatus, &notMulticast, sizeof notMulticast);
    return 0;
}

uint32_t EnumInterfaces(GenTLInterfaceInfoList* list, const char* strGenTLPath) {
    // The path must be non-empty but is not opened or compared, so different paths give the same
    // two interfaces.
    if (list == nullptr || strGenTLPath == nullptr || strGenTLPath[0] == '\0') {
        return kErrParameter;
    }
    const GenTLSystem& system = GenTL();
    list->nInterfaceNum = static_cast<uint32_t>(system.interfaces.size());
    for (std::size_t i = 0; i < system.interfaces.size(); ++i) {
        list->pInterfaces[i] = const_cast<GenTLInterfaceInfo*>(&system.interfaces[i]);
    }
    return 0;
}

uint32_t EnumGenTLDevices(const GenTLInterfaceInfo* info, GenTLDeviceInfoList* list) {
    if (info == nullptr || list == nullptr) {
        return kErrParameter;
    }
    const GenTLSystem& system = GenTL();
    for (std::size_t i = 0; i < system.interfaces.size(); ++i) {
        // At most 64 characters are compared, because an ID that fills its field has no NUL. The
        // match is by ID, so a caller's copy of the interface record works: "sim-if-0:eth0" yields
        // two devices, "sim-if-1:usb3" one.
        if (std::strncmp(system.interfaces[i].chInterfaceID, info->chInterfaceID, 64) != 0) {
            continue;
        }
        uint32_t count = 0;
        for (std::size_t d = 0; d < system.devices.size(); ++d) {
            if (system.interfaceOf[d] == i) {
                list->pDevices[count++] = const_cast<GenTLDeviceInfo*>(&system.devices[d]);
            }
        }
        list->nDeviceCount = count;
        return 0;
    }
    return kErrNoDevice;
}

// Hands out the device entry's address, which passes IsHandle but not CameraOf, so GetDeviceInfo
// and GetStringValue refuse such a handle.
uint32_t CreateGenTLHandle(void** pHandle, const GenTLDeviceInfo* info) {
    if (pHandle == nullptr || info == nullptr) {
        return kErrParameter;
    }
    for (const GenTLDeviceInfo& device : GenTL().devices) {
        if (std::strncmp(device.chDeviceText[0], info->chDeviceText[0], 64) == 0) {
            *pHandle = const_cast<GenTLDeviceInfo*>(&device);
            return 0;
        }
    }
    return kErrNoDevice;
}

uint32_t IssueActionCommand(const ActionCmdInfo* cmd, ActionCmdResultList* results) {
    if (cmd == nullptr || results == nullptr) {
        return kErrParameter;
    }
    // Every simulated GigE camera answers with status 0.
    static const std::array<ActionCmdResult, 3> answers = [] {
        std::array<ActionCmdResult, 3> a;
        std::memset(&a, 0, sizeof a);
        for (std::size_t i = 0; i < a.size(); ++i) {
            std::snprintf(a[i].strDeviceAddress, sizeof a[i].strDeviceAddress, "192.168.1.%zu", 11 + i);
        }
        return a;
    }();
    results->nResultNum = static_cast<uint32_t>(answers.size());
    // The array is static, so the pointer stays good after the return; callers share it and have
    // nothing to free.
    results->pResults = const_cast<ActionCmdResult*>(answers.data());
    return 0;
}

uint32_t GetStringValue(void* hDevice, const char* strKey, StringValue* value) {
    const Camera* camera = CameraOf(hDevice);
    if (camera == nullptr) {
        return kErrBadHandle;
    }
    if (strKey == nullptr || value == nullptr) {
        return kErrParameter;
    }
    const DeviceInfo& info = camera->info;
    const bool gige = info.stHeader.nTLayerType == kTransportGigE;
    const GigEDeviceInfo& g = info.stSpecialInfo.stGigEInfo;
    const Type4DeviceInfo& t = info.stSpecialInfo.stType4Info;
    struct Key {
        const char* name;
        const char* gigeText;
        std::size_t gigeSize;
        const char* type4Text;
    };
    // Pairs a key with the text for either device kind. Both columns are only pointers here; the
    // one that matches the device's type is read below. The type 4 texts take the fixed size of
    // 64.
    const Key keys[] = {
        {"DeviceVendorName", g.chManfacName, sizeof g.chManfacName, t.chType4Text[0]},
        {"DeviceModelName", g.chModelName, sizeof g.chModelName, t.chType4Text[1]},
        {"DeviceSerialNumber", g.chSerialNumber, sizeof g.chSerialNumber, t.chType4Text[4]},
        {"DeviceUserID", g.chUserDefinedName, sizeof g.chUserDefinedName, t.chType4Text[5]},
        {"DeviceFirmwareVersion", camera->firmware, 64, camera->firmware},
    };
    for (const Key& key : keys) {
        if (std::strcmp(strKey, key.name) == 0) {
            const char* text = gige ? key.gigeText : key.type4Text;
            const std::size_t size = gige ? key.gigeSize : 64;
            std::size_t n = 0;
            // Stops at the field's size, since a full field has no NUL; the terminator is added
            // afterwards. "CVG50C0417" gives n = 10 and a NUL in chValue[10], so chValue needs one
            // place more than the longest text.
            while (n < size && text[n] != '\0') {
                ++n;
            }
            std::memcpy(value->chValue, text, n);
            value->chValue[n] = '\0';
            return 0;
        }
    }
    return kErrNoDevice;
}

// Accepts handles of both enumerations, unlike CameraOf; in simulation VTR_GetAllMatchInfo rests
// on this check alone.
bool IsHandle(void* hDevice) { return CameraOf(hDevice) != nullptr || IsGenTLHandle(hDevice); }

}  // namespace vsim::simulated
