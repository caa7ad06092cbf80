/*
 * Reduces telephone codes and numbers to their digits, then formats them, checks them, completes a
 * code or encrypts both parts. Text enters a telephone through its two setters, so comparisons and
 * display work on digits alone; the text-message form is the exception, since it builds on the
 * text as received. The encrypted class holds no rules of its own: it passes values through a
 * temporary clear telephone on the way in and on the way out. CorrigerIndicatif handles overseas
 * mobile prefixes first and leaves the other cases to CompleterIndicatif.
 */
#include "framework/application/Type_Telephone.h"

#include <algorithm>

#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/MasqueSaisie.h"

namespace ql {

namespace {

// Twelve digit places, as many as kNombreMaxChiffresTelephone; changing one calls for changing the
// other.
constexpr StringView kMasqueNumeroTelephone = u"!99 99 99 99 99 99;0;–";
constexpr StringView kMasqueIndicatifTelephone = u"!\\+\\ 999;0; ";
// Numbers of this country keep their leading 0 after the code.
constexpr StringView kIndicatifAvecZeroConserve = u"225";

// The default codes for which an overseas mobile number is checked.
constexpr StringView kIndicatifsVerifiantPortablesOutreMer[] = {u"33", u"594", u"590", u"596", u"262"};

// Pairs a mobile prefix with the dialling code it belongs to; 0692 and 0693 share one code.
struct TPrefixePortableOutreMer {
  StringView Prefixe;  // the number's first four digits
  StringView Indicatif;
};
// Compared in this order; the first that matches decides.
constexpr TPrefixePortableOutreMer kPrefixesPortablesOutreMer[] = {
    {u"0694", u"594"}, {u"0690", u"590"}, {u"0696", u"596"}, {u"0692", u"262"}, {u"0693", u"262"},
};

// GarderChiffres works in place, hence the copy of the caller's text.
String ChiffresSeuls(StringView ATexte) {
  String chiffres(ATexte);
  GarderChiffres(chiffres);
  return chiffres;
}

}  // namespace

TypeTelephone::TypeTelephone(StringView AInd, StringView ANum) {
  SetIndicatif(AInd);
  SetNumero(ANum);
}

void TypeTelephone::SetIndicatif(StringView AIndicatif) { FIndicatif = ChiffresSeuls(AIndicatif); }

void TypeTelephone::SetNumero(StringView ANumero) {
  FNumero = ChiffresSeuls(ANumero);
  // Digits are dropped from the front: the 13 digits of "0033612345678" lose one and become
  // "033612345678".
  if (FNumero.size() > kNombreMaxChiffresTelephone) FNumero.erase(0, FNumero.size() - kNombreMaxChiffresTelephone);
}

String TypeTelephone::NumeroFormate() const { return String(Rogner(FormatMaskText(kMasqueNumeroTelephone, FNumero))); }

String TypeTelephone::IndicatifFormate() const {
  return Format(u"(%s)", FormatMaskText(kMasqueIndicatifTelephone, FIndicatif));
}

bool TypeTelephone::EstNumeroValide() const {
  // Looking for one digit other than 0 avoids a conversion that could overflow, and an empty
  // number fails as "0000" does.
  const bool numeroNonNul = std::any_of(FNumero.begin(), FNumero.end(), [](char16_t c) { return c != u'0'; });
  return numeroNonNul && !FIndicatif.empty();
}

String TypeTelephone::NumeroTelephoneFormatePourSMS(StringView ATelIndicatif, StringView ATelNumero) {
  // The temporary telephone serves for the check only. A code such as "+" is not empty but has no
  // digits, so it also returns the number as it came.
  if (ATelIndicatif.empty() || !TypeTelephone(ATelIndicatif, ATelNumero).EstNumeroValide()) return String(ATelNumero);
  String numero(ATelIndicatif);
  // With "33", "0612345678" gives "33612345678"; with "225", "0712345678" keeps its 0 and gives
  // "2250712345678".
  if (!ATelNumero.starts_with(u'0') || ATelIndicatif == kIndicatifAvecZeroConserve)
    numero += Rogner(ATelNumero);
  else
    numero += ATelNumero.substr(1);
  // "33" becomes "+33", while "0033" already has an international prefix and stays as it is.
  if (!ATelIndicatif.starts_with(u'+') && !ATelIndicatif.starts_with(u"00")) numero.insert(0, 1, u'+');
  return numero;
}

TypeTelephone CorrigerIndicatif(const TypeTelephone& ATelephone, StringView AIndicatifDefaut, String& AMessage) {
  AMessage.clear();
  // Reduced to digits so that a default written "+33" is found in the list as "33".
  const String defaut = ChiffresSeuls(AIndicatifDefaut);
  const bool verifierPortable = std::ranges::find(kIndicatifsVerifiantPortablesOutreMer, defaut) !=
                                std::end(kIndicatifsVerifiantPortablesOutreMer);
  // Four digits are needed to compare a prefix; shorter numbers go straight to CompleterIndicatif.
  if (verifierPortable && ATelephone.GetNumero().size() > 3) {
    const StringView debut = StringView(ATelephone.GetNumero()).substr(0, 4);
    for (const TPrefixePortableOutreMer& prefixe : kPrefixesPortablesOutreMer) {
      // An empty code also counts as different, so "0690123456" without a code gets "590" here and
      // not the default. When the code already matches, the loop ends without a change and
      // CompleterIndicatif leaves that code alone.
      if (debut == prefixe.Prefixe && prefixe.Indicatif != ATelephone.GetIndicatif()) {
        TypeTelephone corrige = ATelephone;
        corrige.SetIndicatif(prefixe.Indicatif);
        AMessage = ChargerChaineRessource(Type_Telephone_RS_IndicatifPortableModifie);
        return corrige;
      }
    }
  }
  return CompleterIndicatif(ATelephone, AIndicatifDefaut, AMessage);
}

TypeTelephone CompleterIndicatif(const TypeTelephone& ATelephone, StringView AIndicatifDefaut, String& AMessage) {
  AMessage.clear();
  TypeTelephone complete = ATelephone;
  // A telephone without a number is left without a code, so an empty entry stays empty and gives
  // no message.
  if (!ATelephone.GetNumero().empty() && ATelephone.GetIndicatif().empty()) {
    complete.SetIndicatif(AIndicatifDefaut);
    AMessage = Format(Type_Telephone_RS_IndicatifVide_S, AIndicatifDefaut);
  }
  return complete;
}

TypeTelephoneChiffre::TypeTelephoneChiffre(TypeChaineChiffreeSensible AIndicatif, TypeChaineChiffreeSensible ANumero)
    : FIndicatif(std::move(AIndicatif)), FNumero(std::move(ANumero)) {}

TypeTelephoneChiffre TypeTelephoneChiffre::CreateDepuisTypeTelephone(const TypeTelephone& ATelephone,
                                                                     IFournisseurChiffreurs& AFournisseurChiffreurs) {
  // Going through the setters gives both fields the same normalisation and encryption as a later
  // change would.
  TypeTelephoneChiffre chiffre;
  chiffre.SetIndicatif(ATelephone.GetIndicatif(), AFournisseurChiffreurs);
  chiffre.SetNumero(ATelephone.GetNumero(), AFournisseurChiffreurs);
  return chiffre;
}

TypeTelephone TypeTelephoneChiffre::EnTypeTelephone(IFournisseurChiffreurs& AFournisseurChiffreurs) const {
  // The constructor filters the decrypted texts again, so fields that were wrapped already
  // encrypted also come out as digits.
  return TypeTelephone(DechiffrerChaineSensible(FIndicatif, AFournisseurChiffreurs),
                       DechiffrerChaineSensible(FNumero, AFournisseurChiffreurs));
}

void TypeTelephoneChiffre::SetIndicatif(StringView AIndicatif, IFournisseurChiffreurs& AFournisseurChiffreurs) {
  // A temporary telephone with an empty number lends its digit filter, so the rule stays in one
  // place.
  FIndicatif = ChiffrerChaineSensible(TypeTelephone(AIndicatif, {}).GetIndicatif(), AFournisseurChiffreurs);
}

String TypeTelephoneChiffre::GetIndicatif(IFournisseurChiffreurs& AFournisseurChiffreurs) const {
  return TypeTelephone(DechiffrerChaineSensible(FIndicatif, AFournisseurChiffreurs), {}).GetIndicatif();
}

void TypeTelephoneChiffre::SetNumero(StringView ANumero, IFournisseurChiffreurs& AFournisseurChiffreurs) {
  // The temporary telephone also applies the limit of 12 digits, before encryption.
  FNumero = ChiffrerChaineSensible(TypeTelephone({}, ANumero).GetNumero(), AFournisseurChiffreurs);
}

String TypeTelephoneChiffre::GetNumero(IFournisseurChiffreurs& AFournisseurChiffreurs) const {
  return TypeTelephone({}, DechiffrerChaineSensible(FNumero, AFournisseurChiffreurs)).GetNumero();
}

}  // namespace ql
