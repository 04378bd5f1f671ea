// Whose request it is: the peer's address, or, behind a reverse proxy that
// is listed as trusted, the client address that the proxy put in
// X-Forwarded-For. A header from any other peer is ignored, since anyone
// can send one; with no proxy listed (the default) it always is.
#pragma once

#include <set>
#include <string>

struct TrustedProxies {
    std::set<std::string> addresses;
};

// The client of a request from `peer` that carries `forwarded_for` (the
// header's value, "" when absent): the right-most address in it that is
// not a trusted proxy, when the peer is one; else the peer.
std::string clientAddress(const std::string& peer, const std::string& forwarded_for, const TrustedProxies& proxies);
