// The memory manager's size query, exported by an executable that plays a
// LabVIEW host with a memory manager: Brisquel looks for it in the process
// by name, as it does inside LabVIEW.
#include <cstddef>

#include "host_sim/host_memory.h"

#if defined(_WIN32)
#  define HOSTSIM_EXPORT __declspec(dllexport)
#else
#  define HOSTSIM_EXPORT __attribute__((visibility("default")))
#endif

extern "C" HOSTSIM_EXPORT std::size_t DSGetHandleSize(const void* handle) { return hostsim::HandleSize(handle); }
