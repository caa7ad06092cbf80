// What the month calendar and the date edit share: weekdays and their sets,
// the month selector's modes, the look of a marked day, the interface both
// answer (forbidden dates and weekdays, bounds, mode) and the one a calling
// screen implements to mark days and adjust the calendar's look.
#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "framework/base/EnsembleEnumere.h"
#include "framework/dessin/Canvas.h"
#include "framework/objets/Interface.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

// A date's weekday is its day-of-week number (1 Sunday ... 7 Saturday) minus 1.
enum TbsDaysOfWeek : uint8_t { Sun, Mon, Tue, Wed, Thu, Fri, Sat };
using TbsDaysOfWeeks = TEnsembleEnumere<TbsDaysOfWeek>;

// The month selector lists the months of the date's year, or every month
// from DateMin to DateMax.
enum TypeModeAffichageMois : uint8_t { MAM_AnneeCivile, MAM_TousEntreMinEtMax };

struct TypeStyleDateMarquees {
  TFontStyles Styles;
  TColor CouleurTexte = clNone;
  TColor CouleurCadre = clNone;
  uint16_t EpaisseurCadre = 0;
};
// Marked days by whole day number.
using TypeDatesMarquees = std::map<TDateTime, TypeStyleDateMarquees>;

struct IGestionCalendrier : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8ED1C7BE-EA83-47CD-B60F-952B7C235967}");

  // Adds the date's whole day; true when it was not there yet.
  virtual bool AjouterDateInterdite(TDateTime ADate) = 0;
  // Every whole day from ADebut's day to AFin inclusive.
  virtual void AjouterPeriodeInterdite(TDateTime ADebut, TDateTime AFin) = 0;
  virtual void AjouterDatesInterdites(std::span<const TDateTime> ADates) = 0;
  virtual void SetDateMin(TDateTime AValeur) = 0;
  virtual void SetDateMax(TDateTime AValeur) = 0;
  virtual void SetModeAffichageMois(TypeModeAffichageMois AValeur) = 0;
  // A value outside the weekdays is ignored.
  virtual void AjouterJourInterdit(TbsDaysOfWeek AJour) = 0;

 protected:
  ~IGestionCalendrier() = default;
};

struct IPersonnalisationCalendrier : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1FA92DA2-BDFF-4448-9CE2-A1A3DE819E3C}");

  // Once, when attached, with the calendar's own interface.
  virtual void Initialiser(IGestionCalendrier* ACalendrier) = 0;
  // At every change of the date: the 42 days shown (ADernier = APremier +
  // 41) and the marks, just emptied, to fill with whole-day keys.
  virtual void RemplirDatesMarquees(TDateTime APremier, TDateTime ADernier, TypeDatesMarquees& ADates,
                                    const TypeStyleDateMarquees& AStyleDefaut) = 0;
  // Once, after Initialiser: the width ratio, the cell-frame and grey-past
  // flags, which the customiser may change.
  virtual void ParametresAffichage(double& ARatioLargeur, bool& ACadreCellules, bool& AGriserPasse) = 0;

 protected:
  ~IPersonnalisationCalendrier() = default;
};

}  // namespace ql
