// The simulated camera system that answers calls outside scripted mode.
#pragma once

#include <cstdint>

#include "camera_api/vantoro.h"

namespace vsim::simulated {

uint32_t EnumDevices(uint32_t nTLayerMask, vantoro::DeviceInfoList* list);
uint32_t CreateHandle(void** pHandle, const vantoro::DeviceInfo* info);
uint8_t IsDeviceAccessible(const vantoro::DeviceInfo* info);
uint32_t GetDeviceInfo(void* hDevice, vantoro::DeviceInfo* info);
uint32_t GetMulticastStatus(const vantoro::DeviceInfo* info, void* pMulticastStatus);
uint32_t EnumInterfaces(vantoro::GenTLInterfaceInfoList* list, const char* strGenTLPath);
uint32_t EnumGenTLDevices(const vantoro::GenTLInterfaceInfo* info, vantoro::GenTLDeviceInfoList* list);
uint32_t CreateGenTLHandle(void** pHandle, const vantoro::GenTLDeviceInfo* info);
uint32_t IssueActionCommand(const vantoro::ActionCmdInfo* cmd, vantoro::ActionCmdResultList* results);
uint32_t GetStringValue(void* hDevice, const char* strKey, vantoro::StringValue* value);
// Most calls that take a device handle ask this first and answer kErrBadHandle when it says no.
bool IsHandle(void* hDevice);

// Image and file calls (simulated_files.cpp).
uint32_t SaveImage(vantoro::SaveImageParam* param);
// Checks the handle before it looks at param, so a bad handle is reported even when param is null
// as well.
uint32_t SaveImageEx2(void* hDevice, vantoro::SaveImageParam* param);
uint32_t SaveImageToFile(void* hDevice, vantoro::SaveImageToFileParam* param);
// The smaller of the two buffer lengths decides how many bytes are copied; a short destination is
// not an error.
uint32_t ConvertPixelType(void* hDevice, vantoro::PixelConvertParam* param);
uint32_t SavePointCloudData(void* hDevice, vantoro::PointCloudParam* param);
// Each write replaces the whole device file of that name, and it reads nReserved[0] as the data
// length.
uint32_t FileAccessWrite(void* hDevice, vantoro::FileAccessParam* param);
// Here nReserved[0] is the room in the destination, not the length of the file.
uint32_t FileAccessRead(void* hDevice, vantoro::FileAccessParam* param);
// Calls that only need a handle this library issued.
uint32_t HandleOnly(void* hDevice, const void* param);

}  // namespace vsim::simulated
