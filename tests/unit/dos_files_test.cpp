#include "machine/dos_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "machine/file_limits.h"
#include "machine/host_paths.h"
#include "machine/machine.h"
#include "unit/test_host.h"

namespace {

// Drive C is tests/fixtures; the tree used here is dosfiles/:
//   Varna/Sub/File.TXT          "sub file\r\n"
//   Case/Twin.txt, Case/TWIN.txt two names that differ only in case
//   Long...x.txt               a name that makes "c:\dosfiles\..." 79 long
class DosFilesTest : public ::testing::Test {
protected:
    TestHost host;
};

const std::string subFile = "sub file\r\n";

// Everything up to the end of the file; the open's error instead when it
// fails.
struct Opened {
    int error;
    std::string contents;
};

Opened openAndRead(const std::string& name) {
    TextFile file;
    Opened result{tryOpenTextFile(file, name), {}};
    if (result.error != 0) return result;
    while (!atEndOfFile(file)) result.contents.push_back(static_cast<char>(readChar(file)));
    closeTextFile(file);
    return result;
}

ProgramExit exitOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ProgramExit& exit) {
        return exit;
    }
    ADD_FAILURE() << "the program went on";
    return {};
}

TEST_F(DosFilesTest, DosNamesFindTheirFilesOnDriveC) {
    struct Case {
        std::string name;
        int error;
        std::string contents;
    };
    const Case cases[] = {
        {"c:\\dosfiles\\Varna\\Sub\\File.TXT", 0, subFile},
        {"C:\\DOSFILES\\varna\\sub\\file.txt", 0, subFile},  // letters in any case
        {"c:/dosfiles/Varna/Sub/File.TXT", 0, subFile},      // "/" separates too
        {"\\dosfiles\\Varna\\Sub\\File.TXT", 0, subFile},    // the root of drive C
        {"c:dosfiles\\Varna\\Sub\\File.TXT", 0, subFile},
        {"c:\\dosfiles\\\\Varna\\Sub\\File.TXT", 0, subFile},
        {"c:\\dosfiles\\case\\Twin.txt", 0, "lower twin"},  // an exact name is taken before another case
        {"c:\\dosfiles\\case\\TWIN.txt", 0, "upper twin"},
        {"c:\\dosfiles\\.\\Varna\\..\\Varna\\Sub\\File.TXT", 0, subFile},
        {"c:\\dosfiles\\Nowhere\\File.TXT", errorPathNotFound, ""},
        {"c:\\dosfiles\\Varna\\Sub\\Missing.TXT", errorFileNotFound, ""},
        {"c:\\dosfiles\\Varna\\Sub\\File.TXT\\x", errorPathNotFound, ""},  // a file used as a folder
        {"c:\\dosfiles\\Varna\\Sub", errorFileAccessDenied, ""},           // a folder opened as a file
        {"c:\\dosfiles\\Varna\\Sub\\", errorFileNotFound, ""},
        {"c:\\dosfiles\\Varna\\Sub\\..", errorFileAccessDenied, ""},
        {"", errorFileNotFound, ""},
        {"c:", errorFileNotFound, ""},
        {"d:\\dosfiles\\Varna\\Sub\\File.TXT", errorPathNotFound, ""},  // only drive C exists
        {"A:\\dosfiles\\Varna\\Sub\\File.TXT", errorPathNotFound, ""},
        {"1:\\dosfiles\\Varna\\Sub\\File.TXT", errorPathNotFound, ""},
        {std::string("c:\\dosfiles\\Varna\\Sub\\File.TXT\0junk", 36), 0, subFile},  // a DOS name ends at NUL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Opened opened = openAndRead(c.name);
        EXPECT_EQ(opened.error, c.error);
        EXPECT_EQ(opened.contents, c.contents);
    }
}

TEST_F(DosFilesTest, DotDotNeverLeavesDriveC) {
    // Above drive C's folder (tests/fixtures) lies tests/unit/; ".." stops at
    // the root, so these names look for unit\ inside drive C.
    EXPECT_EQ(openAndRead("c:\\..\\..\\dosfiles\\Varna\\Sub\\File.TXT").contents, subFile);
    EXPECT_EQ(openAndRead("c:\\..\\unit\\test_host.h").error, errorPathNotFound);
    EXPECT_EQ(openAndRead("c:\\dosfiles\\..\\..\\..\\unit\\test_host.h").error, errorPathNotFound);
    EXPECT_EQ(openAndRead("\\..\\unit\\test_host.h").error, errorPathNotFound);
    const ResolvedPath resolved = resolveDosPath("c:\\..\\dosfiles\\Varna\\Sub\\File.TXT");
    EXPECT_EQ(resolved.error, 0);
    EXPECT_TRUE(std::filesystem::equivalent(resolved.hostPath, fixturePath("dosfiles/Varna/Sub/File.TXT")));
}

TEST_F(DosFilesTest, DriveCIsWhereverTheHostPointsIt) {
    setDriveC(fixturePath("dosfiles/Varna"));
    EXPECT_EQ(driveC(), fixturePath("dosfiles/Varna"));
    EXPECT_EQ(openAndRead("c:\\sub\\file.txt").contents, subFile);
    EXPECT_EQ(openAndRead("c:\\dosfiles\\Varna\\Sub\\File.TXT").error, errorPathNotFound);
}

TEST_F(DosFilesTest, HostPathsAreTakenAsTheyStand) {
    const std::string host_path = fixturePath("dosfiles/Varna/Sub/File.TXT");
    ASSERT_EQ(host_path[0], '/');
    EXPECT_EQ(openAndRead(host_path).contents, subFile);
    EXPECT_EQ(openAndRead(fixturePath("dosfiles/Case/../Varna/Sub/File.TXT")).contents, subFile);
    EXPECT_EQ(openAndRead(fixturePath("dosfiles/Case/Twin.txt")).contents, "lower twin");
    EXPECT_EQ(openAndRead(fixturePath("dosfiles/Varna/Sub/Missing.TXT")).error, errorFileNotFound);
    EXPECT_EQ(openAndRead(fixturePath("dosfiles/Nowhere/File.TXT")).error, errorPathNotFound);
}

// DOS names are in the PC's characters, as the player types them; host names
// are UTF-8. Drive C itself is a host path, and on Linux may hold any bytes.
TEST_F(DosFilesTest, DosNamesInPcCharactersFindHostNamesInUtf8) {
    const std::string base = testOutputPath("dos-names");
    struct Case {
        std::string driveC, folder, file;  // on the host, in UTF-8 (drive C: any bytes)
        std::string dosName;               // in PC characters
        int error;
    };
    const std::vector<Case> cases = {
        // e acute is 130; the letters A..Z in another case
        {"Spiele \xc3\x9cn\xc3\xaf", "varna", "L\xc3\xa9v\xc3\xa9l.txt", "c:\\varna\\l\x82v\x82l.TXT", 0},
        // the folder varnä (132), reached in capitals but for the a with diaeresis
        {"\xe6\x97\xa5\xe6\x9c\xac", "varn\xc3\xa4", "LEV0.dat", "c:\\VARN\x84\\lev0.dat", 0},
        // box drawing
        {"box", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97", "\xe2\x94\x82.dat", "c:\\\xc9\xcd\xbb\\\xb3.dat", 0},
        // a Greek beta on disk is the PC's sharp s (225)
        {"beta", "varna", "\xce\xb2.gfx", "c:\\varna\\\xe1.gfx", 0},
        // the euro sign is not among the PC's characters: that file cannot be named
        {"euro", "varna", "\xe2\x82\xac.dat", "c:\\varna\\?.dat", errorFileNotFound},
        // a host name that is no UTF-8 cannot be named either; drive C can be anything
        {"bytes \xff\xfe", "varna", "\x81.txt", "c:\\varna\\\x81.txt", errorFileNotFound},
        // the UTF-8 bytes of a name, typed as PC characters, are other characters
        {"utf8", "varn\xc3\xa4", "LEV0.dat", "c:\\varn\xc3\xa4\\LEV0.dat", errorPathNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dosName);
        const std::string drive = base + "/" + c.driveC;
        const std::string folder = drive + "/" + c.folder;
        std::filesystem::create_directories(hostPath(folder));
        std::ofstream(hostPath(folder + "/" + c.file), std::ios::binary | std::ios::trunc) << "found";
        setDriveC(drive);
        const ResolvedPath resolved = resolveDosPath(c.dosName);
        EXPECT_EQ(resolved.error, c.error);
        const Opened opened = openAndRead(c.dosName);
        EXPECT_EQ(opened.error, c.error);
        if (c.error == 0) {
            EXPECT_EQ(resolved.hostPath, folder + "/" + c.file);
            EXPECT_EQ(opened.contents, "found");
        }
    }
}

// A host name beyond ASCII, given as a DOS name, in a message: the PC's
// characters as the host shows them, in UTF-8.
TEST_F(DosFilesTest, MessagesNameDosNamesInUtf8) {
    setDriveC(testOutputPath("dos-names"));
    TextFile file;
    const ProgramExit exit = exitOf([&] { openTextFile(file, "c:\\varn\x84\\LEV0.dat"); });
    EXPECT_EQ(exit.message, "Runtime error 003: path not found: c:\\varn\xc3\xa4\\LEV0.dat");
}

// Opens the FIFO for writing whenever something waits to read it, so that an
// open that waits for a writer comes back (and fails the test) instead of
// hanging it.
class FifoWriter {
public:
    explicit FifoWriter(std::filesystem::path fifo)
        : fifo_(std::move(fifo)), thread_([this] {
              while (!done_) {
                  // Fails (ENXIO) while no one has the FIFO open for reading.
                  const int descriptor = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
                  if (descriptor >= 0) ::close(descriptor);
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          }) {}
    ~FifoWriter() {
        done_ = true;
        thread_.join();
    }

private:
    std::filesystem::path fifo_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// What is no regular file, or larger than any data file, opens as a file
// that cannot be opened: error 5, and a reason after the name. A FIFO would
// otherwise wait for a writer that never comes, and /dev/zero never ends.
TEST_F(DosFilesTest, OnlyRegularFilesOfADataFilesSizeOpen) {
    const std::filesystem::path folder = testOutputPath("special-files");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    setDriveC(folder.string());
    ASSERT_EQ(::mkfifo((folder / "fifo.dat").c_str(), 0600), 0);
    const FifoWriter writer(folder / "fifo.dat");
    std::filesystem::create_symlink("/dev/zero", folder / "zero.gfx");
    std::filesystem::create_directory(folder / "real");
    std::filesystem::create_directory_symlink(folder / "real", folder / "folder.dat");
    // Sparse: they take no room on the disk.
    auto sized = [&](const char* name, uint64_t size) {
        std::ofstream(folder / name, std::ios::binary).put('7');
        std::filesystem::resize_file(folder / name, size);
    };
    sized("largest.gfx", maxDataFileBytes);
    sized("huge.gfx", maxDataFileBytes + 1);
    sized("gigabytes.dat", uint64_t{8} << 30);

    struct Case {
        const char* name;
        int error;
        const char* message;  // of openTextFile; empty when it opens
    };
    const Case cases[] = {
        {"c:\\fifo.dat", 5, "Runtime error 005: file access denied: c:\\fifo.dat: not a regular file"},
        {"c:\\zero.gfx", 5, "Runtime error 005: file access denied: c:\\zero.gfx: not a regular file"},
        {"c:\\folder.dat", 5, "Runtime error 005: file access denied: c:\\folder.dat"},
        {"c:\\huge.gfx", 5, "Runtime error 005: file access denied: c:\\huge.gfx: larger than 16 MiB"},
        {"c:\\gigabytes.dat", 5, "Runtime error 005: file access denied: c:\\gigabytes.dat: larger than 16 MiB"},
        {"c:\\largest.gfx", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFile file;
        EXPECT_EQ(tryOpenTextFile(file, c.name), c.error);
        EXPECT_EQ(file.handle == nullptr, c.error != 0);
        if (c.error == 0) {
            // Then 16 MiB less one byte of NULs, all skipped, to the very end.
            EXPECT_EQ(readInteger(file), 7);
            EXPECT_EQ(readInteger(file), 0);
            EXPECT_TRUE(atEndOfFile(file));
            closeTextFile(file);
            continue;
        }
        const ProgramExit exit = exitOf([&] { openTextFile(file, c.name); });
        EXPECT_EQ(exit.code, c.error);
        EXPECT_EQ(exit.message, c.message);
    }
}

// A file that grows beyond a data file's size after it was opened stops
// the reading with error 100 where the bound is passed.
TEST_F(DosFilesTest, AFileThatGrowsPastTheBoundIsADiskReadError) {
    const std::filesystem::path folder = testOutputPath("growing-file");
    std::filesystem::create_directories(folder);
    setDriveC(folder.string());
    std::filesystem::remove(folder / "grows.gfx");
    std::ofstream(folder / "grows.gfx", std::ios::binary).put('7');
    std::filesystem::resize_file(folder / "grows.gfx", maxDataFileBytes);
    TextFile file;
    ASSERT_EQ(tryOpenTextFile(file, "c:\\grows.gfx"), 0);
    std::filesystem::resize_file(folder / "grows.gfx", maxDataFileBytes + 4096);
    EXPECT_EQ(readInteger(file), 7);
    const ProgramExit exit = exitOf([&] { readInteger(file); });
    EXPECT_EQ(exit.code, 100);
    EXPECT_EQ(exit.message, "Runtime error 100: disk read error: c:\\grows.gfx: longer than 16 MiB");
}

TEST_F(DosFilesTest, NamesWithoutADriveAreRelativeToTheCurrentFolder) {
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(fixturePath("dosfiles/Case"));
    const Opened plain = openAndRead("Twin.txt");
    const Opened other_case = openAndRead("..\\VARNA\\sub\\File.txt");
    const Opened up_twice = openAndRead("..\\..\\dosfiles\\Varna\\Sub\\File.TXT");
    const Opened missing = openAndRead("Varna\\Sub\\File.TXT");
    std::filesystem::current_path(was);
    EXPECT_EQ(plain.contents, "lower twin");
    EXPECT_EQ(other_case.contents, subFile);
    EXPECT_EQ(up_twice.contents, subFile);  // above the current folder, as the host goes
    EXPECT_EQ(missing.error, errorPathNotFound);
}

TEST_F(DosFilesTest, NamesAreCutToTheir79FirstCharacters) {
    const std::string name = "c:\\dosfiles\\Long" + std::string(59, 'x') + ".txt";
    ASSERT_EQ(name.size(), 79u);
    EXPECT_EQ(openAndRead(name).contents, "long");
    TextFile file;
    EXPECT_EQ(tryOpenTextFile(file, name + "-whatever comes after"), 0);
    EXPECT_EQ(file.dosName, name);
    EXPECT_EQ(readChar(file), 'l');
    // One character less is another name, and that file does not exist.
    EXPECT_EQ(openAndRead(name.substr(0, 78)).error, errorFileNotFound);
}

TEST_F(DosFilesTest, AFailedOpenIsTheRunTimeErrorNamingTheFile) {
    TextFile file;
    ProgramExit exit = exitOf([&] { openTextFile(file, "c:\\dosfiles\\Varna\\LEV0.dat"); });
    EXPECT_EQ(exit.code, 2);
    EXPECT_EQ(exit.message, "Runtime error 002: file not found: c:\\dosfiles\\Varna\\LEV0.dat");
    exit = exitOf([&] { openTextFile(file, "c:\\nowhere\\LEV0.dat"); });
    EXPECT_EQ(exit.code, 3);
    EXPECT_EQ(exit.message, "Runtime error 003: path not found: c:\\nowhere\\LEV0.dat");
    EXPECT_EQ(file.handle, nullptr);
}

TEST_F(DosFilesTest, ReadingByCharacterEndsWithTheEndOfFileMark) {
    TextFile file;
    openTextFile(file, "c:\\dosfiles\\case\\Twin.txt");
    std::string read;
    for (int i = 0; i < 10; ++i) read.push_back(static_cast<char>(readChar(file)));
    EXPECT_EQ(read, "lower twin");
    EXPECT_TRUE(atEndOfFile(file));
    EXPECT_TRUE(atEndOfLine(file));
    EXPECT_EQ(readChar(file), 26);
    EXPECT_EQ(readChar(file), 26);
    closeTextFile(file);
}

TEST_F(DosFilesTest, AFileThatIsNotOpenIsRunTimeError103) {
    TextFile file;
    openTextFile(file, "c:\\dosfiles\\case\\Twin.txt");
    closeTextFile(file);
    for (const auto& action : std::vector<std::function<void()>>{[&] { readChar(file); }, [&] { readInteger(file); },
                                                                 [&] { atEndOfLine(file); }, [&] { atEndOfFile(file); },
                                                                 [&] { closeTextFile(file); }}) {
        const ProgramExit exit = exitOf(action);
        EXPECT_EQ(exit.code, 103);
        EXPECT_EQ(exit.message.rfind("Runtime error 103", 0), 0u) << exit.message;
    }
}

TEST_F(DosFilesTest, AReadThatFailsIsRunTimeError100) {
    // The first page of a process's memory is never mapped, so reading its
    // memory file from the start fails on Linux.
    TextFile file;
    if (tryOpenTextFile(file, "/proc/self/mem") != 0) GTEST_SKIP() << "no /proc/self/mem here";
    const ProgramExit exit = exitOf([&] { readChar(file); });
    EXPECT_EQ(exit.code, 100);
    EXPECT_EQ(exit.message, "Runtime error 100: disk read error: /proc/self/mem");
}

// ---- integers ----

class ReadIntegerTest : public DosFilesTest {
protected:
    // Each test has a drive C of its own, as tests run side by side.
    void SetUp() override {
        const std::string folder =
            testOutputPath(std::string("dos_files_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        setDriveC(folder);
    }

    // Writes the file's bytes and opens it as c:\numbers.txt.
    void openWith(TextFile& file, const std::string& bytes) {
        std::ofstream(driveC() + "/numbers.txt", std::ios::binary | std::ios::trunc) << bytes;
        openTextFile(file, "c:\\numbers.txt");
    }
};

TEST_F(ReadIntegerTest, NumbersAsTextFilesWriteThem) {
    struct Case {
        std::string bytes;
        int value;
    };
    const Case cases[] = {
        {"7", 7},
        {"+7", 7},
        {"-3", -3},
        {"$F", 15},
        {"$ff", 255},
        {"  \r\n 12", 12},
        {"\t\n\n9", 9},
        {std::string("\0\0\x01 5", 5), 5},  // NUL and other codes up to 32 are skipped
        {"", 0},
        {"\r\n\r\n  ", 0},
        {" \x1a 9", 0},  // the end-of-file mark ends the skipping: nothing left
        {"32767", 32767},
        {"-32768", -32768},
        {"000000000012", 12},
        {"-0", 0},
        {"$7FFF", 32767},
        {"$8000", -32768},
        {"$FFFF", -1},
        {"$0000F", 15},
        {"-$A", -10},
        {"+$a", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        TextFile file;
        openWith(file, c.bytes);
        EXPECT_EQ(readInteger(file), c.value);
    }
}

TEST_F(ReadIntegerTest, AnythingElseIsRunTimeError106) {
    const std::string tokens[] = {"7x",  "99999", "32768", "-32769", "$12345", "+",   "-",    "$",    "-$",  "$G",
                                  "1$2", "--7",   "7-",    "x",      "$+5",    "1.5", "\xdb", "0x10", "$-1", "+-1"};
    for (const std::string& token : tokens) {
        SCOPED_TRACE(token);
        TextFile file;
        openWith(file, "  " + token + "\r\n");
        const ProgramExit exit = exitOf([&] { readInteger(file); });
        EXPECT_EQ(exit.code, 106);
        // The token's PC characters as the host shows them ("\xdb" is the full block).
        EXPECT_EQ(exit.message,
                  "Runtime error 106: invalid numeric format \"" + hostText(token) + "\" in c:\\numbers.txt");
    }
}

TEST_F(ReadIntegerTest, EndOfLineAndEndOfFileAfterAValue) {
    struct Case {
        std::string bytes;
        bool endOfLine;
        bool endOfFile;
        int nextValue;  // the value read after the tests
    };
    const Case cases[] = {
        {"7\r\n8", true, false, 8}, {"7 8", false, false, 8},
        {"7\t8", false, false, 8},  {"7\n8", false, false, 8},  // a line feed alone ends no line
        {"7\x1a", true, true, 0},   {"7", true, true, 0},
        {"7\r\n", true, false, 0},  // the extra value after the last line end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        TextFile file;
        openWith(file, c.bytes);
        EXPECT_EQ(readInteger(file), 7);
        EXPECT_EQ(atEndOfLine(file), c.endOfLine);
        EXPECT_EQ(atEndOfFile(file), c.endOfFile);
        EXPECT_EQ(readInteger(file), c.nextValue);
        EXPECT_TRUE(atEndOfLine(file));
        EXPECT_TRUE(atEndOfFile(file));
    }
}

TEST_F(ReadIntegerTest, TheCharacterAfterANumberIsLeftUnread) {
    TextFile file;
    openWith(file,
             "12\r\n\x1a"
             "5");
    EXPECT_EQ(readInteger(file), 12);
    EXPECT_EQ(readChar(file), 13);
    EXPECT_EQ(readInteger(file), 0);  // skips the line feed, stops at the mark
    EXPECT_TRUE(atEndOfFile(file));
    EXPECT_EQ(readChar(file), 26);  // the mark itself is still there
    EXPECT_EQ(readChar(file), '5');
    EXPECT_EQ(readChar(file), 26);
}

TEST_F(ReadIntegerTest, AnEnormousTokenIsJudgedWithoutKeepingIt) {
    TextFile file;
    openWith(file, std::string(10 * 1024 * 1024, '1') + "\r\n");
    const ProgramExit exit = exitOf([&] { readInteger(file); });
    EXPECT_EQ(exit.code, 106);
    EXPECT_EQ(exit.message.rfind("Runtime error 106: invalid numeric format \"1111", 0), 0u);
    EXPECT_LT(exit.message.size(), 200u);
    EXPECT_NE(exit.message.find("...\" in c:\\numbers.txt"), std::string::npos) << exit.message;

    // Leading zeros of any number are no overflow.
    openWith(file, std::string(1024 * 1024, '0') + "7 $" + std::string(1024 * 1024, '0') + "fFfF");
    EXPECT_EQ(readInteger(file), 7);
    EXPECT_EQ(readInteger(file), -1);
    EXPECT_TRUE(atEndOfFile(file));
}

// What a reader sees of a file, step by step: every end-of-line and
// end-of-file test, every value or run-time error, and then the characters
// left.
std::string traceOfReading(TextFile& file) {
    std::string trace;
    try {
        for (int values = 0; values < 64; ++values) {
            trace += atEndOfLine(file) ? "L" : "-";
            trace += atEndOfFile(file) ? "F" : "-";
            if (atEndOfFile(file)) break;
            trace += " " + std::to_string(readInteger(file)) + " ";
        }
        trace += "|";
        for (int characters = 0; characters < 8; ++characters) trace += std::to_string(readChar(file)) + ",";
        closeTextFile(file);
    } catch (const ProgramExit& stop) {
        trace += "stop " + stop.message;
    }
    return trace;
}

TEST_F(ReadIntegerTest, BytesInMemoryReadAsAFileOfTheSameBytes) {
    const std::string contents[] = {
        "",
        "7",
        "1 2 3\r\n4 5\r\n",
        "1 2 \r\n\0\t3\r\n\r\n4",
        "$F $0a +3\r\n-0 $1",
        "5\r\n\x1a",
        "1 2\x1a 3 4\r\n5",
        "1\n2\n3",
        "  7x\r\n",
        "99999",
        "-$8000 $FFFF\r\n\r\n",
        std::string(5000, ' ') + "12" + std::string(3000, '\n'),
        std::string("\xdb\xff\x00", 3),
    };
    for (const std::string& bytes : contents) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        TextFile on_disk;
        openWith(on_disk, bytes);
        const std::string from_disk = traceOfReading(on_disk);

        TextFile in_memory;
        openTextBytes(in_memory, "c:\\numbers.txt",
                      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_EQ(traceOfReading(in_memory), from_disk);
    }
}

TEST_F(ReadIntegerTest, BytesInMemoryAreNamedAndClosedAsFilesAre) {
    const std::string long_name = "c:\\" + std::string(100, 'n') + ".txt";
    const uint8_t bytes[] = {'x', '1'};
    TextFile file;
    openTextBytes(file, long_name, bytes);
    EXPECT_EQ(file.dosName, long_name.substr(0, 79));
    const ProgramExit bad = exitOf([&] { readInteger(file); });
    EXPECT_EQ(bad.message, "Runtime error 106: invalid numeric format \"x1\" in " + long_name.substr(0, 79));
    closeTextFile(file);
    const ProgramExit closed = exitOf([&] { readChar(file); });
    EXPECT_EQ(closed.code, 103);

    // Opened again on a host file, the bytes are forgotten.
    openTextBytes(file, "c:\\numbers.txt", bytes);
    openWith(file, "42");
    EXPECT_EQ(readInteger(file), 42);
    EXPECT_TRUE(atEndOfFile(file));
    closeTextFile(file);
}

}  // namespace
