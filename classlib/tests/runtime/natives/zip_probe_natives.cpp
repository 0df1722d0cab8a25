// The tests' count of live native zlib streams.
#include <cstdint>

#include "port/zip_streams.h"

extern "C" std::int32_t TorvTest_Zip_liveStreams() { return torv::port::zipLiveStreams(); }
