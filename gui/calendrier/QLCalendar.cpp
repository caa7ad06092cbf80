/*
 * Draws a month calendar as an HTML table and pairs it, as a drop-down, with a masked date edit.
 * The table is rebuilt from the date, bounds and forbidden days at each paint, and each day cell's
 * id holds its serial day number, so hit-testing the same document turns a mouse position back
 * into a date. The calendar's SetDate clamps, refills the marks and refreshes the month and year
 * selectors, which in turn move the date through Decaler; blocked signals and a flag keep that
 * circle from feeding itself. The edit reads its text at every change, builds a calendar in
 * DropDown and takes its date in CloseUp. The interfaces handed out are separate objects, cut by
 * the destructors.
 */
#include "gui/calendrier/QLCalendar.h"

#include <QApplication>
#include <QWindow>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "framework/objets/ObjetInterfacable.h"
#include "framework/texte/DateFormat.h"
#include "framework/texte/FluxTexte.h"
#include "framework/texte/MasqueSaisie.h"
#include "framework/traces/HeureLocale.h"
#include "framework/valeurs/Calendrier.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "gui/base/ConversionsQt.h"
#include "gui/controles/EcranQL.h"
#include "gui/controles/QLDpi.h"
#include "gui/controles/QLUtilitairesAffichage.h"
#include "gui/dessin/CanvasQt.h"
#include "gui/edition/InfoTipWindow.h"
#include "gui/html/QLDrawHTML.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

namespace {

// Serial day numbers (days since 30 December 1899) and the days since
// 1 January 1970 of the calendar helpers.
constexpr int64_t kDecalage1970 = 25569;
// The year selector's top when no upper bound applies.
constexpr int kAnneeSansMaximum = 99999;
// At most this many months in the selector (years 1 to 9999).
constexpr size_t kMoisMax = 12 * 9999;

// The replaceable clock, built at first use. While it is empty, MaintenantCalendrier reads the
// local time instead.
THorlogeCalendrier& HorlogeCalendrier() {
  static THorlogeCalendrier horloge;
  return horloge;
}

int64_t JourEntier(TDateTime ADate) { return static_cast<int64_t>(std::floor(ADate)); }

// Serial 45292 less 25569 is 19723 days after 1 January 1970, that is 1 January 2024.
TDateCivile Civil(TDateTime ADate) { return CivilDepuisJours(JourEntier(ADate) - kDecalage1970); }

TDateTime Serie(int64_t AAnnee, unsigned AMois, unsigned AJour) {
  return static_cast<TDateTime>(JoursDepuisCivil(AAnnee, AMois, AJour) + kDecalage1970);
}

// The month is tested before JoursDuMois is asked about it, so that call gets a month from 1 to
// 12. 29 February 2023 is refused, 29 February 2024 accepted.
bool EstDateCalendrierValide(int64_t AAnnee, int64_t AMois, int64_t AJour) {
  return AAnnee >= 1 && AAnnee <= 9999 && AMois >= 1 && AMois <= 12 && AJour >= 1 &&
         AJour <= JoursDuMois(AAnnee, static_cast<unsigned>(AMois));
}

}  // namespace

TDateTime MaintenantCalendrier() {
  if (HorlogeCalendrier()) return HorlogeCalendrier()();
  const TypeSystemTime t = HeureLocaleCourante();
  return EncoderDate(t.wYear, t.wMonth, t.wDay) + EncoderHeure(t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
}

void DefinirHorlogeCalendrier(THorlogeCalendrier AHorloge) { HorlogeCalendrier() = std::move(AHorloge); }

TbsDaysOfWeek JourSemaineCalendrier(TDateTime ADate) {
  return static_cast<TbsDaysOfWeek>(JourSemaineDepuisJours(JourEntier(ADate) - kDecalage1970));
}

// Counts in months from year 0, then clamps the day to the target month. 31 January 2024 plus 1
// gives rank 24289, so year 2024, month 2, and day min(31, 29) = 29.
TDateTime AjouterMoisCalendrier(TDateTime ADate, int32_t AMois) {
  const TDateCivile civil = Civil(ADate);
  const int64_t rang = civil.Annee * 12 + (civil.Mois - 1) + AMois;
  // Floor division, because C++ rounds towards zero: rank -1 must give year -1 and month 12, not
  // year 0 and month 0.
  const int64_t annee = rang >= 0 ? rang / 12 : (rang - 11) / 12;
  const auto mois = static_cast<unsigned>(rang - annee * 12 + 1);
  // Leaving the years 1 to 9999 returns the date as it came, so a caller sees no movement rather
  // than an error.
  if (annee < 1 || annee > 9999) return ADate;
  const unsigned jour = std::min(civil.Jour, JoursDuMois(annee, mois));
  // The time of day, dropped by the civil conversion, is put back.
  return Serie(annee, mois, jour) + (ADate - static_cast<TDateTime>(JourEntier(ADate)));
}

// ---------------------------------------------------------------- selectors

bool TraiterToucheSelecteurCalendrier(TQLEditDateCalendar* AEdit, TQLCustomMonthCalendar* ACalendrier, int ATouche) {
  // False hands the key back to the selector's normal handling; the four keys below are the ones
  // that steer the drop-down.
  if (ATouche != Qt::Key_Tab && ATouche != Qt::Key_Return && ATouche != Qt::Key_Enter && ATouche != Qt::Key_Escape) {
    return false;
  }
  // Without an edit or a calendar attached the key still counts as handled, so the selector does
  // not act on it.
  if (!AEdit || !ACalendrier) return true;
  if (ATouche == Qt::Key_Tab) {
    QWidget* mois = &ACalendrier->SelecteurMois();
    // The drop-down's focus child: its window need not be the active one.
    const bool moisAuFocus = mois->hasFocus() || ACalendrier->focusWidget() == mois;
    QWidget* cible = moisAuFocus ? static_cast<QWidget*>(&ACalendrier->SelecteurAnnee()) : mois;
    // The year selector is hidden when the month list already spans the years between both bounds;
    // the focus then stays on the months.
    if (cible->isVisible()) cible->setFocus(Qt::TabFocusReason);
  } else {
    // Return and Enter take the calendar's date, Escape drops it.
    AEdit->CloseUp(ATouche != Qt::Key_Escape);
  }
  return true;
}

TComboCalendar::TComboCalendar(QWidget* AParent) : TQLComboBox(AParent) { setFocusPolicy(Qt::StrongFocus); }

// The key is caught in event() because QWidget moves the focus on Tab there, before keyPressEvent
// would be called.
bool TComboCalendar::event(QEvent* AEvenement) {
  if (AEvenement->type() == QEvent::KeyPress &&
      TraiterToucheSelecteurCalendrier(EditDate, Calendrier, static_cast<QKeyEvent*>(AEvenement)->key())) {
    return true;
  }
  return TQLComboBox::event(AEvenement);
}

TSpinEditCalendar::TSpinEditCalendar(QWidget* AParent) : TQLSpinEdit(AParent) {
  SetValueType(vtInteger);
  SetMinValue(0);
  SetMaxValue(kAnneeSansMaximum);
  // The inner edit would move the focus on Tab after the selector did.
  Edition()->installEventFilter(this);
}

bool TSpinEditCalendar::eventFilter(QObject* AObjet, QEvent* AEvenement) {
  if (AObjet == Edition() && AEvenement->type() == QEvent::KeyPress) {
    const int touche = static_cast<QKeyEvent*>(AEvenement)->key();
    // With two selectors, going back and going forward reach the same one, so Shift+Tab is treated
    // as Tab.
    if (TraiterToucheSelecteurCalendrier(EditDate, Calendrier, touche == Qt::Key_Backtab ? Qt::Key_Tab : touche)) {
      return true;
    }
  }
  return TQLSpinEdit::eventFilter(AObjet, AEvenement);
}

// ---------------------------------------------------------------- calendar

// The forbidden dates of an IGestionCalendrier kept as whole days, in the set
// its holder answers (none once the holder is gone).
class TGestionDatesInterditesCalendrier : public TImplemente<TObjetInterfacable, IGestionCalendrier> {
 public:
  TGestionDatesInterditesCalendrier() : TImplemente(true) {}

  // The time of day is dropped before storing: 45292.75 is kept as 45292, the form in which
  // EstJourDesactive and ContraindreDate look days up. A value that is not finite is refused
  // before it reaches JourEntier.
  bool AjouterDateInterdite(TDateTime ADate) override {
    TypeEnsemble<TDateTime>* dates = DatesInterdites();
    return dates && std::isfinite(ADate) && dates->Add(static_cast<TDateTime>(JourEntier(ADate)));
  }
  // Bounded to the years 1 to 9999, so a hostile period cannot run on.
  void AjouterPeriodeInterdite(TDateTime ADebut, TDateTime AFin) override {
    if (!std::isfinite(ADebut) || !std::isfinite(AFin)) return;
    // Both ends are floored, so the last day is included even when AFin falls early in it. An end
    // before the start leaves the loop with nothing to add.
    const int64_t premier = std::max(JourEntier(ADebut), static_cast<int64_t>(Serie(1, 1, 1)));
    const int64_t dernier = std::min(JourEntier(AFin), static_cast<int64_t>(Serie(9999, 12, 31)));
    for (int64_t jour = premier; jour <= dernier; ++jour) AjouterDateInterdite(static_cast<TDateTime>(jour));
  }
  void AjouterDatesInterdites(std::span<const TDateTime> ADates) override {
    for (TDateTime date : ADates) AjouterDateInterdite(date);
  }

 protected:
  // Asked again at each addition, so that a holder which has gone since the last call is noticed
  // through the null answer.
  virtual TypeEnsemble<TDateTime>* DatesInterdites() = 0;
};

// The calendar's interface given out: it forwards to the calendar until it goes.
class TQLCustomMonthCalendar::TGestion : public TGestionDatesInterditesCalendrier {
 public:
  explicit TGestion(TQLCustomMonthCalendar* ACalendrier) : FCalendrier(ACalendrier) {}
  // Called by the calendar's destructor. Whoever still holds the interface can go on calling it,
  // with no effect.
  void Couper() { FCalendrier = nullptr; }
  void SetDateMin(TDateTime AValeur) override {
    if (FCalendrier) FCalendrier->SetDateMin(AValeur);
  }
  void SetDateMax(TDateTime AValeur) override {
    if (FCalendrier) FCalendrier->SetDateMax(AValeur);
  }
  void SetModeAffichageMois(TypeModeAffichageMois AValeur) override {
    if (FCalendrier) FCalendrier->SetModeAffichageMois(AValeur);
  }
  void AjouterJourInterdit(TbsDaysOfWeek AJour) override {
    // The range test keeps out a number cast to the enumeration that names no weekday. No repaint
    // is asked for: the day shows as forbidden when the table is next built.
    if (FCalendrier && AJour <= Sat) FCalendrier->FJoursInterdits.Inclure(AJour);
  }

 protected:
  TypeEnsemble<TDateTime>* DatesInterdites() override { return FCalendrier ? &FCalendrier->FDatesInterdites : nullptr; }

 private:
  TQLCustomMonthCalendar* FCalendrier;
};

// The drawing zone, whose pointer moves and releases go to the calendar.
class TQLCustomMonthCalendar::TZone : public TQLDrawingZone {
 public:
  explicit TZone(TQLCustomMonthCalendar* ACalendrier) : TQLDrawingZone(ACalendrier), FCalendrier(ACalendrier) {
    // Without tracking, Qt reports moves only while a mouse button is held, and the frame around
    // the hovered day would not follow the pointer.
    setMouseTracking(true);
  }

 protected:
  void mouseMoveEvent(QMouseEvent* AEvenement) override {
    TQLDrawingZone::mouseMoveEvent(AEvenement);
    FCalendrier->SourisBougee(TPoint{AEvenement->position().toPoint().x(), AEvenement->position().toPoint().y()});
  }
  void mouseReleaseEvent(QMouseEvent* AEvenement) override {
    TQLDrawingZone::mouseReleaseEvent(AEvenement);
    FCalendrier->SourisRelachee(TPoint{AEvenement->position().toPoint().x(), AEvenement->position().toPoint().y()});
  }

 private:
  TQLCustomMonthCalendar* FCalendrier;
};

TQLCustomMonthCalendar::TQLCustomMonthCalendar(QWidget* AParent)
    : TQLSkinPanel(AParent),
      FDate(MaintenantCalendrier()),
      FSelecteurMois(new TComboCalendar(this)),
      FSelecteurAnnee(new TSpinEditCalendar(this)),
      FDocument(THtmlDocument::Create()),
      FZone(new TZone(this)),
      FGestion(Creer<TGestion>(this)) {
  SetColor(CouleursNeutres[7]);
  FDocument->ColorBack = GetCouleurBlanche();
  FDocument->SetDefaultFont(u"Arial", 8, TFontStyles{});
  setTabOrder(FSelecteurMois, FSelecteurAnnee);
  QObject::connect(FSelecteurMois, &QComboBox::currentIndexChanged, FSelecteurMois,
                   [this](int AIndex) { MoisChange(AIndex); });
  // The flag is up while RafraichirEntete writes the year and its bounds itself; those writes must
  // not be taken for the user's.
  FSelecteurAnnee->OnChange = [this](QWidget*) {
    if (!FAnneeDetachee) AnneeChangee();
  };
  FZone->OnCustomDraw = [this](TQLDrawingZone&, TCanvas& ACanvas, TDrawContexts) { PeindreZone(ACanvas); };
  RafraichirEntete();
}

TQLCustomMonthCalendar::~TQLCustomMonthCalendar() {
  // Comes first, so that a holder of the interface cannot reach the calendar while it is being
  // taken apart.
  FGestion->Couper();
  // The selectors' notifications would reach a calendar half gone.
  QObject::disconnect(FSelecteurMois, nullptr, nullptr, nullptr);
  FSelecteurAnnee->OnChange = nullptr;
}

IPtr<IGestionCalendrier> TQLCustomMonthCalendar::GestionCalendrier() const { return FGestion; }

TQLDrawingZone& TQLCustomMonthCalendar::ZoneDessin() { return *FZone; }

// Applies the bounds only. Forbidden days are filtered by SourisRelachee on a click, and by the
// edit's own SetDate when the drop-down closes. With a whole-day maximum of 45292, a value of
// 45292.75 becomes 45292.
void TQLCustomMonthCalendar::SetDate(TDateTime AValeur) {
  if (FDateMin != 0 && AValeur < FDateMin) AValeur = FDateMin;
  if (FDateMax != 0 && AValeur > FDateMax) AValeur = FDateMax;
  FDate = AValeur;
  // The marks depend on the 42 days around the new FDate, six rows of seven, and RafraichirEntete
  // repaints with them; hence after the assignment and before the refresh.
  if (FPersonnalisation) {
    FDatesMarquees.clear();
    const TDateTime premier = PremierJourAffiche();
    const TypeStyleDateMarquees defaut{TFontStyles{}, CouleursNeutres[7], CouleursNeutres[5], 1};
    FPersonnalisation->RemplirDatesMarquees(premier, premier + 41, FDatesMarquees, defaut);
  }
  RafraichirEntete();
}

void TQLCustomMonthCalendar::SetTodayDefault(bool AValeur) {
  FTodayDefault = AValeur;
  if (AValeur) SetDate(MaintenantCalendrier());
}

void TQLCustomMonthCalendar::SetFirstDayOfWeek(TbsDaysOfWeek AValeur) {
  FFirstDayOfWeek = AValeur;
  RafraichirEntete();
}

void TQLCustomMonthCalendar::SetDateMin(TDateTime AValeur) {
  if (AValeur == FDateMin) return;
  FDateMin = AValeur;
  // SetDate refreshes the header itself; the refresh below serves the case where the date does not
  // move but the selectors' limits do.
  if (FDateMin != 0 && FDateMin > FDate) SetDate(FDateMin);
  RafraichirEntete();
}

void TQLCustomMonthCalendar::SetDateMax(TDateTime AValeur) {
  if (AValeur == FDateMax) return;
  FDateMax = AValeur;
  // A date later in the maximum's own day is pulled back too: with a maximum of 45292, a date of
  // 45292.5 becomes 45292.
  if (FDateMax != 0 && FDateMax < FDate) SetDate(FDateMax);
  RafraichirEntete();
}

void TQLCustomMonthCalendar::SetModeAffichageMois(TypeModeAffichageMois AValeur) {
  if (AValeur == FModeAffichageMois) return;
  FModeAffichageMois = AValeur;
  // The mode decides whether the year selector is shown and how wide the months are, so the layout
  // is redone before the list is refilled.
  Disposer();
  RafraichirEntete();
}

void TQLCustomMonthCalendar::SetPersonnalisationCalendrier(IPtr<IPersonnalisationCalendrier> AValeur) {
  FPersonnalisation = AValeur;
  if (!FPersonnalisation) return;
  // The customiser is already stored here. If it sets a bound that moves the date,
  // RemplirDatesMarquees is called back from inside Initialiser, before ParametresAffichage. In
  // the other cases the marks wait for the next SetDate.
  FPersonnalisation->Initialiser(FGestion.Get());
  FPersonnalisation->ParametresAffichage(FRatioLargeur, FCadreCellules, FGriserPasse);
}

void TQLCustomMonthCalendar::DefinirPlage(TDateTime ABorne1, TDateTime ABorne2, TDateTime ADate) {
  // A bound of 0 is no bound: it stays on its own side.
  TDateTime bas = ABorne1;
  TDateTime haut = ABorne2;
  if (bas != 0 && haut != 0 && bas > haut) std::swap(bas, haut);
  // The fields are written directly rather than through the setters: both bounds are in place
  // before the date is checked, and the header and marks are refreshed by the single SetDate at
  // the end.
  FDateMin = static_cast<TDateTime>(JourEntier(bas));
  FDateMax = static_cast<TDateTime>(JourEntier(haut));
  if (FDateMin != 0 && ADate < FDateMin) ADate = FDateMin;
  if (FDateMax != 0 && ADate > FDateMax) ADate = FDateMax;
  SetDate(ADate);
}

// Expects a whole day, which is what the table and the cell ids supply; with a time of day, the
// maximum's own day would compare as past the bound.
bool TQLCustomMonthCalendar::EstJourDesactive(TDateTime AJour) const {
  return (FDateMin != 0 && AJour < FDateMin) || (FDateMax != 0 && AJour > FDateMax) ||
         FJoursInterdits.Contient(JourSemaineCalendrier(AJour)) ||
         FDatesInterdites.Contains(static_cast<TDateTime>(JourEntier(AJour)));
}

TDateTime TQLCustomMonthCalendar::PremierJourAffiche() const {
  const TDateCivile civil = Civil(FDate);
  const TDateTime premierDuMois = Serie(civil.Annee, civil.Mois, 1);
  // Days of the previous month shown before the 1st. The +7 keeps the remainder positive: with
  // weeks from Monday (1), a month starting on Wednesday (3) gives 2 and one starting on Sunday
  // (0) gives (0 - 1 + 7) % 7 = 6.
  const int32_t avant = (JourSemaineCalendrier(premierDuMois) - FFirstDayOfWeek + 7) % 7;
  return premierDuMois - avant;
}

// One row of weekday names, then six rows whatever the month, so the table keeps its 42 days. The
// heading cells carry no id, which is how JourSousPoint tells them from days.
String TQLCustomMonthCalendar::TexteTable() const {
  const TFormatSettings& parametres = FormatSettingsGlobales();
  String html = u"<table style=\"width: 100%; text-align: center;\"><tr>";
  for (int32_t i = 0; i < 7; ++i) {
    // Rotates the week: with Monday first, the last column is (6 + 1) % 7 = 0, Sunday.
    const auto jour = static_cast<TbsDaysOfWeek>((i + FFirstDayOfWeek) % 7);
    // The names come from the locale settings and go into markup, so characters special to HTML
    // must be encoded.
    const String nom = EncoderEntitesHtml(parametres.ShortDayNames[jour], false);
    html += FJoursInterdits.Contient(jour)
                ? Format(u"<td style=\"color: %d;\">%s</td>", static_cast<int32_t>(CouleursNeutres[3]), nom)
                : Format(u"<td style=\"color: black;\">%s</td>", nom);
  }
  html += u"</tr>";
  const TDateCivile civilDate = Civil(FDate);
  const TDateTime premier = PremierJourAffiche();
  const TDateTime maintenant = MaintenantCalendrier();
  const int64_t aujourdhui = JourEntier(maintenant);
  for (int32_t ligne = 0; ligne < 6; ++ligne) {
    html += u"<tr>";
    for (int32_t colonne = 0; colonne < 7; ++colonne) {
      const TDateTime jour = premier + ligne * 7 + colonne;
      const TDateCivile civil = Civil(jour);
      const bool dansMois = civil.Mois == civilDate.Mois && civil.Annee == civilDate.Annee;
      const bool desactive = EstJourDesactive(jour);
      // An exact lookup: a mark whose key holds a time of day is not found.
      const auto marque = FDatesMarquees.find(jour);
      const bool estMarque = marque != FDatesMarquees.end();
      TColorsArray couleurs = TColorsArrayVide();
      uint16_t largeurCadre = 0;
      TFontStyles styles;
      if (FGriserPasse && jour < maintenant) {
        couleurs[fcsBkg] = CouleursNeutres[0];
      } else if (FCadreCellules) {
        couleurs[fcsFrame] = CouleursNeutres[3];  // the light shade of the "NEUTRE" set
      }
      // Replaces the frame chosen above. A disabled day loses its mark entirely: frame, colour and
      // font styles.
      if (estMarque && !desactive) {
        couleurs[fcsFrame] = marque->second.CouleurCadre;
        largeurCadre = marque->second.EpaisseurCadre;
      }
      // The selected day is the whole day of Date, whatever its time of day.
      if (JourEntier(jour) == JourEntier(FDate) && !desactive) {
        couleurs[fcsFont] = clHighlightText;
        couleurs[fcsBkg] = kCouleurSelectionCalendrier;
      } else if (desactive) {
        couleurs[fcsFont] = CouleursNeutres[3];
      } else if (estMarque) {
        couleurs[fcsFont] = marque->second.CouleurTexte;
        styles = marque->second.Styles;
        if (!dansMois) styles.Inclure(fsItalic);
      } else if (!dansMois) {
        couleurs[fcsFont] = CouleursNeutres[7];
        styles.Inclure(fsItalic);
      }
      // Set last, so that today's frame colour wins over a mark's or the cell grid's.
      if (!FGriserPasse && JourEntier(jour) == aujourdhui) couleurs[fcsFrame] = CouleursNeutres[7];
      const String numero = Format(u"%d", static_cast<int32_t>(civil.Jour));
      const String bloc = couleurs[fcsBkg] != clNone
                              ? Format(u"<div style=\"margin: 1px; background-color:%s;\">%s</div>",
                                       CouleurVersHTML(couleurs[fcsBkg]), numero)
                              : Format(u"<div style=\"margin: 1px;\">%s</div>", numero);
      // The id is the serial day in decimal. JourSousPoint parses it back and RectangleJour
      // compares it as text, so the three must keep the same form.
      html += Format(u"<td id=\"%d\" border=\"%d\" style=\"%s %s\">%s</td>", static_cast<int32_t>(jour),
                     static_cast<int32_t>(largeurCadre), TColorsArrayVersCSS(couleurs), StyleFonteVersCSS(styles),
                     bloc);
    }
    html += u"</tr>";
  }
  html += u"</table>";
  return html;
}

int32_t TQLCustomMonthCalendar::HauteurEntete() const {
  return static_cast<int32_t>(1.5 * ConvertirSelonDPI(20, PixelsPerInch()));
}

// Sizes the calendar from its content: the table is measured off screen for seven columns as wide
// as the first long day name, FRatioLargeur stretches the width, and the selectors are then spread
// over the header. It depends on the font, resolution and mode, so it must run again when one of
// them changes.
void TQLCustomMonthCalendar::Disposer() {
  FDocument->SetHTMLString(TexteTable());
  const TFont police = Font();
  const int32_t largeur = TQLRetaillageObjet::LargeurTexteSelonPolice(police, FormatSettingsGlobales().LongDayNames[0]) * 7;
  QImage mesure(1, 1, QImage::Format_RGB32);
  const int ppi = PixelsPerInch();
  // The image holds no useful pixels; its resolution is what the measure needs. At 96 dots per
  // inch this is 96 / 0.0254, rounded to 3780 dots per metre.
  mesure.setDotsPerMeterX(static_cast<int>(std::lround(ppi / 0.0254)));
  mesure.setDotsPerMeterY(static_cast<int>(std::lround(ppi / 0.0254)));
  TRect mesuree;
  {
    TCanvasQt canvas(mesure);
    mesuree = FDocument->Draw(canvas, TRect{0, 0, largeur, 65535}, {THtmlDocument::doCalcSize});
  }
  const int32_t entete = HauteurEntete();
  resize(static_cast<int32_t>((mesuree.Right - mesuree.Left) * FRatioLargeur), (mesuree.Bottom - mesuree.Top) + entete);
  // Qt holds back the resize event of a hidden widget, so the zone is placed by hand; its width is
  // read just below.
  PlacerZone();
  const int32_t W = FZone->width();
  // When the list already names each month with its year between both bounds, a year selector
  // would add nothing.
  const bool anneeVisible = !(FModeAffichageMois == MAM_TousEntreMinEtMax && FDateMin != 0 && FDateMax != 0);
  FSelecteurAnnee->setVisible(anneeVisible);
  const int32_t hauteurSelecteur = FSelecteurMois->height();
  const int32_t haut = (entete - hauteurSelecteur) / 2;
  if (anneeVisible) {
    // For W = 200: months 120 wide, year 60, gap 20 / 4 = 5 and side margin (200 - 185) / 2 = 7.
    // The months span 7 to 127 and the year starts at 200 - 7 - 60 = 133.
    const auto d = static_cast<int32_t>(0.6 * W);
    const auto e = static_cast<int32_t>(0.3 * W);
    const int32_t g = static_cast<int32_t>(0.1 * W) / 4;
    const int32_t l = (W - d - e - g) / 2;
    FSelecteurMois->setGeometry(l, haut, d, hauteurSelecteur);
    FSelecteurAnnee->setGeometry(W - l - e, (entete - FSelecteurAnnee->height()) / 2, e, FSelecteurAnnee->height());
  } else {
    const auto d = static_cast<int32_t>(0.8 * W);
    FSelecteurMois->setGeometry((W - d) / 2, haut, d, hauteurSelecteur);
  }
}

void TQLCustomMonthCalendar::PlacerZone() {
  const int32_t entete = HauteurEntete();
  // A calendar lower than its header gives a zone of height 0, not a negative one.
  FZone->setGeometry(0, entete, width(), std::max(0, height() - entete));
}

void TQLCustomMonthCalendar::resizeEvent(QResizeEvent* AEvenement) {
  TQLSkinPanel::resizeEvent(AEvenement);
  PlacerZone();
}

void TQLCustomMonthCalendar::ApresCreationFenetre() {
  TQLSkinPanel::ApresCreationFenetre();
  Disposer();
  if (FTodayDefault) SetDate(MaintenantCalendrier());
  if (FSelecteurMois->count() == 0 && ConstruireListeMois()) RafraichirEntete();
}

void TQLCustomMonthCalendar::ChangeScale(int32_t AM, int32_t AD) {
  TQLSkinPanel::ChangeScale(AM, AD);
  Disposer();
}

// Fills the month selector and FListeMois in step: entry i of one is the first day of the month
// shown at index i of the other. True means that the list was replaced, and the caller must then
// select an entry.
bool TQLCustomMonthCalendar::ConstruireListeMois() {
  const TFormatSettings& parametres = FormatSettingsGlobales();
  std::vector<TDateTime> liste;
  std::vector<String> libelles;
  if (FModeAffichageMois == MAM_TousEntreMinEtMax && FDateMin != 0 && FDateMax != 0) {
    const TDateCivile debut = Civil(FDateMin);
    const TDateCivile fin = Civil(FDateMax);
    // Months are numbered year * 12 + month - 1 to run across year ends: November 2023 to February
    // 2024 is 24286 to 24289, four entries. The cap limits the list for very distant bounds.
    for (int64_t rang = debut.Annee * 12 + debut.Mois - 1; rang <= fin.Annee * 12 + fin.Mois - 1 && liste.size() < kMoisMax;
         ++rang) {
      const int64_t annee = rang / 12;
      const auto mois = static_cast<unsigned>(rang % 12 + 1);
      liste.push_back(Serie(annee, mois, 1));
      libelles.push_back(parametres.LongMonthNames[mois - 1] + u" " + Format(u"%.4d", static_cast<int32_t>(annee)));
    }
  } else {
    const int64_t annee = Civil(FDate).Annee;
    // A bound trims the list only in its own year: with a minimum of 15 March 2024, a date in 2024
    // lists from March and one in 2025 from January.
    const unsigned premier = FDateMin != 0 && Civil(FDateMin).Annee == annee ? Civil(FDateMin).Mois : 1;
    const unsigned dernier = FDateMax != 0 && Civil(FDateMax).Annee == annee ? Civil(FDateMax).Mois : 12;
    for (unsigned mois = premier; mois <= dernier; ++mois) {
      liste.push_back(Serie(annee, mois, 1));
      libelles.push_back(parametres.LongMonthNames[mois - 1]);
    }
  }
  // An unchanged list leaves the combo alone, which also ends the round trip from SetDate through
  // RafraichirEntete and MoisChange. The count is compared too, in case the combo does not hold
  // the list yet.
  if (liste == FListeMois && FSelecteurMois->count() == static_cast<int>(liste.size())) return false;
  FListeMois = std::move(liste);
  // Clearing and refilling a combo changes its current index; unblocked, those signals would reach
  // MoisChange and move the date.
  const QSignalBlocker bloqueur(FSelecteurMois);
  FSelecteurMois->setUpdatesEnabled(false);
  FSelecteurMois->clear();
  for (const String& libelle : libelles) FSelecteurMois->addItem(VersQString(libelle));
  FSelecteurMois->setUpdatesEnabled(true);
  return true;
}

// Brings both selectors in line with FDate and the bounds, then repaints. It may change the date
// itself, through MoisChange, when the month shown is missing from a new list.
void TQLCustomMonthCalendar::RafraichirEntete() {
  FAnneeDetachee = true;
  FSelecteurAnnee->SetMinValue(FDateMin != 0 ? static_cast<double>(Civil(FDateMin).Annee) : 0);
  FSelecteurAnnee->SetMaxValue(FDateMax != 0 ? static_cast<double>(Civil(FDateMax).Annee) : kAnneeSansMaximum);
  FSelecteurAnnee->SetValue(static_cast<double>(Civil(FDate).Annee));
  FAnneeDetachee = false;
  const bool change = ConstruireListeMois();
  const TDateCivile civil = Civil(FDate);
  // Stays -1 when the list is empty, and the combo then shows no selection.
  int index = -1;
  for (size_t i = 0; i < FListeMois.size(); ++i) {
    const TDateCivile entree = Civil(FListeMois[i]);
    if (entree.Annee == civil.Annee && entree.Mois == civil.Mois) index = static_cast<int>(i);
  }
  if (index < 0 && !FListeMois.empty()) {
    const TDateCivile premier = Civil(FListeMois.front());
    index = civil.Annee > premier.Annee || civil.Mois >= premier.Mois ? static_cast<int>(FListeMois.size()) - 1 : 0;
  }
  {
    const QSignalBlocker bloqueur(FSelecteurMois);
    FSelecteurMois->setCurrentIndex(index);
  }
  // The signals were blocked, so a new list's choice is passed on by hand. If the date's month was
  // not in the list, this moves the date to the entry chosen above; otherwise MoisChange finds the
  // same month and stops.
  if (change) MoisChange(index);
  // The repaint wipes the hover frame, so the hovered day must be forgotten with it.
  FJourSurvole = -1;
  FZone->Repaint();
}

void TQLCustomMonthCalendar::MoisChange(int AIndex) {
  if (AIndex < 0 || AIndex >= static_cast<int>(FListeMois.size())) return;
  const TDateCivile entree = Civil(FListeMois[static_cast<size_t>(AIndex)]);
  const TDateCivile civil = Civil(FDate);
  // The same month means no move; this is where the calls between SetDate and the selector end.
  // From January 2024 to November 2023 the shift is -1 year and +10 months.
  if (entree.Annee != civil.Annee || entree.Mois != civil.Mois) {
    Decaler(static_cast<int32_t>(entree.Annee - civil.Annee),
            static_cast<int32_t>(entree.Mois) - static_cast<int32_t>(civil.Mois));
  }
  FZone->update();
}

void TQLCustomMonthCalendar::AnneeChangee() {
  // The value as typed: the selector's bounds would turn a year being typed
  // ("2" of "2030") into the lower bound.
  const double saisie = FSelecteurAnnee->Edition()->ValeurStockee();
  // Typing 2030 passes through 2, 20 and 203, all below the limit, so the date moves only at the
  // fourth digit. An empty field read as NaN is ignored too.
  if (std::isnan(saisie) || saisie < 1761 || saisie > 9999) return;
  const int64_t valeur = std::llround(saisie);
  const int64_t annee = Civil(FDate).Annee;
  if (valeur != annee) Decaler(static_cast<int32_t>(valeur - annee), 0);
  FZone->Repaint();
  FSelecteurAnnee->update();
}

// Months first, then years, with the day clamped at each step: 31 March 2023 moved by -1 month and
// +1 year goes through 28 February 2023 to 28 February 2024.
void TQLCustomMonthCalendar::Decaler(int32_t AAnnees, int32_t AMois) {
  const TDateTime date = AjouterMoisCalendrier(FDate, AMois);
  SetDate(AjouterMoisCalendrier(date, 12 * AAnnees));
}

void TQLCustomMonthCalendar::PeindreZone(TCanvas& ACanvas) {
  // The document is replaced at each paint, so the cell rectangles used for hit-testing belong to
  // the picture on screen.
  FDocument->SetHTMLString(TexteTable());
  FDocument->Draw(ACanvas, TRect{0, 0, FZone->LargeurZone(), FZone->HauteurZone()}, {});
  // Draws a line under the first row, the weekday names. It follows Draw because the row's
  // rectangle is known once the table is laid out.
  for (const auto& noeud : FDocument->FlatChildNodes()) {
    if (noeud->Genre != hbTr) continue;
    ACanvas.MoveTo(0, noeud->ZoneRect.Bottom);
    ACanvas.LineTo(width(), noeud->ZoneRect.Bottom);
    break;
  }
}

// Turns a point into the day of its cell. False outside the cells, on a heading, whose id is
// empty, or on an id that is not a number; the outputs are then left as they were.
bool TQLCustomMonthCalendar::JourSousPoint(const TPoint& APoint, TDateTime& AJour, TRect& ACellule) {
  THtmlContent* noeud = nullptr;
  if (!FDocument->HitTestBlock(APoint, {hbTd}, noeud) || noeud->Id.empty()) return false;
  bool lu = false;
  const int jour = VersQString(noeud->Id).toInt(&lu);
  if (!lu) return false;
  AJour = jour;
  ACellule = noeud->ZoneRect;
  return true;
}

// The reverse lookup, in the last layout. False for a day not among those shown, or whose cell has
// no width.
bool TQLCustomMonthCalendar::RectangleJour(TDateTime AJour, TRect& ACellule) {
  const String id = Format(u"%d", static_cast<int32_t>(JourEntier(AJour)));
  for (const auto& noeud : FDocument->FlatChildNodes()) {
    if (noeud->Genre == hbTd && noeud->Id == id) {
      ACellule = noeud->ZoneRect;
      return ACellule.Right > ACellule.Left;
    }
  }
  return false;
}

// Keeps one frame around the hovered day, drawn over the zone's finished picture rather than
// through the HTML. FJourSurvole is -1 when no day is framed.
void TQLCustomMonthCalendar::SourisBougee(const TPoint& APoint) {
  TDateTime jour = 0;
  TRect cellule{};
  if (!JourSousPoint(APoint, jour, cellule)) {
    if (FJourSurvole >= 0) {
      FJourSurvole = -1;
      FZone->Repaint();
    }
    return;
  }
  // Moves inside the framed cell cost no repaint.
  if (jour == FJourSurvole) return;
  // Back to the picture without a frame, then the frame of an enabled day.
  FZone->Repaint();
  FJourSurvole = -1;
  if (EstJourDesactive(jour)) return;
  TCanvas* canvas = FZone->CanvasDessin();
  if (!canvas) return;
  FJourSurvole = jour;
  // The canvas belongs to the zone, so its pen and brush are put back after the frame.
  TPen stylo = canvas->Pen();
  TBrush pinceau = canvas->Brush();
  TPen cadre = stylo;
  cadre.Color = kCouleurSelectionCalendrier;
  cadre.Width = 1;
  cadre.Style = psSolid;
  TBrush vide = pinceau;
  // An empty brush leaves the day's number visible inside the rectangle.
  vide.Style = bsClear;
  canvas->SetPen(cadre);
  canvas->SetBrush(vide);
  canvas->Rectangle(cellule);
  canvas->SetPen(stylo);
  canvas->SetBrush(pinceau);
  FZone->AfficherTampon();
}

void TQLCustomMonthCalendar::SourisRelachee(const TPoint& APoint) {
  TDateTime jour = 0;
  TRect cellule{};
  if (!JourSousPoint(APoint, jour, cellule) || EstJourDesactive(jour)) return;
  // The date is set before the event because the drop-down's handler closes the calendar and reads
  // Date() from it.
  SetDate(jour);
  if (OnNumberClick) OnNumberClick(this);
}

// ---------------------------------------------------------------- drop-down

TQLPopupMonthCalendar::TQLPopupMonthCalendar(TQLEditDateCalendar* AEdit) : TQLCustomMonthCalendar(AEdit), FEdit(AEdit) {
  // The calendar is a child of the edit, but these flags make it a window of its own that can
  // extend beyond the edit's form.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  // The links let TraiterToucheSelecteurCalendrier find the edit to close and the other selector
  // to focus.
  SelecteurMois().EditDate = AEdit;
  SelecteurMois().Calendrier = this;
  SelecteurAnnee().EditDate = AEdit;
  SelecteurAnnee().Calendrier = this;
  // A tool window shares its owner's activation: the window that takes the
  // focus tells when the drop-down lost it.
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* AFenetre) {
    // A null window means that no window of the application has the focus; the drop-down then
    // stays open. A change to its own window is ignored as well.
    if (FEdit && isVisible() && AFenetre && AFenetre != windowHandle()) FEdit->CloseUp(false);
  });
}

void TQLPopupMonthCalendar::keyPressEvent(QKeyEvent* AEvenement) {
  // A key a selector left (Shift held for Shift+Tab) is not one pressed on
  // the calendar itself.
  if (QWidget* focus = focusWidget(); focus != nullptr && focus != this) {
    AEvenement->ignore();
    return;
  }
  // A key pressed on the calendar itself closes it without taking the date.
  AEvenement->accept();
  if (FEdit) FEdit->CloseUp(false);
}

void TQLPopupMonthCalendar::contextMenuEvent(QContextMenuEvent* AEvenement) { AEvenement->accept(); }

// ---------------------------------------------------------------- date edit

namespace {

// Clears a flag when the scope ends, whatever happens.
class TDrapeauTemporaire {
 public:
  // The flag ends at false, not at its earlier value: a nested use on the same flag lowers it for
  // the enclosing scope too.
  explicit TDrapeauTemporaire(bool& ADrapeau) : FDrapeau(ADrapeau) { FDrapeau = true; }
  ~TDrapeauTemporaire() { FDrapeau = false; }
  TDrapeauTemporaire(const TDrapeauTemporaire&) = delete;
  TDrapeauTemporaire& operator=(const TDrapeauTemporaire&) = delete;

 private:
  bool& FDrapeau;
};

constexpr char16_t kGlypheCalendrier = u'\uF073';

}  // namespace

// The edit's interface given out: it forwards to the edit until it goes.
class TQLEditDateCalendar::TGestion : public TGestionDatesInterditesCalendrier {
 public:
  explicit TGestion(TQLEditDateCalendar* AEdit) : FEdit(AEdit) {}
  void Couper() { FEdit = nullptr; }
  void SetDateMin(TDateTime AValeur) override {
    if (!FEdit) return;
    FEdit->FDateMin = static_cast<TDateTime>(JourEntier(AValeur));
    if (FEdit->FDateMax < FEdit->FDateMin) FEdit->FDateMax = FEdit->FDateMin;
    // An empty edit (date 0) stays empty. Otherwise BornerDate moves the date without firing the
    // date events.
    if (FEdit->FDate != 0 && FEdit->FDateMin != 0 && FEdit->FDate < FEdit->FDateMin) FEdit->BornerDate(FEdit->FDateMin);
  }
  void SetDateMax(TDateTime AValeur) override {
    if (!FEdit) return;
    FEdit->FDateMax = static_cast<TDateTime>(JourEntier(AValeur));
    // The newest bound wins: a minimum above the new maximum is brought down to it.
    if (FEdit->FDateMax != 0 && FEdit->FDateMin > FEdit->FDateMax) FEdit->FDateMin = FEdit->FDateMax;
    // Compares whole days, so a time during the maximum's own day is still inside.
    if (FEdit->FDate != 0 && FEdit->FDateMax != 0 && JourEntier(FEdit->FDate) > FEdit->FDateMax) {
      FEdit->BornerDate(FEdit->FDateMax);
    }
  }
  void SetModeAffichageMois(TypeModeAffichageMois AValeur) override {
    if (FEdit) FEdit->FModeAffichageMois = AValeur;
  }
  void AjouterJourInterdit(TbsDaysOfWeek AJour) override {
    if (FEdit && AJour <= Sat) FEdit->FJoursInterdits.Inclure(AJour);
  }

 protected:
  TypeEnsemble<TDateTime>* DatesInterdites() override { return FEdit ? &FEdit->FDatesInterdites : nullptr; }

 private:
  TQLEditDateCalendar* FEdit;
};

TQLEditDateCalendar::TQLEditDateCalendar(QWidget* AParent, const TFormatSettings& AParametres)
    : TQLCustomMaskEdit(AParent), FParametres(AParametres), FGestion(Creer<TGestion>(this)) {
  String masque;
  GetFormatsSaisieDate(FFormatAffichage, masque, FTexteZero, FParametres);
  {
    // Setting the mask can change the text; the raised flag keeps TexteChange from treating that
    // as input.
    const TDrapeauTemporaire changement(FChangementEnCours);
    SetEditMask(masque);
  }
  SetGlyphe(String(1, kGlypheCalendrier), clNone);
  // Leaving the edit never fails: a text holding no allowed date gives way
  // to Date's.
  OnValidation = [this](QWidget*, bool& AValide) {
    // Opening the drop-down takes the focus from the edit; the text must not be replaced while the
    // calendar is still choosing a date.
    if (!FDroppedDown) Valider();
    AValide = true;
  };
  SetDate(MaintenantCalendrier());
}

// The flag is lowered before the calendar is deleted, so that a CloseUp set off by its
// disappearance returns at once. Deleting it here, rather than leaving it to the parent widget's
// destructor, happens while the edit's members still exist.
TQLEditDateCalendar::~TQLEditDateCalendar() {
  FGestion->Couper();
  OnValidation = nullptr;
  FDroppedDown = false;
  delete FCalendrier;
}

IPtr<IGestionCalendrier> TQLEditDateCalendar::GestionCalendrier() const { return FGestion; }

String TQLEditDateCalendar::DateEnTexte(TDateTime ADate) const { return FormatDateTime(FFormatAffichage, ADate, FParametres); }

void TQLEditDateCalendar::ChangerTexte(const String& ATexte) {
  // The same text again leaves the caret where typing goes on.
  if (Text() != ATexte) SetText(ATexte);
}

// The mask with nothing typed: literal characters kept, each input position blank. With '_' as the
// blank, a day/month/year mask gives "__/__/____". EstVide compares against it and EffacerDate
// writes it.
String TQLEditDateCalendar::TexteMasqueVide() const {
  const char16_t blanc = CaractereBlancMasque(EditMask());
  String texte;
  for (const TCaseMasque& c : CasesMasqueSaisie(EditMask())) texte += c.EstPosition ? blanc : c.Caractere;
  return texte;
}

// Accepts spaces around each number and writes ADate only on success. A two-digit year gets no
// century: 24 is the year 24.
bool TQLEditDateCalendar::LireDate(const String& ATexte, TDateTime& ADate) const {
  // Three numbers split by the separator, in the display pattern's order.
  int64_t champs[3] = {0, 0, 0};
  size_t debut = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t fin = i < 2 ? ATexte.find(FParametres.DateSeparator, debut) : ATexte.size();
    if (fin == String::npos) return false;
    const QString champ = VersQString(StringView(ATexte).substr(debut, fin - debut)).trimmed();
    if (champ.isEmpty() || champ.size() > 4) return false;
    bool lu = false;
    champs[i] = champ.toInt(&lu);
    // toInt accepts a leading sign, which has no place in a date field.
    if (!lu || champ.front() == u'+' || champ.front() == u'-') return false;
    debut = fin + 1;
  }
  const StringView format = FFormatAffichage;
  int64_t annee = 0;
  int64_t mois = 0;
  int64_t jour = 0;
  // The order comes from the first d, m and y of the display format. For "mm/dd/yyyy" they stand
  // at 3, 0 and 6, so the ranks are 1 for the day, 0 for the month and 2 for the year.
  const size_t positions[3] = {format.find(u'd'), format.find(u'm'), format.find(u'y')};
  for (int i = 0; i < 3; ++i) {
    // The rank of each field among the three.
    int rang = 0;
    for (int j = 0; j < 3; ++j) rang += positions[j] < positions[i];
    (i == 0 ? jour : i == 1 ? mois : annee) = champs[rang];
  }
  if (!EstDateCalendrierValide(annee, mois, jour)) return false;
  ADate = Serie(annee, static_cast<unsigned>(mois), static_cast<unsigned>(jour));
  return true;
}

// Returns the date to use instead of ADate, and why: 0 accepted, 1 out of bounds (the bound), 2
// forbidden weekday and 3 forbidden date (both the current FDate, which may be 0). ARaison is set
// ahead of each test, so a return carries the number of the test that stopped it.
TDateTime TQLEditDateCalendar::ContraindreDate(TDateTime ADate, int32_t& ARaison) const {
  // Bounds are whole days: any time of DateMax's day is inside.
  ARaison = 1;
  if (FDateMin != 0 && ADate < FDateMin) return FDateMin;
  if (FDateMax != 0 && JourEntier(ADate) > FDateMax) return FDateMax;
  ARaison = 2;
  if (FJoursInterdits.Contient(JourSemaineCalendrier(ADate))) return FDate;
  ARaison = 3;
  if (FDatesInterdites.Contains(static_cast<TDateTime>(JourEntier(ADate)))) return FDate;
  ARaison = 0;
  return ADate;
}

bool TQLEditDateCalendar::DateAutorisee(TDateTime ADate) const {
  // The upper limit is the day after 31 December 9999, excluded, so that any time of that last day
  // passes. Testing for a finite value first protects the conversions to whole days in
  // ContraindreDate.
  if (!std::isfinite(ADate) || ADate < Serie(1, 1, 1) || ADate >= Serie(9999, 12, 31) + 1) return false;
  int32_t raison = 0;
  (void)ContraindreDate(ADate, raison);
  return raison == 0;
}

bool TQLEditDateCalendar::TexteDateValide(const String& ATexte) const {
  TDateTime date = 0;
  return LireDate(ATexte, date) && DateAutorisee(date);
}

bool TQLEditDateCalendar::EstVide() const {
  const String texte = DepuisQString(text());
  return texte == FTexteZero || texte == TexteMasqueVide() || texte.empty() || FDateSaisie == 0;
}

// Clears the date and tells the handlers. OnDateChanging may replace the 0 with a date, which is
// then shown and stored without further checks. The flag keeps the new text from coming back
// through TexteChange.
void TQLEditDateCalendar::EffacerDate() {
  const TDrapeauTemporaire changement(FChangementEnCours);
  TDateTime nouvelle = 0;
  if (OnDateChanging) OnDateChanging(this, FDate, nouvelle);
  ChangerTexte(nouvelle != 0 ? DateEnTexte(nouvelle) : TexteMasqueVide());
  FDate = nouvelle;
  if (OnDateChange) OnDateChange(this);
}

// 0 clears the edit. No date event is fired here for another value; those come from TexteChange
// when the new text is notified and the flag is down.
void TQLEditDateCalendar::SetDate(TDateTime AValeur) {
  if (AValeur == 0) {
    EffacerDate();
    return;
  }
  if (!DateAutorisee(AValeur)) {
    int32_t raison = 0;
    // Beyond a bound this gives the bound, on a forbidden day the current date. If the current
    // date is 0, there is nothing to fall back on and the edit stays as it is.
    AValeur = ContraindreDate(AValeur, raison);
    if (AValeur == 0) return;
  }
  FDate = AValeur;
  FDateSaisie = AValeur;
  ChangerTexte(DateEnTexte(AValeur));
}

// Bypasses SetDate: with the flag up TexteChange returns at once, so neither date event fires, and
// the forbidden days are not consulted.
void TQLEditDateCalendar::BornerDate(TDateTime ABorne) {
  const TDrapeauTemporaire changement(FChangementEnCours);
  FDate = ABorne;
  FDateSaisie = ABorne;
  ChangerTexte(DateEnTexte(ABorne));
}

void TQLEditDateCalendar::SetTodayDefault(bool AValeur) {
  FTodayDefault = AValeur;
  if (!AValeur) return;
  int32_t raison = 0;
  // If today is forbidden the constraint returns the current date; when that is 0, this call
  // clears the edit.
  SetDate(ContraindreDate(MaintenantCalendrier(), raison));
}

// Follows the text as it is typed: an allowed date with a finished year becomes the date, an empty
// text clears it, and anything else shows a tip explaining the refusal. In that last case FDate
// keeps its earlier value, to which Valider returns when the edit is left.
void TQLEditDateCalendar::TexteChange() {
  if (FChangementEnCours) return;
  const String texte = DepuisQString(text());
  if (TexteDateValide(texte)) {
    AfficherInfoBulle({});
    const size_t p = FFormatAffichage.find(u'y');
    // The year is read at its place in the display format, which lines up with the masked text; a
    // text too short to reach it is not finished.
    if (p == String::npos || p >= texte.size()) return;
    // A year under 1900 is still being typed.
    if (VersQString(StringView(texte).substr(p, 4)).trimmed().toInt() < 1900) return;
    TDateTime nouvelle = 0;
    if (!LireDate(texte, nouvelle)) return;
    if (OnDateChanging) OnDateChanging(this, FDate, nouvelle);
    const TDrapeauTemporaire changement(FChangementEnCours);
    // Assigned before SetDate because ContraindreDate falls back on FDate for a forbidden day: a
    // day substituted by OnDateChanging is then kept, though the bounds still apply to it.
    FDate = nouvelle;
    SetDate(nouvelle);
    if (OnDateChange) OnDateChange(this);
    return;
  }
  if (EstVide()) {
    EffacerDate();
    return;
  }
  TDateTime lue = 0;
  // 4 stands for a text that is not a date. If it reads as one, ContraindreDate overwrites the
  // number with its own reason.
  int32_t raison = 4;
  if (LireDate(texte, lue)) (void)ContraindreDate(lue, raison);
  switch (raison) {
    case 1:
      AfficherInfoBulle(Format(QLCalendar_RS_DateHorsBornes, DateEnTexte(FDateMin),
                            DateEnTexte(FDateMax)));
      break;
    case 2:
      AfficherInfoBulle(Format(QLCalendar_RS_JourInterdit,
                            FParametres.LongDayNames[JourSemaineCalendrier(lue)]));
      break;
    case 3:
      AfficherInfoBulle(ChargerChaineRessource(QLCalendar_RS_DateInterdite));
      break;
    case 4:
      AfficherInfoBulle(ChargerChaineRessource(QLCalendar_RS_FormatInvalide));
      break;
    default:
      AfficherInfoBulle({});
  }
}

String TQLEditDateCalendar::TexteErreur() const {
  return InfoBulle() != nullptr ? InfoBulle()->Texte() : String();
}

// Leaves an allowed text alone. Otherwise the tip goes and the last accepted date, or the empty
// mask when there is none, replaces what was typed.
void TQLEditDateCalendar::Valider() {
  if (TexteDateValide(DepuisQString(text()))) return;
  AfficherInfoBulle({});
  if (FDate != 0) {
    SetDate(FDate);
  } else {
    EffacerDate();
  }
}

void TQLEditDateCalendar::DropDown() {
  // The tip goes while the edit still has the focus the calendar takes.
  AfficherInfoBulle({});
  // Raised before the window appears: showing it moves the focus, and OnValidation checks this
  // flag.
  FDroppedDown = true;
  auto* calendrier = new TQLPopupMonthCalendar(this);
  FCalendrier = calendrier;
  calendrier->OnNumberClick = [this](TObject*) { CloseUp(true); };
  calendrier->DefinirPlage(FDateMin, FDateMax, FDateSaisie);
  calendrier->SetJoursInterdits(FJoursInterdits);
  if (FPersonnalisation) calendrier->SetPersonnalisationCalendrier(FPersonnalisation);
  calendrier->SetDatesInterdites(FDatesInterdites);
  // Set after the customiser is attached, so the edit's month mode overrides one chosen in
  // Initialiser.
  calendrier->SetModeAffichageMois(FModeAffichageMois);
  calendrier->SetFirstDayOfWeek(FFirstDayOfWeek);
  calendrier->setFont(font());
  calendrier->SetTodayDefault(FTodayDefault);
  // SetTodayDefault has already placed the date when it is on. Otherwise the calendar opens on the
  // edit's date if it is allowed, else on today brought within the bounds.
  if (!FTodayDefault) {
    TDateTime date = MaintenantCalendrier();
    if (FDate != 0 && DateAutorisee(FDate)) {
      date = FDate;
    } else {
      if (FDateMin != 0 && date < FDateMin) date = FDateMin;
      if (FDateMax != 0 && date > FDateMax) date = FDateMax;
    }
    calendrier->SetDate(date);
  }
  calendrier->hide();
  // The size must be known before the window is placed, and the font, set above, counts in it.
  calendrier->Disposer();

  const int32_t bordure = LargeurBordure(BorderStyle());
  // The outer top-left corner of the edit, border included, so that the drop-down lines up with
  // the visible frame.
  const QPoint origine = mapToGlobal(QPoint(0, 0)) - QPoint(bordure, bordure);
  QRect zoneTravail;
  int64_t meilleure = INT64_MAX;
  for (const TMoniteur& moniteur : Moniteurs()) {
    const QPoint centre = moniteur.Bornes.contains(origine) ? origine : moniteur.Bornes.center();
    // The monitor holding the corner gets -1 and beats the others; if none holds it, the one whose
    // centre is nearest is taken.
    const int64_t distance = moniteur.Bornes.contains(origine) ? -1 : (centre - origine).manhattanLength();
    if (distance < meilleure) {
      meilleure = distance;
      zoneTravail = moniteur.ZoneTravail;
    }
  }
  QPoint place(origine.x(), origine.y() + height());
  if (!zoneTravail.isNull()) {
    // QRect::right() is the last pixel inside, hence the +1. In an area ending at 1920, an edit at
    // 1800 with a calendar 200 wide would reach 2000, so the calendar is aligned on the edit's
    // right edge instead.
    if (origine.x() + calendrier->width() > zoneTravail.right() + 1) {
      place.setX(mapToGlobal(QPoint(width(), 0)).x() - calendrier->width());
    }
    if (origine.y() + height() + calendrier->height() > zoneTravail.bottom() + 1) {
      // Too little room below: the calendar goes above the edit.
      place.setY(origine.y() - calendrier->height());
    }
  }
  calendrier->move(place);
  calendrier->show();
  calendrier->ZoneDessin().Repaint();
  calendrier->setFocus(Qt::PopupFocusReason);

  TDateTime saisie = 0;
  if (TexteDateValide(DepuisQString(text())) && LireDate(DepuisQString(text()), saisie)) FDateSaisie = saisie;
}

void TQLEditDateCalendar::CloseUp(bool APrendreDate) {
  if (!FDroppedDown || !FCalendrier) return;
  // The state is cleared before hiding, because the change of focus window can call CloseUp again;
  // that second call then stops at the test above.
  FDroppedDown = false;
  TQLPopupMonthCalendar* calendrier = FCalendrier;
  FCalendrier = nullptr;
  calendrier->hide();
  if (OnCloseUp) OnCloseUp(this);
  // Comes after OnCloseUp, whose handler therefore still sees the date from before the choice. The
  // edit's SetDate applies the bounds and forbidden days once more.
  if (APrendreDate) SetDate(calendrier->Date());
  // Freed once the event that closed it is done.
  calendrier->OnNumberClick = nullptr;
  calendrier->deleteLater();
  DonnerFocusSiPossible(this);
}

void TQLEditDateCalendar::Annuler() {
  // Fired while the drop-down is still open; the date chosen in it is then dropped.
  if (OnCancel) OnCancel(this);
  CloseUp(false);
}

void TQLEditDateCalendar::DoButtonDown() {
  TQLCustomMaskEdit::DoButtonDown();
  // A press while the calendar is open does not create a second one.
  if (!FDroppedDown) DropDown();
}

void TQLEditDateCalendar::Change() {
  TQLCustomMaskEdit::Change();
  TexteChange();
}

// While the drop-down is open, a key that reaches the edit cancels it and is not typed into the
// text.
void TQLEditDateCalendar::keyPressEvent(QKeyEvent* AEvenement) {
  if (FDroppedDown) {
    AEvenement->accept();
    Annuler();
    return;
  }
  TQLCustomMaskEdit::keyPressEvent(AEvenement);
}

}  // namespace ql
