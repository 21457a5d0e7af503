// RGB24 -> RGB32 packing for hosts that display 32-bit pixels.
#include <cstdint>

#include "brisquel.h"
#include "brisquel_signatures.h"
#include "exports/export_call.h"
#include "image/rgb_pack.h"

namespace {

namespace signature = brisquel::exports::signature;

// Counted in 64 bits: a 32-bit product, or a 32-bit byte offset, wraps for
// frames whose source reaches 4 GiB. An empty frame is complete as it is,
// whatever the pointers hold.
struct ConvertRGB24ToRGB32 {
    template <typename Call>
    [[gnu::always_inline]] static int32_t Body(const char* exportName, const uint8_t* pSrcData, uint32_t nWidth,
                                               uint32_t nHeight, uint32_t* pDstData) {
        Call call(exportName);
        const auto args = signature::BRQ_ConvertRGB24ToRGB32::Of(pSrcData, nWidth, nHeight, pDstData);
        call.Enter(args);
        call.Arguments();
        const uint64_t pixels = brisquel::image::FramePixelCount(nWidth, nHeight);
        if (pixels == 0) {
            return static_cast<int32_t>(call.Returns(0u));
        }
        if (pSrcData == nullptr || pDstData == nullptr) {
            return static_cast<int32_t>(
                call.Refuse(ERR_INVALID_PARAMETER, pSrcData == nullptr ? "pSrcData" : "pDstData", "null"));
        }
        brisquel::image::PackRgb24(pSrcData, reinterpret_cast<uint8_t*>(pDstData), pixels);
        return static_cast<int32_t>(call.Returns(0u));
    }
};

}  // namespace

extern "C" BRQ_API int32_t BRQ_ConvertRGB24ToRGB32(const uint8_t* pSrcData, uint32_t nWidth, uint32_t nHeight,
                                                   uint32_t* pDstData) {
    return brisquel::exports::Dispatch<ConvertRGB24ToRGB32>(__func__, pSrcData, nWidth, nHeight, pDstData);
}
