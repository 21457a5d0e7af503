// A module that stands in for one of the places LabVIEW's memory manager
// lives (LabVIEW.exe, lvffrt.dll, lvrt.dll; liblvrt.so on Linux). Its
// DSGetHandleSize answers, for every block, the size of an array block of
// STANDIN_ELEMENTS device elements (of the New GigE shape the probe
// enumerates), so that a caller that filled that many
// elements shows which module it asked.
#include <cstdint>

#include "brisquel.h"

#if defined(_WIN32)
#  define STANDIN_EXPORT __declspec(dllexport)
#else
#  define STANDIN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" STANDIN_EXPORT int32_t DSGetHandleSize(const void* /*handle*/) {
    return offsetof(HostArrayBlock, elements) + STANDIN_ELEMENTS * BRQ_DEVICE_CLUSTER_NEW_GIGE_STRIDE;
}
