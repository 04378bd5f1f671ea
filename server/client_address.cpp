#include "server/client_address.h"

#include <vector>

namespace {

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string clientAddress(const std::string& peer, const std::string& forwarded_for, const TrustedProxies& proxies) {
    if (proxies.addresses.count(peer) == 0 || forwarded_for.empty()) return peer;
    std::vector<std::string> hops;
    size_t start = 0;
    for (size_t comma; (comma = forwarded_for.find(',', start)) != std::string::npos; start = comma + 1) {
        hops.push_back(trimmed(forwarded_for.substr(start, comma - start)));
    }
    hops.push_back(trimmed(forwarded_for.substr(start)));
    // Each proxy appends the address it took the request from: the entries
    // to the left of the last trusted one are the client's to write.
    std::string client = peer;
    for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
        if (hop->empty()) break;
        client = *hop;
        if (proxies.addresses.count(*hop) == 0) break;
    }
    return client;
}
