// A VI's type definition checked before its first call: the export computes
// alone, from LabVIEW's type descriptor of the VI's wire, and calls no
// camera-library function. Its one output is a line of text for the VI's
// developer, written into hMessage as every output string is.
#include "brisquel.h"
#include "exports/traced.h"
#include "host/host_guard.h"
#include "host/host_memory.h"
#include "trace/call_trace.h"
#include "typedef/type_check.h"

namespace {

using brisquel::typedefs::MessageLine;
using brisquel::typedefs::Verdict;

// The parameter a refusal names.
const char* RefusedParameter(Verdict verdict) {
    switch (verdict) {
    case Verdict::NoName:
    case Verdict::UnknownName:
        return "strTypeName";
    default:
        return "pTypeString";
    }
}

}  // namespace

extern "C" BRQ_API uint32_t BRQ_CheckTypeDefinition(const char* strTypeName, const int16_t* pTypeString,
                                                    int32_t nTypeWords, HostString hMessage) {
    brisquel::CallTrace trace(__func__);
    const auto describe = [&](brisquel::TraceLine& t) {
        t.Path("strTypeName", strTypeName).Pointer("pTypeString", pTypeString);
        t.Arg("nTypeWords").Signed(nTypeWords);
        t.Pointer("hMessage", hMessage);
    };
    if (trace.on()) {
        trace.Enter(describe);
        describe(trace.line());
    }
    MessageLine message;
    const Verdict verdict = brisquel::typedefs::CheckTypeDefinition(strTypeName, pTypeString, nTypeWords, message);
    // The handle comes by value: a null one has no block to receive the
    // line, and a handle made for it would reach nobody.
    brisquel::host::HostGuard guard(__func__, "hMessage");
    if (hMessage != nullptr) {
        HostString slot = hMessage;
        brisquel::host::CopyToHostString(message.field(), slot, guard, brisquel::host::FieldName{"text"});
    }
    const uint32_t status = verdict == Verdict::Match ? 0u : ERR_INVALID_PARAMETER;
    if (trace.on()) {
        if (verdict == Verdict::Match) {
            trace.Status(status);
            trace.Output("message ").Quoted(message.text(), message.size());
        } else {
            trace.Refused(RefusedParameter(verdict), verdict == Verdict::NoName ? "null" : message.text());
        }
        brisquel::exports::TraceTexts(trace, guard, hMessage != nullptr);
    }
    return status;
}
