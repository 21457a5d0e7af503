#include "trace/call_trace.h"

#include <cstring>

#include "trace/trace.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <fcntl.h>
#  include <time.h>
#  include <unistd.h>

#  include <cstdlib>
#endif

namespace brisquel {
namespace {

constexpr const char* kSwitch = "BRISQUEL_TRACE";
constexpr const char* kFile = "BRISQUEL_TRACE_FILE";

// Room kept at the end of the line: for the newline and the zero always,
// and for "...", the thread and the duration while the arguments and
// outputs are written, so that a cut line says where it was cut and still
// says who called and how long it took.
constexpr std::size_t kClosing = 2;
constexpr std::size_t kEnding = 64;

#if defined(_WIN32)
// A variable's value into `buffer`; false when it is unset, empty or longer
// than the buffer.
bool Variable(const char* name, char* buffer, DWORD size) {
    const DWORD n = GetEnvironmentVariableA(name, buffer, size);
    return n != 0 && n < size;
}

int64_t Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

uint64_t Microseconds(int64_t ticks) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart > 0 ? static_cast<uint64_t>(ticks) * 1000000u / static_cast<uint64_t>(f.QuadPart) : 0;
}

uint64_t ThreadId() { return GetCurrentThreadId(); }

bool SwitchedOn(const char* name) {
    char value[8];
    return Variable(name, value, sizeof value) && std::strcmp(value, "0") != 0;
}

// Named at all: a name too long to open still switches the trace on, and
// its lines go to the debug output.
bool FileNamed() {
    char path[MAX_PATH];
    return GetEnvironmentVariableA(kFile, path, sizeof path) != 0;
}

void ToDebugOutput(const char* text, std::size_t) { OutputDebugStringA(text); }

bool ToFile(const char* text, std::size_t size) {
    char path[MAX_PATH];
    if (!Variable(kFile, path, sizeof path)) {
        return false;
    }
    // Append-only access: every write lands at the file's end as one piece,
    // whoever else has it open. Another thread creating the file at the same
    // moment can make an open fail once; it is tried again.
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 4 && file == INVALID_HANDLE_VALUE; ++attempt) {
        file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    // Written at the end of the file as the system finds it at the write,
    // as append-only access promises.
    OVERLAPPED atEnd{};
    atEnd.Offset = 0xFFFFFFFFu;
    atEnd.OffsetHigh = 0xFFFFFFFFu;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, text, static_cast<DWORD>(size), &written, &atEnd);
    CloseHandle(file);
    return ok != 0 && written == size;
}
#else
const char* Variable(const char* name) {
    const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read only, nothing here sets it
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

int64_t Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

uint64_t Microseconds(int64_t nanoseconds) { return static_cast<uint64_t>(nanoseconds) / 1000u; }

uint64_t ThreadId() { return static_cast<uint64_t>(gettid()); }

bool SwitchedOn(const char* name) {
    const char* value = Variable(name);
    return value != nullptr && std::strcmp(value, "0") != 0;
}

bool FileNamed() { return Variable(kFile) != nullptr; }

// One write: a line from another thread cannot land inside it.
void ToDebugOutput(const char* text, std::size_t size) { (void)write(STDERR_FILENO, text, size); }

bool ToFile(const char* text, std::size_t size) {
    const char* path = Variable(kFile);
    if (path == nullptr) {
        return false;
    }
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const ssize_t written = write(fd, text, size);
    close(fd);
    return written == static_cast<ssize_t>(size);
}
#endif

}  // namespace

std::atomic<int> gTraceTarget{static_cast<int>(TraceTarget::kUnread)};

TraceTarget ReadTraceSwitch() noexcept {
    TraceTarget target = TraceTarget::kOff;
    if (FileNamed()) {
        target = TraceTarget::kFile;
    } else if (SwitchedOn(kSwitch)) {
        target = TraceTarget::kDebugOutput;
    }
    gTraceTarget.store(static_cast<int>(target), std::memory_order_relaxed);
    return target;
}

// ---------------------------------------------------------------- the line

void TraceLine::Put(char c) noexcept {
    if (used_ + limit_ < kTraceLineSize) {
        text_[used_++] = c;
    } else {
        cut_ = true;
    }
}

TraceLine& TraceLine::Text(const char* text) noexcept {
    while (*text != '\0') {
        Put(*text++);
    }
    return *this;
}

TraceLine& TraceLine::Dec(uint64_t value) noexcept {
    char digits[21];
    std::size_t n = sizeof digits;
    do {
        digits[--n] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n < sizeof digits) {
        Put(digits[n++]);
    }
    return *this;
}

TraceLine& TraceLine::Signed(int64_t value) noexcept {
    if (value < 0) {
        Put('-');
        return Dec(0 - static_cast<uint64_t>(value));
    }
    return Dec(static_cast<uint64_t>(value));
}

TraceLine& TraceLine::Hex(uint64_t value) noexcept {
    char digits[16];
    std::size_t n = sizeof digits;
    do {
        digits[--n] = "0123456789ABCDEF"[value % 16];
        value /= 16;
    } while (value != 0);
    Text("0x");
    while (n < sizeof digits) {
        Put(digits[n++]);
    }
    return *this;
}

TraceLine& TraceLine::Hex32(uint32_t value) noexcept {
    Text("0x");
    for (int shift = 28; shift >= 0; shift -= 4) {
        Put("0123456789ABCDEF"[(value >> shift) & 0xFu]);
    }
    return *this;
}

TraceLine& TraceLine::Quoted(const char* text, std::size_t size) noexcept {
    Put('"');
    for (std::size_t i = 0; i < size && text[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            Put(static_cast<char>(c));
        } else {
            Put('\\');
            Put('x');
            Put("0123456789ABCDEF"[c >> 4]);
            Put("0123456789ABCDEF"[c & 0xFu]);
        }
    }
    Put('"');
    return *this;
}

TraceLine& TraceLine::Arg(const char* name) noexcept {
    if (!firstArg_) {
        Text(", ");
    }
    firstArg_ = false;
    return Text(name).Text(" ");
}

TraceLine& TraceLine::Pointer(const char* name, const void* p) noexcept {
    return Arg(name).Text(p != nullptr ? "set" : "null");
}

TraceLine& TraceLine::Number(const char* name, uint64_t value) noexcept { return Arg(name).Dec(value); }

TraceLine& TraceLine::HexNumber(const char* name, uint32_t value) noexcept { return Arg(name).Hex(value); }

TraceLine& TraceLine::Path(const char* name, const char* text) noexcept {
    Arg(name);
    return text != nullptr ? Quoted(text, 256) : Text("null");
}

void TraceLine::Start() noexcept {
    used_ = 0;
    limit_ = kEnding;
    cut_ = false;
    firstArg_ = true;
}

void TraceLine::Ending() noexcept {
    limit_ = kClosing;
    if (cut_) {
        Text("...");
    }
}

void TraceLine::Close() noexcept {
    text_[used_++] = '\n';
    text_[used_] = '\0';
}

// ---------------------------------------------------------------- the call

void CallTrace::Begin(const char* exportName) noexcept {
    firstOutput_ = true;
    later_ = nullptr;
    start_ = Now();
    line_.Start();
    line_.Text("Brisquel trace: ").Text(exportName).Text("(");
}

void CallTrace::Status(uint32_t status) noexcept {
    line_.Text(") -> ").Hex32(status).Text(status == 0 ? " success" : " failure");
    if (later_ != nullptr) {
        Output(later_);
    }
}

void CallTrace::Byte(uint8_t value) noexcept {
    line_.Text(") -> ").Dec(value);
    if (later_ != nullptr) {
        Output(later_);
    }
}

TraceLine& CallTrace::Output(const char* name) noexcept {
    line_.Text(firstOutput_ ? "; " : ", ");
    firstOutput_ = false;
    return line_.Text(name);
}

void CallTrace::End() noexcept {
    const uint64_t elapsed = Microseconds(Now() - start_);
    line_.Ending();
    line_.Text("; thread ").Dec(ThreadId()).Text(", ").Dec(elapsed).Text(" us");
    line_.Close();
    if (CurrentTraceTarget() == TraceTarget::kFile && ToFile(line_.data(), line_.size())) {
        return;
    }
    ToDebugOutput(line_.data(), line_.size());
}

}  // namespace brisquel
