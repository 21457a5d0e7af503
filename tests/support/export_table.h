// The export table's names, in ordinal order (the first is ordinal 1), and
// each bound to the header's declaration of that name: an export the table
// lists and the header does not declare fails to build here. Made from
// src/exports/exports.txt by the build (brisquel_exports.inc).
#pragma once

#include <cstddef>
#include <iterator>

#include "brisquel.h"

namespace brqtest {

struct ExportEntry {
    const char* name;
    const void* declared;  // the header's function (on Windows the import library's stub)
};

#define BRISQUEL_EXPORT(name) ExportEntry{#name, reinterpret_cast<const void*>(&name)},
inline const ExportEntry kExports[] = {
#include "brisquel_exports.inc"
};
#undef BRISQUEL_EXPORT

inline constexpr std::size_t kExportCount = std::size(kExports);

}  // namespace brqtest
