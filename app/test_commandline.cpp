#include <gtest/gtest.h>

#include "commandline.h"

namespace {

struct Case {
  QStringList args;  // after the program name
  bool run;
  int exitcode;
  const char* outStart;  // expected start of standard output ("" for none)
  const char* errStart;  // expected start of the one error line ("" for none)
};

// Empty when expected is "", else starting with it.
bool startsAs(const QString& text, const char* expected) {
  return *expected == '\0' ? text.isEmpty() : text.startsWith(QString::fromUtf8(expected));
}

TEST(CommandLine, HelpVersionAndWrongArguments) {
  const Case cases[] = {
      {{}, true, 0, "", ""},
      {{"--help"}, false, 0, "Usage: zarn [options]\n", ""},
      {{"-h"}, false, 0, "Usage: zarn [options]\n", ""},
      {{"--version"}, false, 0, "zarn 9.8\n", ""},
      {{"-v"}, false, 0, "zarn 9.8\n", ""},
      {{"--help", "--bogus"}, false, 2, "", "zarn: Unknown option 'bogus'."},
      {{"--bogus"}, false, 2, "", "zarn: Unknown option 'bogus'."},
      {{"-x"}, false, 2, "", "zarn: Unknown option 'x'."},
      {{"stray"}, false, 2, "", "zarn: Unexpected argument 'stray'."},
      {{"--version", "stray"}, false, 2, "", "zarn: Unexpected argument 'stray'."},
      // Qt's own window options stay QApplication's.
      {{"-platform", "offscreen"}, true, 0, "", ""},
      {{"-style=fusion", "-reverse"}, true, 0, "", ""},
      {{"-platform"}, false, 2, "", "zarn: Missing value after '-platform'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const zarn::CommandLine cli = zarn::readCommandLine(QStringList{"/usr/bin/zarn"} + c.args, "9.8");
    EXPECT_EQ(cli.run, c.run);
    EXPECT_EQ(cli.exitcode, c.exitcode);
    EXPECT_TRUE(startsAs(cli.out, c.outStart)) << cli.out.toStdString();
    EXPECT_TRUE(startsAs(cli.err, c.errStart)) << cli.err.toStdString();
    EXPECT_FALSE(cli.err.contains('\n'));
  }
}

// Without a window system the machine says so in one line and exits 1; a named
// platform (offscreen for the tests, say) or a display lets it start.
TEST(CommandLine, NeedsADisplayOrANamedPlatform) {
  struct DisplayCase {
    QStringList args;
    QStringList env;  // NAME=value
    bool run;
    int exitcode;
  };
  const DisplayCase cases[] = {
      {{}, {}, false, 1},
      {{}, {"DISPLAY="}, false, 1},
      {{}, {"DISPLAY=:0"}, true, 0},
      {{}, {"WAYLAND_DISPLAY=wayland-0"}, true, 0},
      {{}, {"QT_QPA_PLATFORM=offscreen"}, true, 0},
      {{"-platform", "offscreen"}, {}, true, 0},
      {{"-platform=minimal"}, {}, true, 0},
      {{"--version"}, {}, false, 0},  // asks for no window
      {{"--bogus"}, {}, false, 2},    // a wrong argument comes first
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE((c.args + c.env).join(' ').toStdString());
    QProcessEnvironment env;
    for (const QString& e : c.env) env.insert(e.section('=', 0, 0), e.section('=', 1));
    const zarn::CommandLine cli =
        zarn::requireDisplay(zarn::readCommandLine(QStringList{"zarn"} + c.args, "9.8"), env);
    EXPECT_EQ(cli.run, c.run);
    EXPECT_EQ(cli.exitcode, c.exitcode);
    if (c.exitcode == 1) {
      EXPECT_TRUE(cli.err.startsWith("zarn: no display: set DISPLAY or WAYLAND_DISPLAY")) << cli.err.toStdString();
      EXPECT_FALSE(cli.err.contains('\n'));
      EXPECT_TRUE(cli.out.isEmpty());
    }
  }
}

TEST(CommandLine, HelpListsOwnOptionsOnly) {
  const QString help = zarn::readCommandLine({"zarn", "--help"}, "1").out;
  EXPECT_TRUE(help.contains("--version"));
  EXPECT_TRUE(help.contains("~/.config/zarn/"));
  EXPECT_FALSE(help.contains("platform"));
  EXPECT_FALSE(help.contains("<executable_name>"));
  EXPECT_TRUE(help.endsWith('\n'));
}

}  // namespace
