// libFuzzer target: any bytes through the movie header box walker.
#include "engine/MovieBoxReader.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    MovieBoxInfo info;
    juce::String error;
    MovieBoxReader::read (data, size, info, error);
    return 0;
}
