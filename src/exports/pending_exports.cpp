// Exports whose conversions this build does not carry yet. They exist so that
// a host can bind every entry point from the start, and they refuse to
// pretend: each returns BRQ_ERR_NOT_IMPLEMENTED without touching its
// arguments or calling the camera library.
#include "brisquel.h"

extern "C" {

BRQ_API uint32_t BRQ_ConvertPixelType(BRQ_DeviceHandle, void*, void*, void*) { return BRQ_ERR_NOT_IMPLEMENTED; }
BRQ_API uint32_t BRQ_DisplayOneFrame(BRQ_DeviceHandle, void*, void*, void*) { return BRQ_ERR_NOT_IMPLEMENTED; }
BRQ_API uint32_t BRQ_FileAccessRead(BRQ_DeviceHandle, void*, void*, void*) { return BRQ_ERR_NOT_IMPLEMENTED; }
BRQ_API uint32_t BRQ_FileAccessWrite(BRQ_DeviceHandle, void*, void*, void*) { return BRQ_ERR_NOT_IMPLEMENTED; }
BRQ_API uint32_t BRQ_InputOneFrame(BRQ_DeviceHandle, void*, void*) { return BRQ_ERR_NOT_IMPLEMENTED; }
BRQ_API uint32_t BRQ_SaveImage(void*, void*, void*) { return BRQ_ERR_NOT_IMPLEMENTED; }
BRQ_API uint32_t BRQ_SaveImageEx2(BRQ_DeviceHandle, void*, void*, void*) { return BRQ_ERR_NOT_IMPLEMENTED; }
BRQ_API uint32_t BRQ_SaveImageToFile(BRQ_DeviceHandle, void*, void*, const char*) { return BRQ_ERR_NOT_IMPLEMENTED; }
BRQ_API uint32_t BRQ_SavePointCloudData(BRQ_DeviceHandle, void*, void*, void*) { return BRQ_ERR_NOT_IMPLEMENTED; }
BRQ_API uint32_t BRQ_StartRecord(BRQ_DeviceHandle, void*, void*) { return BRQ_ERR_NOT_IMPLEMENTED; }

}
