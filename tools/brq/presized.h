// The two hosts brq plays. The library learns once per process, from the
// functions the process exports, what its host's memory manager can do, so
// each host is a program of its own, built from the same sources: brq
// (LabVIEW with its whole memory manager, which resizes) and brq-presized
// (a memory manager that only answers block sizes, as a host that cannot
// resize has). brq hands a run that asks for pre-sized host memory
// (--capacity, --string-length) to brq-presized.
#pragma once

namespace brq {

inline constexpr bool kHostResizes = BRQ_HOST_RESIZES != 0;

// The program's name, as the report and the JSON document name the host.
inline constexpr const char* kHostName = kHostResizes ? "brq" : "brq-presized";

// Runs brq-presized from this program's folder with this process's
// arguments and standard streams, in this process's place (Linux) or as a
// child it waits for (Windows). Returns its exit status; throws
// Failure(kExitLibrary) when it cannot be started.
int RunPresizedHost(char** argv);

}  // namespace brq
