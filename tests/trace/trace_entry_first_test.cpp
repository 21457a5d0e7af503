// Every export writes its trace's entry line before it reads any host
// memory, so that after a crash the trace file ends with the entry line of
// the call that faulted. The process plays LabVIEW with a memory manager
// that resizes, and each of its five functions first reads the trace file:
// the library asks it about every handle before it reads one, so its last
// line must then be the call's entry line. The entry lines name what the
// host points to only as set or null: none quotes a text.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "host_sim/host_memory.h"
#include "support/export_checks.h"
#include "vantoro_sim/control.h"

#if defined(_WIN32)
#  define TEST_HOST_EXPORT __declspec(dllexport)
#else
#  define TEST_HOST_EXPORT __attribute__((visibility("default")))
#endif

namespace {

const char* TraceFile() {
    const char* path = std::getenv("BRISQUEL_TRACE_FILE");  // NOLINT(concurrency-mt-unsafe): one thread
    return path != nullptr ? path : "";
}

std::string Contents() {
    std::ifstream file(TraceFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string LastLine(const std::string& text) {
    const std::size_t end = text.size() > 0 && text.back() == '\n' ? text.size() - 1 : text.size();
    const std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

// The first memory-manager call that found no entry line last in the file.
std::string gFirstFault;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
std::size_t gAsked = 0;   // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

void ExpectEntered(const char* function) {
    ++gAsked;
    const std::string last = LastLine(Contents());
    if (gFirstFault.empty() && last.find(") entered; thread ") == std::string::npos) {
        gFirstFault = std::string(function) + " asked after: " + last;
    }
}

}  // namespace

extern "C" TEST_HOST_EXPORT int32_t DSGetHandleSize(const void* handle) {
    ExpectEntered("DSGetHandleSize");
    return hostsim::HandleSize32(handle);
}

extern "C" TEST_HOST_EXPORT int32_t DSCheckHandle(const void* handle) {
    ExpectEntered("DSCheckHandle");
    return hostsim::CheckHandle(handle);
}

extern "C" TEST_HOST_EXPORT int32_t DSSetHandleSize(void* handle, std::size_t size) {
    ExpectEntered("DSSetHandleSize");
    return hostsim::SetHandleSize(handle, size);
}

extern "C" TEST_HOST_EXPORT void* DSNewHandle(std::size_t size) {
    ExpectEntered("DSNewHandle");
    return hostsim::NewHandle(size);
}

extern "C" TEST_HOST_EXPORT int32_t DSDisposeHandle(void* handle) {
    ExpectEntered("DSDisposeHandle");
    return hostsim::DisposeHandle(handle);
}

namespace {

const bool kResizing = [] {
    brqtest::PlayAResizingHost();
    return true;
}();

TEST(TraceEntryFirst, EveryExportEntersBeforeItReadsTheHost) {
    ASSERT_TRUE(kResizing);
    ASSERT_EQ(brqtest::ChecksAgainstTheTable(), "");
    ASSERT_NE(std::string(TraceFile()), "") << "BRISQUEL_TRACE_FILE is not set";
    std::remove(TraceFile());  // left by an earlier run in this folder
    std::set<std::string> entered;
    for (const brqtest::ExportCheck& check : brqtest::ExportChecks()) {
        SCOPED_TRACE(check.name);
        brqtest::Scene scene(0x2345);
        vsim::ScriptScope script;
        check.arrange(scene);
        const std::size_t before = gAsked;
        const uint64_t result = check.act(scene);
        EXPECT_EQ(check.verify(scene, result), "");
        EXPECT_EQ(gFirstFault, "");
        gFirstFault.clear();
        scene.Release();
        if (check.libraryFunction != nullptr && std::string(check.name).find("Enum") != std::string::npos) {
            EXPECT_GT(gAsked, before) << "an enumeration that asked the memory manager nothing proves nothing";
        }
    }
    // Each entry line: values only.
    const std::string text = Contents();
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (line.find(") entered; thread ") == std::string::npos) {
            continue;
        }
        EXPECT_EQ(line.find('"'), std::string::npos) << "a text on an entry line: " << line;
        const std::size_t name = line.find("BRQ_");
        entered.insert(line.substr(name, line.find('(', name) - name));
    }
    EXPECT_EQ(entered.size(), brqtest::ExportChecks().size()) << "every export's entry line";
}

}  // namespace
