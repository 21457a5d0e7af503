// Where a call's trace line goes for one setting of BRISQUEL_TRACE and
// BRISQUEL_TRACE_FILE (each row of the table in tests/CMakeLists.txt is a
// process of its own, in a folder of its own): BRQTEST_TRACE_TO says what
// the row expects, "off", "debug" (the debug output), a file's name, or
// "refused": a named file that cannot be written, said once.
// Both variables are read once: changed after the first call, they change
// nothing. On Windows, BRQTEST_TRACE_OPENS is the number of times a line
// tries to open the file, counted in Brisquel.dll's own imports.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "brisquel.h"
#include "support/debug_output.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <stdlib.h>
#endif

namespace {

std::string Setting(const char* name) {
    const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): one thread
    return value != nullptr ? value : "";
}

void Set(const char* name, const char* value) {
#if defined(_WIN32)
    SetEnvironmentVariableA(name, value);  // the block the library reads
#else
    setenv(name, value, 1);  // NOLINT(concurrency-mt-unsafe): one thread
#endif
}

std::set<std::string> FilesHere() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path())) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The file the lines go to on Windows when the named one cannot be written.
std::string FallbackFile() {
#if defined(_WIN32)
    char folder[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof folder, folder);
    return n != 0 && n < sizeof folder ? std::string(folder, n) + "Brisquel-trace.txt" : "";
#else
    return "";
#endif
}

// The notice of a named file that cannot be written: its first line says
// which file and the system's error, and where the lines go instead.
void ExpectNotice(const std::string& line, const std::string& file) {
    const std::string start =
        "Brisquel trace: cannot write the trace file BRISQUEL_TRACE_FILE names, \"" + file + "\" (error ";
    EXPECT_EQ(line.rfind(start, 0), 0u) << line;
#if defined(_WIN32)
    EXPECT_NE(line.find("(error 3: the folder does not exist); its lines go to " + FallbackFile() + " instead\n"),
              std::string::npos)
        << line;
#else
    EXPECT_NE(line.find("(error 2: no such file or folder); its lines go to standard error instead\n"),
              std::string::npos)
        << line;
#endif
}

std::string Call() {
    const uint8_t rgb[3] = {1, 2, 3};
    uint32_t packed = 0;
    return brqtest::DebugOutputOf([&] { EXPECT_EQ(BRQ_ConvertRGB24ToRGB32(rgb, 1, 1, &packed), 0u); });
}

#if defined(_WIN32)
// CreateFileA as Brisquel.dll imports it, counted: its import address table
// entry pointed here.
std::atomic<unsigned> gOpens{0};
decltype(&CreateFileA) gCreateFileA = nullptr;

HANDLE WINAPI CountedCreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                 DWORD disposition, DWORD flags, HANDLE model) {
    ++gOpens;
    return gCreateFileA(path, access, share, security, disposition, flags, model);
}

bool CountOpens() {
    auto* base = reinterpret_cast<uint8_t*>(GetModuleHandleA("Brisquel.dll"));
    if (base == nullptr) {
        return false;
    }
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); desc->Name != 0; ++desc) {
        if (_stricmp(reinterpret_cast<const char*>(base + desc->Name), "KERNEL32.dll") != 0) {
            continue;
        }
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::string(reinterpret_cast<const char*>(byName->Name)) != "CreateFileA") {
                continue;
            }
            DWORD was = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &was);
            gCreateFileA = reinterpret_cast<decltype(&CreateFileA)>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(&CountedCreateFileA);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, was, &was);
            return true;
        }
    }
    return false;
}
#endif

TEST(TraceSwitch, LinesGoWhereTheSettingSaysOncePerProcess) {
    const std::string to = Setting("BRQTEST_TRACE_TO");
    ASSERT_FALSE(to.empty()) << "BRQTEST_TRACE_TO is not set";
    if (to != "off" && to != "debug") {
        std::filesystem::remove(to);  // left by an earlier run in this folder
    }
    const std::set<std::string> before = FilesHere();
#if defined(_WIN32)
    const std::string opens = Setting("BRQTEST_TRACE_OPENS");
    if (!opens.empty()) {
        ASSERT_TRUE(CountOpens());
    }
#endif

    const std::string fallback = FallbackFile();
    if (to == "refused" && !fallback.empty()) {
        std::filesystem::remove(fallback);
    }
    const std::string first = Call();
    std::set<std::string> expectedFiles = before;
    if (to == "off") {
        EXPECT_EQ(first, "");
    } else if (to == "debug") {
        EXPECT_EQ(first.rfind("Brisquel trace: #1 BRQ_ConvertRGB24ToRGB32(", 0), 0u) << first;
    } else if (to == "refused") {
        // Said once, where the user looks; on Windows the debug output
        // holds the notice alone and the lines go to the fallback file.
        const std::string notice = first.substr(0, first.find('\n') + 1);
        ExpectNotice(notice, Setting("BRISQUEL_TRACE_FILE"));
#if defined(_WIN32)
        EXPECT_EQ(first, notice);
        const std::string lines = Contents(fallback);
        EXPECT_EQ(lines.rfind(notice + "Brisquel trace: #1 BRQ_ConvertRGB24ToRGB32(", 0), 0u) << lines;
#else
        EXPECT_EQ(first.rfind(notice + "Brisquel trace: #1 BRQ_ConvertRGB24ToRGB32(", 0), 0u) << first;
#endif
    } else {
        EXPECT_EQ(first, "");
        EXPECT_EQ(Contents(to).rfind("Brisquel trace: #1 BRQ_ConvertRGB24ToRGB32(", 0), 0u);
        expectedFiles.insert(to);
    }
    EXPECT_EQ(FilesHere(), expectedFiles);
#if defined(_WIN32)
    if (!opens.empty()) {
        // Each of the call's two lines tries the named file; when it cannot
        // be opened, the notice and each line go to the fallback file.
        const unsigned fallbackOpens = to == "refused" ? 3 : 0;
        EXPECT_EQ(gOpens.load(), 2 * static_cast<unsigned>(std::stoul(opens)) + fallbackOpens)
            << "opens of the file for each of the call's two lines";
    }
#endif

    // Both switched the other way, and a file named elsewhere: the second
    // call's line goes where the first one's did.
    const bool toFile = to != "off" && to != "debug" && to != "refused";
    const std::string fileBefore = toFile ? Contents(to) : "";
    const std::string fallbackBefore = to == "refused" ? Contents(fallback) : "";
    Set("BRISQUEL_TRACE", to == "off" ? "1" : "0");
    Set("BRISQUEL_TRACE_FILE", to == "off" ? "switched-on.log" : "elsewhere.log");
    const std::string second = Call();
    if (to == "off") {
        EXPECT_EQ(second, "");
    } else if (to == "debug") {
        EXPECT_EQ(second.rfind("Brisquel trace: #2 BRQ_ConvertRGB24ToRGB32(", 0), 0u) << second;
    } else if (to == "refused") {
        // No second notice: the lines go on where the first call's went.
#if defined(_WIN32)
        EXPECT_EQ(second, "");
        EXPECT_EQ(Contents(fallback).rfind(fallbackBefore + "Brisquel trace: #2 BRQ_ConvertRGB24ToRGB32(", 0), 0u);
#else
        EXPECT_EQ(second.rfind("Brisquel trace: #2 BRQ_ConvertRGB24ToRGB32(", 0), 0u) << second;
#endif
    } else {
        EXPECT_EQ(second, "");
        EXPECT_GT(Contents(to).size(), fileBefore.size());
    }
    EXPECT_EQ(FilesHere(), expectedFiles);
}

}  // namespace
