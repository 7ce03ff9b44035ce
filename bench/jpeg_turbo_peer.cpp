// libjpeg-turbo set up for the photo export's streams, as the encoder's peer.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "jpeg_peer.h"

namespace {

// One compress object is created at construction and reused by every Encode call, with a fixed
// output buffer of the given capacity.
struct TurboEncoder final : JpegPeer {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  std::vector<uint8_t> buffer;

  explicit TurboEncoder(std::size_t capacity) : buffer(capacity) {
    // libjpeg requires the error manager to be set before jpeg_create_compress.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
  }
  ~TurboEncoder() override { jpeg_destroy_compress(&info); }

  std::size_t Encode(const uint8_t* bgr, unsigned width, unsigned height) override {
    unsigned char* out = buffer.data();
    unsigned long size = buffer.size();
    // The memory destination writes into out and size. If the output needs more room, libjpeg
    // allocates its own buffer and updates both.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    // The defaults depend on in_color_space, so that field is set first. The settings after this
    // line override the defaults.
    jpeg_set_defaults(&info);
    info.write_JFIF_header = FALSE;
    info.optimize_coding = FALSE;
    info.dct_method = JDCT_ISLOW;
    jpeg_set_linear_quality(&info, 25, TRUE);
    // A luminance sampling factor of 2 x 1 with chroma at 1 x 1 gives 4:2:2.
    info.comp_info[0].h_samp_factor = 2;
    info.comp_info[0].v_samp_factor = 1;
    for (int c = 1; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    const std::size_t row = 3 * static_cast<std::size_t>(width);
    while (info.next_scanline < info.image_height) {
      // The rows are fed top-down, one per call. The const_cast is there because libjpeg's row
      // type is not const.
      JSAMPROW line = const_cast<uint8_t*>(bgr + info.next_scanline * row);
      jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    if (out != buffer.data()) std::free(out);  // it outgrew our buffer
    return size;
  }
};

}  // namespace

std::unique_ptr<JpegPeer> MakeJpegPeer(std::size_t capacity) { return std::make_unique<TurboEncoder>(capacity); }
