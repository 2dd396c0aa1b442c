// The machine window `zarn`: every control at its place, the spin cycle, the
// selectors, the win presentation and jackpot time.
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "bonus.h"
#include "playerstore.h"
#include "clock.h"
#include "controls.h"
#include "qtplatform.h"
#include "slotmachine.h"
#include "sound.h"
#include "awardstate.h"
#include "gamblestate.h"
#include "winrules.h"
#include "zarnoptions.h"

class QScreen;

namespace zarn {

// The player's words for a save that failed ("Your game cannot be saved: ...").
QString savefailuretext(SaveProblem p);

// Everything the window needs from outside, owned by the caller.
struct Services {
  Clock& clock;
  RandomSource& random;
  SoundPlayer& sound;
  MediaCommands& media;
  Messages& messages;
  SettingsMedium& settings;
};

class Zarn : public QWidget, public OptionsHost {
 public:
  explicit Zarn(Services services, QWidget* parent = nullptr);
  ~Zarn() override;

  MachineState& state() { return st_; }
  const MachineState& state() const { return st_; }

  // Zoom (1 = the 800 x 600 machine); re-places every control.
  void setZoom(double zoom);
  double zoom() const { return zoom_; }

  // Fills the meters, bet and markers from the state record.
  void showstate();

  // ---- Handlers (public so tests and the program can drive them) ----
  void insertcredit();          // coinsin MouseDown
  void nextbetlevel();          // btnbet MouseDown
  void nextlinecount();         // payline MouseDown
  void pressspin();             // btnspin Click: presses btnstartall
  void startspin();             // btnstartall Click
  void spacekey(int keycode);   // KeyPress of the window
  void autoplayswitch();        // autoplayon MouseDown
  void presstakewin();          // takewin Click

  // ---- Named controls ----
  std::array<ReelWindow*, 6> Picture{};        // 1..5
  std::array<PictureBox*, 16> flasher{};       // 1..15
  std::array<PictureBox*, 27> lin{};           // 1..26
  std::array<PictureBox*, 9> num{};            // 1..8
  MeterLabel *panelbank, *Lblcredit, *lbllines, *lblbet, *lbllast, *lbltotallast, *LABWIN, *lblwin;
  MeterLabel *lblgrand, *lblmajor, *lblminor, *spinsleft, *lbljackpotwon, *lblwinsx, *lblspinswon;
  PictureBox *panfreespin, *coinsin, *payline, *btnbet, *btnspin, *doublebutton, *autoplayon;
  PictureBox *btnoptions, *btnopenmenu, *takewin, *btnunloadpays, *Btnreturn2game, *btnaccept, *btnreject;
  PictureBox *menupic, *about, *mnuviewpaytable, *viewpaylines, *xit;
  PictureBox *jackpotframe, *jackpotpicture, *imgfreespinswon;
  PictureBox *jackpotball11, *jackpotball21, *jackpotball31, *nefira2, *winsx1, *flashfrees1;
  PictureBox* pandouble;
  // The gamble panel's controls (inside pandouble).
  MeterLabel *risklab, *lblsuit, *lblblackred;
  PictureBox *piccardholder, *betred, *cancelbet, *betblack, *gamblewin, *gamblelose;
  std::array<PictureBox*, 5> suitbet{};     // 1..4
  std::array<PictureBox*, 6> historypic{};  // 1..5
  QLabel* pannomoney;
  QPushButton* btnstartall;

  // The payline segments drawn on the window surface: Lineflash(1..6).
  struct Segment {
    QPoint a, b;  // twips
    QColor colour;
    bool visible = false;
  };
  std::array<Segment, 7> Lineflash{};

  // ---- Timers ----
  std::unique_ptr<Timer> tmrtick, tmrshowbuttons, Timerwincounter, tmrlineflash, Timer4, tmrbell, tmrautospin,
      Timerrespin, Timerscatters, tmrccatforfrees, tmrdecidespins, tmrshowspins, tmrchariot, tmrmultiplier,
      tmrshowmultiplier, tmrshowjackpot, tmrdecidejackpot;

  // ---- Window-level state of the presentation ----
  LineDisplay linedisplay;      // showline, lineticks, lineblink
  std::int16_t wildframe = 0;
  std::int32_t scatterframe = 0;
  std::int16_t boardticks = 0;
  std::int16_t jackpotticks = 0;
  std::int16_t starpose = 0;
  std::int16_t wonframe = 0;
  StarChase star;
  std::int16_t rollpause = 0;

  // Ticks (public for tests).
  void tick();              // tmrtick
  void showbuttons();       // tmrshowbuttons
  void autospintick();      // tmrautospin
  void respintick();        // Timerrespin
  void wincountertick();    // Timerwincounter
  void lineflashtick();     // tmrlineflash
  void wildtick();          // Timer4
  void scattertick();       // Timerscatters
  // Free-spins award and multiplier stage (award.cpp).
  void awardtick();           // tmrccatforfrees
  void chariottick();         // tmrchariot: the balloon flight
  void spingenerator();       // sets up the wheel and draws spins and multiplier
  void decidespinstick();     // tmrdecidespins: the spins chase
  void showspinstick();       // tmrshowspins: the offer display
  void acceptspins();         // btnaccept Click
  void rejectspins();         // btnreject Click
  void multipliertick();      // tmrmultiplier: the multiplier chase
  void showmultipliertick();  // tmrshowmultiplier: the multiplier display
  AwardState award;

  // Gamble (gamble.cpp).
  void gamblestart();         // doublebutton MouseDown
  void betcolour(bool red);   // betred / betblack Click
  void betsuit(int suit);     // suitbet(1..4) Click
  void collect();             // cancelbet Click
  GambleState gamble;
  void belltick();          // tmrbell
  void decidejackpottick(); // tmrdecidejackpot
  void showjackpottick();   // tmrshowjackpot

  void markerhover(int i);  // mouse move over lin(i)
  void openpaylines();      // viewpaylines Click
  void openpaytable();      // mnuviewpaytable Click
  void closepaytable();     // btnunloadpays Click
  void openabout();         // about Click
  void openoptions();       // btnoptions Click
  // The History window (key H while nothing runs, or the options window's
  // button). Returns the window, or nullptr when refused.
  QWidget* openhistory();
  void openhistory(QWidget* over) override;

  // What the options window needs of the machine.
  MachineState& record() override { return st_; }
  PlayerText& playertext() override { return player; }
  int& slot() override { return currentslot; }
  void showplayer() override;
  void blankcredit() override;
  void hideboxes() override { hideflashers(); }
  void disablegamble() override { doublebutton->setEnabled(false); }
  void setmachineenabled(bool on) override { setEnabled(on); }
  void optionsclosed(bool stored) override;
  // 800 x 600: the machine fills the screen, scaled and letterboxed; 0 x 0:
  // the normal 800 x 600 window.
  void setdisplaymode(int width, int height) override;
  QSize screensize() const override;
  void placemachine() override;
  bool fullscreen() const { return fullscreen_; }
  // Where the machine starts inside the window (the letterbox's corner).
  QPoint origin() const { return origin_; }
  // The machine's area in the window.
  QRect machinerect() const;
  // A dialog opened over the machine: scaled with it in full screen, centred
  // over it, and given the keyboard focus.
  void fitdialog(QWidget* dialog, bool scale = true);
  static void givefocus(QWidget* dialog);
  // The place of a control in twips (relative to its container) as last set;
  // a null rectangle for a control that is not placed by the window. A width
  // of -1 marks a label that sizes itself.
  QRect twipsof(const QWidget* w) const;
  void closepaylines();     // Btnreturn2game Click
  void drawline(int n, bool on);

  void startjackpottime();  // the press drew 1 in 110

  // Start-up: player slot 1 read from the store, meters, bet and markers set,
  // the start-up sound.
  void startup();
  PlayerText player;
  int currentslot = 1;
  void saverecord();
  // A feature in progress in the record just read continues (resume.cpp): an
  // open gamble is collected, a decided jackpot prize paid, jackpot time, an
  // award or a series goes on where it stood, the last win is shown.
  void resumefeature();
  void resumelater() override { resumepending_ = true; }

  // The end of the program: music closed and its file removed, the closing
  // click (whatever the sound preference), the record saved, timers stopped.
  // When the record cannot be saved, ask lets the player try again or quit;
  // returns whether the record is stored.
  bool shutdown(bool ask = true);

  // Saving (savefailure.cpp): while the store cannot save, pansave says why
  // and no new stake is taken; tmrsaveretry tries again every few seconds.
  QLabel* pansave = nullptr;
  std::unique_ptr<Timer> tmrsaveretry;
  // Shows or hides pansave for the store's state.
  void checksave();
  // Whether a new stake may be taken; refuses (sound, autoplay off) when not.
  bool recordable();
  std::function<void()> removemusic;

  // The music file written at start-up (opened by free spins).
  std::string musicpath;

  // The labels and panels that carry a named font, with that font.
  const std::vector<std::pair<QWidget*, FontSpec>>& namedfonts() const { return fonts_; }

  // Counters the tests read.
  int spinsrun = 0;
  int framespainted = 0;

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void build();
  void place(QWidget* w, int l, int t, int wd = -1, int ht = -1);
  // The one mapping from twips to the window: the zoom, and for the window's
  // own controls the letterbox origin. Every placed control goes through it.
  QRect toscreen(const QWidget* w, const QRect& twips) const;
  void putat(QWidget* w, const QRect& twips);
  void label(MeterLabel*& l, int left, int top, const char* colour, FontSpec font, Qt::Alignment align = Qt::AlignLeft);
  PictureBox* picture(QWidget* parent, const QString& pic, int l, int t, int w, int h);
  void relayout();
  QRect screenrect() const;
  void fitmachine(QSize area);
  double windowzoom() const;
  std::vector<ArtRequest> pictures(double zoom, bool showing) const;
  void zoomto(double zoom);
  void beginswitch();
  void endswitch();
  void followscreen();
  void watchscreen(QScreen* sc);
  void placestep();

  void effect(int id, bool loop = false);
  void refreshcreditmeters();
  void refreshbetmeters();
  void refreshjackpotmeters();
  void setmarkers();
  void hideflashers();
  void pressLook(PictureBox* b, bool pressed) { b->setPictureShown(!pressed); }
  void showwin(std::int32_t coins);
  void showgoodluck();

  void runspin();            // draw (with re-draws), animation, settlement
  void preparedraw();
  void animatereels();
  void settle();
  void freespinswon();
  void seriescomplete();
  void showreels(bool on);
  void showscatterframe();
  void movetwips(QWidget* w, int left, int top);
  void movestar(PictureBox* star, int cell);

  Services sv_;
  MachineState st_;
  double zoom_ = 1.0;
  QPoint origin_;  // where the machine starts inside the window (letterbox)
  bool fullscreen_ = false;
  ArtAhead art_;
  bool switching_ = false;         // on the way to full screen: input refused
  QElapsedTimer switchclock_;      // since the switch began
  QElapsedTimer lastswitch_;       // since the machine last changed its display
  QTimer placer_;                  // checks the window's place until it holds
  QElapsedTimer placeclock_;
  bool screenwatch_ = false;
  QMetaObject::Connection screenchange_;
  bool spinning_ = false;
  bool spaceheld_ = false;  // the space bar is down (pressed here, not let go)
  quint64 spacereleased_ = 0;  // when it was let go last (window system time)
  bool optionsopen_ = false;  // the options window saves the record meanwhile
  std::vector<std::pair<QWidget*, QRect>> placed_;  // twips geometry (-1 sizes: self-sizing)
  std::vector<std::pair<QWidget*, FontSpec>> fonts_;
  // Right edges (twips) of the frames the meters stand in.
  std::vector<std::pair<MeterLabel*, int>> meterframes_;
  int jackpotcellshown_ = 0;
  std::optional<std::int32_t> blankedcredit_;  // the credit when the meters were emptied
  std::int32_t creditbefore_ = 0;  // the credit before the running paid spin's bet
  // The record as it would be stored, and as it was last handed to the store.
  MemorySettings recordsnapshot() const;
  std::map<std::tuple<std::string, std::string, std::string>, std::string> saved_;
  void saveifchanged();
  void buildsavepanel();
  bool savedatexit(bool ask);
  bool resumepending_ = false;
  void resumeaward();
  void keepaward();
  void resumeseries();
  void showjackpotprize();
  Award award_;
};

}  // namespace zarn
