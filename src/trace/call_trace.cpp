#include "trace/call_trace.h"

#include <cstring>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <errno.h>
#  include <fcntl.h>
#  include <time.h>
#  include <unistd.h>

#  include <cstdlib>
#endif

namespace brisquel {
namespace {

constexpr char kSwitch[] = "BRISQUEL_TRACE";
constexpr char kFile[] = "BRISQUEL_TRACE_FILE";

// Room kept at the end of the line: for the newline and the zero always;
// for "...", the thread and the duration while the arguments and the
// result are written, so that a cut line says where it was cut and still
// says who called and how long it took; and for the result while the
// arguments are written, which no argument may take.
constexpr std::size_t kClosing = 2;
constexpr std::size_t kEnding = 64;
constexpr std::size_t kResultRoom = 64;

// What a variable says: off, on, or on with a value longer than the
// buffer it was read into.
enum class Value { kOff, kOn, kTooLong };

#if defined(_WIN32)
constexpr std::size_t kPathSize = MAX_PATH;

// A variable's value into `buffer` when it fits.
Value Read(const char* name, char* buffer, std::size_t size) {
    const DWORD n = GetEnvironmentVariableA(name, buffer, static_cast<DWORD>(size));
    if (n == 0) {
        return Value::kOff;  // unset or empty
    }
    if (n >= size) {
        return Value::kTooLong;  // longer than any word that switches off
    }
    return IsOffWord(buffer, size) ? Value::kOff : Value::kOn;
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

bool SwitchedOn() {
    char value[8];
    return Read(kSwitch, value, sizeof value) != Value::kOff;
}

// The file's path as the environment has it now: into `buffer`.
const char* PathNow(char (&buffer)[kPathSize]) {
    return Read(kFile, buffer, sizeof buffer) == Value::kOn ? buffer : nullptr;
}

void ToDebugOutput(const char* text, std::size_t) { OutputDebugStringA(text); }
constexpr char kDebugOutputName[] = "the debug output";

// 0, or the system's error when the file cannot be opened or written.
unsigned long Append(const char* path, const char* text, std::size_t size) {
    // Append-only access: every write lands at the file's end as one piece,
    // whoever else has it open. Another thread creating the file at the same
    // moment can make an open fail once; it is tried again.
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 4 && file == INVALID_HANDLE_VALUE; ++attempt) {
        file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (file == INVALID_HANDLE_VALUE) {
        const unsigned long error = GetLastError();
        return error != 0 ? error : ERROR_OPEN_FAILED;
    }
    // Written at the end of the file as the system finds it at the write,
    // as append-only access promises.
    OVERLAPPED atEnd{};
    atEnd.Offset = 0xFFFFFFFFu;
    atEnd.OffsetHigh = 0xFFFFFFFFu;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, text, static_cast<DWORD>(size), &written, &atEnd);
    const unsigned long error = ok != 0 ? 0 : GetLastError();
    CloseHandle(file);
    return ok != 0 && written == size ? 0 : (error != 0 ? error : ERROR_WRITE_FAULT);
}

// What the common errors mean, for the notice; others go by number alone.
const char* ErrorName(unsigned long error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return "the file was not found";
    case ERROR_PATH_NOT_FOUND:
        return "the folder does not exist";
    case ERROR_ACCESS_DENIED:
        return "access denied";
    case ERROR_INVALID_NAME:
        return "not a valid file name";
    case ERROR_SHARING_VIOLATION:
        return "another program holds the file";
    case ERROR_WRITE_PROTECT:
    case ERROR_DISK_FULL:
        return "the disk takes no more";
    default:
        return nullptr;
    }
}

// Where the lines go when the named file cannot be opened. The debug
// output is seen only with a debugger or a viewer, so a LabVIEW user would
// see nothing there: the lines go to this file in the temporary folder
// instead (the folder TMP or TEMP names), and to the debug output only when
// that cannot be written either.
constexpr char kFallbackName[] = "Brisquel-trace.txt";

// The fallback file's path, into `buffer`; null when there is none.
const char* FallbackPath(char (&buffer)[kPathSize]) {
    const DWORD n = GetTempPathA(static_cast<DWORD>(sizeof buffer), buffer);
    if (n == 0 || n + sizeof kFallbackName > sizeof buffer) {
        return nullptr;
    }
    std::memcpy(buffer + n, kFallbackName, sizeof kFallbackName);
    return buffer;
}
#else
constexpr std::size_t kPathSize = 4096;  // PATH_MAX: a longer path cannot be opened

const char* Variable(const char* name) {
    return std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read only, nothing here sets it
}

Value Read(const char* value, std::size_t size) {
    if (value == nullptr || IsOffWord(value, size)) {
        return Value::kOff;
    }
    return std::memchr(value, '\0', size) != nullptr ? Value::kOn : Value::kTooLong;
}

int64_t Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

uint64_t Microseconds(int64_t nanoseconds) { return static_cast<uint64_t>(nanoseconds) / 1000u; }

uint64_t ThreadId() { return static_cast<uint64_t>(gettid()); }

bool SwitchedOn() { return Read(Variable(kSwitch), kPathSize) != Value::kOff; }

const char* PathNow(char (&)[kPathSize]) {
    const char* path = Variable(kFile);
    return Read(path, kPathSize) == Value::kOn ? path : nullptr;
}

// One write: a line from another thread cannot land inside it.
void ToDebugOutput(const char* text, std::size_t size) { (void)write(STDERR_FILENO, text, size); }
constexpr char kDebugOutputName[] = "standard error";

// 0, or the system's error when the file cannot be opened or written.
unsigned long Append(const char* path, const char* text, std::size_t size) {
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return static_cast<unsigned long>(errno != 0 ? errno : EIO);
    }
    const ssize_t written = write(fd, text, size);
    const int error = written < 0 ? errno : 0;
    close(fd);
    return written == static_cast<ssize_t>(size) ? 0 : static_cast<unsigned long>(error != 0 ? error : EIO);
}

const char* ErrorName(unsigned long error) {
    switch (error) {
    case ENOENT:
        return "no such file or folder";
    case ENOTDIR:
        return "a part of the path is not a folder";
    case EACCES:
    case EPERM:
        return "permission denied";
    case EISDIR:
        return "it is a folder";
    case EROFS:
        return "read-only file system";
    case ENOSPC:
        return "no space left";
    case ENAMETOOLONG:
        return "the name is too long";
    default:
        return nullptr;
    }
}

// Standard error is where a Linux user sees the lines when the file cannot
// be opened: there is no fallback file.
const char* FallbackPath(char (&)[kPathSize]) { return nullptr; }
#endif

// A line into the fallback file, where there is one.
bool ToFallback(const char* text, std::size_t size) {
    char buffer[kPathSize];
    const char* path = FallbackPath(buffer);
    return path != nullptr && Append(path, text, size) == 0;
}

// The file's path as read with the switch, kept for the life of the
// process: written once, by the one thread that claims it, before that
// thread stores kFile (with release: whoever loads kFile with acquire then
// reads the whole path).
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
char gTracePath[kPathSize];
std::atomic<bool> gTracePathClaimed{false};
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

// Whether the notice that the named file cannot be opened was given: once
// per process, by the first line that fails.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<bool> gTraceFileRefused{false};

// Which file a line goes to: the path kept, or, for a thread whose first
// call raced the one that keeps it, the variable as it is now. 0, or the
// system's error, with the path tried.
unsigned long ToFile(const char* text, std::size_t size, const char*& tried, char (&buffer)[kPathSize]) {
    if (gTraceTarget.load(std::memory_order_acquire) == static_cast<int>(TraceTarget::kFile)) {
        tried = gTracePath;
        return Append(gTracePath, text, size);
    }
    tried = PathNow(buffer);
    return tried != nullptr ? Append(tried, text, size) : 0;
}

// The one notice of a trace file that cannot be written: the file, the
// system's error and where the lines go instead. It goes where the lines
// now go.
[[gnu::cold, gnu::noinline]] void NoticeFileRefused(const char* path, unsigned long error) {
    if (gTraceFileRefused.exchange(true, std::memory_order_relaxed)) {
        return;
    }
    char fallback[kPathSize];
    const char* instead = FallbackPath(fallback);
    TraceLine line;
    line.StartPlain();
    line.Text("Brisquel trace: cannot write the trace file BRISQUEL_TRACE_FILE names, \"").Text(path);
    line.Text("\" (error ").Dec(error);
    if (const char* name = ErrorName(error); name != nullptr) {
        line.Text(": ").Text(name);
    }
    line.Text("); its lines go to ");
    if (instead != nullptr) {
        line.Text(instead).Text(" instead");
    } else {
        line.Text(kDebugOutputName).Text(" instead");
    }
    line.Close();
    ToDebugOutput(line.data(), line.size());
    (void)ToFallback(line.data(), line.size());
}

// One whole line where the trace goes: the named file, or, when no file is
// named, the debug output. A named file that cannot be written is said
// once, and the lines go to the fallback (on Windows, a file in the
// temporary folder), else the debug output.
void Write(const char* text, std::size_t size) {
    if (CurrentTraceTarget() == TraceTarget::kFile) {
        const char* tried = nullptr;
        char buffer[kPathSize];
        const unsigned long error = ToFile(text, size, tried, buffer);
        if (error == 0 && tried != nullptr) {
            return;
        }
        if (tried != nullptr) {
            NoticeFileRefused(tried, error);
            if (ToFallback(text, size)) {
                return;
            }
        }
    }
    ToDebugOutput(text, size);
}
}  // namespace

std::atomic<int> gTraceTarget{static_cast<int>(TraceTarget::kUnread)};
std::atomic<uint64_t> gTraceCalls{0};

bool IsOffWord(const char* value, std::size_t size) noexcept {
    static constexpr char kOffWords[][6] = {"", "0", "off", "false", "no"};
    for (const auto& word : kOffWords) {
        std::size_t i = 0;
        // Letters compared in lower case: the words hold no other letters.
        while (i < sizeof word && word[i] != '\0' && i < size &&
               (value[i] >= 'A' && value[i] <= 'Z' ? value[i] - 'A' + 'a' : value[i]) == word[i]) {
            ++i;
        }
        if (i < sizeof word && word[i] == '\0' && (i == size || value[i] == '\0')) {
            return true;
        }
    }
    return false;
}

TraceTarget ReadTraceSwitch() noexcept {
    // The file's variable, read once: off, a path, or one too long to be one.
#if defined(_WIN32)
    char buffer[kPathSize];
    const Value file = Read(kFile, buffer, sizeof buffer);
    const char* path = buffer;
#else
    const char* path = Variable(kFile);
    const Value file = Read(path, kPathSize);
#endif
    if (file == Value::kOn) {
        if (!gTracePathClaimed.exchange(true, std::memory_order_relaxed)) {
            const auto* end = static_cast<const char*>(std::memchr(path, '\0', kPathSize));
            std::memcpy(gTracePath, path, static_cast<std::size_t>(end - path) + 1);
            gTraceTarget.store(static_cast<int>(TraceTarget::kFile), std::memory_order_release);
        }
        return TraceTarget::kFile;
    }
    // A path too long to be opened still switches the trace on: its lines
    // go to the debug output.
    const TraceTarget target = file == Value::kTooLong || SwitchedOn() ? TraceTarget::kDebugOutput : TraceTarget::kOff;
    gTraceTarget.store(static_cast<int>(target), std::memory_order_relaxed);
    return target;
}

// ---------------------------------------------------------------- the line

namespace {

// What a cut text shows at least on each side of its cut.
constexpr std::size_t kShownAtLeast = 4;

bool Plain(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

// Characters a byte shows as: itself, or \xNN.
std::size_t Shown(char c) { return Plain(static_cast<unsigned char>(c)) ? 1 : 4; }

std::size_t DigitCount(std::size_t value) {
    std::size_t n = 1;
    while (value >= 10) {
        value /= 10;
        ++n;
    }
    return n;
}

// The quotes, the "...", the space, the brackets and the length's digits.
std::size_t CutOverhead(std::size_t bytes) { return 8 + DigitCount(bytes); }

// A quoted text as the units it shows, each a plain byte's one character or
// another byte's \xNN, read from where it is: its own bytes (a text being
// put on the line) or the characters the line already shows of it (a text
// cut again). Positions are bytes of the one, characters of the other.
class TextBytes {
public:
    TextBytes(const char* bytes, std::size_t count) : bytes_(bytes), count_(count) {}
    std::size_t end() const { return count_; }
    std::size_t WidthAt(std::size_t at) const { return Shown(bytes_[at]); }
    std::size_t After(std::size_t at) const { return at + 1; }
    std::size_t WidthBefore(std::size_t end) const { return Shown(bytes_[end - 1]); }
    std::size_t Before(std::size_t end) const { return end - 1; }
    char* Put(std::size_t from, std::size_t to, char* out) const {
        for (std::size_t i = from; i < to; ++i) {
            const auto c = static_cast<unsigned char>(bytes_[i]);
            if (Plain(c)) {
                *out++ = static_cast<char>(c);
            } else {
                *out++ = '\\';
                *out++ = 'x';
                *out++ = "0123456789ABCDEF"[c >> 4];
                *out++ = "0123456789ABCDEF"[c & 0xFu];
            }
        }
        return out;
    }

private:
    const char* bytes_;
    std::size_t count_;
};

class ShownChars {
public:
    ShownChars(const char* shown, std::size_t size) : shown_(shown), size_(size) {}
    std::size_t end() const { return size_; }
    // A backslash always starts a \xNN: a plain byte never shows as one.
    std::size_t WidthAt(std::size_t at) const { return shown_[at] == '\\' ? 4 : 1; }
    std::size_t After(std::size_t at) const { return at + WidthAt(at); }
    std::size_t WidthBefore(std::size_t end) const { return end >= 4 && shown_[end - 4] == '\\' ? 4 : 1; }
    std::size_t Before(std::size_t end) const { return end - WidthBefore(end); }
    char* Put(std::size_t from, std::size_t to, char* out) const {
        std::memcpy(out, shown_ + from, to - from);
        return out + (to - from);
    }

private:
    const char* shown_;
    std::size_t size_;
};

// The one cut of a text: into `out`, "head...tail" (bytes) in `size`
// characters at most. The head is the whole units from the start of `head`
// that fit half of what the text may show, the tail the whole units from
// the end of `tail` that fit the rest; for a text cut whole, `tail` is what
// follows the head (`tailFromHead`). Returns the characters written, and
// what the head and tail show.
template <typename Source>
std::size_t CutText(char* out, const Source& head, const Source& tail, bool tailFromHead, std::size_t bytes,
                    std::size_t size, std::size_t& headShown, std::size_t& tailShown) {
    const std::size_t shown = size - CutOverhead(bytes);
    std::size_t headEnd = 0;
    headShown = 0;
    while (headEnd < head.end() && headShown + head.WidthAt(headEnd) <= (shown + 1) / 2) {
        headShown += head.WidthAt(headEnd);
        headEnd = head.After(headEnd);
    }
    const std::size_t tailFloor = tailFromHead ? headEnd : 0;
    std::size_t tailStart = tail.end();
    tailShown = 0;
    while (tailStart > tailFloor && headShown + tailShown + tail.WidthBefore(tailStart) <= shown) {
        tailShown += tail.WidthBefore(tailStart);
        tailStart = tail.Before(tailStart);
    }
    char* at = out;
    *at++ = '"';
    at = head.Put(0, headEnd, at);
    for (const char c : {'.', '.', '.', '"', ' ', '('}) {
        if (c == '"') {
            at = tail.Put(tailStart, tail.end(), at);
        }
        *at++ = c;
    }
    char digits[8];
    std::size_t d = 0;
    for (std::size_t value = bytes; d == 0 || value != 0; value /= 10) {
        digits[d++] = static_cast<char>('0' + value % 10);
    }
    while (d > 0) {
        *at++ = digits[--d];
    }
    *at++ = ')';
    return static_cast<std::size_t>(at - out);
}

std::size_t SpanSize(const TraceLine::Span& span) {
    return span.cut ? span.head + span.tail + CutOverhead(span.bytes) : span.head + 2u;
}

// What a span can be cut down to at least; its size when it cannot be cut.
std::size_t SpanFloor(const TraceLine::Span& span) {
    const std::size_t floor = 2 * kShownAtLeast + CutOverhead(span.bytes);
    const std::size_t size = SpanSize(span);
    return floor < size ? floor : size;
}

// A span's size once every text larger than `level` is cut to it.
std::size_t SizeAtLevel(std::size_t size, std::size_t floor, std::size_t level) {
    if (size <= level) {
        return size;
    }
    return level > floor ? level : floor;
}

}  // namespace

void TraceLine::Put(char c) noexcept {
    if (Room() == 0 && (cut_ || !MakeRoom(1))) {
        cut_ = true;
        return;
    }
    text_[used_++] = c;
}

std::size_t TraceLine::Level(std::size_t need) const noexcept {
    // What the texts larger than a level give up falls as the level rises:
    // the highest that frees `need` bytes, or 0 when none does.
    const auto freed = [&](std::size_t level) {
        std::size_t sum = 0;
        for (std::size_t i = 0; i < spanCount_; ++i) {
            const std::size_t size = SpanSize(spans_[i]);
            sum += size - SizeAtLevel(size, SpanFloor(spans_[i]), level);
        }
        return sum;
    };
    std::size_t low = 0;
    std::size_t high = freed(0) >= need ? kTraceLineSize : 0;
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (freed(mid) >= need) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return low;
}

void TraceLine::CutTo(std::size_t level) noexcept {
    for (std::size_t i = 0; i < spanCount_; ++i) {
        const std::size_t size = SpanSize(spans_[i]);
        const std::size_t target = SizeAtLevel(size, SpanFloor(spans_[i]), level);
        if (target < size) {
            CutSpan(i, target);
        }
    }
}

bool TraceLine::MakeRoom(std::size_t need) noexcept {
    if (Room() >= need) {
        return true;
    }
    CutTo(Level(need - Room()));
    return Room() >= need;
}

void TraceLine::CutSpan(std::size_t index, std::size_t size) noexcept {
    Span& span = spans_[index];
    const std::size_t oldSize = SpanSize(span);
    const char* head = text_ + span.at + 1;
    // A whole text's tail comes from what follows the new head, a cut one's
    // from its tail.
    const ShownChars heads(head, span.head);
    const ShownChars tails(span.cut ? head + span.head + 3 : head, span.cut ? span.tail : span.head);
    char cut[kTraceLineSize];
    std::size_t headShown = 0;
    std::size_t tailShown = 0;
    const std::size_t n = CutText(cut, heads, tails, !span.cut, span.bytes, size, headShown, tailShown);
    // The cut text in place, and what followed it moved up behind it.
    const std::size_t oldEnd = span.at + oldSize;
    std::memcpy(text_ + span.at, cut, n);
    std::memmove(text_ + span.at + n, text_ + oldEnd, used_ - oldEnd);
    used_ -= oldSize - n;
    span.head = static_cast<uint16_t>(headShown);
    span.tail = static_cast<uint16_t>(tailShown);
    span.cut = true;
    for (std::size_t i = index + 1; i < spanCount_; ++i) {
        spans_[i].at = static_cast<uint16_t>(spans_[i].at - (oldSize - n));
    }
}

TraceLine& TraceLine::Text(const char* text) noexcept {
    // A literal of the library's: memchr stops at its end.
    const auto* end = static_cast<const char*>(std::memchr(text, '\0', kTraceLineSize));
    const std::size_t n = end != nullptr ? static_cast<std::size_t>(end - text) : kTraceLineSize;
    if (!cut_) {
        (void)MakeRoom(n);
    }
    for (std::size_t i = 0; i < n; ++i) {
        Put(text[i]);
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

TraceLine& TraceLine::Address(uint64_t value) noexcept {
    Text("0x");
    for (int shift = 60; shift >= 0; shift -= 4) {
        Put("0123456789abcdef"[(value >> shift) & 0xFu]);
    }
    return *this;
}

TraceLine& TraceLine::Quoted(const char* text, std::size_t size) noexcept {
    std::size_t bytes = 0;
    std::size_t shown = 0;
    while (bytes < size && text[bytes] != '\0') {
        shown += Shown(text[bytes++]);
    }
    const auto putByte = [&](char byte) {
        const auto c = static_cast<unsigned char>(byte);
        if (Plain(c)) {
            Put(static_cast<char>(c));
        } else {
            Put('\\');
            Put('x');
            Put("0123456789ABCDEF"[c >> 4]);
            Put("0123456789ABCDEF"[c & 0xFu]);
        }
    };
    const std::size_t whole = shown + 2;
    std::size_t fits = whole;
    if (!results_ && !cut_ && spanCount_ < kSpans) {
        // Among the arguments: this text and those before it share what
        // room there is, each cut down to the same level when it is short.
        Span span{static_cast<uint16_t>(used_), static_cast<uint16_t>(shown), 0, static_cast<uint16_t>(bytes), false};
        if (Room() < whole) {
            spans_[spanCount_++] = span;  // counted while the level is found
            const std::size_t level = Level(whole - Room());
            --spanCount_;
            CutTo(level);
            const std::size_t floor = SpanFloor(span);
            fits = SizeAtLevel(whole, floor, level);
            if (fits > Room()) {
                fits = Room() > floor ? Room() : floor;
            }
            span.at = static_cast<uint16_t>(used_);
        }
        if (fits < whole && fits <= Room()) {
            // Cut in the middle, in the room made for it: written in one
            // piece, so that nothing moves the line while it is written.
            const TextBytes source(text, bytes);
            std::size_t headShown = 0;
            std::size_t tailShown = 0;
            used_ += CutText(text_ + used_, source, source, true, bytes, fits, headShown, tailShown);
            span.head = static_cast<uint16_t>(headShown);
            span.tail = static_cast<uint16_t>(tailShown);
            span.cut = true;
            spans_[spanCount_++] = span;
            return *this;
        }
        if (whole <= Room()) {
            spans_[spanCount_++] = span;
        }
    }
    Put('"');
    for (std::size_t i = 0; i < bytes; ++i) {
        putByte(text[i]);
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
    if (valuesOnly_) {
        return Pointer(name, text);
    }
    Arg(name);
    return text != nullptr ? Quoted(text, 256) : Text("null");
}

void TraceLine::Start() noexcept {
    used_ = 0;
    limit_ = kClosing + kEnding + kResultRoom;
    cut_ = false;
    firstArg_ = true;
    results_ = false;
    valuesOnly_ = false;
    spanCount_ = 0;
}

void TraceLine::Results() noexcept {
    if (cut_) {
        limit_ = kClosing + kEnding;
        cut_ = false;
        Text("...");
    }
    results_ = true;
    limit_ = kClosing + kEnding;
}

void TraceLine::Ending() noexcept {
    limit_ = kClosing;
    if (cut_) {
        cut_ = false;
        Text("...");
    }
}

void TraceLine::Close() noexcept {
    text_[used_++] = '\n';
    text_[used_] = '\0';
}

// ---------------------------------------------------------------- the call

void CallTrace::Prefix() noexcept {
    line_.Start();
    line_.Text("Brisquel trace: #").Dec(number_).Text(" ").Text(exportName_).Text("(");
}

void CallTrace::Begin(const char* exportName) noexcept {
    firstOutput_ = true;
    later_ = nullptr;
    exportName_ = exportName;
    number_ = gTraceCalls.fetch_add(1, std::memory_order_relaxed) + 1;
    start_ = Now();
    Prefix();
}

void CallTrace::Entered() noexcept {
    line_.Results();
    line_.Text(") entered");
    line_.Ending();
    line_.Text("; thread ").Dec(ThreadId());
    line_.Close();
    Write(line_.data(), line_.size());
    Prefix();
}

void CallTrace::Refused(const char* what, const char* reason) noexcept {
    Status(ERR_INVALID_PARAMETER);
    Why(what, reason);
}

void CallTrace::Why(const char* what, const char* reason) noexcept {
    Output("refused: ").Text(what);
    if (reason != nullptr) {
        line_.Text(" ").Text(reason);
    }
}

void CallTrace::Status(uint32_t status) noexcept {
    line_.Results();
    line_.Text(") -> ").Hex32(status).Text(status == 0 ? " success" : " failure");
    if (later_ != nullptr) {
        Output(later_);
    }
}

void CallTrace::Byte(uint8_t value) noexcept {
    line_.Results();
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
    Write(line_.data(), line_.size());
}

void WriteTraceLine(const char* text, std::size_t size) noexcept { Write(text, size); }

}  // namespace brisquel
