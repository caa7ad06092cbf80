// Telephone numbers: a country dialling code and a number, both kept as
// digits only, in clear (TypeTelephone) or encrypted as sensitive data
// (TypeTelephoneChiffre); their display forms, the form text messages are
// sent to, and the repair of a missing or mismatched dialling code.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"

namespace ql {

QL_RESOURCESTRING(Type_Telephone_RS_IndicatifPortableModifie,
                  u"L'indicatif du téléphone portable a été modifié.\r\nIl n'était pas compatible avec le n° de "
                  u"téléphone.")
QL_RESOURCESTRING(Type_Telephone_RS_IndicatifVide_S,
                  u"L'indicatif téléphonique ne peut pas être vide.\r\nL'indicatif par défaut (%s) sera utilisé.")

// A number keeps its last digits, up to this many.
inline constexpr size_t kNombreMaxChiffresTelephone = 12;

class TypeTelephone {
 public:
  TypeTelephone() = default;
  // SetIndicatif(AInd) then SetNumero(ANum).
  TypeTelephone(StringView AInd, StringView ANum);

  // Keeps the digits "0" to "9" of the text, in order.
  void SetIndicatif(StringView AIndicatif);
  const String& GetIndicatif() const { return FIndicatif; }
  // Keeps the digits, and only the last 12 of them when there are more.
  void SetNumero(StringView ANumero);
  const String& GetNumero() const { return FNumero; }

  // The number in pairs of digits aligned on the right ("06 12 34 56 78"),
  // through the mask "!99 99 99 99 99 99;0;–", trimmed.
  String NumeroFormate() const;
  // "(+ 590)": the code through the mask "!\+\ 999;0; ", in brackets.
  String IndicatifFormate() const;

  // True when the number has digits whose value is not zero and the code
  // has digits.
  bool EstNumeroValide() const;

  // The number text messages are sent to, from a code and a number used as
  // received: the number unchanged when the code is empty or the pair is not
  // a valid telephone; otherwise the code followed by the trimmed number,
  // without its leading "0" unless the code is "225" (whose numbers keep
  // it); "+" in front unless the code begins with "+" or "00".
  static String NumeroTelephoneFormatePourSMS(StringView ATelIndicatif, StringView ATelNumero);

  friend bool operator==(const TypeTelephone&, const TypeTelephone&) = default;

 private:
  String FIndicatif;
  String FNumero;
};

// ATelephone with a code that fits its number: for a default code of France
// or of an overseas department ("33", "594", "590", "596", "262"), a mobile
// number of an overseas department (beginning "0694", "0690", "0696", "0692"
// or "0693") gets that department's code when it has another one; then
// CompleterIndicatif. AMessage tells the last change made, empty without one.
TypeTelephone CorrigerIndicatif(const TypeTelephone& ATelephone, StringView AIndicatifDefaut, String& AMessage);
// ATelephone, with the digits of AIndicatifDefaut as its code when it has a
// number and no code; AMessage then names AIndicatifDefaut as received,
// else it is empty.
TypeTelephone CompleterIndicatif(const TypeTelephone& ATelephone, StringView AIndicatifDefaut, String& AMessage);

// A telephone encrypted with the provider's cipher for sensitive data. The
// setters normalise as TypeTelephone does before encrypting, the getters
// decrypt and normalise again.
class TypeTelephoneChiffre {
 public:
  TypeTelephoneChiffre() = default;
  // Wraps fields already encrypted (read from a base or a file).
  TypeTelephoneChiffre(TypeChaineChiffreeSensible AIndicatif, TypeChaineChiffreeSensible ANumero);

  static TypeTelephoneChiffre CreateDepuisTypeTelephone(const TypeTelephone& ATelephone,
                                                        IFournisseurChiffreurs& AFournisseurChiffreurs);
  TypeTelephone EnTypeTelephone(IFournisseurChiffreurs& AFournisseurChiffreurs) const;

  void SetIndicatif(StringView AIndicatif, IFournisseurChiffreurs& AFournisseurChiffreurs);
  String GetIndicatif(IFournisseurChiffreurs& AFournisseurChiffreurs) const;
  void SetNumero(StringView ANumero, IFournisseurChiffreurs& AFournisseurChiffreurs);
  String GetNumero(IFournisseurChiffreurs& AFournisseurChiffreurs) const;

  const TypeChaineChiffreeSensible& Indicatif() const { return FIndicatif; }
  const TypeChaineChiffreeSensible& Numero() const { return FNumero; }

  friend bool operator==(const TypeTelephoneChiffre&, const TypeTelephoneChiffre&) = default;

 private:
  TypeChaineChiffreeSensible FIndicatif;
  TypeChaineChiffreeSensible FNumero;
};

}  // namespace ql
