/* The implementations of the stb libraries for the browser build; on the desktop they
   come compiled in Debian's libstb. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_image_resize.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#include <stb_vorbis.h>
