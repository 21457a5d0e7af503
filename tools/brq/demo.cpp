// The typical road through the library, end to end, as one report.
#include "commands.h"

namespace brq {

void DemoCommand(Session& session, const DemoOptions& options) {
    const std::string folder = options.outputFolder.empty() ? std::string(".") : options.outputFolder;

    EnumCommand(session, kAllTransports, true);
    EnumCommand(session, kAllTransports, false);

    DeviceChoice first;
    const BRQ_DeviceHandle handle = InfoCommand(session, first);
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
