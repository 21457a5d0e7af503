// How the memory manager's functions leave an executable under their
// LabVIEW names: on Windows in the executable's export table; on Linux by
// the linker's --export-dynamic-symbol (host_sim/CMakeLists.txt), into the
// global scope where dlsym finds them.
#pragma once

#if defined(_WIN32)
#  define HOSTSIM_EXPORT __declspec(dllexport)
#else
#  define HOSTSIM_EXPORT __attribute__((visibility("default")))
#endif
