#pragma once

#include <string>

// Writes a sine tone of the given length for the audio tests; format is a libsndfile major format
// such as SF_FORMAT_WAV or SF_FORMAT_OGG. Missing folders are
// created. Returns the path.
std::string WriteTone(const std::string& path, double seconds, int channels, int format);
