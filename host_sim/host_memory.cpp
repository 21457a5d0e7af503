#include "host_sim/host_memory.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <sys/mman.h>
#  include <unistd.h>
#endif

namespace hostsim {
namespace {

// What the memory manager keeps beside a block. The mark tells a block of
// ours from anything else a faulty caller might pass.
struct Header {
    uint64_t mark;
    uint64_t reported;
};
static_assert(sizeof(Header) == kBlockHeaderBytes);
constexpr uint64_t kMark = kBlockMark;

// A fenced block starts wherever its size puts it, so its header and its
// fields are read and written as bytes.
Header ReadHeader(const uint8_t* data) {
    Header header;
    std::memcpy(&header, data - sizeof(Header), sizeof header);
    return header;
}

void WriteHeader(uint8_t* data, const Header& header) { std::memcpy(data - sizeof(Header), &header, sizeof header); }

template <typename T>
T Load(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T>
void Store(uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// Mapping pages and setting a fence costs system calls that serialise
// threads on the address space; a test that makes thousands of blocks, or a
// fuzzer that makes them for every input, would spend its time there. So the
// mappings of freed blocks are kept, fence and all, and given out again for
// blocks that need as many pages. One cache for the process, behind a lock:
// a thread-local one with a destructor hangs MinGW programs at exit under
// Wine. It is never destroyed, so a block freed during exit still finds it.
class MappingCache {
public:
    void* Take(std::size_t bytes) {
        const std::lock_guard<std::mutex> lock(mutex_);
        auto it = free_.find(bytes);
        if (it == free_.end() || it->second.empty()) {
            return nullptr;
        }
        void* mapping = it->second.back();
        it->second.pop_back();
        --count_;
        return mapping;
    }

    // False when the cache is full: the caller unmaps.
    bool Give(void* mapping, std::size_t bytes) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (count_ >= kMaxMappings) {
            return false;
        }
        free_[bytes].push_back(mapping);
        ++count_;
        return true;
    }

private:
    static constexpr std::size_t kMaxMappings = 8192;
    std::mutex mutex_;
    std::unordered_map<std::size_t, std::vector<void*>> free_;
    std::size_t count_ = 0;
};

MappingCache& Mappings() {
    static MappingCache* cache = new MappingCache;
    return *cache;
}

void Unmap(void* mapping, std::size_t bytes) {
#if defined(_WIN32)
    (void)bytes;
    VirtualFree(mapping, 0, MEM_RELEASE);
#else
    munmap(mapping, bytes);
#endif
}

// Pages of `span` bytes followed by one no-access page.
void* MapFenced(std::size_t span, std::size_t page) {
    if (void* reused = Mappings().Take(span + page)) {
        return reused;
    }
#if defined(_WIN32)
    void* mapping = VirtualAlloc(nullptr, span + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    DWORD old = 0;
    if (mapping != nullptr && !VirtualProtect(static_cast<uint8_t*>(mapping) + span, page, PAGE_NOACCESS, &old)) {
        VirtualFree(mapping, 0, MEM_RELEASE);
        mapping = nullptr;
    }
#else
    void* mapping = mmap(nullptr, span + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        mapping = nullptr;
    } else if (mprotect(static_cast<uint8_t*>(mapping) + span, page, PROT_NONE) != 0) {
        munmap(mapping, span + page);
        mapping = nullptr;
    }
#endif
    if (mapping == nullptr) {
        throw std::bad_alloc();
    }
    return mapping;
}

}  // namespace

std::size_t PageSize() {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

Block::Block(std::size_t size, Placement placement) : size_(size), placement_(placement) {
    if (placement == Placement::Heap) {
        mappingBytes_ = sizeof(Header) + size;
        mapping_ = std::malloc(mappingBytes_);
        if (mapping_ == nullptr) {
            throw std::bad_alloc();
        }
        data_ = static_cast<uint8_t*>(mapping_) + sizeof(Header);
    } else {
        // Header and block in the last pages before a no-access page; the
        // block's last byte is the last before the fence.
        const std::size_t page = PageSize();
        const std::size_t span = RoundUp(sizeof(Header) + size, page);
        mappingBytes_ = span + page;
        mapping_ = MapFenced(span, page);
        data_ = static_cast<uint8_t*>(mapping_) + span - size;
    }
    WriteHeader(data_, Header{kMark, size});
}

Block::~Block() { Release(); }

Block::Block(Block&& other) noexcept { *this = std::move(other); }

Block& Block::operator=(Block&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        placement_ = other.placement_;
        mapping_ = std::exchange(other.mapping_, nullptr);
        mappingBytes_ = std::exchange(other.mappingBytes_, 0);
    }
    return *this;
}

void Block::Release() noexcept {
    if (mapping_ == nullptr) {
        return;
    }
    if (placement_ == Placement::Heap) {
        std::free(mapping_);
    } else {
        if (!Mappings().Give(mapping_, mappingBytes_)) {
            Unmap(mapping_, mappingBytes_);
        }
    }
    mapping_ = nullptr;
    data_ = nullptr;
}

void Block::ReportSize(std::size_t reported) {
    Header header = ReadHeader(data_);
    header.reported = reported;
    WriteHeader(data_, header);
}

std::size_t Block::reportedSize() const { return static_cast<std::size_t>(ReadHeader(data_).reported); }

bool Block::intact() const { return ReadHeader(data_).mark == kMark; }

std::size_t HandleSize(const void* handle) {
    // LabVIEW's memory manager aborts on a handle it does not know; so does
    // this one, on a null handle or block too.
    if (handle == nullptr) {
        std::abort();
    }
    const uint8_t* block = *static_cast<const uint8_t* const*>(handle);
    if (block == nullptr || ReadHeader(block).mark != kMark) {
        std::abort();
    }
    return static_cast<std::size_t>(ReadHeader(block).reported);
}

int32_t HandleSize32(const void* handle) { return static_cast<int32_t>(static_cast<uint32_t>(HandleSize(handle))); }

String::String(std::string_view text, Placement placement)
    : String(static_cast<uint32_t>(text.size()), '\0', placement) {
    if (!text.empty()) {
        std::memcpy(block_.data() + 4, text.data(), text.size());
    }
}

String::String(uint32_t length, char fill, Placement placement)
    : block_(4 + std::size_t{length}, placement),
      blockPointer_(reinterpret_cast<HostStringBlock*>(block_.data())),
      allocated_(length) {
    Store<uint32_t>(block_.data(), length);
    std::memset(block_.data() + 4, fill, length);
}

uint32_t String::length() const { return Load<uint32_t>(block_.data()); }

void String::ClaimLength(uint32_t claimed) { Store<uint32_t>(block_.data(), claimed); }

std::string String::text() const {
    return std::string(reinterpret_cast<const char*>(block_.data() + 4), std::min(length(), allocated_));
}

std::string String::allocatedBytes() const {
    return std::string(reinterpret_cast<const char*>(block_.data() + 4), allocated_);
}

Array::Array(uint64_t capacity, std::size_t stride, uint8_t fill, Placement placement)
    : block_(8 + static_cast<std::size_t>(capacity) * stride, placement),
      blockPointer_(reinterpret_cast<HostArrayBlock*>(block_.data())),
      allocated_(capacity),
      stride_(stride) {
    Store<int32_t>(block_.data(), static_cast<int32_t>(capacity));
    Store<uint32_t>(block_.data() + 4, kUnsetPadding);
    std::memset(block_.data() + 8, fill, block_.size() - 8);
}

int32_t Array::dimSize() const { return Load<int32_t>(block_.data()); }

void Array::ClaimDimSize(int32_t claimed) { Store<int32_t>(block_.data(), claimed); }

void Array::SetPadding(uint32_t padding) { Store<uint32_t>(block_.data() + 4, padding); }

std::vector<uint8_t> Array::snapshot() const {
    return std::vector<uint8_t>(block_.data(), block_.data() + block_.size());
}

}  // namespace hostsim
