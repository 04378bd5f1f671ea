// Submissions per client address per minute: a fixed one-minute window
// for each address. 0 lets every submission through.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

class RateLimiter {
public:
    explicit RateLimiter(int per_minute) : perMinute_(per_minute) {}

    // true when `address` may submit once more now (and counts it).
    bool allow(const std::string& address,
               std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

private:
    struct Window {
        std::chrono::steady_clock::time_point start;
        int count = 0;
    };
    int perMinute_;
    std::mutex mutex_;
    std::map<std::string, Window> windows_;
    std::chrono::steady_clock::time_point lastSweep_{};
};
