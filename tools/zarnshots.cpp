// zarnshots DIR: plays scripted scenes on the machine window (virtual clock,
// no sound) and saves a picture of each into DIR, for review, together with a
// contact sheet of every symbol and animation frame.
#include <QApplication>
#include <QCommandLineParser>
#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QFontInfo>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <cstdio>
#include <functional>

#include "about.h"
#include "art/art.h"
#include "art/paint.h"
#include "clock.h"
#include "controls.h"
#include "historywindow.h"
#include "qtplatform.h"
#include "sound.h"
#include "zarn.h"

namespace {

struct Silent : zarn::SoundPlayer, zarn::MediaCommands {
  void play(int, bool) override {}
  void stop() override {}
  int send(const std::string&) override { return 0; }
};

// The faces of a scene must be the program's own: a face that falls back to
// another (a heavier one, wider) makes pictures that are not the program's.
// Each widget shown must get the family it asks for, and each of the machine's
// named faces the face meant for it.
int fellback = 0;
void fallback(const QString& scene, const QString& what, const QString& asked, const QString& given) {
  std::printf("FALLBACK %s: %s asks for %s and gets %s\n", qPrintable(scene), qPrintable(what), qPrintable(asked),
              qPrintable(given));
  ++fellback;
}
void checkfaces(QWidget* top, const QString& scene) {
  QList<QWidget*> widgets = top->findChildren<QWidget*>();
  widgets.prepend(top);
  for (QWidget* w : widgets) {
    if (!w->isVisibleTo(top) && w != top) continue;
    // Only what shows text: picture boxes draw none.
    if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QGroupBox*>(w) &&
        !qobject_cast<QLineEdit*>(w))
      continue;
    const QString asked = w->font().family(), given = zarn::givenface(w->font());
    if (given.compare(asked, Qt::CaseInsensitive) != 0)
      fallback(scene, QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName(), asked, given);
  }
  if (auto* z = dynamic_cast<zarn::Zarn*>(top))
    for (const auto& [widget, named] : z->controls().fonts)
      if (zarn::givenface(widget->font()) != zarn::preferredface(named.family))
        fallback(scene, widget->metaObject()->className(), named.family, zarn::givenface(widget->font()));
}
// The faces the pictures are drawn in: each the first of its list.
void checkartfaces() {
  namespace paint = zarn::art::paint;
  const std::pair<QFont, QString> faces[] = {{paint::titleFont(12), "DejaVu Sans"},
                                             {paint::serifFont(12), "Liberation Serif"},
                                             {paint::comicFont(12), "Comic Neue"}};
  for (const auto& [font, meant] : faces)
    if (QFontInfo(font).family() != meant) fallback("pictures", "drawing face", meant, QFontInfo(font).family());
}

struct Scene {
  zarn::VirtualClock clock;
  zarn::ScriptedRandom rng;
  Silent sound;
  zarn::ScriptedMessages messages;
  zarn::MemorySettings settings;
  zarn::Zarn w;
  Scene() : w(zarn::Services{clock, rng, sound, sound, messages, settings}) {
    rng.setFallback(2);
    w.state().machinepay = 1;
    w.show();
    clock.advance(60);
  }
  void spin(std::array<int, 5> stops) {
    rng.push(2);
    for (int k : stops) rng.push(k);
    w.spin().pressspin();
  }
  bool save(const QString& dir, const QString& name) {
    const bool ok = savewidget(&w, dir, name);
    checkfaces(&w, name);  // as painted
    return ok;
  }
  // A win of 50 coins offered to the gamble, which opens.
  void opengamble() {
    w.spin().insertcredit();
    w.state().lines = 25;
    w.state().betperline = 2;
    spin({10, 7, 1, 1, 1});
    clock.advance(3000);
    w.gamble().gamblestart();
  }
  static bool savewidget(QWidget* widget, const QString& dir, const QString& name) {
    const QImage img = widget->grab().toImage();
    const bool ok = img.save(dir + "/" + name + ".png");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(dir + "/" + name + ".png"));
    return ok;
  }
};

// A contact sheet: every symbol and every frame of the animations, with its
// name, at a scale of the design size, on one picture.
QImage contactsheet(double scale) {
  struct Group {
    QString title;
    QStringList pictures;
    QString under;  // drawn beneath each picture (the card face under the peel)
  };
  std::vector<Group> groups;
  QStringList symbols;
  for (int s = 0; s < zarn::kSymbols; ++s)
    symbols << QStringLiteral("symbol.") + QString::fromLatin1(zarn::symbolname(static_cast<zarn::Symbol>(s)));
  groups.push_back({"Symbols", symbols, {}});
  auto frames = [](const QString& prefix, int from, int to) {
    QStringList l;
    for (int i = from; i <= to; ++i) l << QStringLiteral("%1.%2").arg(prefix).arg(i);
    return l;
  };
  groups.push_back({"Scatter animation (23 frames)", frames("scatter", 1, 23), {}});
  groups.push_back({"Wild animation (6 frames)", frames("wild", 1, 6), {}});
  groups.push_back({"Card reveal (15 frames over the ace of hearts)", frames("peel", 10, 24), "card.1"});
  groups.push_back({"Gamble suit buttons and cards", frames("suit", 6, 9) + frames("card", 1, 5), {}});
  groups.push_back({"Jackpot star (3 poses)", frames("star", 1, 3), {}});
  groups.push_back({"Jackpot won (12 frames)", frames("jackpotwon", 1, 12), {}});

  const int margin = qRound(12 * scale), gap = qRound(10 * scale), width = qRound(1660 * scale);
  QFont caption("DejaVu Sans");
  caption.setPixelSize(std::max(8, qRound(10 * scale)));
  QFont heading("DejaVu Sans");
  heading.setPixelSize(std::max(10, qRound(16 * scale)));
  heading.setBold(true);
  const int captionH = qRound(14 * scale), headingH = qRound(26 * scale);

  // First pass lays out, second pass paints.
  QImage sheet;
  for (int pass = 0; pass < 2; ++pass) {
    QPainter p;
    if (pass == 1) {
      p.begin(&sheet);
      p.fillRect(sheet.rect(), QColor(0x20, 0x22, 0x2C));
      p.setRenderHint(QPainter::Antialiasing);
    }
    int y = margin;
    for (const Group& g : groups) {
      if (pass == 1) {
        p.setFont(heading);
        p.setPen(QColor(0xFF, 0xE0, 0x80));
        p.drawText(QRect(margin, y, width - 2 * margin, headingH), Qt::AlignLeft | Qt::AlignVCenter, g.title);
      }
      y += headingH;
      int x = margin, rowH = 0;
      for (const QString& name : g.pictures) {
        const QImage img = zarn::art::render(name, scale);
        if (x + img.width() > width - margin && x > margin) {
          x = margin;
          y += rowH + gap;
          rowH = 0;
        }
        if (pass == 1) {
          if (!g.under.isEmpty()) p.drawImage(x, y, zarn::art::render(g.under, img.size()));
          p.drawImage(x, y, img);
          p.setFont(caption);
          p.setPen(QColor(0xD0, 0xD4, 0xE0));
          p.drawText(QRect(x, y + img.height(), img.width(), captionH), Qt::AlignHCenter | Qt::AlignTop, name);
        }
        x += img.width() + gap;
        rowH = std::max(rowH, img.height() + captionH);
      }
      y += rowH + gap;
    }
    if (pass == 0) sheet = QImage(width, y + margin, QImage::Format_RGB32);
  }
  return sheet;
}

// The offscreen platform says for every fixed-size window that it ignores size
// hints; that tells nothing about the scenes, so it is left out.
QtMessageHandler qtMessages = nullptr;
void withoutPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text == QLatin1String("This plugin does not support propagateSizeHints()")) return;
  qtMessages(type, context, text);
}

const char* const kHelp =
    "Usage: zarnshots DIR\n"
    "Plays scripted scenes on the machine window (virtual clock, no sound) and\n"
    "saves a picture of each into DIR, with contact sheets of every symbol and\n"
    "animation frame; -full pictures are at the full screen of 1920 x 1080.\n"
    "Needs no display: without one the scenes are drawn offscreen.\n"
    "\n"
    "  -h, --help   show this help and exit\n"
    "\n"
    "Exit status: 0 when every picture was written with the program's own faces,\n"
    "1 when one failed or a face fell back to another, 2 for a wrong command line.\n";

int wrong(const QString& what) {
  std::fprintf(stderr, "zarnshots: %s\nTry 'zarnshots --help'.\n", qPrintable(what));
  return 2;
}

// Standard output must have taken what was printed (a full disk, a closed pipe).
int flushed(int rc) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "zarnshots: cannot write to standard output\n");
    return rc == 0 ? 1 : rc;
  }
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  // Read before the application object exists: --help needs no display, and
  // nothing is written for a wrong command line.
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  const QCommandLineOption helpOpt({"h", "help"}, "");
  parser.addOption(helpOpt);
  if (!parser.parse(args)) return wrong(parser.errorText());
  if (parser.optionNames().size() > 1) return wrong("--help is given more than once.");
  if (parser.isSet(helpOpt)) {
    if (!parser.positionalArguments().isEmpty()) return wrong("--help takes no other argument.");
    std::fputs(kHelp, stdout);
    return flushed(0);
  }
  if (parser.positionalArguments().isEmpty()) return wrong("No folder given.");
  if (parser.positionalArguments().size() > 1)
    return wrong("Unexpected argument '" + parser.positionalArguments().at(1) + "'.");
  const QString dir = parser.positionalArguments().constFirst();
  // The scenes need no screen: without a display Qt draws offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  qtMessages = qInstallMessageHandler(withoutPlatformNotes);
  QApplication app(argc, argv);
  if (!QDir().mkpath(dir)) {
    std::fprintf(stderr, "zarnshots: cannot make %s\n", qPrintable(dir));
    return 1;
  }
  int failed = 0;
  auto check = [&](bool ok) { failed += ok ? 0 : 1; };

  // Every symbol and animation frame at the window's size and at the
  // full-screen size of a 1920 x 1080 display.
  for (double scale : {1.0, 1.8}) {
    const QString name = dir + (scale > 1 ? "/contact-sheet-full.png" : "/contact-sheet.png");
    const bool ok = contactsheet(scale).save(name);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(name));
    check(ok);
  }

  {
    Scene s;
    check(s.save(dir, "idle"));
    s.w.spin().insertcredit();
    s.w.spin().nextbetlevel();
    s.spin({1, 5, 10, 16, 1});  // J, J, wild, J on line 1 and more
    s.clock.advance(zarn::kLineTickMs);  // the first tick of the display: a line on
    if (!s.w.controls().Lineflash[1].visible) std::printf("win-lines-on shows no line\n");
    check(s.w.controls().Lineflash[1].visible && s.save(dir, "win-lines-on"));
    s.clock.advance(zarn::kLineTickMs);
    check(s.save(dir, "win-lines-off"));
    s.clock.advance(3000);
    check(s.save(dir, "win-lines-later"));
  }
  {
    Scene s;
    s.w.spin().insertcredit();
    s.spin({10, 7, 1, 1, 1});  // two scatters
    for (int i = 0; i < 5; ++i) s.w.present().scattertick();
    check(s.save(dir, "two-scatters"));
  }
  {
    Scene s;
    s.w.spin().insertcredit();
    s.rng.push({1, 9, 4});  // jackpot time: start on 9, grand
    s.w.state().grand = 215350;
    s.w.spin().pressspin();
    s.clock.advance(1900);
    check(s.save(dir, "jackpot-sliding"));
    s.clock.advanceUntil([&] { return s.clock.isRunning("tmrdecidejackpot"); }, 5000, 10);
    s.clock.advance(700);
    check(s.save(dir, "jackpot-star"));
    s.clock.advanceUntil([&] { return s.clock.isRunning("tmrshowjackpot"); }, 20000, 10);
    s.clock.advance(400);
    check(s.save(dir, "jackpot-grand-won"));
    s.clock.advanceUntil([&] { return !s.clock.isRunning("tmrshowjackpot"); }, 20000, 50);
    check(s.save(dir, "jackpot-paid"));
  }
  {
    Scene s;
    s.w.spin().insertcredit();
    s.w.spin().nextbetlevel();
    s.w.spin().nextbetlevel();
    s.rng.push({1, 3, 8});  // jackpot time: BET X 30
    s.w.spin().pressspin();
    s.clock.advanceUntil([&] { return s.clock.isRunning("tmrshowjackpot"); }, 30000, 10);
    s.clock.advance(400);
    check(s.save(dir, "jackpot-bet-prize"));
  }
  // The screens of the menu and the panels over the machine, at the window's
  // size and at the full-screen size of a 1920 x 1080 display (zoom 1.8).
  for (double zoom : {1.0, 1.8}) {
    const QString z = zoom > 1 ? "-full" : "";
    {
      Scene s;
      s.w.setZoom(zoom);
      s.w.menu().openpaylines();
      for (int line : {4, 14, 25}) {
        s.w.menu().markerhover(line);
        if (zoom == 1.0 || line == 14) check(s.save(dir, QString("paylines-%1").arg(line) + z));
      }
    }
    {
      Scene s;
      s.w.setZoom(zoom);
      s.w.menu().openpaytable();
      check(s.save(dir, "paytable" + z));
    }
    {
      Scene s;
      s.w.setZoom(zoom);
      s.w.controls().btnopenmenu->onMove(nullptr);
      check(s.save(dir, "menu" + z));
    }
    {
      Scene s;
      s.w.setZoom(zoom);
      s.w.spin().insertcredit();
      s.spin({3, 3, 3, 3, 3});
      s.w.playertext().currentplayer = "Traveller";
      s.w.menu().openoptions();
      if (auto* o = s.w.findChild<zarn::ZarnOptions*>()) {
        zarn::zoomwidgets(o, zoom);  // as the machine does in full screen
        check(Scene::savewidget(o, dir, "options" + z));
        checkfaces(o, "options" + z);
        o->close();
      }
    }
    {
      Scene s;
      s.w.setZoom(zoom);
      s.w.spin().insertcredit();
    s.w.spin().nextlinecount();
    s.w.spin().nextlinecount();  // 5 lines
    s.spin({3, 3, 3, 3, 3});
    s.clock.advance(60);
      s.w.state().bank = 3;
      s.w.spin().pressspin();  // too little credit
      check(s.save(dir, "no-credit" + z));
    }
  }
  // The free-spins award, at both sizes.
  for (double zoom : {1.0, 1.8}) {
    const QString z = zoom > 1 ? "-full" : "";
    Scene s;
    s.w.setZoom(zoom);
    s.w.spin().insertcredit();
    s.spin({10, 7, 4, 1, 1});  // three scatters: free spins
    s.clock.advance(1000);
    check(s.save(dir, "free-spins-won" + z));
    s.rng.push({3, 5});
    s.clock.advanceUntil([&] { return s.clock.isRunning("tmrchariot"); }, 10000, 10);
    check(s.save(dir, "free-spins-palms" + z));
    s.clock.advanceUntil([&] { return s.clock.isRunning("tmrdecidespins"); }, 10000, 10);
    s.clock.advance(1500);
    check(s.save(dir, "free-spins-wheel" + z));
    // The offer as its banner blinks on, then with the buttons.
    s.clock.advanceUntil([&] { return s.w.controls().flashfrees1->isVisibleTo(&s.w); }, 20000, 10);
    check(s.w.controls().lblspinswon->isVisibleTo(&s.w) && s.save(dir, "free-spins-offer-banner" + z));
    s.clock.advanceUntil([&] { return s.w.controls().btnaccept->isVisibleTo(&s.w); }, 20000, 10);
    s.clock.advance(200);
    check(s.save(dir, "free-spins-offer" + z));
    s.w.freespins().acceptspins();
    s.clock.advanceUntil([&] { return s.clock.isRunning("tmrshowmultiplier"); }, 20000, 10);
    s.clock.advance(200);
    check(s.save(dir, "free-spins-multiplier" + z));
    s.clock.advanceUntil([&] { return s.clock.isRunning("Timerwincounter"); }, 20000, 10);
    s.clock.advance(2500);
    check(s.save(dir, "free-spins-running" + z));
  }
  {
    Scene s;
    s.w.spin().insertcredit();
    s.w.spin().nextbetlevel();
    s.spin({10, 7, 1, 1, 1});  // two scatters: the gamble is offered
    s.clock.advance(3000);
    s.w.gamble().gamblestart();
    check(s.save(dir, "gamble"));
  }
  // The gamble at the window's size and at the full-screen size of a
  // 1920 x 1080 display (zoom 1.8).
  for (double zoom : {1.0, 1.8}) {
    const QString z = zoom > 1 ? "-full" : "";
    {
      Scene s;
      s.w.setZoom(zoom);
      s.opengamble();
      check(s.save(dir, "gamble-open" + z));
      // Hearts, clubs, diamonds, spades, hearts, diamonds: six won red and
      // black bets fill the history row and turn it into the ring.
      for (int suit : {1, 2, 3, 4, 1, 3}) {
        s.rng.push(suit);
        s.w.gamble().betcolour(suit == 1 || suit == 3);
      }
      check(s.save(dir, "gamble-history" + z));
      // A card being revealed: the suit buttons wait.
      int yields = 0;
      bool shot = false;
      s.clock.onYield = [&] {
        if (++yields == 8 && !shot) {
          shot = true;
          check(s.save(dir, "gamble-reveal" + z));
        }
      };
      s.rng.push(2);
      s.w.gamble().betcolour(true);  // red on clubs: lost
      s.clock.onYield = nullptr;
    }
    {
      // The three seconds after a loss.
      Scene s;
      s.w.setZoom(zoom);
      s.opengamble();
      bool shot = false;
      s.clock.onYield = [&] {
        if (!shot && s.w.controls().risklab->text() == "    No Win  ") {
          shot = true;
          check(s.save(dir, "gamble-lost" + z));
        }
      };
      s.rng.push(4);
      s.w.gamble().betsuit(1);
      s.clock.onYield = nullptr;
    }
    {
      Scene s;
      s.w.setZoom(zoom);
      s.w.menu().openabout();
      if (auto* a = s.w.findChild<zarn::AboutZarn*>()) {
        check(Scene::savewidget(a, dir, "about" + z));
        checkfaces(a, "about" + z);
        a->close();
      }
    }
  }
  // Three wild islands complete a line of ships: the symbols on the reels and
  // the win on the meters (the metainfo's first screenshot), and zoomed.
  for (double zoom : {1.0, 1.6}) {
    Scene s;
    s.w.setZoom(zoom);
    s.w.spin().insertcredit();
    s.spin({21, 1, 10, 10, 18});
    s.clock.advance(100);
    check(s.save(dir, zoom > 1 ? "zoomed-win" : "win-wilds"));
  }
  for (double zoom : {1.0, 1.8}) {
    // The largest values the meters can hold: credit, jackpot meters and a
    // held win of 2147483647 coins at the largest bet.
    Scene s;
    s.w.setZoom(zoom);
    zarn::MachineState& st = s.w.state();
    st.bank = st.grand = st.major = st.minor = st.featurewin = 2147483647;
    for (int i = 0; i < 5; ++i) s.w.spin().nextbetlevel();
    s.w.showstate();
    QLoggingCategory::setFilterRules("zarn.spin.warning=false");  // the refusal is the scene
    s.w.freespins().presstakewin();  // the credit cannot hold it: it stays held
    QLoggingCategory::setFilterRules({});
    check(s.w.controls().takewin->isVisibleTo(&s.w) && s.save(dir, zoom > 1 ? "largest-meters-full" : "largest-meters"));
  }
  {
    // A grand jackpot of 2147483647 coins shown and paid into an empty credit.
    Scene s;
    s.w.state().grand = 2147483647;
    s.rng.push({1, 9, 4});
    s.w.spin().pressspin();
    s.clock.advanceUntil([&] { return s.clock.isRunning("tmrshowjackpot"); }, 30000, 10);
    s.clock.advance(400);
    check(s.save(dir, "largest-jackpot"));
    s.clock.advanceUntil([&] { return !s.clock.isRunning("tmrshowjackpot"); }, 20000, 50);
    check(s.save(dir, "largest-jackpot-paid"));
  }
  {
    // The History window over ten games: line wins, a scatter pay, a gamble
    // collected, at both sizes.
    Scene s;
    s.w.playertext().currentplayer = "Traveller";
    s.w.spin().insertcredit();
    const std::array<std::array<int, 5>, 5> stops = {
        {{1, 5, 10, 16, 1}, {10, 7, 1, 1, 1}, {3, 4, 2, 1, 1}, {2, 2, 2, 2, 2}, {5, 9, 13, 17, 21}}};
    for (int k = 0; k < 10; ++k) {
      s.w.state().lines = 25;
      s.w.state().betperline = static_cast<std::int16_t>(1 + k % 2);
      s.spin(stops[static_cast<std::size_t>(k % 5)]);
      s.clock.advance(3000);
      if (k == 6 && s.w.controls().doublebutton->isEnabled()) {
        s.w.gamble().gamblestart();
        s.rng.push(4);
        s.w.gamble().betcolour(false);
        s.w.gamble().collect();
      }
    }
    for (double zoom : {1.0, 1.8}) {
      zarn::HistoryWindow h(nullptr, s.w.playertext().history, "Traveller", zoom);
      check(Scene::savewidget(&h, dir, zoom == 1.0 ? "history" : "history-full"));
    }
  }
  // The play limits: the options window with the autoplay limits, the
  // session reminder and the return beside each payout setting, and the
  // session reminder over the machine, at the window's size and in full
  // screen on a 1920 x 1080 display.
  for (const bool full : {false, true}) {
    const QString z = full ? "-full" : "";
    {
      Scene s;
      if (full) {
        s.w.setdisplaymode(800, 600);
        s.w.resize(1920, 1080);
      }
      s.w.playertext().currentplayer = "Traveller";
      s.w.playertext().limits = zarn::PlayLimits{50, true, 2000, 500, 0, 30};
      s.w.state().machinepay = 3;
      s.w.menu().openoptions();
      if (auto* o = s.w.findChild<zarn::ZarnOptions*>()) {
        check(Scene::savewidget(o, dir, "options-limits" + z));
        o->close();
      }
    }
    {
      Scene s;
      if (full) {
        s.w.setdisplaymode(800, 600);
        s.w.resize(1920, 1080);
      }
      s.w.spin().insertcredit();
      s.w.reminder().newsession();  // as at start-up, with the credit read
      s.w.playertext().limits.reminder = 30;
      s.spin({3, 3, 3, 3, 3});
      s.clock.advance(30 * 60 * 1000 + 1000);
      check(s.w.reminder().showing() && s.save(dir, "session-reminder" + z));
    }
  }
  {
    // A loss limit has stopped autoplay: the status line says so.
    Scene s;
    s.w.state().bank = 1000;
    s.w.playertext().limits.loss = 500;
    for (int k = 0; k < 20; ++k) {
      s.rng.push(2);
      for (int stop : {10, 6, 1, 1, 1}) s.rng.push(stop);
    }
    s.w.spin().autoplayswitch();
    s.clock.advanceUntil([&] { return s.w.state().autoplay == 0; }, 600000, 50);
    s.clock.advance(500);
    check(s.w.limits().laststop() == zarn::AutoplayLimits::Stop::loss && s.save(dir, "autoplay-stopped"));
  }
  checkartfaces();
  if (fellback > 0) std::printf("%d faces fell back to others\n", fellback);
  return flushed(failed == 0 && fellback == 0 ? 0 : 1);
}
