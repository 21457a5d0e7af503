#include "host_sim/host_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#include "handle_table.h"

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

// ------------------------------------------------------------ the table

namespace table {

void* gSlots[kSlots];
std::atomic<uint32_t> gStates[kSlots];
SlotOwner gOwners[kSlots];

namespace {

[[noreturn]] void Abort(const char* what, const void* handle) {
    std::fprintf(stderr, "host_sim memory manager: %p %s\n", handle, what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

uint64_t NotLive(const void* handle) { Abort("is not a live handle", handle); }
uint64_t NoBlock(const void* handle) { Abort("has no block", handle); }
uint64_t HeaderOverwritten(const void* handle) { Abort("has a block whose header was overwritten", handle); }

}  // namespace table

namespace {

using table::gOwners;
using table::gSlots;
using table::gStates;
using table::kLive;
using table::kSlots;

constexpr uint32_t kNoSlot = UINT32_MAX;

// host_sim lives only in executables: their own thread-local storage, found
// without the dynamic loader's help (which the package's programs would
// otherwise need by name).
#if defined(_WIN32)
#  define HOSTSIM_THREAD_LOCAL thread_local
#else
#  define HOSTSIM_THREAD_LOCAL thread_local __attribute__((tls_model("initial-exec")))
#endif

// Handles made less handles ended, on this thread. Plain data: a
// thread-local with a destructor hangs MinGW programs at exit under Wine.
HOSTSIM_THREAD_LOCAL int64_t tLiveHandles = 0;
// What the exported functions were asked, on this thread.
HOSTSIM_THREAD_LOCAL Asked tAsked;
// Calls of SetHandleSize/NewHandle until the refused one (0: none), and
// whether every one after it is refused too.
HOSTSIM_THREAD_LOCAL int tRefuseCountdown = 0;
HOSTSIM_THREAD_LOCAL bool tRefuseOnward = false;
// How deep the thread is inside the functions that make, resize and dispose
// handles (ReleaseAsLabVIEW disposes through DisposeHandle).
HOSTSIM_THREAD_LOCAL int tInMemoryManager = 0;

// The calling thread inside the memory manager, for the life of the object.
class InsideMemoryManager {
public:
    InsideMemoryManager() { ++tInMemoryManager; }
    ~InsideMemoryManager() { --tInMemoryManager; }
    InsideMemoryManager(const InsideMemoryManager&) = delete;
    InsideMemoryManager& operator=(const InsideMemoryManager&) = delete;
};

// Taking and giving back slots. Never destroyed, so that a handle ended
// during exit still finds it.
class SlotAllocator {
public:
    // A live slot owning `block` (may be null); its state through `state`.
    uint32_t Take(Block* block, uint32_t& state) {
        uint32_t slot = 0;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (freeHead_ != kNoSlot) {
                slot = freeHead_;
                freeHead_ = gOwners[slot].nextFree;
            } else if (used_ < kSlots) {
                slot = static_cast<uint32_t>(used_++);
            } else {
                std::fputs("host_sim memory manager: the handle table is full\n", stderr);
                std::abort();
            }
            gOwners[slot].block.store(block, std::memory_order_relaxed);
            gSlots[slot] = block == nullptr ? nullptr : block->data();
            state = gStates[slot].load(std::memory_order_relaxed) | kLive;
            gStates[slot].store(state, std::memory_order_release);
        }
        ++tLiveHandles;
        return slot;
    }

    // Ends the slot when its state is still `expected` (any live state when
    // `expected` is 0); returns whether it did and, through `block`, the
    // block it owned.
    bool Give(uint32_t slot, uint32_t expected, Block*& block) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            const uint32_t state = gStates[slot].load(std::memory_order_relaxed);
            if ((state & kLive) == 0 || (expected != 0 && state != expected)) {
                return false;
            }
            gStates[slot].store((state | kLive) + 1, std::memory_order_release);
            block = gOwners[slot].block.exchange(nullptr, std::memory_order_relaxed);
            gSlots[slot] = nullptr;
            gOwners[slot].nextFree = freeHead_;
            freeHead_ = slot;
        }
        --tLiveHandles;
        return true;
    }

    // Puts `block` behind the live slot; returns the block it had.
    Block* Replace(uint32_t slot, Block* block) {
        const std::lock_guard<std::mutex> lock(mutex_);
        Block* old = gOwners[slot].block.exchange(block, std::memory_order_relaxed);
        gSlots[slot] = block->data();
        return old;
    }

private:
    std::mutex mutex_;
    uint32_t freeHead_ = kNoSlot;
    std::size_t used_ = 0;
};

SlotAllocator& Slots() {
    static SlotAllocator* slots = new SlotAllocator;
    return *slots;
}

// The block a slot owns: read without the lock, by the handle's owner or the
// thread it was handed to, after whatever set it.
Block* BlockOf(uint32_t slot) { return gOwners[slot].block.load(std::memory_order_relaxed); }

bool Poisoned(const Block& block) {
    const uint8_t* p = block.data();
    return std::all_of(p, p + block.size(), [](uint8_t b) { return b == kPoisonByte; });
}

// Blocks disposed or resized away, poisoned, the newest few kept so that a
// later write into one shows. A block pushed out is checked before it is
// freed, so a write is not missed for the quarantine being full.
class Quarantine {
public:
    void Put(Block* block) {
        std::memset(block->data(), kPoisonByte, block->size());
        const std::lock_guard<std::mutex> lock(mutex_);
        blocks_.push_back(block);
        bytes_ += block->size();
        while (blocks_.size() > kMaxBlocks || bytes_ > kMaxBytes) {
            Block* oldest = blocks_.front();
            blocks_.pop_front();
            bytes_ -= oldest->size();
            broken_ = broken_ || !Poisoned(*oldest);
            delete oldest;
        }
    }

    bool Intact() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return !broken_ && std::all_of(blocks_.begin(), blocks_.end(), [](const Block* b) { return Poisoned(*b); });
    }

    void Flush() {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (Block* b : blocks_) {
            delete b;
        }
        blocks_.clear();
        bytes_ = 0;
        broken_ = false;
    }

private:
    static constexpr std::size_t kMaxBlocks = 4096;
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
    std::mutex mutex_;
    std::deque<Block*> blocks_;
    std::size_t bytes_ = 0;
    bool broken_ = false;
};

Quarantine& Quarantined() {
    static Quarantine* quarantine = new Quarantine;
    return *quarantine;
}

// The slot of a handle the memory manager is handed: it must be live.
uint32_t LiveSlot(const void* handle) {
    if (!table::IsLive(handle)) {
        table::NotLive(handle);
    }
    return static_cast<uint32_t>(table::SlotOf(handle));
}

bool Refused() {
    if (tRefuseCountdown == 0 || --tRefuseCountdown != 0) {
        return false;
    }
    if (tRefuseOnward) {
        tRefuseCountdown = 1;
    }
    return true;
}

// More than any host memory could hold: refused, before a size near the
// top of size_t wraps the arithmetic of a block's allocation (1 TiB; in a
// 32-bit process 1 GiB).
constexpr std::size_t kLargestBlock = std::size_t{1} << (sizeof(void*) == 8 ? 40 : 30);

Block* NewBlock(std::size_t size, Placement placement) {
    auto* block = new Block(size, placement);
    std::memset(block->data(), kUnsetByte, size);
    return block;
}

}  // namespace

// ------------------------------------------------------------ handles

Handle::Handle(std::size_t size, Placement placement) { slot_ = Slots().Take(NewBlock(size, placement), generation_); }

Handle Handle::WithoutBlock() {
    Handle h;
    h.slot_ = Slots().Take(nullptr, h.generation_);
    return h;
}

Handle::~Handle() { Drop(); }

Handle::Handle(Handle&& other) noexcept
    : slot_(std::exchange(other.slot_, kNoSlot)), generation_(std::exchange(other.generation_, 0)) {}

Handle& Handle::operator=(Handle&& other) noexcept {
    if (this != &other) {
        Drop();
        slot_ = std::exchange(other.slot_, kNoSlot);
        generation_ = std::exchange(other.generation_, 0);
    }
    return *this;
}

void Handle::Drop() noexcept {
    if (slot_ == kNoSlot) {
        return;
    }
    // The owner is done with its block: freed at once, not quarantined.
    Block* block = nullptr;
    if (Slots().Give(slot_, generation_, block)) {
        delete block;
    }
    slot_ = kNoSlot;
}

void* Handle::get() const { return slot_ == kNoSlot ? nullptr : &gSlots[slot_]; }

bool Handle::live() const { return slot_ != kNoSlot && gStates[slot_].load(std::memory_order_acquire) == generation_; }

Block* Handle::block() const { return live() ? BlockOf(slot_) : nullptr; }

// ------------------------------------------------------------ the memory manager

int32_t CheckHandle(const void* handle) { return table::IsLive(handle) ? kNoErr : kZoneErr; }

std::size_t HandleSize(const void* handle) { return static_cast<std::size_t>(table::ReportedSize(handle)); }

int32_t HandleSize32(const void* handle) {
    return static_cast<int32_t>(static_cast<uint32_t>(table::ReportedSize(handle)));
}

int32_t SetHandleSize(void* handle, std::size_t size) {
    const InsideMemoryManager inside;
    const uint32_t slot = LiveSlot(handle);
    if (Refused()) {
        return kFullErr;
    }
    if (size > kLargestBlock) {
        return kFullErr;
    }
    const Block* old = BlockOf(slot);
    Block* fresh = nullptr;
    try {
        fresh = NewBlock(size, old == nullptr ? Placement::Fenced : old->placement());
    } catch (const std::bad_alloc&) {
        return kFullErr;
    }
    if (old != nullptr) {
        const std::size_t kept = std::min(old->size(), size);
        if (kept != 0) {
            std::memcpy(fresh->data(), old->data(), kept);
        }
    }
    Block* replaced = Slots().Replace(slot, fresh);
    if (replaced != nullptr) {
        Quarantined().Put(replaced);
    }
    return kNoErr;
}

void* NewHandle(std::size_t size) {
    const InsideMemoryManager inside;
    if (Refused() || size > kLargestBlock) {
        return nullptr;
    }
    Block* block = nullptr;
    try {
        block = NewBlock(size, Placement::Fenced);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    uint32_t state = 0;
    return &gSlots[Slots().Take(block, state)];
}

int32_t DisposeHandle(void* handle) {
    const InsideMemoryManager inside;
    Block* block = nullptr;
    if (!Slots().Give(LiveSlot(handle), 0, block)) {
        table::NotLive(handle);
    }
    if (block != nullptr) {
        Quarantined().Put(block);
    }
    return kNoErr;
}

void RefuseGrowth(int nth) {
    tRefuseCountdown = std::max(nth, 0);
    tRefuseOnward = false;
}

void RefuseGrowthFrom(int nth) {
    tRefuseCountdown = std::max(nth, 0);
    tRefuseOnward = nth > 0;
}

Asked& AskedThroughExports() { return tAsked; }

std::size_t LiveHandleCount() { return static_cast<std::size_t>(tLiveHandles); }
int64_t LiveHandleBalance() { return tLiveHandles; }

bool InMemoryManager() { return tInMemoryManager != 0; }

bool QuarantineIntact() { return Quarantined().Intact(); }

void FlushQuarantine() { Quarantined().Flush(); }

void ReleaseAsLabVIEW(HostArray handle, std::size_t stride, std::span<const std::size_t> stringOffsets) {
    if (handle == nullptr) {
        return;
    }
    const Block* block = BlockOf(LiveSlot(handle));
    if (block != nullptr) {
        int32_t dimSize = 0;
        if (block->size() >= 4) {
            std::memcpy(&dimSize, block->data(), 4);
        }
        const auto count = static_cast<std::size_t>(std::max(dimSize, 0));
        if (count != 0 &&
            (block->size() < kElementsAt || (block->size() - kElementsAt) / std::max<std::size_t>(stride, 1) < count)) {
            table::Abort("has a dimSize its block does not hold", handle);
        }
        for (std::size_t i = 0; i < count; ++i) {
            for (const std::size_t offset : stringOffsets) {
                void* string = nullptr;
                std::memcpy(&string, block->data() + kElementsAt + i * stride + offset, sizeof string);
                if (string == nullptr) {
                    continue;
                }
                if (!table::IsLive(string)) {
                    std::fprintf(stderr, "host_sim memory manager: element %zu, offset %zu of array %p:\n", i, offset,
                                 static_cast<void*>(handle));
                    table::NotLive(string);
                }
                DisposeHandle(string);
            }
        }
    }
    DisposeHandle(handle);
}

void ReleaseAsLabVIEW(HostArray handle, std::size_t stride, std::initializer_list<std::size_t> stringOffsets) {
    ReleaseAsLabVIEW(handle, stride, std::span<const std::size_t>(stringOffsets.begin(), stringOffsets.size()));
}

void ReleaseAsLabVIEW(HostString handle) {
    if (handle != nullptr) {
        DisposeHandle(handle);
    }
}

// ------------------------------------------------------------ strings and arrays

String::String(std::string_view text, Placement placement)
    : String(static_cast<uint32_t>(text.size()), '\0', placement) {
    if (!text.empty()) {
        std::memcpy(block().data() + 4, text.data(), text.size());
    }
}

String::String(uint32_t length, char fill, Placement placement) : handle_(4 + std::size_t{length}, placement) {
    Store<uint32_t>(block().data(), length);
    std::memset(block().data() + 4, fill, length);
}

uint32_t String::length() const { return Load<uint32_t>(block().data()); }

void String::ClaimLength(uint32_t claimed) { Store<uint32_t>(block().data(), claimed); }

std::string String::text() const {
    return std::string(reinterpret_cast<const char*>(block().data() + 4), std::min(length(), allocatedLength()));
}

std::string String::allocatedBytes() const {
    return std::string(reinterpret_cast<const char*>(block().data() + 4), allocatedLength());
}

Array::Array(uint64_t capacity, std::size_t stride, uint8_t fill, Placement placement)
    : handle_(kElementsAt + static_cast<std::size_t>(capacity) * stride, placement),
      allocated_(capacity),
      stride_(stride) {
    uint8_t* data = block().data();
    Store<int32_t>(data, static_cast<int32_t>(capacity));
    if constexpr (kElementsAt == 8) {
        Store<uint32_t>(data + 4, kUnsetPadding);
    }
    std::memset(data + kElementsAt, fill, block().size() - kElementsAt);
}

int32_t Array::dimSize() const { return Load<int32_t>(block().data()); }

void Array::ClaimDimSize(int32_t claimed) { Store<int32_t>(block().data(), claimed); }

void Array::SetPadding(uint32_t padding) {
    if constexpr (kElementsAt == 8) {
        Store<uint32_t>(block().data() + 4, padding);
    }
}

std::vector<uint8_t> Array::snapshot() const {
    return std::vector<uint8_t>(block().data(), block().data() + block().size());
}

}  // namespace hostsim
