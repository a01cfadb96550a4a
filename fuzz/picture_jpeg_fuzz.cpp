// Fuzz target: arbitrary bytes through the JPEG path of the picture loader.
#include "fuzz/picture_fuzz_check.h"

using namespace antsim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckPictureDecoding(data, size, PictureKind::Jpeg);
    return 0;
}
