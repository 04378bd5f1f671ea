#include "server/rate_limiter.h"

bool RateLimiter::allow(const std::string& address, std::chrono::steady_clock::time_point now) {
    if (perMinute_ <= 0) return true;
    const auto minute = std::chrono::minutes(1);
    std::lock_guard<std::mutex> lock(mutex_);
    // Windows that have ended are dropped now and then, so that the map
    // holds only the last minute's addresses.
    if (now - lastSweep_ > minute) {
        for (auto it = windows_.begin(); it != windows_.end();) {
            it = now - it->second.start >= minute ? windows_.erase(it) : std::next(it);
        }
        lastSweep_ = now;
    }
    Window& window = windows_[address];
    if (window.count == 0 || now - window.start >= minute) window = Window{now, 0};
    if (window.count >= perMinute_) return false;
    ++window.count;
    return true;
}
