// Host memory that ends where an inaccessible page begins, for tests: any
// read or write past the bytes the host handed over faults at once instead
// of passing unnoticed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <sys/mman.h>
#  include <unistd.h>
#endif

namespace brqtest {

class GuardedBytes {
public:
    // `size` writable bytes; the byte after the last one is unreadable.
    explicit GuardedBytes(std::size_t size) {
        const std::size_t page = PageSize();
        const std::size_t usable = (size + page - 1) / page * page;
        total_ = usable + page;
#if defined(_WIN32)
        base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, total_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old = 0;
        if (base_ == nullptr || !VirtualProtect(base_ + usable, page, PAGE_NOACCESS, &old)) {
            throw std::runtime_error("guard page");
        }
#else
        void* p = mmap(nullptr, total_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED || mprotect(static_cast<uint8_t*>(p) + usable, page, PROT_NONE) != 0) {
            throw std::runtime_error("guard page");
        }
        base_ = static_cast<uint8_t*>(p);
#endif
        data_ = base_ + usable - size;
    }
    ~GuardedBytes() {
#if defined(_WIN32)
        VirtualFree(base_, 0, MEM_RELEASE);
#else
        munmap(base_, total_);
#endif
    }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    char* data() { return reinterpret_cast<char*>(data_); }

private:
    static std::size_t PageSize() {
#if defined(_WIN32)
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return info.dwPageSize;
#else
        return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
    }
    uint8_t* base_ = nullptr;
    uint8_t* data_ = nullptr;
    std::size_t total_ = 0;
};

}  // namespace brqtest
