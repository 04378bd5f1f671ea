// Database connections shared by the server's threads: a thread takes an
// idle one (or opens one) for one operation and gives it back. A
// connection that failed is dropped instead of given back.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

template <class Connection>
class ConnectionPool {
public:
    using Open = std::function<std::unique_ptr<Connection>()>;
    explicit ConnectionPool(Open open, size_t keep = 32) : open_(std::move(open)), keep_(keep) {}

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
            : pool_(pool), connection_(std::move(connection)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() {
            if (connection_ && !broken_) pool_.giveBack(std::move(connection_));
        }
        Connection& operator*() { return *connection_; }
        Connection* operator->() { return connection_.get(); }
        // The connection is in an unknown state: it is closed, not reused.
        void broken() { broken_ = true; }

    private:
        ConnectionPool& pool_;
        std::unique_ptr<Connection> connection_;
        bool broken_ = false;
    };

    Lease take() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!idle_.empty()) {
                std::unique_ptr<Connection> connection = std::move(idle_.back());
                idle_.pop_back();
                return Lease(*this, std::move(connection));
            }
        }
        return Lease(*this, open_());
    }

private:
    void giveBack(std::unique_ptr<Connection> connection) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (idle_.size() < keep_) idle_.push_back(std::move(connection));
    }

    Open open_;
    size_t keep_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};
