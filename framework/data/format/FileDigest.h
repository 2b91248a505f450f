#pragma once

class CMD5;

// Resolves a name through the bundle's search paths, reads the whole file and computes its MD5
// into md5. False when the file cannot be found or read.
[[nodiscard]] bool ComputeFileDigest(const char* fileName, CMD5& md5);
