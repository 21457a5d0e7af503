// The memory manager's size query, exported by an executable that plays a
// LabVIEW host with a memory manager: Brisquel looks for it in the process
// by name, as it does inside LabVIEW.
//
// It answers as LabVIEW's older header declares it, `int32 DSGetHandleSize
// (UHandle)`: the size in the low half of the return register and, in the
// upper half, whatever the callee left there. This one leaves a pattern
// there on purpose, so that a caller that reads the answer as 64 bits sees
// a size of gigabytes and fails its tests. The size itself comes from
// HandleSize32; the few instructions below only dirty the upper half.
#include <cstdint>

#include "host_sim/host_memory.h"

extern "C" int32_t hostsim_DSGetHandleSize32(const void* handle) { return hostsim::HandleSize32(handle); }

#if defined(_WIN32)
// Windows x64: 32 bytes of shadow space for the callee, and 8 more to keep
// the stack 16-byte aligned at the call. The export directive is what
// __declspec(dllexport) would have emitted.
asm(R"(
    .text
    .globl DSGetHandleSize
    .def DSGetHandleSize; .scl 2; .type 32; .endef
DSGetHandleSize:
    subq $40, %rsp
    call hostsim_DSGetHandleSize32
    addq $40, %rsp
    movl %eax, %eax
    movabsq $0x5A5A5A5A00000000, %rcx
    orq %rcx, %rax
    ret
    .section .drectve
    .ascii " -export:DSGetHandleSize"
    .text
)");
#else
// System V x86-64: 8 bytes to keep the stack 16-byte aligned at the call.
asm(R"(
    .text
    .globl DSGetHandleSize
    .type DSGetHandleSize, @function
DSGetHandleSize:
    subq $8, %rsp
    call hostsim_DSGetHandleSize32@PLT
    addq $8, %rsp
    movl %eax, %eax
    movabsq $0x5A5A5A5A00000000, %rcx
    orq %rcx, %rax
    ret
    .size DSGetHandleSize, .-DSGetHandleSize
)");
#endif
