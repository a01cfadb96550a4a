// Fuzz target: arbitrary bytes through the BMP path of the picture loader.
#include "picture_fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckPictureDecoding(data, size, PictureKind::Bmp);
    return 0;
}
