// The typical road through the library, end to end, as one report: find the
// devices, open one and ask it about itself, walk a GenTL producer, send an
// action command, save an image and a device file through the open device,
// and pack a test pattern into a PNG to look at.
#include "commands.h"

namespace brq {

void DemoCommand(Session& session, const DemoOptions& options) {
    const std::string folder = options.outputFolder.empty() ? std::string(".") : options.outputFolder;

    EnumCommand(session, kAllTransports, true);
    EnumCommand(session, kAllTransports, false);

    const BRQ_DeviceHandle handle = InfoCommand(session, DeviceChoice{});
    if (handle != nullptr) {
        StringValues(session, handle,
                     {"DeviceVendorName", "DeviceModelName", "DeviceSerialNumber", "DeviceUserID",
                      "DeviceFirmwareVersion"});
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
