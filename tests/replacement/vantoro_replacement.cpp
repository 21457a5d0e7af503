// A second library with the camera library's names, put in front of the
// stand-in through LD_LIBRARY_PATH. Every call answers with its own marker
// status, so a caller can tell which library it reached. Built with
// VANTORO_REPLACEMENT_LACKS_SAVE_IMAGE_EX2 it lacks that one function, as an
// older camera library would, for brq's message about a missing import.
#include "camera_api/vantoro.h"

namespace {
constexpr uint32_t kMarker = 0x5EB1ACE0u;
}

extern "C" {
VTR_IMPORT uint32_t VTR_CALL VTR_EnumDevices(uint32_t, DeviceInfoList*) { return kMarker | 1; }
VTR_IMPORT uint32_t VTR_CALL VTR_EnumDevicesEx(uint32_t, DeviceInfoList*, void*) { return kMarker | 2; }
VTR_IMPORT uint32_t VTR_CALL VTR_EnumDevicesEx2(uint32_t, DeviceInfoList*, void*, uint32_t) { return kMarker | 3; }
VTR_IMPORT uint32_t VTR_CALL VTR_CreateHandle(void**, DeviceInfo*) { return kMarker | 4; }
VTR_IMPORT uint32_t VTR_CALL VTR_CreateHandleWithoutLog(void**, DeviceInfo*) { return kMarker | 5; }
VTR_IMPORT uint8_t VTR_CALL VTR_IsDeviceAccessible(DeviceInfo*, uint32_t) { return 0xA7; }
VTR_IMPORT uint32_t VTR_CALL VTR_GetDeviceInfo(void*, DeviceInfo*) { return kMarker | 6; }
VTR_IMPORT uint32_t VTR_CALL VTR_GIGE_GetMulticastStatus(DeviceInfo*, void*) { return kMarker | 7; }
VTR_IMPORT uint32_t VTR_CALL VTR_EnumInterfacesByGenTL(GenTLInterfaceInfoList*, const char*) { return kMarker | 8; }
VTR_IMPORT uint32_t VTR_CALL VTR_EnumDevicesByGenTL(GenTLInterfaceInfo*, GenTLDeviceInfoList*) { return kMarker | 9; }
VTR_IMPORT uint32_t VTR_CALL VTR_CreateHandleByGenTL(void**, GenTLDeviceInfo*) { return kMarker | 10; }
VTR_IMPORT uint32_t VTR_CALL VTR_GIGE_IssueActionCommand(ActionCmdInfo*, ActionCmdResultList*) { return kMarker | 11; }
VTR_IMPORT uint32_t VTR_CALL VTR_GetStringValue(void*, const char*, StringValue*) { return kMarker | 12; }
VTR_IMPORT uint32_t VTR_CALL VTR_GetAllMatchInfo(void*, MatchInfoQuery*) { return kMarker | 13; }
VTR_IMPORT uint32_t VTR_CALL VTR_SaveImageEx(SaveImageParam*) { return kMarker | 14; }
#if !defined(VANTORO_REPLACEMENT_LACKS_SAVE_IMAGE_EX2)
VTR_IMPORT uint32_t VTR_CALL VTR_SaveImageEx2(void*, SaveImageParam*) { return kMarker | 15; }
#endif
VTR_IMPORT uint32_t VTR_CALL VTR_SaveImageToFile(void*, SaveImageToFileParam*) { return kMarker | 16; }
VTR_IMPORT uint32_t VTR_CALL VTR_ConvertPixelType(void*, PixelConvertParam*) { return kMarker | 17; }
VTR_IMPORT uint32_t VTR_CALL VTR_DisplayOneFrame(void*, DisplayFrameParam*) { return kMarker | 18; }
VTR_IMPORT uint32_t VTR_CALL VTR_StartRecord(void*, RecordingParam*) { return kMarker | 19; }
VTR_IMPORT uint32_t VTR_CALL VTR_InputOneFrame(void*, InputFrameParam*) { return kMarker | 20; }
VTR_IMPORT uint32_t VTR_CALL VTR_SavePointCloudData(void*, PointCloudParam*) { return kMarker | 21; }
VTR_IMPORT uint32_t VTR_CALL VTR_FileAccessRead(void*, FileAccessParam*) { return kMarker | 22; }
VTR_IMPORT uint32_t VTR_CALL VTR_FileAccessWrite(void*, FileAccessParam*) { return kMarker | 23; }
}
