// A VI's type definition checked before its first call: the export computes
// alone, from LabVIEW's type descriptor of the VI's wire, and calls no
// camera-library function. Its one output is a line of text for the VI's
// developer, written into hMessage as every output string is.
#include "brisquel.h"
#include "brisquel_signatures.h"
#include "exports/export_call.h"
#include "host/host_guard.h"
#include "host/host_memory.h"
#include "trace/call_trace.h"
#include "typedef/type_check.h"

namespace {

namespace signature = brisquel::exports::signature;
using brisquel::host::HostGuard;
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

// The handle comes by value: a null one has no block to receive the line,
// and a handle made for it would reach nobody. The guard goes before the
// trace's result line is written, so that its report comes first.
struct CheckTypeDefinition {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, const char* strTypeName,
                                                const int16_t* pTypeString, int32_t nTypeWords, HostString hMessage) {
        Call call(exportName);
        const auto args = signature::BRQ_CheckTypeDefinition::Of(strTypeName, pTypeString, nTypeWords, hMessage);
        call.Enter(args);
        call.Arguments();
        MessageLine message;
        const Verdict verdict = brisquel::typedefs::CheckTypeDefinition(strTypeName, pTypeString, nTypeWords, message);
        HostGuard guard(exportName, "hMessage");
        if (hMessage != nullptr) {
            HostString slot = hMessage;
            brisquel::host::CopyToHostString(message.field(), slot, guard, brisquel::host::FieldName{"text"});
        }
        if (verdict != Verdict::Match) {
            call.Refuse(ERR_INVALID_PARAMETER, RefusedParameter(verdict),
                        verdict == Verdict::NoName ? "null" : message.text());
            call.Texts(guard, hMessage != nullptr);
            return ERR_INVALID_PARAMETER;
        }
        call.Result(0u);
        if (call.tracing()) {
            call.Output("message ").Quoted(message.text(), message.size());
        }
        call.Texts(guard, hMessage != nullptr);
        return 0;
    }
};

}  // namespace

extern "C" BRQ_API uint32_t BRQ_CheckTypeDefinition(const char* strTypeName, const int16_t* pTypeString,
                                                    int32_t nTypeWords, HostString hMessage) {
    return brisquel::exports::Dispatch<CheckTypeDefinition>(__func__, strTypeName, pTypeString, nTypeWords, hMessage);
}
