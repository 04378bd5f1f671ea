// A SQLite connection and its prepared statements, in the terms the score
// store needs: bound parameters only, every failure a StoreError.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

class SqliteConnection {
public:
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Statements without parameters or results (PRAGMA, BEGIN, DDL).
    void exec(const std::string& sql);
    sqlite3* handle() { return db_; }

private:
    sqlite3* db_ = nullptr;
};

class SqliteStatement {
public:
    SqliteStatement(SqliteConnection& connection, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(int index, int64_t value);
    SqliteStatement& bind(int index, const std::string& text);
    SqliteStatement& bindBlob(int index, const std::string& bytes);
    // true while there is a row; false at the end. A constraint broken
    // is `constraintBroken`, not an error.
    bool step();
    bool constraintBroken() const { return constraint_; }
    int64_t integer(int column);
    std::string text(int column);
    std::string blob(int column);

private:
    void check(int rc);

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    bool constraint_ = false;
};
