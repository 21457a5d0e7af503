// The call trace: one line per export call, for a LabVIEW developer who
// wants to see what a VI passed and what came back, switched on without
// rebuilding anything. The environment variable BRISQUEL_TRACE=1 sends the
// lines to the debug output (OutputDebugStringA on Windows, where a
// debugger or DebugView shows it; standard error elsewhere);
// BRISQUEL_TRACE_FILE=PATH appends them to that file instead, and switches
// the trace on by itself. Unset, empty or "0" is off. The switch is read
// once per process, on the first call.
//
// Off, a call pays for one relaxed load and a test or two. On, the line is
// built into a bounded buffer on the export's stack (a long line is cut,
// never overrun) and written after the call in one write, so that lines of
// concurrent calls never interleave; the file is opened, appended to and
// closed for every line, and a file that cannot be opened sends the line to
// the debug output instead. Nothing is allocated, no lock is taken, and the
// call's results do not depend on it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "brisquel.h"

namespace brisquel {

// Where the lines go; kUnread until the first call reads the switch.
enum class TraceTarget : int { kUnread = 0, kOff = 1, kDebugOutput = 2, kFile = 3 };

// The switch as read, for the life of the process. Relaxed is enough: every
// thread that reads the environment stores the same value. Hidden on ELF
// systems, so that each call reads it directly rather than through the
// global offset table.
// A declaration: its constant initialiser is in the .cpp.
// NOLINTBEGIN(bugprone-dynamic-static-initializers)
#if defined(__ELF__)
__attribute__((visibility("hidden")))
#endif
extern std::atomic<int>
    gTraceTarget;
// NOLINTEND(bugprone-dynamic-static-initializers)

// Reads the environment and keeps the answer.
TraceTarget ReadTraceSwitch() noexcept;

inline TraceTarget CurrentTraceTarget() noexcept {
    const int known = gTraceTarget.load(std::memory_order_relaxed);
    return known != static_cast<int>(TraceTarget::kUnread) ? static_cast<TraceTarget>(known) : ReadTraceSwitch();
}

// Whether the trace is on in this process.
inline bool TraceIsOn() noexcept { return CurrentTraceTarget() >= TraceTarget::kDebugOutput; }

// Whether the switch has been read and found off: one load and one compare.
inline bool TraceKnownOff() noexcept {
    return gTraceTarget.load(std::memory_order_relaxed) == static_cast<int>(TraceTarget::kOff);
}

inline constexpr std::size_t kTraceLineSize = 512;

// One line of text, bounded: what does not fit is dropped, and "..." stands
// where it would have been, before the line's ending.
class TraceLine {
public:
    // An empty line; until then the line is unset.
    void Start() noexcept;
    // What follows is the line's ending, for which room was kept.
    void Ending() noexcept;

    TraceLine& Text(const char* text) noexcept;
    TraceLine& Dec(uint64_t value) noexcept;
    TraceLine& Signed(int64_t value) noexcept;
    TraceLine& Hex(uint64_t value) noexcept;    // 0x and as many digits as needed
    TraceLine& Hex32(uint32_t value) noexcept;  // 0x and eight digits
    // A text from a fixed field or a host string, in double quotes; never
    // read past `size` bytes nor past its first zero byte. A byte that is
    // not printable shows as \xNN.
    TraceLine& Quoted(const char* text, std::size_t size) noexcept;

    // The argument separator: nothing before the first one.
    TraceLine& Arg(const char* name) noexcept;
    // `name` and "null" or "set".
    TraceLine& Pointer(const char* name, const void* p) noexcept;
    TraceLine& Number(const char* name, uint64_t value) noexcept;
    TraceLine& HexNumber(const char* name, uint32_t value) noexcept;
    TraceLine& Path(const char* name, const char* text) noexcept;  // a zero-terminated text, up to 256 bytes

    const char* data() const noexcept { return text_; }
    std::size_t size() const noexcept { return used_; }

    // Ends the line: a newline and a zero.
    void Close() noexcept;

private:
    void Put(char c) noexcept;

    char text_[kTraceLineSize];
    std::size_t used_;
    std::size_t limit_;  // bytes kept free at the end
    bool cut_;
    bool firstArg_;
};

// One export call's trace, on the export's stack. The line begins with the
// export's name; the frame adds the arguments, then the result and the
// outputs; the line is written when the trace goes, after the call.
class CallTrace {
public:
    // NOLINTBEGIN(clang-analyzer-optin.cplusplus.UninitializedObject): the rest is Begin's to set
    explicit CallTrace(const char* exportName) noexcept : on_(TraceIsOn()) {
        if (on_) {
            Begin(exportName);
        }
    }
    // NOLINTEND(clang-analyzer-optin.cplusplus.UninitializedObject)
    ~CallTrace() {
        if (on_) {
            End();
        }
    }
    CallTrace(const CallTrace&) = delete;
    CallTrace& operator=(const CallTrace&) = delete;

    bool on() const noexcept { return on_; }
    // The line; only while on().
    TraceLine& line() noexcept { return line_; }

    // The result: a status as 0x and eight digits with whether it is a
    // success, an access test's byte as its value; then "; " before the
    // outputs.
    void Status(uint32_t status) noexcept;
    void Byte(uint8_t value) noexcept;
    // Outputs, each after "; " or ", ".
    TraceLine& Output(const char* name) noexcept;
    // An output known before the result: it follows the result as the
    // first output. `text` must outlive the call (a literal).
    void Later(const char* text) noexcept { later_ = text; }  // only while on()

private:
    [[gnu::cold, gnu::noinline]] void Begin(const char* exportName) noexcept;
    [[gnu::cold, gnu::noinline]] void End() noexcept;

    bool on_;
    // The rest is set by Begin and read only while on_: left unset, so that
    // a call without the trace pays nothing for it.
    // cppcheck-suppress uninitMemberVar
    bool firstOutput_;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    // cppcheck-suppress uninitMemberVar
    const char* later_;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    // cppcheck-suppress uninitMemberVar
    int64_t start_;  // NOLINT(cppcoreguidelines-pro-type-member-init): in the clock's units
    // cppcheck-suppress uninitMemberVar
    TraceLine line_;  // NOLINT(cppcoreguidelines-pro-type-member-init)
};

// In place of a CallTrace where the caller knows the trace is off, and
// compiles its trace steps away.
struct NoTrace {
    explicit NoTrace(const char* /*exportName*/) noexcept {}
};

}  // namespace brisquel
