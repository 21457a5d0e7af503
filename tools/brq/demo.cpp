// The typical road through the library, end to end, as one report.
#include "commands.h"

namespace brq {

void DemoCommand(Session& session, const DemoOptions& options) {
    const std::string folder = options.outputFolder.empty() ? std::string(".") : options.outputFolder;

    EnumCommand(session, kAllTransports, true);
    EnumCommand(session, kAllTransports, false);

    DeviceChoice first;
    InfoCommand(session, first);

    RgbPatternCommand(session, 320, 240, folder + "/brq-demo-rgb.png");
}

}  // namespace brq
