// Image saving to a file and device file access: the exports that hand the
// camera library a buffer of the host's and a cluster of numbers whose
// meaning is the camera library's.
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "image_files.h"

namespace brq {
namespace {

long FileSize(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return -1;
    }
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return size;
}

// Printable bytes as they are, others as \xNN: the read-back is shown
// whatever the device file holds.
std::string Printable(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (uint8_t b : bytes) {
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            text += static_cast<char>(b);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            text += escaped;
        }
    }
    return text;
}

}  // namespace

void SaveToFile(Session& session, BRQ_DeviceHandle handle, const SaveOptions& options) {
    Report& report = session.report;
    Json& part = report.Section("save", "Saving a " + std::to_string(options.width) + " x " +
                                            std::to_string(options.height) + " test pattern to " + options.path);
    const Rgb24Image image = TestPattern(options.width, options.height);

    HostSaveImageToFileCluster cluster{};
    cluster.nFileParam1 = options.format;
    cluster.nFileParam2 = static_cast<uint32_t>(image.bytes.size());
    cluster.nFileParam3 = static_cast<uint16_t>(options.width);
    cluster.nFileParam4 = static_cast<uint16_t>(options.height);
    std::vector<uint8_t> pixels = image.bytes;
    // So that a file found afterwards is the one this call wrote.
    std::remove(options.path.c_str());
    const uint32_t status =
        BRQ_EXPORT(session.library, BRQ_SaveImageToFile)(handle, pixels.data(), &cluster, options.path.c_str());
    part["path"] = options.path;
    part["format"] = options.format;
    part["width"] = options.width;
    part["height"] = options.height;
    part["pixel_bytes"] = image.bytes.size();
    // Brisquel refuses a path its 256-byte field cannot hold, zero byte
    // included, before the camera library is called.
    const bool refused = std::strlen(options.path.c_str()) >= 256;
    report.Call("BRQ_SaveImageToFile(format " + std::to_string(options.format) + ")", status,
                refused ? "the path is 256 characters or more" : "",
                refused ? StatusFrom::Brisquel : StatusFrom::CameraLibrary);
    const long size = FileSize(options.path);
    part["file_bytes"] = size;
    if (size >= 0) {
        report.Line("the file is there: " + std::to_string(size) + " bytes");
    } else if (status == 0) {
        report.Fail("the library reported success, but there is no file at " + options.path);
    }
}

void DeviceFile(Session& session, BRQ_DeviceHandle handle, const FileOptions& options) {
    Report& report = session.report;
    Json& part = report.Section("file", "Device file " + options.name);
    part["name"] = options.name;
    // The device file's name travels as a zero-terminated text, its data in
    // a buffer of the host's whose length goes in the first reserved word.
    std::vector<char> name(options.name.begin(), options.name.end());
    name.push_back('\0');

    std::size_t readLength = options.readLength;
    if (options.write) {
        std::vector<uint8_t> data(options.data.begin(), options.data.end());
        HostFileAccessCluster cluster{};
        cluster.nReserved[0] = static_cast<uint32_t>(data.size());
        const uint32_t status =
            BRQ_EXPORT(session.library, BRQ_FileAccessWrite)(handle, name.data(), data.data(), &cluster);
        part["written"] = options.data;
        report.Call("BRQ_FileAccessWrite(" + std::to_string(data.size()) + " bytes)", status);
        if (readLength == 0) {
            readLength = data.size();
        }
    }
    if (readLength == 0) {
        readLength = 256;
    }
    std::vector<uint8_t> buffer(readLength, 0);
    HostFileAccessCluster cluster{};
    cluster.nReserved[0] = static_cast<uint32_t>(buffer.size());
    const uint32_t status =
        BRQ_EXPORT(session.library, BRQ_FileAccessRead)(handle, name.data(), buffer.data(), &cluster);
    report.Call("BRQ_FileAccessRead(" + std::to_string(buffer.size()) + " bytes)", status);
    // The export reports no byte count; what the host sees is its buffer.
    std::size_t shown = buffer.size();
    while (shown > 0 && buffer[shown - 1] == 0) {
        --shown;
    }
    buffer.resize(shown);
    const std::string text = Printable(buffer);
    part["read"] = text;
    if (status == 0) {
        report.Line("read: \"" + text + "\"");
    }
    if (options.write && status == 0) {
        const bool same = text == Printable(std::vector<uint8_t>(options.data.begin(), options.data.end()));
        part["read_back_matches"] = same;
        if (same) {
            report.Line("the read-back matches what was written");
        } else {
            report.Fail("the read-back differs from what was written");
        }
    }
}

void SaveCommand(Session& session, const DeviceChoice& choice, const SaveOptions& options) {
    BRQ_DeviceHandle handle = nullptr;
    if (OpenDevice(session, choice, handle)) {
        SaveToFile(session, handle, options);
    }
}

void FileCommand(Session& session, const DeviceChoice& choice, const FileOptions& options) {
    BRQ_DeviceHandle handle = nullptr;
    if (OpenDevice(session, choice, handle)) {
        DeviceFile(session, handle, options);
    }
}

}  // namespace brq
