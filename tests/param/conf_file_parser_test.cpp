#include "orvik/param/conf_file_parser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
        const std::string head =
            "***ERROR*** ConfFileParser. Parser did not reach the end of file.";
        EXPECT_EQ(captured.err(), head + " [" + c.shown + "]: Is a directory\n");
    }
}
