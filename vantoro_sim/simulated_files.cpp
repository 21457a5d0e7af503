// Images and device files of the simulated camera system: saves into files
// and into memory, a pixel "conversion" that copies, point-cloud counts and
// a store of device files. What it saves and stores stays for the life of
// the process; one mutex guards it, so any number of threads may call.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "simulated.h"
#include "vantoro_sim/control.h"

namespace vsim {
namespace {

struct Inventory {
    std::mutex mutex;
    // Entries are only ever appended, so an index stays valid once it is below the count.
    std::vector<SavedImage> saved;
    // Keyed by name alone, not by handle, so a file written through one handle can be read through
    // another.
    std::map<std::string, std::vector<uint8_t>> deviceFiles;
};

// A function-local static is built once, on first use, even when several threads arrive together.
Inventory& Store() {
    static Inventory inventory;
    return inventory;
}

// An empty path marks a save into memory; SavedFileCount relies on that. The entry is filled
// before the lock is taken, to keep the locked part short.
void RecordSave(const char* path, uint64_t bytes) {
    SavedImage image{};
    // Copying one byte less than the array, into a zeroed struct, keeps the path terminated; a
    // longer path is cut.
    std::strncpy(image.path, path, sizeof image.path - 1);
    image.bytes = bytes;
    Inventory& store = Store();
    const std::lock_guard lock(store.mutex);
    store.saved.push_back(image);
}

// A zero-terminated text of 1 to N - 1 characters inside N bytes, or none.
bool BoundedText(const char* text, std::size_t n, std::string& out) {
    if (text == nullptr) {
        return false;
    }
    // The search stops at the first zero byte, so with n = 256 the longest accepted text has 255
    // characters.
    const void* end = std::memchr(text, '\0', n);
    if (end == nullptr || end == text) {
        return false;
    }
    out.assign(text, static_cast<const char*>(end));
    return true;
}

// Copies min(source, capacity) bytes; null buffers are refused only when
// there is something to copy.
uint32_t CopyInto(const void* source, uint32_t sourceLength, void* destination, uint32_t capacity, uint32_t& copied) {
    const uint32_t n = std::min(sourceLength, capacity);
    if (n != 0 && (source == nullptr || destination == nullptr)) {
        return kErrParameter;
    }
    if (n != 0) {
        std::memmove(destination, source, n);
    }
    // Set only on success; after an error the caller's count keeps its old value. With 100 source
    // bytes and room for 64, it becomes 64.
    copied = n;
    return 0;
}

// A save of zero bytes succeeds and is still recorded; a refused one leaves no entry.
uint32_t SaveIntoMemory(vantoro::SaveImageParam* param) {
    if (param == nullptr) {
        return kErrParameter;
    }
    const uint32_t status =
        CopyInto(param->pSaveData1, param->nSaveParam1, param->pSaveData2, param->nSaveParam2, param->nSaveParam5);
    if (status == 0) {
        RecordSave("", param->nSaveParam5);
    }
    return status;
}

constexpr uint32_t kFormatPpm = 1;

}  // namespace

std::size_t SavedImageCount() {
    Inventory& store = Store();
    const std::lock_guard lock(store.mutex);
    return store.saved.size();
}

// Counts saves, not distinct files: writing the same path twice adds two.
std::size_t SavedFileCount() {
    Inventory& store = Store();
    const std::lock_guard lock(store.mutex);
    return static_cast<std::size_t>(
        std::count_if(store.saved.begin(), store.saved.end(), [](const SavedImage& s) { return s.path[0] != '\0'; }));
}

// Returns a copy, because a reference into the vector could dangle once another thread appends. An
// index past the end gives a zeroed entry.
SavedImage SavedImageAt(std::size_t index) {
    Inventory& store = Store();
    const std::lock_guard lock(store.mutex);
    return index < store.saved.size() ? store.saved[index] : SavedImage{};
}

std::size_t DeviceFileCount() {
    Inventory& store = Store();
    const std::lock_guard lock(store.mutex);
    return store.deviceFiles.size();
}

namespace simulated {

uint32_t HandleOnly(void* hDevice, const void* /*param*/) { return IsHandle(hDevice) ? 0 : kErrBadHandle; }

uint32_t SaveImage(vantoro::SaveImageParam* param) { return SaveIntoMemory(param); }

uint32_t SaveImageEx2(void* hDevice, vantoro::SaveImageParam* param) {
    return IsHandle(hDevice) ? SaveIntoMemory(param) : kErrBadHandle;
}

uint32_t SaveImageToFile(void* hDevice, vantoro::SaveImageToFileParam* param) {
    if (!IsHandle(hDevice)) {
        return kErrBadHandle;
    }
    if (param == nullptr || param->nFileParam1 != kFormatPpm || param->pFileData == nullptr) {
        return kErrParameter;
    }
    const uint64_t width = param->nFileParam3;
    const uint64_t height = param->nFileParam4;
    // The data must be exactly three bytes a pixel: 640 x 480 needs 921600. All checks come before
    // fopen, whose "wb" mode would empty an existing file.
    if (width == 0 || height == 0 || param->nFileParam2 != 3 * width * height) {
        return kErrParameter;
    }
    std::string path;
    if (!BoundedText(param->chFilePath, sizeof param->chFilePath, path)) {
        return kErrFile;
    }
    // Two 32-bit numbers of ten digits each make a header of 29 characters plus the terminator, so
    // 32 bytes suffice.
    char header[32];
    const int headerLength = std::snprintf(header, sizeof header, "P6\n%u %u\n255\n", static_cast<unsigned>(width),
                                           static_cast<unsigned>(height));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return kErrFile;
    }
    const std::size_t headerBytes = static_cast<std::size_t>(headerLength);
    bool ok = std::fwrite(header, 1, headerBytes, file) == headerBytes &&
              std::fwrite(param->pFileData, 1, param->nFileParam2, file) == param->nFileParam2;
    // fclose stands first so that it runs even after a failed write; it can also fail itself while
    // flushing buffered data.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        // Removes the partial file, so a failed save leaves neither a truncated image nor a
        // record.
        std::remove(path.c_str());
        return kErrFile;
    }
    // The recorded size includes the header: for 640 x 480 that is 15 + 921600 = 921615 bytes.
    RecordSave(path.c_str(), headerBytes + param->nFileParam2);
    return 0;
}

uint32_t ConvertPixelType(void* hDevice, vantoro::PixelConvertParam* param) {
    if (!IsHandle(hDevice)) {
        return kErrBadHandle;
    }
    if (param == nullptr) {
        return kErrParameter;
    }
    return CopyInto(param->pConvData1, param->nConvParam4, param->pConvData2, param->nConvParam5, param->nConvParam6);
}

uint32_t SavePointCloudData(void* hDevice, vantoro::PointCloudParam* param) {
    if (!IsHandle(hDevice)) {
        return kErrBadHandle;
    }
    if (param == nullptr || (param->nCloudParam4 != 0 && param->pCloudData1 == nullptr)) {
        return kErrParameter;
    }
    // Whole points only: 125 bytes count as 10 points, and the 5 left over are ignored.
    param->nCloudParam6 = param->nCloudParam4 / 12;  // three 32-bit coordinates a point
    return 0;
}

uint32_t FileAccessWrite(void* hDevice, vantoro::FileAccessParam* param) {
    if (!IsHandle(hDevice)) {
        return kErrBadHandle;
    }
    std::string name;
    if (param == nullptr || !BoundedText(static_cast<const char*>(param->pAccessData1), 256, name)) {
        return kErrParameter;
    }
    const uint32_t length = param->nReserved[0];
    // The length is checked before the copy allocates anything. Null data is fine for length 0,
    // which stores an empty file that DeviceFileCount still counts.
    if (length > kMaxDeviceFileBytes || (length != 0 && param->pAccessData2 == nullptr)) {
        return kErrParameter;
    }
    const auto* data = static_cast<const uint8_t*>(param->pAccessData2);
    // Copied before locking, so other threads don't wait for it; the caller may reuse its buffer
    // after the call.
    std::vector<uint8_t> copy(data, data + length);
    Inventory& store = Store();
    const std::lock_guard lock(store.mutex);
    store.deviceFiles[name] = std::move(copy);
    return 0;
}

uint32_t FileAccessRead(void* hDevice, vantoro::FileAccessParam* param) {
    if (!IsHandle(hDevice)) {
        return kErrBadHandle;
    }
    std::string name;
    if (param == nullptr || !BoundedText(static_cast<const char*>(param->pAccessData1), 256, name)) {
        return kErrParameter;
    }
    Inventory& store = Store();
    // Held until the copy is done, since a concurrent write to the same name would replace the
    // bytes being read.
    const std::lock_guard lock(store.mutex);
    const auto found = store.deviceFiles.find(name);
    if (found == store.deviceFiles.end()) {
        return kErrNoDevice;
    }
    // Reading starts at the first byte: a 100-byte file with room for 40 yields its first 40, and
    // the call still returns 0.
    const std::size_t n = std::min<std::size_t>(found->second.size(), param->nReserved[0]);
    if (n != 0 && param->pAccessData2 == nullptr) {
        return kErrParameter;
    }
    if (n != 0) {
        std::memcpy(param->pAccessData2, found->second.data(), n);
    }
    return 0;
}

}  // namespace simulated
}  // namespace vsim
