// With the trace switched off (BRISQUEL_TRACE unset, empty or "0", and no
// BRISQUEL_TRACE_FILE: the test's environment says which), a call of every
// export writes nothing to the debug output, nothing to standard error and
// no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/debug_output.h"
#include "support/export_checks.h"
#include "vantoro_sim/control.h"

namespace {

std::set<std::string> FilesHere() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path())) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(TraceOff, NothingIsWrittenAnywhere) {
    const std::set<std::string> before = FilesHere();
    brqtest::Scene scene(7);
    std::string output;
    for (const brqtest::ExportCheck& check : brqtest::ExportChecks()) {
        SCOPED_TRACE(check.name);
        vsim::ScriptScope script;
        check.arrange(scene);
        uint64_t result = 0;
        output += brqtest::DebugOutputOf([&] { result = check.act(scene); });
        EXPECT_EQ(check.verify(scene, result), "");
    }
    EXPECT_EQ(output, "");
    EXPECT_EQ(FilesHere(), before);
}

}  // namespace
