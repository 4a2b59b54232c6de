// The one place the stb single-header libraries are compiled (the engine does not link libstb).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#define STBI_ONLY_PNG
#ifdef TR_USE_ZLIB
// Pictures are written through the system's zlib, several times quicker than stb's own deflate.
#include <zlib.h>

#include <cstdlib>
static unsigned char* TrZlibCompress(unsigned char* data, int length, int* outLength, int level) {
  uLongf size = compressBound(static_cast<uLong>(length));
  auto* out = static_cast<unsigned char*>(std::malloc(size));  // stb frees it
  if (!out || compress2(out, &size, data, static_cast<uLong>(length), level) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outLength = static_cast<int>(size);
  return out;
}
#define STBIW_ZLIB_COMPRESS TrZlibCompress
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>
