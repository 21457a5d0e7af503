// The record frame: the call of every export that moves one host cluster
// into one camera-library record (the image and file exports, the string-
// value query), calls one function with it and moves the library's outputs
// back. Only the field lists differ, so the order of the steps is written
// here once and each export names its fields.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "brisquel.h"

namespace brisquel::exports {

// A number moves at its own width, bit for bit. Both sides must declare it
// with the same type, so a field declared at the wrong width on one side
// does not build instead of being widened or cut.
template <typename To, typename From>
void CopyNumber(To& to, const From& from) {
    static_assert(std::is_same_v<To, From>, "a number crosses at one width");
    to = from;
}

// A null cluster is refused before anything is read or called. Otherwise the
// record starts as zero bytes (its alignment gaps are named fields, so none
// is left indeterminate), `fill` moves the host's values in, the library is
// called once, and `copyBack` moves what the library may have written into
// the cluster whatever the status: the host learns the outcome from the
// status alone. The status is returned unchanged.
template <typename Record, typename Cluster, typename Fill, typename Call, typename CopyBack>
uint32_t CallWithRecord(Cluster* cluster, Fill&& fill, Call&& call, CopyBack&& copyBack) {
    static_assert(std::is_trivially_copyable_v<Record> && std::is_aggregate_v<Record>);
    if (cluster == nullptr) {
        return ERR_INVALID_PARAMETER;
    }
    Record record{};
    fill(record, std::as_const(*cluster));
    const uint32_t status = call(&record);
    copyBack(std::as_const(record), *cluster);
    return status;
}

// The same frame for a cluster the export only reads: nothing goes back.
template <typename Record, typename Cluster, typename Fill, typename Call>
uint32_t CallWithRecord(const Cluster* cluster, Fill&& fill, Call&& call) {
    return CallWithRecord<Record>(cluster, std::forward<Fill>(fill), std::forward<Call>(call),
                                  [](const Record&, const Cluster&) {});
}

}  // namespace brisquel::exports
