// The call trace: one line per export call, for a LabVIEW developer who
// wants to see what a VI passed and what came back, switched on without
// rebuilding anything. The environment variable BRISQUEL_TRACE sends the
// lines to the debug output (OutputDebugStringA on Windows, where a
// debugger or DebugView shows it; standard error elsewhere);
// BRISQUEL_TRACE_FILE=PATH appends them to that file instead, and switches
// the trace on by itself. For both, unset, empty, "0", "off", "false" or
// "no" (in any case) is off and any other value on. Both are read once per
// process, on the first call: the file's path is kept from then on.
//
// Off, a call pays for one relaxed load and a test or two. On, the line is
// built into a bounded buffer on the export's stack and written after the
// call in one write, so that lines of concurrent calls never interleave;
// the file is opened, appended to and closed for every line, and a file
// that cannot be opened (or a path too long to be one) sends the line to
// the debug output instead. A line that would not fit keeps its result
// whole: the texts among the arguments are cut in their middle instead.
// Nothing is allocated, no lock is taken, and the call's results do not
// depend on it.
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

// The number of the last call traced in this process; only counted while
// the trace is on. Hidden on ELF systems, as the switch is.
// NOLINTBEGIN(bugprone-dynamic-static-initializers)
#if defined(__ELF__)
__attribute__((visibility("hidden")))
#endif
extern std::atomic<uint64_t>
    gTraceCalls;
// NOLINTEND(bugprone-dynamic-static-initializers)

// Reads the environment and keeps the answer (with the file's path).
TraceTarget ReadTraceSwitch() noexcept;

inline TraceTarget CurrentTraceTarget() noexcept {
    const int known = gTraceTarget.load(std::memory_order_relaxed);
    return known != static_cast<int>(TraceTarget::kUnread) ? static_cast<TraceTarget>(known) : ReadTraceSwitch();
}

// Whether a variable's value switches the trace off: empty, "0", "off",
// "false" or "no", in any case. Reads at most `size` bytes and stops at a
// zero byte.
bool IsOffWord(const char* value, std::size_t size) noexcept;

// Whether the trace is on in this process.
inline bool TraceIsOn() noexcept { return CurrentTraceTarget() >= TraceTarget::kDebugOutput; }

// Whether the switch has been read and found off: one load and one compare.
inline bool TraceKnownOff() noexcept {
    return gTraceTarget.load(std::memory_order_relaxed) == static_cast<int>(TraceTarget::kOff);
}

inline constexpr std::size_t kTraceLineSize = 512;

// One line of text, bounded, in two parts: the arguments, then the result
// (from Results() on). The result is never shortened while the arguments
// have room to give: when the line runs out of room, the quoted texts among
// the arguments give it up, the longest first, each cut in its middle and
// followed by its length in bytes ("abcd...wxyz" (63)). Only when nothing
// is left to cut is the rest dropped, and "..." stands where it would have
// been, before the line's ending.
class TraceLine {
public:
    // An empty line; until then the line is unset.
    void Start() noexcept;
    // What follows is the result: it may take the room the arguments' texts
    // can give up, but for the room kept for the ending.
    void Results() noexcept;
    // What follows is the line's ending, for which room was kept.
    void Ending() noexcept;

    TraceLine& Text(const char* text) noexcept;
    TraceLine& Dec(uint64_t value) noexcept;
    TraceLine& Signed(int64_t value) noexcept;
    TraceLine& Hex(uint64_t value) noexcept;      // 0x and as many digits as needed
    TraceLine& Hex32(uint32_t value) noexcept;    // 0x and eight digits
    TraceLine& Address(uint64_t value) noexcept;  // 0x and sixteen lower-case digits: a value in a handle's place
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

    // Values only: from here until the next Start(), a text the host points
    // to is named set or null instead of read (Path), for the line written
    // before any host memory is read.
    void ValuesOnly() noexcept { valuesOnly_ = true; }
    bool valuesOnly() const noexcept { return valuesOnly_; }

    const char* data() const noexcept { return text_; }
    std::size_t size() const noexcept { return used_; }

    // Ends the line: a newline and a zero.
    void Close() noexcept;
    // A line of its own (the guard's report): all of its room is the text's.
    void StartPlain() noexcept {
        Start();
        Results();
    }

    // What a quoted text among the arguments became: the place of its
    // opening quote, the characters shown before and after the cut (all of
    // them before, when it is whole), and its length in bytes.
    struct Span {
        uint16_t at;
        uint16_t head;
        uint16_t tail;
        uint16_t bytes;
        bool cut;
    };
    static constexpr std::size_t kSpans = 24;

private:
    void Put(char c) noexcept;
    // Room for `need` more bytes: cuts the arguments' texts, never below
    // what a cut text shows at least. False when they cannot give it all.
    bool MakeRoom(std::size_t need) noexcept;
    // The level to cut the texts down to for `need` bytes, and the cut.
    std::size_t Level(std::size_t need) const noexcept;
    void CutTo(std::size_t level) noexcept;
    std::size_t Room() const noexcept { return kTraceLineSize - limit_ - used_; }
    void CutSpan(std::size_t index, std::size_t size) noexcept;

    char text_[kTraceLineSize];
    std::size_t used_;
    std::size_t limit_;  // bytes kept free at the end
    bool cut_;
    bool firstArg_;
    bool results_;  // writing the result
    bool valuesOnly_;
    std::size_t spanCount_;
    Span spans_[kSpans];
};

// One export call's trace, on the export's stack: two lines, each written
// whole, that share the call's number and thread. The first is written on
// entry, before any host memory is read: the export and its arguments as
// values (numbers, pointers set or null), then "entered", so that the last
// line of a trace after a crash names the call that did not return. The
// second begins the same way; the export adds the arguments as the library
// saw them, then the result and the outputs, and it is written when the
// trace goes, after the call.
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

    // Writes the entry line from the arguments on the line so far, and
    // starts the result line; only while on(). `describe` puts the
    // arguments as values on the line it is handed.
    template <typename Describe>
    void Enter(Describe&& describe) noexcept {
        line_.ValuesOnly();
        describe(line_);
        Entered();
    }

    // A call Brisquel refused itself: its status, ERR_INVALID_PARAMETER,
    // and why ("refused: pDeviceCluster null"), so that it cannot be taken
    // for the camera library's own. `reason` may be null.
    void Refused(const char* what, const char* reason) noexcept;
    // Why, after a result that is not a status (an access test's 0).
    void Why(const char* what, const char* reason) noexcept;

    // The result: a status as 0x and eight digits with whether it is a
    // success, an access test's byte as its value; then "; " before the
    // outputs.
    void Status(uint32_t status) noexcept;
    void Byte(uint8_t value) noexcept;
    // Outputs, each after "; " or ", ".
    TraceLine& Output(const char* name) noexcept;
    // An output known before the result: it follows the result as the
    // first output. `text` must outlive the call (a literal).
    void FirstOutput(const char* text) noexcept { later_ = text; }  // only while on()

private:
    [[gnu::cold, gnu::noinline]] void Begin(const char* exportName) noexcept;
    [[gnu::cold, gnu::noinline]] void Entered() noexcept;
    [[gnu::cold, gnu::noinline]] void End() noexcept;
    void Prefix() noexcept;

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
    const char* exportName_;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    // cppcheck-suppress uninitMemberVar
    uint64_t number_;  // NOLINT(cppcoreguidelines-pro-type-member-init): the call's, in this process
    // cppcheck-suppress uninitMemberVar
    TraceLine line_;  // NOLINT(cppcoreguidelines-pro-type-member-init)
};

// Writes one whole line, ending in a newline, where the trace's lines go:
// the named file, else the debug output. The host memory guard reports this
// way, whether the trace is on or not.
void WriteTraceLine(const char* text, std::size_t size) noexcept;

}  // namespace brisquel
