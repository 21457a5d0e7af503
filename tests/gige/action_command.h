// What the action command's tests and the GenTL family's share: the host's
// command cluster in a block of the host's own, and the stand-in's answers.
#pragma once

#include <cstdint>
#include <cstring>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "vantoro_sim/control.h"

namespace brqtest {

// The host's command cluster inside a block whose bytes from 84 on are the
// host's own: nothing there may be read into the record or written back.
struct CommandBlock {
    alignas(8) uint8_t bytes[96];
    HostActionCmdCluster& cluster() { return *reinterpret_cast<HostActionCmdCluster*>(bytes); }

    CommandBlock() {
        std::memset(bytes, 0x5A, sizeof bytes);
        HostActionCmdCluster& c = cluster();
        c.nCmdParam1 = 0x11111111u;
        c.nCmdParam2 = 0x22222222u;
        c.nCmdParam3 = 0x33333333u;
        c.nCmdParam4 = 0x44444444u;
        c.nCmdParam5 = 0x5555666677778888ull;
        c.nCmdParam6 = 0x99999999u;
        for (uint32_t w = 0; w < 14; ++w) {
            c.nReserved[w] = 0xAB000000u + w;
        }
    }
};

// The stand-in's answers to an action command: its status and `count`
// results from `results` on.
inline vsim::Reply ResultReply(uint32_t status, uint32_t count, const vantoro::ActionCmdResult* results) {
    vsim::Reply reply;
    reply.status = status;
    reply.fillResults = true;
    reply.resultCount = count;
    reply.results = results;
    return reply;
}

}  // namespace brqtest
