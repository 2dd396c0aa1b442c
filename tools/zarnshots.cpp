// zarnshots DIR: plays scripted scenes on the machine window (virtual clock,
// no sound) and saves a picture of each into DIR, for review.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <cstdio>
#include <functional>

#include "clock.h"
#include "qtplatform.h"
#include "sound.h"
#include "zarn.h"

namespace {

struct Silent : zarn::SoundPlayer, zarn::MediaCommands {
  void play(int, bool) override {}
  void stop() override {}
  int send(const std::string&) override { return 0; }
};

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
    w.pressspin();
  }
  bool save(const QString& dir, const QString& name) {
    const QImage img = w.grab().toImage();
    const bool ok = img.save(dir + "/" + name + ".png");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(dir + "/" + name + ".png"));
    return ok;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zarnshots DIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  const QString dir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(dir);
  int failed = 0;
  auto check = [&](bool ok) { failed += ok ? 0 : 1; };

  {
    Scene s;
    check(s.save(dir, "idle"));
    s.w.insertcredit();
    s.w.nextbetlevel();
    s.spin({1, 5, 10, 16, 1});  // J, J, wild, J on line 1 and more
    s.clock.advance(100);
    check(s.save(dir, "win-lines-on"));
    s.clock.advance(250);
    check(s.save(dir, "win-lines-off"));
    s.clock.advance(3000);
    check(s.save(dir, "win-lines-later"));
  }
  {
    Scene s;
    s.w.insertcredit();
    s.spin({10, 7, 1, 1, 1});  // two scatters
    for (int i = 0; i < 5; ++i) s.w.scattertick();
    check(s.save(dir, "two-scatters"));
  }
  {
    Scene s;
    s.w.insertcredit();
    s.rng.push({1, 9, 4});  // jackpot time: start on 9, grand
    s.w.state().grand = 215350;
    s.w.pressspin();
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
    s.w.insertcredit();
    s.w.nextbetlevel();
    s.w.nextbetlevel();
    s.rng.push({1, 3, 8});  // jackpot time: BET X 30
    s.w.pressspin();
    s.clock.advanceUntil([&] { return s.clock.isRunning("tmrshowjackpot"); }, 30000, 10);
    s.clock.advance(400);
    check(s.save(dir, "jackpot-bet-prize"));
  }
  {
    Scene s;
    s.w.openpaylines();
    for (int line : {4, 14, 25}) {
      s.w.markerhover(line);
      check(s.save(dir, QString("paylines-%1").arg(line)));
    }
  }
  {
    Scene s;
    s.w.insertcredit();
    s.w.nextlinecount();
    s.w.nextlinecount();  // 5 lines
    s.spin({3, 3, 3, 3, 3});
    s.clock.advance(60);
    s.w.state().bank = 3;
    s.w.pressspin();  // too little credit
    check(s.save(dir, "no-credit"));
  }
  {
    Scene s;
    s.w.insertcredit();
    s.spin({10, 7, 4, 1, 1});  // three scatters: free spins
    s.clock.advance(1000);
    check(s.save(dir, "free-spins-won"));
    s.rng.push({3, 5});
    s.clock.advanceUntil([&] { return s.clock.isRunning("tmrchariot"); }, 10000, 10);
    check(s.save(dir, "free-spins-palms"));
    s.clock.advanceUntil([&] { return s.clock.isRunning("tmrdecidespins"); }, 10000, 10);
    s.clock.advance(1500);
    check(s.save(dir, "free-spins-wheel"));
    s.clock.advanceUntil([&] { return s.w.btnaccept->isVisibleTo(&s.w); }, 20000, 10);
    s.clock.advance(200);
    check(s.save(dir, "free-spins-offer"));
    s.w.acceptspins();
    s.clock.advanceUntil([&] { return s.clock.isRunning("tmrshowmultiplier"); }, 20000, 10);
    s.clock.advance(200);
    check(s.save(dir, "free-spins-multiplier"));
    s.clock.advanceUntil([&] { return s.clock.isRunning("Timerwincounter"); }, 20000, 10);
    s.clock.advance(2500);
    check(s.save(dir, "free-spins-running"));
  }
  {
    Scene s;
    s.w.openpaytable();
    check(s.save(dir, "paytable"));
  }
  {
    Scene s;
    s.w.btnopenmenu->onMove(nullptr);
    check(s.save(dir, "menu"));
  }
  {
    Scene s;
    s.w.insertcredit();
    s.spin({3, 3, 3, 3, 3});
    s.w.player.currentplayer = "Traveller";
    s.w.openoptions();
    if (auto* o = s.w.findChild<zarn::ZarnOptions*>()) {
      const bool ok = o->grab().toImage().save(dir + "/options.png");
      std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(dir + "/options.png"));
      check(ok);
      o->close();
    }
  }
  {
    Scene s;
    s.w.setZoom(1.6);
    s.w.insertcredit();
    s.spin({21, 1, 10, 10, 18});
    s.clock.advance(100);
    check(s.save(dir, "zoomed-win"));
  }
  {
    // The largest values the meters can hold: credit, jackpot meters and a
    // held win of 2147483647 coins at the largest bet.
    Scene s;
    zarn::MachineState& st = s.w.state();
    st.bank = st.grand = st.major = st.minor = st.featurewin = 2147483647;
    for (int i = 0; i < 5; ++i) s.w.nextbetlevel();
    s.w.showstate();
    s.w.presstakewin();  // the credit cannot hold it: it stays held
    check(s.save(dir, "largest-meters"));
  }
  {
    // A grand jackpot of 2147483647 coins shown and paid into an empty credit.
    Scene s;
    s.w.state().grand = 2147483647;
    s.rng.push({1, 9, 4});
    s.w.pressspin();
    s.clock.advanceUntil([&] { return s.clock.isRunning("tmrshowjackpot"); }, 30000, 10);
    s.clock.advance(400);
    check(s.save(dir, "largest-jackpot"));
    s.clock.advanceUntil([&] { return !s.clock.isRunning("tmrshowjackpot"); }, 20000, 50);
    check(s.save(dir, "largest-jackpot-paid"));
  }
  return failed == 0 ? 0 : 1;
}
