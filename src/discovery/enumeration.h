// The frame that every device enumeration export shares: an empty list on
// the stack, one library call, the list converted into the host's array
// whatever the status, the library's count into the host's integer.
#pragma once

#include <cstdint>
#include <cstring>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "host/host_memory.h"

namespace brisquel::discovery {

using DeviceListConverter = uint32_t (*)(const vantoro::DeviceInfoList&, const host::HostArrayView&);

// A null count pointer or array handle (or block) would have the host's
// memory written through null; it is refused before the library is called.
template <typename LibraryCall>
uint32_t EnumerateDevices(int32_t* pnDeviceNum, HostArray hDeviceList, DeviceListConverter convert,
                          LibraryCall&& call) {
    const host::HostArrayView array(hDeviceList);
    if (pnDeviceNum == nullptr || !array.valid()) {
        return ERR_INVALID_PARAMETER;
    }
    vantoro::DeviceInfoList list;
    std::memset(&list, 0, sizeof list);
    const uint32_t status = call(&list);
    *pnDeviceNum = static_cast<int32_t>(convert(list, array));
    return status;
}

}  // namespace brisquel::discovery
