// The scope of one export call: its trace's entry line, its refusals and its
// result line. An export's body reads in the order of the operation (enter,
// refuse, build the record, call the library once, copy back, return) and
// names each step on its call scope:
//
//     template <typename Call>
//     static uint32_t Body(const char* exportName, ...) {
//         Call call(exportName);
//         auto args = signature::BRQ_X::Of(...);  // the table's arguments
//         call.Enter(args);                       // the entry line
//         if (p == nullptr) {
//             return call.Refuse(ERR_INVALID_PARAMETER, "p", "null");
//         }
//         ...                                     // the record, from p
//         call.Arguments();                       // as the library sees them
//         const uint32_t status = VTR_X(...);
//         ...                                     // what goes back
//         return call.Returns(status);
//     }
//
// A body is written once for two scopes: TracedCall, which writes the lines,
// and QuietCall, for a process whose trace is known to be off, whose steps
// compile to nothing. Dispatch picks one with a single load and compare;
// the traced body is a function of its own, out of the way of the quiet one.
// A body that uses a host guard declares it before its call scope, so that
// the trace's result line comes before the guard's report.
#pragma once

#include <cstdint>

#include "brisquel.h"
#include "exports/traced.h"
#include "host/host_guard.h"
#include "trace/call_trace.h"

namespace brisquel::exports {

// A refusal of the export's own, for an argument the library must not be
// called with: the argument's name and why; none when `what` is null.
struct Refusal {
    const char* what;
    const char* reason;
};

// A list export's refusals, in their order: a null cluster it must read
// (none when `clusterName` is null), then a null count pointer; either
// would have the host's memory read or written through null.
inline Refusal ListRefusal(const char* clusterName, const void* cluster, const char* countName,
                           const int32_t* count) noexcept {
    if (clusterName != nullptr && cluster == nullptr) {
        return {clusterName, "null"};
    }
    if (count == nullptr) {
        return {countName, "null"};
    }
    return {nullptr, nullptr};
}

// What a quiet step puts on no line: every output chains into nothing.
struct NoLine {
    template <typename... Values>
    NoLine& Quoted(const Values&... /*values*/) noexcept {
        return *this;
    }
};

// A call whose trace is known to be off.
class QuietCall {
public:
    explicit QuietCall(const char* /*exportName*/) noexcept {}
    static constexpr bool tracing() noexcept { return false; }
    template <typename Args>
    void Enter(const Args& /*args*/) noexcept {}
    void Arguments() noexcept {}
    template <typename Value>
    Value Refuse(Value result, const char* /*what*/, const char* /*reason*/) noexcept {
        return result;
    }
    template <typename Value>
    void Result(Value /*result*/) noexcept {}
    template <typename Value>
    Value Returns(Value result) noexcept {
        return result;
    }
    template <typename Value>
    Value Returns(Value result, const host::HostGuard& /*guard*/) noexcept {
        return result;
    }
    uint32_t ReturnsList(uint32_t status, int32_t /*count*/, const host::HostGuard& /*guard*/) noexcept {
        return status;
    }
    void FirstOutput(const char* /*text*/) noexcept {}
    void Texts(const host::HostGuard& /*guard*/, bool /*writesTexts*/ = true) noexcept {}
    static NoLine Output(const char* /*name*/) noexcept { return {}; }
};

// A call whose trace may be on: each step writes its part of the lines
// while it is. The arguments handed to Enter stay the body's: a body may
// add to them (a record built, an array measured) before Arguments.
class TracedCall {
public:
    explicit TracedCall(const char* exportName) noexcept : trace_(exportName) {}
    bool tracing() const noexcept { return trace_.on(); }

    // The entry line, from the arguments as values.
    template <typename Args>
    void Enter(const Args& args) noexcept {
        if (trace_.on()) {
            args_ = &args;
            describe_ = &Describe<Args>;
            trace_.Enter(Describer{args_, describe_});
        }
    }
    // The arguments on the result line, as the library receives them.
    void Arguments() noexcept {
        if (trace_.on()) {
            described_ = true;
            describe_(args_, trace_.line());
        }
    }
    // A call Brisquel refuses itself, before the library is called: the
    // arguments as values, unless they are on the line already, and why.
    template <typename Value>
    Value Refuse(Value result, const char* what, const char* reason) noexcept {
        if (trace_.on()) {
            if (!described_) {
                trace_.line().ValuesOnly();
                describe_(args_, trace_.line());
            }
            TraceRefusal(trace_, result, what, reason);
        }
        return result;
    }
    // The result, with the outputs to follow it.
    template <typename Value>
    void Result(Value result) noexcept {
        if (trace_.on()) {
            TraceResult(trace_, result);
        }
    }
    template <typename Value>
    Value Returns(Value result) noexcept {
        this->Result(result);
        return result;
    }
    // The result and what the host's memory received.
    template <typename Value>
    Value Returns(Value result, const host::HostGuard& guard) noexcept {
        if (trace_.on()) {
            TraceResult(trace_, result);
            TraceTexts(trace_, guard, false);
        }
        return result;
    }
    // A list's result: the status, the count, the elements and the texts.
    uint32_t ReturnsList(uint32_t status, int32_t count, const host::HostGuard& guard) noexcept {
        if (trace_.on()) {
            trace_.Status(status);
            TraceList(trace_, count, guard);
        }
        return status;
    }
    // An output known before the result (a literal).
    void FirstOutput(const char* text) noexcept {
        if (trace_.on()) {
            trace_.FirstOutput(text);
        }
    }
    // What the host's memory received, by a call that writes texts (or,
    // `writesTexts` false, one that had no string to write into).
    void Texts(const host::HostGuard& guard, bool writesTexts = true) noexcept {
        if (trace_.on()) {
            TraceTexts(trace_, guard, writesTexts);
        }
    }
    // An output of the export's own; only while tracing().
    TraceLine& Output(const char* name) noexcept { return trace_.Output(name); }

private:
    using DescribeFunction = void (*)(const void*, TraceLine&) noexcept;
    template <typename Args>
    static void Describe(const void* args, TraceLine& line) noexcept {
        static_cast<const Args*>(args)->Describe(line);
    }
    struct Describer {
        const void* args;
        DescribeFunction describe;
        void operator()(TraceLine& line) const noexcept { describe(args, line); }
    };

    CallTrace trace_;
    const void* args_ = nullptr;
    DescribeFunction describe_ = nullptr;
    bool described_ = false;
};

// The traced body, out of the way of the quiet one: the first call of the
// process, which reads the switch, and every call with the trace on.
template <typename Op, typename... Params>
[[gnu::noinline, gnu::cold]] auto DispatchTraced(Params... params) {
    return Op::template Body<TracedCall>(params...);
}

// Runs Op's body as a call whose trace is off when the switch has been read
// and found off, and as a traced call otherwise.
template <typename Op, typename... Params>
[[gnu::always_inline]] inline auto Dispatch(Params... params) {
    if (!TraceKnownOff()) [[unlikely]] {
        return DispatchTraced<Op>(params...);
    }
    return Op::template Body<QuietCall>(params...);
}

}  // namespace brisquel::exports
