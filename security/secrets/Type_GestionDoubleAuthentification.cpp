/*
 * Sets, checks, resets and stores the PIN half of a two-factor record. A new PIN goes through
 * AffecterCodePIN, which draws an alea, hashes alea and PIN together and keeps both results
 * enciphered; VerifierCodePIN deciphers them, repeats the same hash and compares. Storage goes
 * through the two TypeNet layouts, which share one set of field readers and writers, so a change
 * of field order there changes both formats at once. Operations that can raise work on locals and
 * assign the members last, so that alea and fingerprint stay a matching pair.
 */
#include "security/secrets/Type_GestionDoubleAuthentification.h"

#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/Serialisation.h"
#include "framework/texte/Codage.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "security/secrets/Type_SecretAuthentification.h"

namespace ql {

namespace {

// The clear text of an obfuscated value, empty for a value never set.
String ClairDoubleAuthOuVide(const TypeValeurOffusquee& AValeur) {
  // DesoffusquerChaine is reached only for a value that is set, so an unset PIN comes out as empty
  // text and fails the length test of AffecterCodePIN.
  return AValeur.EstDefinie() ? DesoffusquerChaine(AValeur.ValeurOffusquee) : String();
}

// The same characters, in a time that depends only on the lengths.
bool TextesDoubleAuthEgaux(const String& A, const String& B) {
  if (A.size() != B.size()) return false;
  unsigned difference = 0;
  // Differing bits accumulate over the whole text without an early exit, so the time does not tell
  // where the first difference lies.
  for (size_t i = 0; i < A.size(); ++i) difference |= static_cast<unsigned>(A[i] ^ B[i]);
  return difference == 0;
}

// The 64 hexadecimal digits of the fingerprint, in clear: the caller wipes
// them.
String EmpreinteCodePINClaire(StringView AAlea, StringView ACodePIN) {
  // The two arguments change places: CalculerEmpreinteMotDePasse takes the password first,
  // although it hashes the alea's bytes before it. The false keeps the PIN as typed, without the
  // projection used for some passwords.
  const TypeMotDePasseOffusque empreinte = CalculerEmpreinteMotDePasse(ACodePIN, AAlea, false);
  return ClairDoubleAuthOuVide(empreinte);
}

// A byte array of a stored record: bounded by what remains to read (the
// formatter's check) and by kTailleMaxChaineChiffreeStockee.
TypeNetChaineChiffreeSensible LireChaineNetDoubleAuth(IFormatter& AFormateur) {
  std::vector<uint8_t> octets = AFormateur.LireBytes();
  if (octets.size() > static_cast<size_t>(kTailleMaxChaineChiffreeStockee))
    throw EReadError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
  return TypeNetChaineChiffreeSensible{std::move(octets)};
}

// A stored date-time: a number within the years 1 to 9999, else
// EConvertError.
TDateTime LireDateNetDoubleAuth(IFormatter& AFormateur) {
  const TDateTime date = AFormateur.LireDateTime(false);
  // The decomposed parts are thrown away; the call is made for the exception it raises on a number
  // that is no date.
  static_cast<void>(DecomposerDateHeure(date));  // raises for no date
  return date;
}

// Accepts the bytes 0 and 1 alone, the two values Ecrire produces; a byte of 2 raises ERangeError
// instead of counting as true.
bool LireBooleenNetDoubleAuth(IFormatter& AFormateur) {
  const uint8_t octet = AFormateur.LireByte();
  if (octet > 1) throw ERangeError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
  return octet != 0;
}

// The fields common to both layouts, in their order, into locals of the
// caller.
void LireChampsNetDoubleAuth(IFormatter& AFormateur, TypeModeGestionDoubleAuthentification& AMode,
                             TypeNetChaineChiffreeSensible& AAlea, TypeNetChaineChiffreeSensible& AEmpreinte,
                             TDateTime& ADate) {
  const int32_t mode = AFormateur.LireInteger();
  // The range is tested on the integer, before the cast, so no enumeration value outside the
  // declared ones ever reaches a record. The bounds rely on these two being the first and last
  // ordinals.
  if (mode < MGDA_PasEncoreChoisi || mode > MGDA_SaisieCodePIN)
    throw ERangeError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
  AMode = static_cast<TypeModeGestionDoubleAuthentification>(mode);
  // From here a failure leaves the earlier output parameters already assigned, which is why the
  // callers pass the fields of a temporary record.
  AAlea = LireChaineNetDoubleAuth(AFormateur);
  AEmpreinte = LireChaineNetDoubleAuth(AFormateur);
  ADate = LireDateNetDoubleAuth(AFormateur);
}

// Must mirror LireChampsNetDoubleAuth field for field. The flag is not written here, because the
// older layout has none; the current layout adds it after this call.
void EcrireChampsNetDoubleAuth(IFormatter& AFormateur, TypeModeGestionDoubleAuthentification AMode,
                               const TypeNetChaineChiffreeSensible& AAlea,
                               const TypeNetChaineChiffreeSensible& AEmpreinte, TDateTime ADate) {
  AFormateur.EcrireInteger(static_cast<int32_t>(AMode));
  AFormateur.EcrireBytes(AAlea.FValeurChiffree);
  AFormateur.EcrireBytes(AEmpreinte.FValeurChiffree);
  AFormateur.EcrireDateTime(ADate, false);
}

// Reads a whole record of layout TNet from AOctets into ARecord; bytes left
// raise EReadError and leave ARecord as it was.
template <class TNet>
void LireOctetsNetDoubleAuth(TNet& ARecord, const std::vector<uint8_t>& AOctets) {
  TFluxLectureOctets flux(AOctets);
  TFormateurBinaireLocal formateur(flux, nullptr);
  TNet lu;
  lu.Lire(formateur);
  // Catches a record read with the wrong layout: bytes of the current layout read as the older one
  // leave the flag byte over, so the position is one short of the size and the read raises.
  if (flux.GetPosition() != flux.GetSize())
    throw EReadError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
  ARecord = std::move(lu);
}

// The counterpart of LireOctetsNetDoubleAuth: Ecrire of either layout runs over a memory stream,
// whose bytes are then handed over.
template <class TNet>
std::vector<uint8_t> OctetsNetDoubleAuth(const TNet& ARecord) {
  TMemoryStream flux;
  TFormateurBinaireLocal formateur(flux, nullptr);
  ARecord.Ecrire(formateur);
  return flux.ExtraireBytes();
}

}  // namespace

TypeChaineChiffreeSensible CalculerEmpreinteCodePIN(StringView AAlea, StringView ACodePIN,
                                                    IFournisseurChiffreurs& AFournisseur) {
  String hexa = EmpreinteCodePINClaire(AAlea, ACodePIN);
  TypeChaineChiffreeSensible empreinte;
  try {
    // The clear digits have to be wiped whether or not the cipher raises, hence the same wipe in
    // the handler and after it.
    empreinte = ChiffrerChaineSensible(hexa, AFournisseur);
  } catch (...) {
    EffacerTamponSecret(hexa);
    throw;
  }
  EffacerTamponSecret(hexa);
  return empreinte;
}

// ---- TypeGestionDoubleAuthentification ----

void TypeGestionDoubleAuthentification::Initialiser() { *this = TypeGestionDoubleAuthentification(); }

void TypeGestionDoubleAuthentification::AffecterCodePIN(const TypeMotDePasseOffusque& ACodePIN,
                                                        IFournisseurChiffreurs& AFournisseur, bool ATemporaire) {
  String codePIN = ClairDoubleAuthOuVide(ACodePIN);
  // The caller gets no sign that the PIN was ignored: a PIN of 3 characters returns here with the
  // old PIN still valid, one of 4 goes on. An unset PIN has length 0 and is ignored too.
  if (codePIN.size() < static_cast<size_t>(kLongueurMinCodePIN)) {
    EffacerTamponSecret(codePIN);
    return;
  }
  const TypesPwdChar genres{tcNum, tcLet, tcMin, tcMaj};
  // A fresh alea for each PIN set, so the same PIN given twice yields two different fingerprints.
  String alea = TCustomCodage::GetRandomString(kLongueurAleaCodePIN, false, genres, genres);
  TypeChaineChiffreeSensible aleaChiffre;
  TypeChaineChiffreeSensible empreinte;
  try {
    aleaChiffre = ChiffrerChaineSensible(alea, AFournisseur);
    empreinte = CalculerEmpreinteCodePIN(alea, codePIN, AFournisseur);
  } catch (...) {
    EffacerTamponSecret(alea);
    EffacerTamponSecret(codePIN);
    throw;
  }
  EffacerTamponSecret(alea);
  EffacerTamponSecret(codePIN);
  // Nothing below enciphers or draws any more, so the new alea never stands beside the old
  // fingerprint, a pair no PIN would match. DateModif_ is left to the caller.
  Alea_ = std::move(aleaChiffre);
  EmpreinteCodePIN = std::move(empreinte);
  Mode = MGDA_SaisieCodePIN;
  Temporaire_ = ATemporaire;
}

bool TypeGestionDoubleAuthentification::VerifierCodePIN(const TypeMotDePasseOffusque& ACodePIN,
                                                        IFournisseurChiffreurs& AFournisseur) const {
  // After EffacerCodePIN the mode may still be MGDA_SaisieCodePIN; every PIN is then refused here.
  // The mode itself is not consulted.
  if (EmpreinteCodePIN.IsEmpty() || Alea_.IsEmpty()) return false;
  // Both deciphered before the PIN is restored: a cipher that refuses them
  // leaves no clear PIN behind.
  String gardee = DechiffrerChaineSensible(EmpreinteCodePIN, AFournisseur);
  String alea = DechiffrerChaineSensible(Alea_, AFournisseur);
  String codePIN = ClairDoubleAuthOuVide(ACodePIN);
  String calculee = EmpreinteCodePINClaire(alea, codePIN);
  EffacerTamponSecret(alea);
  EffacerTamponSecret(codePIN);
  // Both texts come from EmpreinteCodePINClaire, so they agree on upper-case digits and an exact
  // comparison is enough.
  const bool verifie = TextesDoubleAuthEgaux(calculee, gardee);
  EffacerTamponSecret(calculee);
  EffacerTamponSecret(gardee);
  return verifie;
}

void TypeGestionDoubleAuthentification::EffacerCodePIN() {
  Alea_ = TypeChaineChiffreeSensible();
  EmpreinteCodePIN = TypeChaineChiffreeSensible();
}

TypeMotDePasseOffusque TypeGestionDoubleAuthentification::ReInitialiserCodePIN(IFournisseurChiffreurs& AFournisseur) {
  // With digits as the sole kind of character, the user can type the PIN on a numeric keypad.
  const TypesPwdChar chiffres{tcNum};
  String clair = TCustomCodage::GetRandomString(kLongueurCodePINReinitialise, false, chiffres, chiffres);
  TypeMotDePasseOffusque codePIN(clair);
  EffacerTamponSecret(clair);
  // The 6 characters drawn exceed the minimum of 4, so AffecterCodePIN cannot ignore this PIN. If
  // it raises, no PIN is returned and the old one stays in force.
  AffecterCodePIN(codePIN, AFournisseur, true);
  return codePIN;
}

void TypeGestionDoubleAuthentification::ModifierChiffrement(IChiffreur& AAncien, IChiffreur& ANouveau) {
  TypeChaineChiffreeSensible alea = Alea_;
  TypeChaineChiffreeSensible empreinte = EmpreinteCodePIN;
  // Works on copies: should the fingerprint fail after the alea has been converted, the members
  // both remain under the old cipher.
  alea.ModifierChiffrement(AAncien, ANouveau);
  empreinte.ModifierChiffrement(AAncien, ANouveau);
  Alea_ = std::move(alea);
  EmpreinteCodePIN = std::move(empreinte);
}

// ---- TypeNetGestionDoubleAuthentification ----

TypeGestionDoubleAuthentification TypeNetGestionDoubleAuthentification::Deserialiser(
    IChiffreurBase& ABase, TypeSensibiliteDonnees ASensibiliteAvant) const {
  TypeGestionDoubleAuthentification valeur;
  valeur.Mode = Mode;
  valeur.DateModif_ = DateModif;
  valeur.Temporaire_ = Temporaire;
  // May decipher and encipher again, when the keys rotate or the text was stored as normal, and so
  // may raise; the record under construction is then dropped.
  valeur.Alea_ = Alea.EnChaineChiffreeSensible(ABase, ASensibiliteAvant);
  valeur.EmpreinteCodePIN = EmpreinteCodePIN.EnChaineChiffreeSensible(ABase, ASensibiliteAvant);
  return valeur;
}

TypeNetGestionDoubleAuthentification TypeNetGestionDoubleAuthentification::Depuis(
    const TypeGestionDoubleAuthentification& AValeur, [[maybe_unused]] IChiffreurBase& ABase) {
  TypeNetGestionDoubleAuthentification net;
  net.Mode = AValeur.Mode;
  // The enciphered bytes are copied as they are, so ABase has no part in writing; a change of
  // cipher happens on reading, in Deserialiser.
  net.Alea = TypeNetChaineChiffreeSensible::DepuisChaineChiffree(AValeur.Alea_);
  net.EmpreinteCodePIN = TypeNetChaineChiffreeSensible::DepuisChaineChiffree(AValeur.EmpreinteCodePIN);
  net.DateModif = AValeur.DateModif_;
  net.Temporaire = AValeur.Temporaire_;
  return net;
}

void TypeNetGestionDoubleAuthentification::Ecrire(IFormatter& AFormateur) const {
  EcrireChampsNetDoubleAuth(AFormateur, Mode, Alea, EmpreinteCodePIN, DateModif);
  // The flag comes last, after the fields shared with the older layout.
  AFormateur.EcrireByte(Temporaire ? 1 : 0);
}

void TypeNetGestionDoubleAuthentification::Lire(IFormatter& AFormateur) {
  TypeNetGestionDoubleAuthentification lu;
  LireChampsNetDoubleAuth(AFormateur, lu.Mode, lu.Alea, lu.EmpreinteCodePIN, lu.DateModif);
  lu.Temporaire = LireBooleenNetDoubleAuth(AFormateur);
  *this = std::move(lu);
}

void TypeNetGestionDoubleAuthentification::LireOctets(const std::vector<uint8_t>& AOctets) {
  LireOctetsNetDoubleAuth(*this, AOctets);
}

std::vector<uint8_t> TypeNetGestionDoubleAuthentification::GetOctets() const { return OctetsNetDoubleAuth(*this); }

// ---- TypeNetGestionDoubleAuthentificationAvantPINTemporaire ----

TypeGestionDoubleAuthentification TypeNetGestionDoubleAuthentificationAvantPINTemporaire::Deserialiser(
    IChiffreurBase& ABase) const {
  // The initialisers follow the declaration order of the current layout's fields. SD_Normale makes
  // EnChaineChiffreeSensible move non-empty texts from slot 0 to slot 1, even when no key rotates;
  // empty texts stay empty.
  return TypeNetGestionDoubleAuthentification{Mode, Alea, EmpreinteCodePIN, DateModif, false}.Deserialiser(
      ABase, SD_Normale);
}

void TypeNetGestionDoubleAuthentificationAvantPINTemporaire::Ecrire(IFormatter& AFormateur) const {
  EcrireChampsNetDoubleAuth(AFormateur, Mode, Alea, EmpreinteCodePIN, DateModif);
}

void TypeNetGestionDoubleAuthentificationAvantPINTemporaire::Lire(IFormatter& AFormateur) {
  TypeNetGestionDoubleAuthentificationAvantPINTemporaire lu;
  // Stops after the date: a flag byte that follows stays unread, and LireOctets then refuses the
  // record.
  LireChampsNetDoubleAuth(AFormateur, lu.Mode, lu.Alea, lu.EmpreinteCodePIN, lu.DateModif);
  *this = std::move(lu);
}

void TypeNetGestionDoubleAuthentificationAvantPINTemporaire::LireOctets(const std::vector<uint8_t>& AOctets) {
  LireOctetsNetDoubleAuth(*this, AOctets);
}

std::vector<uint8_t> TypeNetGestionDoubleAuthentificationAvantPINTemporaire::GetOctets() const {
  return OctetsNetDoubleAuth(*this);
}

}  // namespace ql
