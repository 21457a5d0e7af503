// The memory manager's size query, exported by an executable that plays a
// LabVIEW host with a memory manager: Brisquel looks for it in the process
// by name, as it does inside LabVIEW.
//
// It answers as LabVIEW's older header declares it, `int32 DSGetHandleSize
// (UHandle)`: the size in the low half of the return register and, in the
// upper half, whatever the callee left there. This one leaves a pattern
// there on purpose, so that a caller that reads the answer as 64 bits sees
// a size of gigabytes and fails its tests. Like LabVIEW's, it aborts the
// process on a handle it does not know (null, a null block, or a block
// without host_sim's mark before it). It is a few instructions, as a real
// memory manager's look-up is, so that what it costs does not hide what the
// library costs around it: it reads the block header that host_sim keeps
// before every block (the mark at -16, the reported size at -8).
#include <cstdint>
#include <cstdlib>

#include "host_sim/host_memory.h"

static_assert(hostsim::kBlockHeaderBytes == 16 && hostsim::kBlockMark == 0x4B4C42484D53484Full,
              "the query below reads the header at these offsets and this mark");

extern "C" [[noreturn]] void hostsim_UnknownHandle() { std::abort(); }

#if defined(_WIN32)
// Windows x64: the handle arrives in rcx.
asm(R"(
    .text
    .globl DSGetHandleSize
    .def DSGetHandleSize; .scl 2; .type 32; .endef
DSGetHandleSize:
    testq %rcx, %rcx
    jz 1f
    movq (%rcx), %rax
    testq %rax, %rax
    jz 1f
    movabsq $0x4B4C42484D53484F, %rdx
    cmpq %rdx, -16(%rax)
    jne 1f
    movl -8(%rax), %eax
    movabsq $0x5A5A5A5A00000000, %rdx
    orq %rdx, %rax
    ret
1:  jmp hostsim_UnknownHandle
    .section .drectve
    .ascii " -export:DSGetHandleSize"
    .text
)");
#else
// System V x86-64: the handle arrives in rdi.
asm(R"(
    .text
    .globl DSGetHandleSize
    .type DSGetHandleSize, @function
DSGetHandleSize:
    testq %rdi, %rdi
    jz 1f
    movq (%rdi), %rax
    testq %rax, %rax
    jz 1f
    movabsq $0x4B4C42484D53484F, %rdx
    cmpq %rdx, -16(%rax)
    jne 1f
    movl -8(%rax), %eax
    movabsq $0x5A5A5A5A00000000, %rdx
    orq %rdx, %rax
    ret
1:  jmp hostsim_UnknownHandle@PLT
    .size DSGetHandleSize, .-DSGetHandleSize
)");
#endif
