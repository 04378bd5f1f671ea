// SHA-256 through OpenSSL's EVP interface: the recordings' fingerprints
// (a recording sent twice is found by it) and the players' keys, which are
// kept only as this hash.
#pragma once

#include <string>
#include <string_view>

// The 64 lower-case hex digits of the hash of `bytes`.
std::string sha256Hex(std::string_view bytes);
