// The random player: a seeded player on the real machine window (offscreen,
// virtual clock, the production generator stirred with the machine's clock).
// It spins by button, space bar and autoplay, changes bet and lines, inserts
// credit, gambles and collects, takes wins, answers the free-spins offer, uses
// the options window (preferences, slot switches, O.K. and the close box) and
// now and then destroys the window and starts a new one from the same
// settings files.
//
// It keeps its own books from what it did and from every draw the generator
// made, pays each outcome with rules of its own (soakrules), and after every
// step compares: credit, held feature win and gamble stake, statistics and
// meters against its books; each settled spin against its own evaluation;
// each jackpot payment against the meter it was taken from; the settings
// files on disk against the record; and the time since the machine last
// settled something or waited for the player against a bound. The first
// difference ends the run.
#include "soakplayer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QTextStream>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bonus.h"
#include "clock.h"
#include "history.h"
#include "qtplatform.h"
#include "soakrules.h"
#include "sound.h"
#include "zarn.h"
#include "zarnoptions.h"

namespace {

using zarn::MachineState;

// The longest jackpot time: announcement 2 s, board entry 2.7 s, fast laps up
// to 3.2 s, the slowing lap up to 12 s, the 4 s pause and the 6 s display.
constexpr long long kJackpotTimeMaxMs = 33000;
// The longest stretch between two settled events of a running machine: two
// jackpot times in a row plus the longest pause and spin around them.
constexpr long long kStallMs = 2 * kJackpotTimeMaxMs + 14000;
constexpr int kStepMs = 50;
constexpr long long kInt32Max = std::numeric_limits<std::int32_t>::max();

struct Silent : zarn::SoundPlayer, zarn::MediaCommands {
  void play(int, bool) override {}
  void stop() override {}
  int send(const std::string&) override { return 0; }
};

// The generator's clock for the stir: the machine's virtual clock, so that a
// run is repeated exactly from its seed.
zarn::VirtualClock* gclock = nullptr;
std::uint64_t virtualnanos() { return gclock ? static_cast<std::uint64_t>(gclock->now()) * 1000000u : 0; }

// One draw and what the machine was set to when it was made.
struct Draw {
  int n = 0;
  int value = 0;
  bool freespin = false;
  int machinepay = 0;
  int betperline = 0;
  int lines = 0;
  int multiplier = 0;
};

// The production generator with every draw written down.
//
// In feature-rich play some draws are replaced before the machine sees them
// (and written down as the machine saw them): the jackpot-time chance by 1,
// a board cell by a cell of a meter prize, and the stops of three to five
// reels of a paid spin by stops at which those reels show the scatter. The
// generator still makes every draw, so the draws that are not replaced are
// the seed's own; what is replaced, and by what, comes from a generator of
// its own. The wheel's balls, the payout test and the gamble's cards are
// never replaced.
class Watched final : public zarn::RandomSource {
 public:
  Watched(std::uint64_t seed, bool featurerich, soak::Fault fault)
      : inner_(seed, &virtualnanos), bias_(seed ^ 0xfea7a2e5ULL), featurerich_(featurerich), fault_(fault) {
    for (int r = 1; r <= 5; ++r) scatterstops_[r] = soak::scatterstops(r);
  }
  int draw(int n) override {
    int v = inner_.draw(n);
    if (featurerich_) v = callup(n, v);
    Draw d{n, v};
    if (st) {
      d.freespin = st->freespinmode == -1;
      d.machinepay = st->machinepay;
      d.betperline = st->betperline;
      d.lines = st->lines;
      d.multiplier = st->multiplier;
      // Planted: the payout test of a free spin is drawn once its win is
      // multiplied; the machine then books what it finds in spinwin.
      if (fault_ == soak::Fault::nomultiplier && d.freespin && n == st->machinepay && st->multiplier > 1)
        st->spinwin /= st->multiplier;
    }
    log.push_back(d);
    return v;
  }
  MachineState* st = nullptr;
  std::vector<Draw> log;

 private:
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(bias_) < p; }
  bool onein(int n) { return chance(1.0 / n); }
  int among(int n) { return std::uniform_int_distribution<int>(0, n - 1)(bias_); }

  int callup(int n, int v) {
    switch (n) {
      case 110:
        return onein(soak::kCallJackpotTime) ? 1 : v;
      case 16: {
        // Grand, major and minor alike (the minor has two cells).
        static constexpr int kMeterCells[4] = {4, 13, 6, 11};
        if (!onein(soak::kCallMeterCell)) return v;
        const int kind = among(3);
        return kind < 2 ? kMeterCells[kind] : kMeterCells[2 + among(2)];
      }
      case 22: {
        // A spin draws its five reels in a row, reel 1 first. Free spins are
        // left alone: a series would otherwise win more spins than it plays.
        if (reel_ == 0) {
          scatterreels_ = 0;
          if (st && st->freespinmode == 0 && onein(soak::kCallScatters)) {
            const int count = chance(0.7) ? 3 : chance(0.7) ? 4 : 5;
            while (std::popcount(scatterreels_) < count) scatterreels_ |= 1u << (1 + among(5));
          }
        }
        const int reel = ++reel_;
        if (reel_ == 5) reel_ = 0;
        if (scatterreels_ & (1u << reel)) {
          const std::vector<int>& stops = scatterstops_[reel];
          if (!stops.empty()) return stops[static_cast<std::size_t>(among(static_cast<int>(stops.size())))];
        }
        return v;
      }
      default:
        return v;
    }
  }

  zarn::ProductionRandom inner_;
  std::mt19937_64 bias_;
  bool featurerich_;
  soak::Fault fault_;
  int reel_ = 0;
  unsigned scatterreels_ = 0;
  std::array<std::vector<int>, 6> scatterstops_{};
};

// The books of one player slot, as the player expects them.
struct Book {
  long long bank = 0, wager = 0, total = 0, games = 0, invested = 0, jackpotbank = 0;
  long long howmanyspins = 0, grandwon = 0, majorwon = 0, minorwon = 0;
  long long grand = zarn::kGrandFloor, major = zarn::kMajorFloor, minor = zarn::kMinorFloor;
  bool stored = false;
};

// A tiny reader of the INI files as they are on disk.
using Ini = std::map<std::string, std::map<std::string, std::string>>;
Ini readini(const QString& path) {
  Ini ini;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return ini;
  std::string section;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const std::string line = in.readLine().toStdString();
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string value = line.substr(eq + 1);
    // A text with commas or blanks at its ends is written in quotes.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      std::string plain;
      for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == '\\' && i + 2 < value.size()) ++i;
        plain += value[i];
      }
      value = plain;
    }
    ini[section][line.substr(0, eq)] = value;
  }
  return ini;
}

class Player {
 public:
  Player(const soak::Options& o, const QString& folder, std::FILE* out)
      : opt_(o), folder_(folder), out_(out), rng_(o.seed, o.featurerich, o.fault), pick_(o.seed ^ 0x5eed5eedULL) {
    gclock = &clock_;
    open();
  }
  ~Player() { gclock = nullptr; }

  soak::Result run();

 private:
  // ---- The machine ----
  void open();
  void close(bool normally);
  MachineState& st() { return w_->state(); }

  // ---- Acting as a player ----
  bool usable(QWidget* b) const { return b && b->isVisibleTo(w_.get()) && b->isEnabled(); }
  bool click(QWidget* b);
  void insert();
  void space();
  void act();
  void options();
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(pick_) < p; }
  int among(int n) { return std::uniform_int_distribution<int>(0, n - 1)(pick_); }

  // ---- Following the machine ----
  void readdraws();
  void reels(const Draw& ctx);
  void kept(const soak::Evaluation& e, const Draw& ctx);
  void jackpotcell(int cell);
  void transitions();
  void paid();
  void plant();
  void check();
  void checkrecord();
  void growmeters();
  void fail(const std::string& what);
  void settled() {
    if (trace_)
      std::fprintf(stderr, "%lld t=%lld bank %d/%lld held %lld risk %lld games %lld fsm %d\n", events_, clock_.now(),
                   st().bank, book_.bank, held_, atrisk_, games_, st().freespinmode);
    ++events_;
    lastprogress_ = clock_.now();
  }

  soak::Options opt_;
  QString folder_;
  std::FILE* out_;
  zarn::VirtualClock clock_;
  Watched rng_;
  std::mt19937_64 pick_;
  Silent sound_;
  zarn::ScriptedMessages messages_;
  std::unique_ptr<zarn::IniSettings> settings_;
  // The spins whose reels were drawn, as the machine tells them (made
  // before the window, gone after it).
  struct Drawn : zarn::SpinListener {
    int spins = 0;
    void spinstarting(bool) override { ++spins; }
  } drawn_;
  std::unique_ptr<zarn::Zarn> w_;

  // The player's own view.
  Book book_;
  std::map<int, Book> books_;
  int slot_ = 1;
  int betlevel_ = 1;
  int linestep_ = 0;
  long long held_ = 0;        // feature win not yet taken
  long long atrisk_ = 0;      // gamble amount while the panel is open
  long long stake_ = 0;
  bool gambling_ = false;
  int gamblebet_ = 0;         // the bet last pressed, 1..6
  long long takenwin_ = 0;
  long long lastwin_ = 0;     // the last spin's win (spinwin)

  // Following the draws.
  std::vector<int> stops_;
  bool payoutdue_ = false;
  soak::Evaluation pending_;
  Draw pendingctx_;
  bool spinstart_ = false;
  std::array<std::int16_t, 26> linecount_{};
  // 1: start cell due, 2: prize cell due, 3: prize decided, the star slows
  // down, 4: the star stopped and the prize is shown until it is paid.
  int jackpotstage_ = 0;
  long long jackpotprize_ = 0;
  soak::Cell jackpotkind_ = soak::Cell::bet10;
  int awarddraws_ = -1;        // draws(8) of the award in progress, -1 none
  int spinsball_ = 0, multiplierball_ = 0;
  bool awardopen_ = false;     // spins offered but not yet joined to the series
  long long awarded_ = 0, played_ = 0;
  int multiplier_ = 1;
  bool series_ = false;
  bool takewinwaits_ = false;
  struct Settled {
    soak::Evaluation e;
    long long win;        // the expected spinwin
    bool completes;       // the last free spin of its series
  };
  std::vector<Settled> settledspins_;
  int spinsrun_ = 0;

  // The machine as it stood before the last step of the clock: what a jackpot
  // payment is checked against.
  struct Before {
    long long jackpotbank = 0, betprizes = 0, grand = 0, major = 0, minor = 0, games = 0, bet = 0;
  } before_;
  // Planted faults: the cell of the jackpot time in progress and the meters
  // when it was decided.
  int plantcell_ = 0;
  long long plantmeters_[3] = {};

  // Checks.
  long long events_ = 0;
  long long lastprogress_ = 0;
  long long recorddue_ = -1;   // time by which the files must show the record

  // Autoplay as the player runs it.
  int autoplayleft_ = 0;

  // Summary.
  long long games_ = 0, features_ = 0, jackpots_ = 0, meterjackpots_ = 0, gambles_ = 0, reloads_ = 0, switches_ = 0, inserts_ = 0,
            freespins_ = 0, optionvisits_ = 0, gamblebets_ = 0, spaces_ = 0, autoplays_ = 0;
  bool failed_ = false;
  std::string what_;
  bool trace_ = std::getenv("ZARNSOAK_TRACE") != nullptr;
};

void Player::open() {
  settings_ = std::make_unique<zarn::IniSettings>(folder_);
  w_ = std::make_unique<zarn::Zarn>(zarn::Services{clock_, rng_, sound_, sound_, messages_, *settings_});
  rng_.st = &w_->state();
  drawn_.spins = spinsrun_ = 0;
  w_->spin().listen(&drawn_);
  w_->show();
  w_->startup();
  clock_.advance(60);
  betlevel_ = 1;
  linestep_ = 0;
  lastprogress_ = clock_.now();
}

void Player::close(bool normally) {
  if (normally) w_->shutdown();
  rng_.st = nullptr;
  w_.reset();
  settings_.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool Player::click(QWidget* b) {
  if (!usable(b)) return false;
  const QPointF at(b->width() / 2.0, b->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, b->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(b, &press);
  if (w_) QCoreApplication::sendEvent(b, &release);
  return true;
}

// Insert credit: refused during free spins and where the credit would not
// hold it.
void Player::insert() {
  const bool taken = st().freespinmode != -1 && book_.bank + zarn::kCreditInsert <= kInt32Max;
  if (!click(w_->controls().coinsin)) return;
  ++inserts_;
  if (!taken) return;
  book_.bank += zarn::kCreditInsert;
  book_.invested += zarn::kCreditInsert;
  recorddue_ = clock_.now() + 250;
  settled();
}

void Player::space() {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
  QCoreApplication::sendEvent(w_.get(), &press);
  QCoreApplication::sendEvent(w_.get(), &release);
  ++spaces_;
}

// One decision of the player, from what the window offers now.
void Player::act() {
  zarn::Zarn& w = *w_;
  const long long bet = static_cast<long long>(zarn::kBetPerLevel[betlevel_]) * zarn::kLinesPerStep[linestep_];

  if (usable(w.controls().takewin)) {
    if (chance(0.3)) click(w.controls().takewin);
    return;
  }
  if (usable(w.controls().btnaccept)) {
    if (chance(0.2)) click(chance(0.75) ? w.controls().btnaccept : w.controls().btnreject);
    return;
  }
  if (gambling_) {
    if (!usable(w.controls().cancelbet) || !chance(0.3)) return;
    if (chance(0.3)) {
      click(w.controls().cancelbet);
      return;
    }
    const int bet6 = 1 + among(6);
    zarn::PictureBox* b = bet6 == 5 ? w.controls().betred : bet6 == 6 ? w.controls().betblack : w.controls().suitbet[bet6];
    gamblebet_ = bet6;
    if (click(b)) ++gamblebets_;
    return;
  }
  if (st().autoplay == 10) {
    if (autoplayleft_ <= 0 && chance(0.2)) click(w.controls().autoplayon);
    return;
  }
  // Autoplay stopped for lack of credit: the switch still stands on.
  if (st().autoplaytoggle == 1 && usable(w.controls().autoplayon) && chance(0.5)) {
    click(w.controls().autoplayon);
    return;
  }
  if (!chance(0.35)) return;
  if (st().bank < bet && usable(w.controls().coinsin) && chance(0.8)) {
    insert();
    return;
  }
  const int r = among(1000);
  if (r < 120 && usable(w.controls().doublebutton)) {
    click(w.controls().doublebutton);
  } else if (r < 420) {
    click(w.controls().btnspin);
  } else if (r < 600) {
    space();
  } else if (r < 640) {
    if (click(w.controls().btnbet)) betlevel_ = betlevel_ >= 6 ? 1 : betlevel_ + 1;
  } else if (r < 680) {
    if (click(w.controls().payline)) linestep_ = linestep_ >= 5 ? 1 : linestep_ + 1;
  } else if (r < 700) {
    insert();
  } else if (r < 712) {
    if (usable(w.controls().autoplayon) && st().autoplaytoggle == 0) {
      autoplayleft_ = 3 + among(40);
      click(w.controls().autoplayon);
      ++autoplays_;
    }
  } else if (r < 722) {
    options();
  } else if (r < 727) {
    // Destroy the window and start a new one from the same files, at a
    // moment when nothing is held outside the record.
    if (st().freespinmode != 0 || gambling_ || jackpotstage_ != 0 || takewinwaits_ || !usable(w.controls().btnspin)) return;
    if (recorddue_ >= 0) return;
    books_[slot_] = book_;
    books_[slot_].stored = true;
    close(chance(0.5));
    slot_ = 1;
    if (books_.count(1) && books_[1].stored) {
      book_ = books_[1];
    } else {
      book_ = Book{};
    }
    lastwin_ = takenwin_ = 0;
    open();
    ++reloads_;
    settled();
  } else {
    click(w.controls().btnspin);
  }
}

// The options window: maybe a slot switch, a preference or a name, then O.K.
// or the close box.
void Player::options() {
  zarn::Zarn& w = *w_;
  if (!click(w.controls().btnoptions)) return;
  auto* o = w.findChild<zarn::ZarnOptions*>();
  if (!o) return;
  ++optionvisits_;
  // Opening saves the slot in use.
  books_[slot_] = book_;
  books_[slot_].stored = true;
  if (chance(0.4)) {
    const int n = 1 + among(4);
    if (n != slot_) {
      const long long g = book_.grand, j = book_.major, m = book_.minor;
      books_[slot_] = book_;
      books_[slot_].stored = true;
      if (books_.count(n) && books_[n].stored) {
        book_ = books_[n];
      } else {
        book_ = Book{};
        book_.grand = g;
        book_.major = j;
        book_.minor = m;
      }
      slot_ = n;
      ++switches_;
    }
    o->machine[n]->click();
  }
  if (chance(0.4)) o->setspeedbtn[among(5)]->click();
  if (chance(0.3)) o->amtpayoutbtn[among(3)]->click();
  if (chance(0.2)) o->wincounterbtn[1 + among(2)]->click();
  if (chance(0.2)) o->soundsbtn[1 + among(2)]->click();
  if (chance(0.1)) {
    o->player1->setText(QString("P%1").arg(slot_));
    o->entername();
  }
  if (chance(0.7)) o->btnokplayer->click();
  else o->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  book_.stored = true;
  books_[slot_] = book_;
  recorddue_ = clock_.now();
  settled();
}

void Player::growmeters() {
  auto grow = [](long long& m, long long floor, long long by) {
    if (m < floor) m = floor;
    else if (m + by <= kInt32Max) m += by;
  };
  grow(book_.grand, zarn::kGrandFloor, 50);
  grow(book_.major, zarn::kMajorFloor, 30);
  grow(book_.minor, zarn::kMinorFloor, 20);
}

// Every draw since the last step, in order: reel stops, payout tests, the
// jackpot-time chance and board cells, award balls and gamble cards.
void Player::readdraws() {
  for (const Draw& d : rng_.log) {
    if (failed_) break;
    if (payoutdue_) {
      payoutdue_ = false;
      if (d.n != pendingctx_.machinepay) {
        fail("a payout test draw of 1.." + std::to_string(pendingctx_.machinepay) + " was due, the machine drew 1.." +
             std::to_string(d.n));
        break;
      }
      const bool keep = d.value == 1 || (!pendingctx_.freespin && pending_.win() == 0);
      if (keep) kept(pending_, pendingctx_);
      continue;
    }
    switch (d.n) {
      case 22:
        stops_.push_back(d.value);
        if (stops_.size() == 5) reels(d);
        break;
      case 110:
        if (d.value == 1) {
          jackpotstage_ = 1;
          ++jackpots_;
        } else if (!d.freespin) {
          spinstart_ = true;
          takenwin_ = 0;
        }
        break;
      case 16:
        if (jackpotstage_ == 1) {
          jackpotstage_ = 2;
        } else if (jackpotstage_ == 2) {
          jackpotcell(d.value);
        } else {
          fail("a board cell was drawn outside jackpot time");
        }
        break;
      case 8:
        if (awarddraws_ < 0) {
          fail("a bonus ball was drawn without free spins won");
          break;
        }
        ++awarddraws_;
        if (trace_) {
          std::string running;
          for (const auto& n : clock_.running()) running += n + " ";
          std::fprintf(stderr, "ball draw %d: %d at %lld, running %s\n", awarddraws_, d.value, clock_.now(),
                       running.c_str());
        }
        if (awarddraws_ == 2) multiplierball_ = d.value;
        else spinsball_ = d.value;
        awardopen_ = true;
        break;
      case 4:
        if (!gambling_) {
          fail("a card was drawn with no gamble open");
          break;
        }
        if (soak::gamblewon(gamblebet_, d.value)) {
          const long long raised = atrisk_ * soak::gamblefactor(gamblebet_);
          if (raised <= kInt32Max && book_.bank + raised <= kInt32Max) atrisk_ = raised;
        } else {
          atrisk_ = 0;
          gambling_ = false;
        }
        settled();
        break;
      default:
        fail("a draw of 1.." + std::to_string(d.n) + " that no rule makes");
    }
  }
  rng_.log.clear();
}

// Five stops drawn: the player's own evaluation of them.
void Player::reels(const Draw& ctx) {
  std::array<int, 6> stops{};
  for (int r = 1; r <= 5; ++r) stops[r] = stops_[r - 1];
  stops_.clear();
  if (!ctx.freespin) {
    if (spinstart_) linecount_.fill(0);
    spinstart_ = false;
    const long long bet = static_cast<long long>(zarn::kBetPerLevel[betlevel_]) * zarn::kLinesPerStep[linestep_];
    if (ctx.betperline * ctx.lines != bet || ctx.lines != zarn::kLinesPerStep[linestep_]) {
      fail("the spin was drawn for " + std::to_string(ctx.lines) + " lines at " + std::to_string(ctx.betperline) +
           ", the player set " + std::to_string(zarn::kLinesPerStep[linestep_]) + " lines at " +
           std::to_string(zarn::kBetPerLevel[betlevel_]));
      return;
    }
  } else if (awardopen_) {
    // The first free spin after an offer: the offer was taken.
    awardopen_ = false;
    awarddraws_ = -1;
    awarded_ += soak::ballspins(spinsball_);
    multiplier_ = soak::ballmultiplier(multiplierball_);
  }
  if (ctx.freespin && ctx.multiplier != multiplier_) {
    fail("a free spin was drawn with multiplier " + std::to_string(ctx.multiplier) + ", the wheel gave " +
         std::to_string(multiplier_));
    return;
  }
  pending_ = soak::evaluate(stops, ctx.lines, ctx.betperline, linecount_);
  pendingctx_ = ctx;
  if (ctx.freespin || ctx.machinepay != 1) payoutdue_ = true;
  else kept(pending_, ctx);
}

// An outcome that stands: the books take it as the machine must.
void Player::kept(const soak::Evaluation& e, const Draw& ctx) {
  const long long bet = static_cast<long long>(ctx.betperline) * ctx.lines;
  if (!ctx.freespin) {
    const long long win = e.win();
    ++games_;
    book_.wager += bet;
    book_.games += 1;
    book_.total += win;
    book_.bank -= bet;
    growmeters();
    lastwin_ = win;
    if (e.scatters >= 3) {
      held_ = win;
      ++book_.howmanyspins;
      ++features_;
      awarddraws_ = 0;
      awarded_ = played_ = 0;
      series_ = true;
    } else {
      held_ = 0;
      book_.bank += win;
    }
    settledspins_.push_back({e, win, false});
    return;
  }
  const long long win = e.win() * multiplier_;
  ++freespins_;
  book_.total += win;
  held_ += win;
  lastwin_ = win;
  bool completes = false;
  if (e.scatters >= 3) {
    ++book_.howmanyspins;
    awarddraws_ = 0;
  } else {
    ++played_;
    if (played_ >= awarded_) {
      series_ = false;
      takewinwaits_ = true;
      completes = true;
    }
  }
  settledspins_.push_back({e, win, completes});
}

// The prize cell is drawn at the end of the fast laps; the prize is decided
// (and saved) at once, shown when the star stops there.
void Player::jackpotcell(int cell) {
  jackpotstage_ = 3;
  const long long bet = static_cast<long long>(zarn::kBetPerLevel[betlevel_]) * zarn::kLinesPerStep[linestep_];
  jackpotkind_ = soak::boardcell(cell);
  switch (jackpotkind_) {
    case soak::Cell::bet10: jackpotprize_ = bet * 10; break;
    case soak::Cell::bet20: jackpotprize_ = bet * 20; break;
    case soak::Cell::bet30: jackpotprize_ = bet * 30; break;
    case soak::Cell::grand: jackpotprize_ = book_.grand; ++book_.grandwon; break;
    case soak::Cell::major: jackpotprize_ = book_.major; ++book_.majorwon; break;
    case soak::Cell::minor: jackpotprize_ = book_.minor; ++book_.minorwon; break;
  }
}

// What the machine did between draws: spins settled, jackpot time paid, the
// gamble opened or collected, a series' win taken.
void Player::transitions() {
  zarn::Zarn& w = *w_;
  if (drawn_.spins != spinsrun_) {
    const int n = drawn_.spins - spinsrun_;
    spinsrun_ = drawn_.spins;
    if (n != 1 || settledspins_.size() != 1) {
      fail(std::to_string(n) + " spins ran, " + std::to_string(settledspins_.size()) + " outcomes stood by the draws");
      return;
    }
    const auto [e, win, completes] = settledspins_.front();
    settledspins_.clear();
    for (int r = 1; r <= 5; ++r)
      if (st().reelstop[r] != e.stops[r]) {
        fail("reel " + std::to_string(r) + " rests on stop " + std::to_string(st().reelstop[r]) + ", drawn " +
             std::to_string(e.stops[r]));
        return;
      }
    // The last free spin under autoplay has its win taken at once, and the
    // take win clears the spin's win; the books follow it into the credit.
    const bool taken = completes && st().freespinsawarded == 0 && st().featurewin == 0;
    if (st().spinwin != win && !taken) {
      std::ostringstream m;
      m << "spin on stops";
      for (int r = 1; r <= 5; ++r) m << ' ' << e.stops[r];
      m << " (" << st().lines << " lines at " << st().betperline << (st().freespinmode == -1 ? ", free spin" : "")
        << ") paid " << st().spinwin << ", the pay table gives " << win << " (scatters " << e.scatters << " pay "
        << e.scattercoins;
      for (int L = 1; L <= 25; ++L)
        if (e.pays[L].run) m << "; line " << L << ": " << e.pays[L].run << " x " << e.pays[L].symbol << " = " << e.pays[L].coins;
      m << ")";
      fail(m.str());
      return;
    }
    for (int L = 1; L <= 25; ++L)
      if (st().lineresult[L] != e.lineresult[L] || st().linecount[L] != linecount_[L]) {
        fail("line " + std::to_string(L) + ": the machine marks result " + std::to_string(st().lineresult[L]) +
             " run " + std::to_string(st().linecount[L]) + ", expected " + std::to_string(e.lineresult[L]) + " run " +
             std::to_string(linecount_[L]));
        return;
      }
    if (st().scattercount != e.scatters) {
      fail("the machine counts " + std::to_string(st().scattercount) + " scatters, the reels show " +
           std::to_string(e.scatters));
      return;
    }
    if (st().freespinmode == -1 && !awardopen_ && awarddraws_ < 0 && st().freespinsawarded != awarded_) {
      fail("free spins awarded " + std::to_string(st().freespinsawarded) + ", the wheel gave " +
           std::to_string(awarded_));
      return;
    }
    recorddue_ = clock_.now() + 250;
    settled();
  }
  if (jackpotstage_ == 3 && clock_.isRunning("tmrshowjackpot")) jackpotstage_ = 4;
  // Jackpot time ends with the prize paid.
  if (jackpotstage_ == 4 && !clock_.isRunning("tmrshowjackpot")) {
    paid();
    if (failed_) return;
    book_.bank += jackpotprize_;
    if (jackpotkind_ == soak::Cell::grand || jackpotkind_ == soak::Cell::major || jackpotkind_ == soak::Cell::minor)
      book_.jackpotbank += jackpotprize_;
    if (jackpotkind_ == soak::Cell::grand) book_.grand = zarn::kGrandFloor;
    if (jackpotkind_ == soak::Cell::major) book_.major = zarn::kMajorFloor;
    if (jackpotkind_ == soak::Cell::minor) book_.minor = zarn::kMinorFloor;
    jackpotstage_ = 0;
    recorddue_ = clock_.now() + 250;
    settled();
  }
  // The gamble opened: the stake leaves the credit.
  if (!gambling_ && w.gamble().open()) {
    gambling_ = true;
    stake_ = atrisk_ = takenwin_ > 0 ? takenwin_ : lastwin_;
    takenwin_ = 0;
    book_.bank -= stake_;
    ++gambles_;
    settled();
  }
  // Collected: the amount returns; total grows by the gain over the stake.
  if (gambling_ && !w.gamble().open()) {
    gambling_ = false;
    book_.bank += atrisk_;
    book_.total += atrisk_ - stake_;
    recorddue_ = clock_.now() + 250;
    settled();
  }
  // The series' win taken into the credit.
  if (takewinwaits_ && st().freespinmode == 0 && !w.controls().takewin->isVisibleTo(&w) && st().freespinsawarded == 0) {
    takewinwaits_ = false;
    book_.bank += held_;
    takenwin_ = held_;
    held_ = 0;
    lastwin_ = 0;
    recorddue_ = clock_.now() + 250;
    settled();
  }
}

// Jackpot time has paid its prize. A meter prize is the meter as it stood
// before the payment, and that meter then stands at its floor (grown by the
// games, if any, played since in the same step); a bet prize is the bet times
// the cell's factor.
void Player::paid() {
  const MachineState& s = st();
  struct Meter {
    soak::Cell cell;
    const char* name;
    long long before, now, floor, by;
  };
  const Meter meters[] = {
      {soak::Cell::grand, "grand", before_.grand, s.grand, zarn::kGrandFloor, 50},
      {soak::Cell::major, "major", before_.major, s.major, zarn::kMajorFloor, 30},
      {soak::Cell::minor, "minor", before_.minor, s.minor, zarn::kMinorFloor, 20},
  };
  for (const Meter& m : meters) {
    if (m.cell != jackpotkind_) continue;
    ++meterjackpots_;
    const long long amount = s.jackpotbank - before_.jackpotbank;
    if (amount != m.before) {
      fail(std::string("jackpot time paid ") + std::to_string(amount) + " for the " + m.name + " prize; the " +
           m.name + " meter stood at " + std::to_string(m.before));
      return;
    }
    long long expected = m.floor;
    for (long long g = before_.games; g < s.games && expected + m.by <= kInt32Max; ++g) expected += m.by;
    if (m.now != expected) {
      fail(std::string("the ") + m.name + " meter stands at " + std::to_string(m.now) + " after paying its prize of " +
           std::to_string(amount) + "; it drops to its floor, " + std::to_string(m.floor));
    }
    return;
  }
  const int factor = jackpotkind_ == soak::Cell::bet30 ? 30 : jackpotkind_ == soak::Cell::bet20 ? 20 : 10;
  const long long amount = s.betprizes - before_.betprizes;
  if (amount != before_.bet * factor)
    fail("jackpot time paid " + std::to_string(amount) + " for " + std::to_string(factor) + " times the bet of " +
         std::to_string(before_.bet));
}

// Plants the fault asked for where the machine's own code would make it; runs
// after every step of the clock, before anything is checked. (Free-spin wins
// without their multiplier are planted at the draw; see Watched.)
void Player::plant() {
  MachineState& s = st();
  const auto prize = [](int cell) { return cell >= 1 && cell <= 16 ? zarn::boardcells[cell].prize : zarn::Prize::betx10; };
  switch (opt_.fault) {
    case soak::Fault::none:
    case soak::Fault::nomultiplier:
      return;
    case soak::Fault::grandfrommajor:
      // The grand prize is decided when its cell is drawn: from the major meter.
      if (prize(s.jackpotcell) == zarn::Prize::grand && s.jackpotprize == s.grand && s.major != s.grand)
        s.jackpotprize = s.major;
      return;
    case soak::Fault::meterkept:
      // Once the prize is paid (the cell cleared), the meter that paid it is
      // put back to what it stood at.
      if (s.jackpotcell != 0 && plantcell_ == 0) {
        plantcell_ = s.jackpotcell;
        plantmeters_[0] = s.grand;
        plantmeters_[1] = s.major;
        plantmeters_[2] = s.minor;
      } else if (s.jackpotcell == 0 && plantcell_ != 0) {
        switch (prize(plantcell_)) {
          case zarn::Prize::grand: s.grand = static_cast<std::int32_t>(plantmeters_[0]); break;
          case zarn::Prize::major: s.major = static_cast<std::int32_t>(plantmeters_[1]); break;
          case zarn::Prize::minor: s.minor = static_cast<std::int32_t>(plantmeters_[2]); break;
          default: break;
        }
        plantcell_ = 0;
      }
      return;
  }
}

void Player::fail(const std::string& what) {
  if (failed_) return;
  failed_ = true;
  what_ = what;
  if (out_)
    std::fprintf(out_, "event %lld (game %lld, %.1f s of play): %s\n", events_, games_,
                 static_cast<double>(clock_.now()) / 1000.0, what.c_str());
}

// The credit, held win, stake, statistics and meters against the books, and
// the stall bound.
void Player::check() {
  const MachineState& s = st();
  struct Field {
    const char* name;
    long long machine, book;
  };
  const Field fields[] = {
      {"credit", s.bank, book_.bank},
      {"held feature win", s.featurewin, held_},
      {"wagered", s.wager, book_.wager},
      {"total won", s.total, book_.total},
      {"games", s.games, book_.games},
      {"invested", s.amountinvested, book_.invested},
      {"jackpots paid", s.jackpotbank, book_.jackpotbank},
      {"free-spin features won", s.howmanyspins, book_.howmanyspins},
      {"grand jackpots won", s.grandwon, book_.grandwon},
      {"major jackpots won", s.majorwon, book_.majorwon},
      {"minor jackpots won", s.minorwon, book_.minorwon},
      {"grand meter", s.grand, book_.grand},
      {"major meter", s.major, book_.major},
      {"minor meter", s.minor, book_.minor},
  };
  for (const Field& f : fields)
    if (f.machine != f.book) {
      fail(std::string(f.name) + " is " + std::to_string(f.machine) + ", the player's books say " +
           std::to_string(f.book) + " (inserted " + std::to_string(book_.invested) + ", wagered " +
           std::to_string(book_.wager) + ", won " + std::to_string(book_.total) + ", jackpots " +
           std::to_string(book_.jackpotbank) + ", held " + std::to_string(held_) + ", at risk " +
           std::to_string(atrisk_) + ")");
      return;
    }
  if (jackpotstage_ >= 3 && s.jackpotprize != jackpotprize_) {
    const char* kind = jackpotkind_ == soak::Cell::grand   ? " for the grand prize"
                       : jackpotkind_ == soak::Cell::major ? " for the major prize"
                       : jackpotkind_ == soak::Cell::minor ? " for the minor prize"
                                                           : " for a bet prize";
    fail("jackpot time pays " + std::to_string(s.jackpotprize) + kind + ", the board gives " +
         std::to_string(jackpotprize_));
    return;
  }
  if (gambling_ && s.atrisk != atrisk_) {
    fail("the gamble holds " + std::to_string(s.atrisk) + " at risk, the player's books say " + std::to_string(atrisk_) +
         " (stake " + std::to_string(stake_) + ", last bet " + std::to_string(gamblebet_) + ")");
    return;
  }
  // The credit meter shows the credit whenever nothing rolls or runs.
  zarn::Zarn& w = *w_;
  if (w.isEnabled() && s.freespinmode == 0 && !clock_.isRunning("Timerwincounter") && jackpotstage_ == 0 &&
      w.controls().panelbank->text() != QString::number(s.bank)) {
    fail("the credit meter shows " + w.controls().panelbank->text().toStdString() + " for a credit of " + std::to_string(s.bank));
    return;
  }
  const bool waits = s.autoplay != 10 && (usable(w.controls().btnspin) || usable(w.controls().coinsin) || usable(w.controls().takewin) ||
                                          usable(w.controls().btnaccept) || usable(w.controls().cancelbet));
  if (waits) lastprogress_ = clock_.now();
  if (clock_.now() - lastprogress_ > kStallMs) {
    std::string running;
    for (const auto& n : clock_.running()) running += n + " ";
    fail("no spin accepted, nothing settled and nothing offered to the player for " +
         std::to_string((clock_.now() - lastprogress_) / 1000) + " s; running timers: " + running);
  }
  if (recorddue_ >= 0 && !gambling_) checkrecord();
}

// The settings files on disk hold the record of the slot in use: every key
// the machine saves, and the player's own books.
void Player::checkrecord() {
  zarn::Zarn& w = *w_;
  // The files are rewritten by the store's writer thread; what was handed to
  // it must be on disk once it is done.
  settings_->finish();
  const Ini player = readini(folder_ + "/marivelslot.ini");
  const Ini meters = readini(folder_ + "/allslot.ini");
  const std::string section = zarn::slotsection(w.slot());
  zarn::MemorySettings expected;
  zarn::saveplayer(expected, w.slot(), st(), w.playertext());
  std::string differs;
  // A vacant slot only looked at in the options window stays vacant.
  if (!player.count(section) && book_.games == 0 && book_.bank == 0 && book_.invested == 0) {
    book_.stored = false;
    recorddue_ = -1;
    return;
  }
  for (const auto& [where, value] : expected.values) {
    const auto& [app, sec, key] = where;
    // The bet is part of the record only while a series holds it; the game
    // history is checked by its own tests.
    if (!zarn::betheld(st()) && (key == "betlevel" || key == "linestep" || key == "lines")) continue;
    if (key.rfind("history", 0) == 0 || key == zarn::chartkey()) continue;
    const Ini& file = app == "allslot" ? meters : player;
    const auto s = file.find(sec);
    // A key never written reads as empty text.
    const std::string ondisk = s == file.end() || !s->second.count(key) ? "" : s->second.at(key);
    if (ondisk != value) {
      differs = app + " " + sec + " " + key + " is " + ondisk + " on disk, " + value + " in the machine";
      break;
    }
  }
  if (differs.empty()) {
    const std::pair<const char*, long long> own[] = {
        {"bank", book_.bank},       {"wager", book_.wager},         {"total", book_.total},
        {"games", book_.games},     {"amountinvested", book_.invested}, {"jackpotbank", book_.jackpotbank},
        {"howmanyspins", book_.howmanyspins}, {"grandwon", book_.grandwon}, {"majorwon", book_.majorwon},
        {"minorwon", book_.minorwon}};
    const auto s = player.find(section);
    for (const auto& [key, value] : own) {
      const std::string ondisk = s == player.end() || !s->second.count(key) ? "(missing)" : s->second.at(key);
      if (ondisk != std::to_string(value)) {
        differs = std::string("marivelslot ") + section + " " + key + " is " + ondisk + " on disk, the books say " +
                  std::to_string(value);
        break;
      }
    }
  }
  if (differs.empty()) {
    recorddue_ = -1;
    return;
  }
  if (clock_.now() > recorddue_) fail("the saved record differs: " + differs);
}

soak::Result Player::run() {
  const auto started = std::chrono::steady_clock::now();
  // The fastest reels first; the player changes the speed now and then.
  if (click(w_->controls().btnoptions)) {
    if (auto* o = w_->findChild<zarn::ZarnOptions*>()) {
      o->setspeedbtn[4]->click();
      o->btnokplayer->click();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      book_.stored = true;
    }
  }
  while (games_ < opt_.games && !failed_) {
    act();
    if (failed_) break;
    const long long before = games_;
    const MachineState& s = st();
    before_ = Before{s.jackpotbank, s.betprizes, s.grand, s.major, s.minor, s.games, zarn::totalbet(s)};
    clock_.advance(kStepMs);
    plant();
    readdraws();
    if (failed_) break;
    transitions();
    if (failed_) break;
    if (games_ != before && st().autoplay == 10) --autoplayleft_;
    check();
  }
  soak::Result r;
  r.failed = failed_;
  r.what = what_;
  r.games = games_;
  r.features = features_;
  r.freespins = freespins_;
  r.jackpottimes = jackpots_;
  r.meterjackpots = meterjackpots_;
  r.gambles = gambles_;
  r.gamblebets = gamblebets_;
  r.reloads = reloads_;
  r.switches = switches_;
  r.optionvisits = optionvisits_;
  r.inserts = inserts_;
  r.autoplays = autoplays_;
  r.events = events_;
  r.playedseconds = static_cast<double>(clock_.now()) / 1000.0;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return r;
}

}  // namespace

namespace soak {

namespace {
struct FaultName {
  Fault fault;
  const char* name;
};
constexpr FaultName kFaultNames[] = {
    {Fault::none, "none"},
    {Fault::grandfrommajor, "grand-from-major"},
    {Fault::meterkept, "meter-kept"},
    {Fault::nomultiplier, "no-multiplier"},
};
}  // namespace

const char* faultname(Fault f) {
  for (const FaultName& n : kFaultNames)
    if (n.fault == f) return n.name;
  return "none";
}

bool faultnamed(const std::string& name, Fault& f) {
  for (const FaultName& n : kFaultNames)
    if (name == n.name) {
      f = n.fault;
      return true;
    }
  return false;
}

QString foldertemplate() {
  const QString shm = "/dev/shm";
  const bool inmemory = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable();
  return (inmemory ? shm : QDir::tempPath()) + "/zarnsoak-XXXXXX";
}

Result play(const Options& o, const QString& folder, std::FILE* out) {
  Player p(o, folder, out);
  return p.run();
}

}  // namespace soak
