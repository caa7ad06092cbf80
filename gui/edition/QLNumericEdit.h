// The skinned numeric edit: a whole number, a decimal number, an amount of
// hours with minutes, or a time of day. It refuses the keys that cannot fit,
// repairs the text after every change, keeps the value inside its bounds,
// steps it with the arrow and page keys and the wheel, and says in its tip
// (and through OnInputErrors) why input was refused or cut. Separators come
// from the process's format settings. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/base/EnsembleEnumere.h"
#include "gui/edition/QLEdit.h"

namespace ql {

QL_RESOURCESTRING(QLComCtrls_RS_IntegerCharMinus, u"Seuls les chiffres et le signe - sont autorisés")
QL_RESOURCESTRING(QLComCtrls_RS_IntegerChar, u"Seuls les chiffres sont autorisés")
QL_RESOURCESTRING(QLComCtrls_RS_NumbersAndChars, u"Seuls les chiffres et les caractères \"%s\" sont autorisés")
QL_RESOURCESTRING(QLComCtrls_RS_BadRangeValue, u"Les valeurs saisies doivent être comprises entre %s et %s")
QL_RESOURCESTRING(QLComCtrls_RS_HoursValue, u"Les valeurs saisies ne doivent pas dépasser %d%s%d")
QL_RESOURCESTRING(QLComCtrls_RS_ValuePrecision, u"La partie fractionnaire est limitée à %d chiffres")
QL_RESOURCESTRING(QLComCtrls_RS_TimePrecision, u"Le nombre de minutes est limité à 59")

// A whole number; a decimal number; hours with minutes after a separator
// (no upper bound of 23); a time of day from 00:00 to 23:59.
enum TypeValueType : uint8_t { vtInteger, vtFloat, vtHours, vtTime };
// A number of decimals, 0 to 15.
using TypePrecision = uint8_t;

class TQLNumericEdit : public TQLCustomEdit {
 public:
  enum TInputError : uint8_t { ieBadChar, ieBadRange, ieDoublePrecision };
  using TInputErrors = TEnsembleEnumere<TInputError>;
  using TInputErrorsProc = std::function<void(TQLNumericEdit* ASender, TInputErrors AErrors, String& AErrorsText)>;
  // The widest numbers: nine digits before the separator.
  static constexpr double kLimiteValeur = 999999999;

  explicit TQLNumericEdit(QWidget* AParent = nullptr);

  // 0 and 0: no bounds.
  double MinValue() const { return FMinValue; }
  void SetMinValue(double AValeur);
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double AValeur);
  // Without a value: 0 for hours and times, MinValue otherwise; else kept
  // inside the bounds.
  double Value() const;
  void SetValue(double AValeur) { SetValeurInterne(AValeur); }
  // SetValue without OnChange.
  void SetValueSansChange(double AValeur);
  // NaN while the edit holds no value.
  double ValeurStockee() const { return FValeur; }
  int32_t Hours() const;
  void SetHours(int32_t AHeures);
  int32_t Minutes() const;
  void SetMinutes(int32_t AMinutes);
  TypeValueType ValueType() const { return FValueType; }
  void SetValueType(TypeValueType AType);
  TypePrecision Decimal() const { return FDecimal; }
  void SetDecimal(TypePrecision ADecimales);
  bool ShowDigits() const { return FShowDigits; }
  void SetShowDigits(bool AValeur);
  // #0: the type's separator from the format settings.
  char16_t CustomSeparator() const { return FCustomSeparator; }
  void SetCustomSeparator(char16_t ACaractere);
  const String& UnitText() const { return FUnitText; }
  void SetUnitText(const String& ATexte);
  bool Autosize() const { return FAutosize; }
  void SetAutosize(bool AValeur);
  double Increment = 1.0;
  double LargeIncrement = 10.0;
  bool SupportUpDownKeys = true;
  bool SupportUpDownWheel = true;
  int32_t NbChiffres() const { return FNbChiffres; }

  [[nodiscard]] char16_t GetSeparateur() const;
  [[nodiscard]] bool SansLimites() const { return FMinValue == 0 && FMaxValue == 0; }
  [[nodiscard]] bool NegatifsAutorises() const { return SansLimites() || FMinValue < 0; }
  [[nodiscard]] bool EstSeparateur(char16_t ACaractere) const;
  [[nodiscard]] bool EssayerLireValeur(const String& ATexte, double& AValeur) const;
  [[nodiscard]] String FormatValeur(double AValeur) const;

  TInputErrorsProc OnInputErrors;
  TEvenementControle OnValueUp;
  TEvenementControle OnValueDown;

 protected:
  void SetValeurInterne(double AValeur);
  void CalculerNbChiffres();
  void AjusterTaille();
  void SignalerErreurs(TInputErrors AErreurs);
  void KeyPress(char16_t& AKey) override;
  void Change() override;
  void DoExit() override;
  // The unit text and the size follow the font.
  void PoliceChangee() override;
  void keyPressEvent(QKeyEvent* AEvenement) override;
  void wheelEvent(QWheelEvent* AEvenement) override;

 private:
  [[nodiscard]] String MessageCaracteres() const;
  [[nodiscard]] String MessagePlage() const;
  [[nodiscard]] String MessagePrecision() const;
  [[nodiscard]] bool EstHoraire() const { return FValueType == vtHours || FValueType == vtTime; }
  [[nodiscard]] double Pas() const;
  void Augmenter(double AValeur, double APas);
  void AppliquerPas(double ACible);
  // Writes the edit's own text: no repair runs on it.
  void EcrireTexte(const String& ATexte);
  void DessinerUnite();

  bool FMiseAJour = false;
  bool FEnReparation = false;
  double FMinValue = 0;
  double FMaxValue = 0;
  double FValeur = 0;
  TypeValueType FValueType = vtInteger;
  bool FShowDigits = false;
  TypePrecision FDecimal = 2;
  int32_t FNbChiffres = 0;
  String FUnitText;
  char16_t FCustomSeparator = 0;
  bool FAutosize = false;
};

}  // namespace ql
