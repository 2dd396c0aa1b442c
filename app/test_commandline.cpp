#include <gtest/gtest.h>

#include "commandline.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
      {{"--help", "-h"}, false, 2, "", "zarn: Option '--help' is given more than once."},
      {{"--version", "--version"}, false, 2, "", "zarn: Option '--version' is given more than once."},
      {{"--help", "--version"}, false, 0, "Usage: zarn [options]\n", ""},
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
// platform (offscreen for the tests, say) or a display that answers lets it
// start. Here the X server :0 and the compositor at /run/user/1/wayland-0
// answer, and nothing else does.
TEST(CommandLine, NeedsADisplayOrANamedPlatform) {
  const zarn::DisplayProbe probe{[](const QString& d) { return d == ":0"; },
                                 [](const QString& s) { return s == "/run/user/1/wayland-0"; }};
  struct DisplayCase {
    QStringList args;
    QStringList env;  // NAME=value
    bool run;
    int exitcode;
    const char* errStart;
  };
  const char* none = "zarn: no display: set DISPLAY or WAYLAND_DISPLAY";
  const DisplayCase cases[] = {
      {{}, {}, false, 1, none},
      {{}, {"DISPLAY="}, false, 1, none},
      {{}, {"DISPLAY=:0"}, true, 0, ""},
      {{}, {"WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR=/run/user/1"}, true, 0, ""},
      {{}, {"WAYLAND_DISPLAY=/run/user/1/wayland-0"}, true, 0, ""},
      {{}, {"WAYLAND_SOCKET=5"}, true, 0, ""},
      {{}, {"QT_QPA_PLATFORM=offscreen"}, true, 0, ""},
      {{}, {"QT_QPA_PLATFORM=xcb", "DISPLAY=:199"}, true, 0, ""},  // named: Qt's to report
      {{"-platform", "offscreen"}, {}, true, 0, ""},
      {{"-platform=minimal"}, {}, true, 0, ""},
      {{"--version"}, {"DISPLAY=:199"}, false, 0, ""},  // asks for no window
      {{"--bogus"}, {}, false, 2, "zarn: Unknown option"},  // a wrong argument comes first
      // A display left over from a session that has ended.
      {{}, {"DISPLAY=:199"}, false, 1, "zarn: cannot open the display: no X server answers on DISPLAY :199;"},
      {{}, {"WAYLAND_DISPLAY=wayland-1", "XDG_RUNTIME_DIR=/run/user/1"}, false, 1,
       "zarn: cannot open the display: no Wayland compositor answers on WAYLAND_DISPLAY wayland-1;"},
      {{}, {"WAYLAND_DISPLAY=wayland-0"}, false, 1, "zarn: cannot open the display: no Wayland"},  // no runtime folder
      {{}, {"DISPLAY=:199", "WAYLAND_DISPLAY=wayland-1", "XDG_RUNTIME_DIR=/run/user/1"}, false, 1,
       "zarn: cannot open the display: no X server answers on DISPLAY :199, and no Wayland compositor answers on "
       "WAYLAND_DISPLAY wayland-1;"},
      // One of the two answering is enough.
      {{}, {"DISPLAY=:199", "WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR=/run/user/1"}, true, 0, ""},
      {{}, {"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-1", "XDG_RUNTIME_DIR=/run/user/1"}, true, 0, ""},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE((c.args + c.env).join(' ').toStdString());
    QProcessEnvironment env;
    for (const QString& e : c.env) env.insert(e.section('=', 0, 0), e.section('=', 1));
    const zarn::CommandLine cli =
        zarn::requireDisplay(zarn::readCommandLine(QStringList{"zarn"} + c.args, "9.8"), env, probe);
    EXPECT_EQ(cli.run, c.run);
    EXPECT_EQ(cli.exitcode, c.exitcode);
    EXPECT_TRUE(startsAs(cli.err, c.errStart)) << cli.err.toStdString();
    EXPECT_FALSE(cli.err.contains('\n'));
    if (c.exitcode == 1) {
      EXPECT_TRUE(cli.out.isEmpty());
    }
  }
}

// The real probes: a socket someone listens on answers, the same path once
// nobody listens does not, and neither does an X display nobody serves.
TEST(CommandLine, ProbesTheRealServers) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.path() + "/wayland-7";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const QByteArray p = QFile::encodeName(path);
  ASSERT_LT(static_cast<std::size_t>(p.size()), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, p.constData(), static_cast<std::size_t>(p.size()));
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  QProcessEnvironment env;
  env.insert("WAYLAND_DISPLAY", "wayland-7");
  env.insert("XDG_RUNTIME_DIR", dir.path());
  EXPECT_EQ(zarn::waylandSocket(env), path);
  EXPECT_TRUE(zarn::waylandAnswers(path));
  EXPECT_TRUE(zarn::requireDisplay(zarn::readCommandLine({"zarn"}, "1"), env).run);
  ::close(fd);  // the socket file stays, as after a compositor that crashed
  ASSERT_TRUE(QFileInfo::exists(path));
  EXPECT_FALSE(zarn::waylandAnswers(path));
  EXPECT_FALSE(zarn::waylandAnswers(dir.path() + "/none"));
  EXPECT_FALSE(zarn::waylandAnswers(QString(200, 'x')));  // longer than a socket path can be
  const zarn::CommandLine dead = zarn::requireDisplay(zarn::readCommandLine({"zarn"}, "1"), env);
  EXPECT_FALSE(dead.run);
  EXPECT_EQ(dead.exitcode, 1);

  // An X display number nobody serves.
  int n = 150;
  while (n < 400 && QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(n))) ++n;
  EXPECT_FALSE(zarn::x11Answers(QString(":%1").arg(n)));
  EXPECT_FALSE(zarn::x11Answers(QString()));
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
