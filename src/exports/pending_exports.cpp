// Exports whose conversions this build does not carry yet. They exist so that
// a host can bind every entry point from the start, and they refuse to
// pretend: each returns BRQ_ERR_NOT_IMPLEMENTED without touching its
// arguments or calling the camera library.
#include "brisquel.h"

extern "C" {

BRQ_API uint32_t BRQ_CreateHandleByGenTL(BRQ_DeviceHandle*, const void*) { return BRQ_ERR_NOT_IMPLEMENTED; }
BRQ_API uint32_t BRQ_EnumDevicesByGenTL(const void*, int32_t*, HostArray) { return BRQ_ERR_NOT_IMPLEMENTED; }
BRQ_API uint32_t BRQ_EnumInterfacesByGenTL(int32_t*, HostArray, const char*) { return BRQ_ERR_NOT_IMPLEMENTED; }
BRQ_API uint32_t BRQ_GIGE_IssueActionCommand(void*, void*, int32_t*, HostArray) { return BRQ_ERR_NOT_IMPLEMENTED; }
BRQ_API uint32_t BRQ_GetAllMatchInfo(BRQ_DeviceHandle, void*, const void*) { return BRQ_ERR_NOT_IMPLEMENTED; }
BRQ_API uint32_t BRQ_GetStringValue(BRQ_DeviceHandle, const char*, void*) { return BRQ_ERR_NOT_IMPLEMENTED; }

}
