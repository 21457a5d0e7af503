// The typical road through the library, end to end, as one report: find the
// devices, open one and ask it about itself, walk a GenTL producer, send an
// action command, save an image and a device file through the open device,
// and pack a test pattern into a PNG to look at.
#include <filesystem>
#include <system_error>

#include "commands.h"

namespace brq {

void DemoCommand(Session& session, const DemoOptions& options) {
    const std::string folder = options.outputFolder.empty() ? std::string(".") : options.outputFolder;
    // Before the first call, so that a folder that cannot be made stops the
    // demo before it starts, not at its last step.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw Failure(kExitUsage, "--out " + folder + ": cannot create the folder: " + error.message());
    }

    EnumCommand(session, kAllTransports, true);
    EnumCommand(session, kAllTransports, false);

    DeviceChoice first;
    first.indexFromUser = false;
    const BRQ_DeviceHandle handle = InfoCommand(session, first);
    if (handle != nullptr) {
        StringValues(
            session, handle,
            {"DeviceVendorName", "DeviceModelName", "DeviceSerialNumber", "DeviceUserID", "DeviceFirmwareVersion"});
    }

    GenTLCommand(session, options.genTLPath);
    ActionCommand(session, ActionOptions{});

    if (handle != nullptr) {
        SaveOptions save;
        save.path = folder + "/brq-demo-saved.ppm";
        SaveToFile(session, handle, save);

        FileOptions file;
        file.write = true;
        file.data = "brq demo: written through BRQ_FileAccessWrite";
        DeviceFile(session, handle, file);
    }

    RgbPatternCommand(session, 320, 240, folder + "/brq-demo-rgb.png");
}

}  // namespace brq
