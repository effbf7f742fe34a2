#include "orvik/param/conf_file_parser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "orvik/param/param_map.h"
#include "support/captured_output.h"
#include "support/guards.h"

using orvik::BoolSwitch;
using orvik::ConfFileParser;
using orvik::ParamMap;

namespace {

class ConfFile : public testing::Test {
  protected:
    std::string M_path;
    int port = 0;
    double ratio = 0.0;
    bool use_eye = false;
    bool verbose = false;
    std::string name = "none";
    ParamMap map;

    void SetUp() override {
        // The process id keeps this file apart from the same test run by another process at
        // the same time (CTest runs each test alone and the whole program shuffled in parallel).
        M_path = testing::TempDir() + "orvik_conf_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                 std::to_string(getpid()) + ".conf";
        map.add()("port", "p", &port, "")("ratio", "", &ratio, "")("use_eye", "", &use_eye, "")(
            "verbose", "", BoolSwitch(&verbose), "")("name", "", &name, "");
    }

    void TearDown() override { std::remove(M_path.c_str()); }

    void write(const std::string& content) {
        std::ofstream out(M_path.c_str(), std::ios::binary);
        out << content;
    }

    // Parses the file with the agents' delimiters; gives what went to standard error.
    std::string parse(const std::string& delimiters = ":=", const std::string& group = "",
                      bool expect = true) {
        ConfFileParser parser(M_path, delimiters, group);
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        EXPECT_EQ(parser.parse(map), expect);
        return captured.err();
    }
};

// Comment and empty lines of n bytes in all, each well within the line bound.
std::string commentLines(std::size_t n) {
    std::string lines;
    while (n > 0) {
        const std::size_t length = std::min<std::size_t>(n, 1000);
        lines += std::string(length - 1, '#') + "\n";
        n -= length;
    }
    return lines;
}

const char* const kNoEnd = "***ERROR*** ConfFileParser. Parser did not reach the end of file.";

}  // namespace

TEST_F(ConfFile, MissingFile) {
    int before = port;
    EXPECT_EQ(parse(":=", "", false), "***ERROR*** ConfFileParser. Failed to open config file [" +
                                          M_path + "]: No such file or directory\n");
    EXPECT_EQ(port, before);
}

// The line of a file that cannot be opened gives the system's reason, and the path escaped.
TEST_F(ConfFile, AFileThatCannotBeOpenedGivesTheReason) {
    const struct {
        std::string path;
        std::string shown;
        const char* reason;
    } cases[] = {
        {M_path + "/x", M_path + "/x", "Not a directory"},
        {"/nonexistent\x1b[2J\n.conf", "/nonexistent\\x1b[2J\\x0a.conf",
         "No such file or directory"},
    };
    write("port 7\n");
    for (const auto& c : cases) {
        ConfFileParser parser(c.path, ":=", "");
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        EXPECT_FALSE(parser.parse(map));
        EXPECT_EQ(captured.err(), "***ERROR*** ConfFileParser. Failed to open config file [" +
                                      c.shown + "]: " + c.reason + "\n");
    }
    EXPECT_EQ(port, 0);
}

// A value from the file reaches the lines escaped.
TEST_F(ConfFile, ARefusedValueIsPrintedEscaped) {
    write("port \x1b[2J\x07\n");
    EXPECT_EQ(parse(),
              "***ERROR*** refused value [\\x1b[2J\\x07] of option port: not an integer\n"
              "***ERROR*** ConfFileParser. Parse error at line 1 name=[port] "
              "value=[\\x1b[2J\\x07]\n");
    EXPECT_EQ(port, 0);
}

// refusedValue tells whether an option refused a value of the file; the parse still succeeds.
TEST_F(ConfFile, RefusedValueTellsOfARefusalInTheFile) {
    const struct {
        const char* content;
        bool refused;
    } cases[] = {
        {"port 7\nname x\nverbose\n", false},
        {"unknown oops\n# port oops\n", false},
        {"port 7\nport oops\nport 8\n", true},
        {"use_eye maybe\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        write(c.content);
        ConfFileParser parser(M_path, ":=", "");
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        EXPECT_TRUE(parser.parse(map));
        captured.end();
        EXPECT_EQ(c.refused, parser.refusedValue());
    }
}

TEST_F(ConfFile, EachDelimiterGivesTheSameValue) {
    for (const std::string line : {"port : 6001", "port=6001", "port 6001", "port:6001",
                                   "  \tport\t6001", "port 6001 extra", "port 6001\r"}) {
        SCOPED_TRACE(line);
        port = 0;
        write(line + "\n");
        EXPECT_EQ(parse(), "");
        EXPECT_EQ(port, 6001);
    }
}

TEST_F(ConfFile, OnlyTheFirstDelimiterIsReplaced) {
    write("port := 6001\n");
    EXPECT_EQ(parse(),
              "***ERROR*** refused value [=] of option port: not an integer\n"
              "***ERROR*** ConfFileParser. Parse error at line 1 name=[port] value=[=]\n");
    EXPECT_EQ(port, 0);

    write("name=a=b\n");
    EXPECT_EQ(parse(), "");
    EXPECT_EQ(name, "a=b");
}

TEST_F(ConfFile, CommentsAreSkippedButCounted) {
    write(
        "# port 1\n"
        "  ; port 2\n"
        "\t// port 3\n"
        "\n"
        "port oops\n"
        "ratio 0.5 # a comment sign later has no meaning\n"
        "   \t  \n");
    EXPECT_EQ(parse(),
              "***ERROR*** refused value [oops] of option port: not an integer\n"
              "***ERROR*** ConfFileParser. Parse error at line 5 name=[port] value=[oops]\n");
    EXPECT_EQ(port, 0);
    EXPECT_DOUBLE_EQ(ratio, 0.5);
}

TEST_F(ConfFile, UnknownNamesAndShortNamesAreSilent) {
    write("unknown 5\np 7\n");
    EXPECT_EQ(parse(), "");
    EXPECT_EQ(port, 0);
}

TEST_F(ConfFile, SwitchAndBoolNamedAlone) {
    write("verbose\nuse_eye\n");
    const std::string err = parse();
    EXPECT_TRUE(verbose);
    EXPECT_FALSE(use_eye);
    // The bool option refuses the empty text with its line, as any other word it does not take.
    EXPECT_EQ(err,
              "***ERROR*** refused value [] of option use_eye: not one of true, on, 1, yes, false, "
              "off, 0, no\n"
              "***ERROR*** ConfFileParser. Parse error at line 2 name=[use_eye] value=[]\n");
}

TEST_F(ConfFile, ValuesKeepFirstWordAndQuotes) {
    write("name \"two words\"\n");
    EXPECT_EQ(parse(), "");
    EXPECT_EQ(name, "\"two");
}

TEST_F(ConfFile, LaterLineWinsAndLastLineNeedsNoLineEnd) {
    write("port 1\r\nport 2\r\nratio 1e-3");
    EXPECT_EQ(parse(), "");
    EXPECT_EQ(port, 2);
    EXPECT_DOUBLE_EQ(ratio, 0.001);
}

TEST_F(ConfFile, EarlierValuesStayWhenALaterLineFails) {
    write("port 5\nratio x\n");
    parse();
    EXPECT_EQ(port, 5);
    EXPECT_DOUBLE_EQ(ratio, 0.0);
}

TEST_F(ConfFile, GroupPrefix) {
    write(
        "server :: port 6001\n"
        "other::port 1\n"
        "port 2\n"
        "server::ratio=0.25\n");
    EXPECT_EQ(parse(":=", "server"), "");
    EXPECT_EQ(port, 6001);
    EXPECT_DOUBLE_EQ(ratio, 0.25);

    const std::string long_group(300, 'g');
    write(long_group + " :: port 9\n");
    EXPECT_EQ(parse(":=", long_group), "");
    EXPECT_EQ(port, 6001);
}

// A file that opens but cannot be read, a directory, fails as one that cannot be opened: its
// line gives the system's reason and the path escaped.
TEST_F(ConfFile, AFileThatCannotBeReadGivesTheReason) {
    const orvik_test::TemporaryFolder folder("orvik_conf_");
    ASSERT_NE("", folder.path());
    const std::string odd = folder.file("conf\x1b[2J\n");
    ASSERT_EQ(0, mkdir(odd.c_str(), 0700));
    const struct {
        std::string path;
        std::string shown;
    } cases[] = {
        {folder.path(), folder.path()},
        {odd, folder.path() + "/conf\\x1b[2J\\x0a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        ConfFileParser parser(c.path, ":=", "");
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        EXPECT_FALSE(parser.parse(map));
        EXPECT_EQ(captured.err(), std::string(kNoEnd) + " [" + c.shown + "]: Is a directory\n");
    }
}

// A line or a file past its bound stops the reading there, as a file that cannot be read: the
// lines before stay applied, the line being read is not, and one line says which bound.
TEST_F(ConfFile, AFilePastABoundStopsThere) {
    const std::size_t line_bound = ConfFileParser::MAX_LINE_LENGTH;
    const std::size_t file_bound = ConfFileParser::MAX_FILE_LENGTH;
    // "port 2" padded with spaces to n bytes, so that any part of it given would set port.
    const auto longPort = [](std::size_t n) { return "port 2" + std::string(n - 6, ' '); };
    const std::string head = "port 1\n# a comment\n";
    const struct {
        std::string content;
        const char* reason;
    } cases[] = {
        {head + longPort(line_bound + 1) + "\nratio 0.5\n", "line 3 is longer than 65536 bytes"},
        {head + longPort(line_bound + 1), "line 3 is longer than 65536 bytes"},
        // The CR of a CRLF line end is the line's.
        {head + longPort(line_bound) + "\r\nratio 0.5\n", "line 3 is longer than 65536 bytes"},
        {head + commentLines(file_bound - head.length()) + "port 2\nratio 0.5\n",
         "the file is longer than 1048576 bytes"},
        {head + commentLines(file_bound - head.length() - 3) + "port 2\n",
         "the file is longer than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        port = 0;
        ratio = 0.0;
        write(c.content);
        EXPECT_EQ(parse(":=", "", false), std::string(kNoEnd) + " [" + M_path + "]: " + c.reason +
                                              "\n");
        EXPECT_EQ(port, 1);
        EXPECT_DOUBLE_EQ(ratio, 0.0);
    }
}

// A line and a file of exactly their bounds are read whole, with or without the last line end.
TEST_F(ConfFile, ALineAndAFileOfExactlyTheBoundsAreRead) {
    const std::size_t line_bound = ConfFileParser::MAX_LINE_LENGTH;
    const std::string long_name(line_bound - 5, 'n');
    const std::string head = "port 1\nname " + long_name + "\n";
    for (const std::string tail : {"ratio 0.5\n", "ratio 0.5"}) {
        SCOPED_TRACE(tail);
        name.clear();
        ratio = 0.0;
        const std::size_t rest = ConfFileParser::MAX_FILE_LENGTH - head.length() - tail.length();
        write(head + commentLines(rest) + tail);
        EXPECT_EQ(parse(), "");
        EXPECT_EQ(port, 1);
        EXPECT_EQ(name, long_name);
        EXPECT_DOUBLE_EQ(ratio, 0.5);
    }
}

// A device without an end is read to a bound only: one without line ends to the line's, one of
// random bytes (a line end every few hundred) to the file's.
TEST_F(ConfFile, ADeviceWithoutAnEndIsReadToABound) {
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"/dev/zero", "line 1 is longer than 65536 bytes"},
        {"/dev/urandom", "the file is longer than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ConfFileParser parser(c.path, ":=", "");
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        EXPECT_FALSE(parser.parse(map));
        EXPECT_EQ(captured.err(), std::string(kNoEnd) + " [" + c.path + "]: " + c.reason + "\n");
    }
}
