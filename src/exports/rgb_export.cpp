// RGB24 -> RGB32 packing for hosts that display 32-bit pixels.
#include "brisquel.h"
#include "image/rgb_pack.h"
#include "trace/call_trace.h"

namespace {

int32_t Traced(brisquel::CallTrace& trace, int32_t result) {
    if (trace.on()) {
        trace.Status(static_cast<uint32_t>(result));
    }
    return result;
}

}  // namespace

extern "C" BRQ_API int32_t BRQ_ConvertRGB24ToRGB32(const uint8_t* pSrcData, uint32_t nWidth, uint32_t nHeight,
                                                   uint32_t* pDstData) {
    // Counted in 64 bits: a 32-bit product, or a 32-bit byte offset, wraps
    // for frames whose source reaches 4 GiB.
    brisquel::CallTrace trace(__func__);
    const auto describe = [&](brisquel::TraceLine& t) {
        t.Pointer("pSrcData", pSrcData).Number("nWidth", nWidth).Number("nHeight", nHeight);
        t.Pointer("pDstData", pDstData);
    };
    if (trace.on()) {
        trace.Enter(describe);
        describe(trace.line());
    }
    const uint64_t pixels = brisquel::image::FramePixelCount(nWidth, nHeight);
    // An empty frame is complete as it is, whatever the pointers hold.
    if (pixels == 0) {
        return Traced(trace, 0);
    }
    if (pSrcData == nullptr || pDstData == nullptr) {
        if (trace.on()) {
            trace.Refused(pSrcData == nullptr ? "pSrcData" : "pDstData", "null");
        }
        return static_cast<int32_t>(ERR_INVALID_PARAMETER);
    }
    brisquel::image::PackRgb24(pSrcData, reinterpret_cast<uint8_t*>(pDstData), pixels);
    return Traced(trace, 0);
}
