// The month calendar and the date edit with its drop-down calendar.
//
// TQLCustomMonthCalendar shows one month as a table of six weeks drawn by
// the HTML document, under a header band holding a month selector and a
// year selector. A day is picked with the mouse; days outside the bounds,
// on forbidden weekdays or on forbidden dates are greyed and cannot be
// picked; a customiser may mark days with colours and frames.
// TQLEditDateCalendar is an edit for one date, checked against the same
// rules, whose button drops a TQLPopupMonthCalendar under (or above) it.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/base/Classe.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Format.h"
#include "framework/containers/Generics.Ensemble.h"
#include "framework/objets/Interface.h"
#include "gui/calendrier/I_PersonnalisationCalendrier.h"
#include "gui/comctrls/QLComCtrls.h"
#include "gui/comctrls/QLSpinEdit.h"
#include "gui/conteneurs/QLSkinPanel.h"
#include "gui/controles/QLDrawingZone.h"
#include "gui/edition/QLEditMask.h"

namespace ql {

class THtmlDocument;
class TQLCustomMonthCalendar;
class TQLEditDateCalendar;

// Serial 366 (31 December 1900) and 73047 (28 December 2099).
inline constexpr TDateTime kDateMinCalendrier = 366;
inline constexpr TDateTime kDateMaxCalendrier = 73047;
// The frame of the hovered day and the background of the selected one.
inline constexpr TColor kCouleurSelectionCalendrier = CouleurRgb(0x01, 0x75, 0xE4);

// The local date and time now; tests may replace the clock.
using THorlogeCalendrier = std::function<TDateTime()>;
TDateTime MaintenantCalendrier();
void DefinirHorlogeCalendrier(THorlogeCalendrier AHorloge);

// A weekday (Sun ... Sat) of a date.
TbsDaysOfWeek JourSemaineCalendrier(TDateTime ADate);
// ADate plus AMois months, the day lowered to the target month's length.
TDateTime AjouterMoisCalendrier(TDateTime ADate, int32_t AMois);

// The month selector. In a drop-down calendar, Tab moves between the
// selectors, Enter closes taking the date and Escape without it; the three
// keys are swallowed in an ordinary calendar too.
class TComboCalendar : public TQLComboBox {
 public:
  explicit TComboCalendar(QWidget* AParent = nullptr);
  TQLEditDateCalendar* EditDate = nullptr;
  TQLCustomMonthCalendar* Calendrier = nullptr;

 protected:
  bool event(QEvent* AEvenement) override;
};

// The year selector, a whole-number spin edit from 0, with the same three
// keys (Shift+Tab counts as Tab), caught before its inner edit handles them.
class TSpinEditCalendar : public TQLSpinEdit {
 public:
  explicit TSpinEditCalendar(QWidget* AParent = nullptr);
  TQLEditDateCalendar* EditDate = nullptr;
  TQLCustomMonthCalendar* Calendrier = nullptr;

 protected:
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override;
};

// Handles Tab, Enter and Escape of a selector; true when the key is one of them.
bool TraiterToucheSelecteurCalendrier(TQLEditDateCalendar* AEdit, TQLCustomMonthCalendar* ACalendrier, int ATouche);

class TQLCustomMonthCalendar : public TQLSkinPanel, public TObject {
 public:
  explicit TQLCustomMonthCalendar(QWidget* AParent = nullptr);
  ~TQLCustomMonthCalendar() override;

  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime AValeur);
  bool TodayDefault() const { return FTodayDefault; }
  void SetTodayDefault(bool AValeur);
  TbsDaysOfWeek FirstDayOfWeek() const { return FFirstDayOfWeek; }
  void SetFirstDayOfWeek(TbsDaysOfWeek AValeur);
  TbsDaysOfWeeks JoursInterdits() const { return FJoursInterdits; }
  void SetJoursInterdits(TbsDaysOfWeeks AValeur) { FJoursInterdits = AValeur; }
  TDateTime DateMin() const { return FDateMin; }
  void SetDateMin(TDateTime AValeur);
  TDateTime DateMax() const { return FDateMax; }
  void SetDateMax(TDateTime AValeur);
  TypeModeAffichageMois ModeAffichageMois() const { return FModeAffichageMois; }
  void SetModeAffichageMois(TypeModeAffichageMois AValeur);
  const TypeEnsemble<TDateTime>& DatesInterdites() const { return FDatesInterdites; }
  void SetDatesInterdites(const TypeEnsemble<TDateTime>& AValeur) { FDatesInterdites = AValeur; }
  // Keeps the reference, then calls Initialiser and ParametresAffichage;
  // nil only drops it.
  void SetPersonnalisationCalendrier(IPtr<IPersonnalisationCalendrier> AValeur);
  // Bounds as the whole days of the smaller and the larger, the date
  // brought between them.
  void DefinirPlage(TDateTime ABorne1, TDateTime ABorne2, TDateTime ADate);

  [[nodiscard]] IPtr<IGestionCalendrier> GestionCalendrier() const;
  // Lays the header and the table out again (also at the window's creation).
  void Disposer();

  // A day outside the bounds, on a forbidden weekday or date.
  [[nodiscard]] bool EstJourDesactive(TDateTime AJour) const;
  // The date of cell 0 of the grid shown for the date.
  [[nodiscard]] TDateTime PremierJourAffiche() const;
  // Where a day's cell was last drawn in the drawing zone; false when it is
  // not shown.
  [[nodiscard]] bool RectangleJour(TDateTime AJour, TRect& ACellule);
  // The table's markup for the current state.
  [[nodiscard]] String TexteTable() const;

  TComboCalendar& SelecteurMois() { return *FSelecteurMois; }
  TSpinEditCalendar& SelecteurAnnee() { return *FSelecteurAnnee; }
  TQLDrawingZone& ZoneDessin();
  // The first day of each month the month selector offers, in its order.
  const std::vector<TDateTime>& ListeMois() const { return FListeMois; }
  const TypeDatesMarquees& DatesMarquees() const { return FDatesMarquees; }
  double RatioLargeur() const { return FRatioLargeur; }

  TNotifyEvent OnNumberClick;

 protected:
  void ApresCreationFenetre() override;
  void ChangeScale(int32_t AM, int32_t AD) override;
  void resizeEvent(QResizeEvent* AEvenement) override;

 private:
  class TGestion;
  class TZone;

  void RafraichirEntete();
  // The drawing zone covers the client area below the header band.
  void PlacerZone();
  // Rebuilds the month list; true when it changed.
  bool ConstruireListeMois();
  void AppliquerMoisChoisi();
  void MoisChange(int AIndex);
  // The year selector's text changed: its value as typed, bounds not applied.
  void AnneeChangee();
  void Decaler(int32_t AAnnees, int32_t AMois);
  void PeindreZone(TCanvas& ACanvas);
  void SourisBougee(const TPoint& APoint);
  void SourisRelachee(const TPoint& APoint);
  // The day under a point of the zone, when a cell with a day id is there.
  [[nodiscard]] bool JourSousPoint(const TPoint& APoint, TDateTime& AJour, TRect& ACellule);
  [[nodiscard]] int32_t HauteurEntete() const;

  double FRatioLargeur = 1.5;
  bool FTodayDefault = true;
  TDateTime FDate = 0;
  TbsDaysOfWeek FFirstDayOfWeek = Mon;
  TComboCalendar* FSelecteurMois;
  TSpinEditCalendar* FSelecteurAnnee;
  std::unique_ptr<THtmlDocument> FDocument;
  TZone* FZone;
  TbsDaysOfWeeks FJoursInterdits;
  TDateTime FDateMin = kDateMinCalendrier;
  TDateTime FDateMax = kDateMaxCalendrier;
  TypeEnsemble<TDateTime> FDatesInterdites;
  TypeDatesMarquees FDatesMarquees;
  std::vector<TDateTime> FListeMois;
  bool FCadreCellules = false;
  bool FGriserPasse = false;
  TypeModeAffichageMois FModeAffichageMois = MAM_AnneeCivile;
  IPtr<IPersonnalisationCalendrier> FPersonnalisation;
  IPtr<TGestion> FGestion;
  // The year selector's change notification is detached.
  bool FAnneeDetachee = false;
  // The day whose cell is framed under the pointer, -1 for none.
  TDateTime FJourSurvole = -1;
};

class TQLMonthCalendar : public TQLCustomMonthCalendar {
 public:
  using TQLCustomMonthCalendar::TQLCustomMonthCalendar;
};

// The calendar shown as a drop-down window by a date edit: it closes
// without taking its date when it loses activation or gets a key itself.
class TQLPopupMonthCalendar : public TQLCustomMonthCalendar {
 public:
  explicit TQLPopupMonthCalendar(TQLEditDateCalendar* AEdit);
  TQLEditDateCalendar* EditDate() const { return FEdit; }

 protected:
  void keyPressEvent(QKeyEvent* AEvenement) override;
  void contextMenuEvent(QContextMenuEvent* AEvenement) override;

 private:
  TQLEditDateCalendar* FEdit;
};

QL_RESOURCESTRING(QLCalendar_RS_DateHorsBornes, u"La date doit être comprise entre %s et %s")
QL_RESOURCESTRING(QLCalendar_RS_JourInterdit, u"Ce jour de la semaine (%s) n'est pas autorisé")
QL_RESOURCESTRING(QLCalendar_RS_DateInterdite, u"Cette date ne fait pas partie des dates autorisées")
QL_RESOURCESTRING(QLCalendar_RS_FormatInvalide, u"Ce format de date n'est pas valide")

// A masked edit for one date: typed through the mask of the short date
// format, checked against the bounds, forbidden weekdays and forbidden
// dates, with a French reason in the edit's tip; its calendar glyph drops a
// calendar down.
class TQLEditDateCalendar : public TQLCustomMaskEdit, public TObject {
 public:
  using TOnDateChanging = std::function<void(TObject* Sender, const TDateTime AOldDate, TDateTime& ANewDate)>;

  explicit TQLEditDateCalendar(QWidget* AParent = nullptr,
                               const TFormatSettings& AParametres = FormatSettingsGlobales());
  ~TQLEditDateCalendar() override;

  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime AValeur);
  bool TodayDefault() const { return FTodayDefault; }
  void SetTodayDefault(bool AValeur);
  TbsDaysOfWeeks JoursInterdits() const { return FJoursInterdits; }
  void SetJoursInterdits(TbsDaysOfWeeks AValeur) { FJoursInterdits = AValeur; }
  TypeModeAffichageMois ModeAffichageMois() const { return FModeAffichageMois; }
  TDateTime DateMin() const { return FDateMin; }
  TDateTime DateMax() const { return FDateMax; }
  TbsDaysOfWeek FirstDayOfWeek() const { return FFirstDayOfWeek; }
  void SetFirstDayOfWeek(TbsDaysOfWeek AValeur) { FFirstDayOfWeek = AValeur; }
  void SetPersonnalisationCalendrier(IPtr<IPersonnalisationCalendrier> AValeur) { FPersonnalisation = AValeur; }
  [[nodiscard]] IPtr<IGestionCalendrier> GestionCalendrier() const;

  // The zero text of the short date format's mask ("00/00/0000") and its
  // display pattern ("dd/mm/yyyy"); the mask is EditMask().
  const String& TexteZero() const { return FTexteZero; }
  const String& FormatAffichage() const { return FFormatAffichage; }

  // The date brought into the rules and the reason: 0 allowed, 1 out of
  // the bounds (answers the bound), 2 forbidden weekday, 3 forbidden date
  // (both answer Date).
  [[nodiscard]] TDateTime ContraindreDate(TDateTime ADate, int32_t& ARaison) const;
  [[nodiscard]] bool DateAutorisee(TDateTime ADate) const;
  [[nodiscard]] bool TexteDateValide(const String& ATexte) const;
  [[nodiscard]] bool EstVide() const;
  void EffacerDate();
  void DropDown();
  void CloseUp(bool APrendreDate);
  void Annuler();
  // Shows Date again when the text holds no allowed date (leaving the edit).
  void Valider();

  bool DroppedDown() const { return FDroppedDown; }
  TQLPopupMonthCalendar* Calendrier() const { return FCalendrier; }
  // The reason shown in the edit's tip, empty when none shows.
  [[nodiscard]] String TexteErreur() const;

  TNotifyEvent OnCloseUp;
  TNotifyEvent OnCancel;
  TNotifyEvent OnDateChange;
  TOnDateChanging OnDateChanging;

 protected:
  // Pressing the glyph drops the calendar down; its release is not passed on.
  void DoButtonDown() override;
  void DoButtonUp() override {}
  void Change() override;
  void keyPressEvent(QKeyEvent* AEvenement) override;

 private:
  class TGestion;
  friend class TGestion;

  void TexteChange();
  // The date a text reads as in the display format; false when it reads as
  // no valid calendar date.
  [[nodiscard]] bool LireDate(const String& ATexte, TDateTime& ADate) const;
  [[nodiscard]] String DateEnTexte(TDateTime ADate) const;
  void ChangerTexte(const String& ATexte);
  [[nodiscard]] String TexteMasqueVide() const;
  void BornerDate(TDateTime ABorne);

  TFormatSettings FParametres;
  bool FTodayDefault = false;
  String FTexteZero;
  String FFormatAffichage;
  TQLPopupMonthCalendar* FCalendrier = nullptr;
  bool FDroppedDown = false;
  TDateTime FDate = 0;
  TDateTime FDateSaisie = 0;
  TbsDaysOfWeek FFirstDayOfWeek = Mon;
  TypeEnsemble<TDateTime> FDatesInterdites;
  TbsDaysOfWeeks FJoursInterdits;
  TypeModeAffichageMois FModeAffichageMois = MAM_AnneeCivile;
  TDateTime FDateMin = 0;
  TDateTime FDateMax = 73415;  // 31 December 2100
  IPtr<IPersonnalisationCalendrier> FPersonnalisation;
  bool FChangementEnCours = false;
  IPtr<TGestion> FGestion;
};

}  // namespace ql
