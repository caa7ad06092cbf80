/*
 * Keeps a user's login and password secret and checks passwords against it. The Affecter methods
 * and Convertir fill the status, alea, fingerprint and initial value together, and the status then
 * decides how the rest is read: an initial password is compared by value, a personalised one by
 * the fingerprint of alea plus password, projected first for SMDP_PersonnaliseProjete. A
 * definition can be written out and read back as bytes, the login apart. The last methods turn the
 * secret into texts for display and export, where an initial password can appear in clear and a
 * personalised one cannot, since it is not kept.
 */
#include "security/secrets/Type_SecretAuthentification.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/base/GUID.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"
#include "framework/valeurs/Horodatage.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/chiffrement/Hachage.h"

namespace ql {

namespace {

// The range of the class library's dates, years 1 to 9999: a password
// definition dated outside it is refused.
constexpr TDateTime kPremiereDateSecret = -693593.0;
// An exclusive end: 2958465 is 31 December 9999, so any time of that day passes and 2958466 itself
// is refused.
constexpr TDateTime kFinDatesSecret = 2958466.0;

// The password check's buffer on the stack: room for a GUID alea's block,
// a 64-digit fingerprint's and a long password; beyond, one allocation.
constexpr size_t kTailleTamponVerificationLocal = 512;

TDateTime MaintenantLocalSecret() { return HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false); }

// The clear text of a value, empty for a value never set.
String ClairSecretOuVide(const TypeValeurOffusquee& AValeur) {
  return AValeur.EstDefinie() ? DesoffusquerChaine(AValeur.ValeurOffusquee) : String();
}

// A value never set, or set to the empty text.
bool ValeurSecretVide(const TypeValeurOffusquee& AValeur) {
  // An unset value is settled before any restoring; a set one has to be restored, as the test is
  // made on its clear length.
  if (!AValeur.EstDefinie()) return true;
  std::vector<uint8_t> clair = DesoffusquerOctets(AValeur.ValeurOffusquee);
  const bool vide = clair.empty();
  EffacerTamponSecret(clair);
  return vide;
}

// The same bytes, in a time that depends only on the lengths.
bool OctetsSecretsEgaux(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B) {
  // Lengths are not hidden: two values of different sizes are told apart at once, before any byte
  // is compared.
  if (A.size() != B.size()) return false;
  unsigned difference = 0;
  for (size_t i = 0; i < A.size(); ++i) difference |= static_cast<unsigned>(A[i] ^ B[i]);
  return difference == 0;
}

// The clear bytes of two values set, compared as OctetsSecretsEgaux does.
bool MemesOctetsClairs(const TypeValeurOffusquee& A, const TypeValeurOffusquee& B) {
  std::vector<uint8_t> a = DesoffusquerOctets(A.ValeurOffusquee);
  std::vector<uint8_t> b = DesoffusquerOctets(B.ValeurOffusquee);
  const bool memes = OctetsSecretsEgaux(a, b);
  EffacerTamponSecret(a);
  EffacerTamponSecret(b);
  return memes;
}

// The same clear bytes and the same mode: a change of letter case is a
// change, whatever the mode says about comparing passwords.
bool MemesValeursSecret(const TypeValeurOffusquee& A, const TypeValeurOffusquee& B) {
  // A value never set and one set to the empty text count as different here, unlike in
  // ValeurSecretVide.
  if (!(A.ModeComparaison == B.ModeComparaison) || A.EstDefinie() != B.EstDefinie()) return false;
  return !A.EstDefinie() || MemesOctetsClairs(A, B);
}

// The password appended in UTF-8 to ATexte, which holds the alea's UTF-8
// bytes, then SHA-256 of the whole; ATexte is wiped. The caller reserves
// ATexte's room for both first, so that no reallocation leaves a clear copy
// behind.
std::vector<uint8_t> DigestMotDePasse(std::vector<uint8_t>& ATexte, StringView AMotDePasse) {
  const size_t debut = ATexte.size();
  // First the largest size the password could need, so that EcrireUtf8 has room, then a cut to the
  // bytes really written. Left uncut, the spare bytes would enter the hash and change the
  // fingerprint.
  ATexte.resize(debut + OctetsUtf8AuPlus(AMotDePasse));
  ATexte.resize(debut + EcrireUtf8(reinterpret_cast<char*>(ATexte.data() + debut), AMotDePasse));
  std::vector<uint8_t> digest = HacherTampon(kAlgorithmeEmpreinteSHA256, ATexte.data(), ATexte.size());
  EffacerTamponSecret(ATexte);
  return digest;
}

// The password to hash: projected when asked, kept (and wiped) in AProjete.
StringView MotDePasseAHacher(StringView AMotDePasse, bool AProjeter, String& AProjete) {
  // The view returned points either into the caller's text or into AProjete, so AProjete must
  // outlive it and may be wiped only once the view has been used.
  if (!AProjeter) return AMotDePasse;
  AProjete = NormaliserPourComparaison(AMotDePasse, kModeComparaisonMotDePasseProjete, true);
  return AProjete;
}

// The digest's upper-case hexadecimal digits against AHexa, in a time that
// depends only on the lengths: the check of every password login, which
// writes no text.
bool DigestEgalHexa(const std::vector<uint8_t>& ADigest, std::span<const uint8_t> AHexa) {
  static constexpr char kChiffresEmpreinte[] = "0123456789ABCDEF";
  // A SHA-256 digest of 32 bytes needs exactly 64 digits; a stored text of any other length, the
  // empty one included, is refused before the loop, which can then index without a further check.
  if (AHexa.size() != 2 * ADigest.size()) return false;
  unsigned difference = 0;
  for (size_t i = 0; i < ADigest.size(); ++i) {
    // The high half of a byte gives the first digit, the low half the second: 0xA7 is compared
    // with 'A' (10) and then '7'. Lower-case digits do not match.
    difference |= static_cast<unsigned>(AHexa[2 * i] ^ kChiffresEmpreinte[ADigest[i] >> 4]);
    difference |= static_cast<unsigned>(AHexa[2 * i + 1] ^ kChiffresEmpreinte[ADigest[i] & 15]);
  }
  return difference == 0;
}

// A block read from outside restores, or the read is refused here rather
// than at the first use of the secret.
void VerifierBlocSecret(const TypeValeurOffusquee& AValeur) {
  if (!AValeur.EstDefinie()) return;
  std::vector<uint8_t> clair = DesoffusquerOctets(AValeur.ValeurOffusquee);
  EffacerTamponSecret(clair);
}

// Gives the hash functions and the alea generators one way to wrap a clear text; the caller still
// has to wipe its own copy.
TypeMotDePasseOffusque MotDePasseSecret(StringView AClair) { return TypeMotDePasseOffusque(AClair); }

}  // namespace

uint16_t CodeProtocoleModeComparaison(TCompareOptions AMode) {
  uint16_t code = 0;
  // Bit n stands for the option of ordinal n, so an option of ordinal 1 adds 2 to the code.
  // Reordering the enumeration changes the meaning of codes already exchanged, and an ordinal
  // above 15 would be lost in the 16-bit cast.
  for (int option = coLingIgnoreCase; option <= coStringSort; ++option)
    if (AMode.Contient(static_cast<TCompareOption>(option))) code = static_cast<uint16_t>(code | (1u << option));
  return code;
}

TCompareOptions ModeComparaisonDepuisCodeProtocole(uint16_t ACode) {
  TCompareOptions mode;
  // Walks the known options rather than the bits, so bits of ACode past coStringSort are ignored
  // without an error.
  for (int option = coLingIgnoreCase; option <= coStringSort; ++option)
    if ((ACode & (1u << option)) != 0) mode.Inclure(static_cast<TCompareOption>(option));
  return mode;
}

TypeMotDePasseOffusque CalculerEmpreinteMotDePasse(StringView AMotDePasse, StringView AAlea, bool AProjeter) {
  String projete;
  const StringView motDePasse = MotDePasseAHacher(AMotDePasse, AProjeter, projete);
  std::vector<uint8_t> texte;
  // Room for both texts is taken before any byte is written: DigestMotDePasse grows the buffer,
  // and a reallocation there would leave the clear bytes in freed memory.
  texte.reserve(OctetsUtf8AuPlus(AAlea) + OctetsUtf8AuPlus(motDePasse));
  texte.resize(OctetsUtf8AuPlus(AAlea));
  texte.resize(EcrireUtf8(reinterpret_cast<char*>(texte.data()), AAlea));
  std::vector<uint8_t> digest = DigestMotDePasse(texte, motDePasse);
  // Only now may the projected text go, since motDePasse can be a view into it.
  EffacerTamponSecret(projete);
  // Upper-case digits are part of the format: DigestEgalHexa and VerifierAvecEmpreinte compare
  // them exactly.
  String hexa = TableauOctetsEnHexa(digest, true);
  EffacerTamponSecret(digest);
  TypeMotDePasseOffusque empreinte = MotDePasseSecret(hexa);
  EffacerTamponSecret(hexa);
  return empreinte;
}

TypeMotDePasseOffusque CalculerEmpreinteMotDePasse(const TypeMotDePasseOffusque& AMotDePasse,
                                                   const TypeMotDePasseOffusque& AAlea, bool AProjeter) {
  // A password or an alea never set is hashed as empty text, so it gives the same fingerprint as
  // one set to the empty text.
  String motDePasse = ClairSecretOuVide(AMotDePasse);
  String alea = ClairSecretOuVide(AAlea);
  TypeMotDePasseOffusque empreinte = CalculerEmpreinteMotDePasse(motDePasse, alea, AProjeter);
  EffacerTamponSecret(motDePasse);
  EffacerTamponSecret(alea);
  return empreinte;
}

TypeMotDePasseOffusque GenererAlea() {
  // The random bytes become a GUID's text, and it is that text, not the 16 bytes, that is hashed
  // in front of the password.
  std::array<uint8_t, 16> octets{};
  GenererAleatoire(octets.data(), octets.size());
  String texte = TGUID::DepuisOctets(octets).EnTexte();
  EffacerOctets(octets);
  TypeMotDePasseOffusque alea = MotDePasseSecret(texte);
  EffacerTamponSecret(texte);
  return alea;
}

const TypeSecretAuthentification& SecretAuthentificationFictif() {
  // Built at the first call and shared by all later ones; the language makes this initialisation
  // run once even when several threads arrive together.
  static const TypeSecretAuthentification fictif = [] {
    std::array<uint8_t, 16> octets{};
    GenererAleatoire(octets.data(), octets.size());
    String clair = TGUID::DepuisOctets(octets).EnTexte();
    EffacerOctets(octets);
    TypeSecretAuthentification secret;
    secret.SurNouvelUtilisateur(TypeLoginOffusque(u"$"));
    // Replaces the alea and fingerprint SurNouvelUtilisateur has just made. The random password is
    // wiped afterwards and the secret keeps only its fingerprint, so a check against it does the
    // full hashing work with no known password that would pass.
    secret.AffecterMotDePassePersonnalise(MotDePasseSecret(clair));
    EffacerTamponSecret(clair);
    return secret;
  }();
  return fictif;
}

// ---- Construction and assignment ----

void TypeSecretAuthentification::Initialiser() {
  // The status goes back to initial with an empty initial password, the state
  // EstUnMotDePasseNonVide reports as no password. No fingerprint is computed here; the callers
  // that need one do so next.
  StatutMDP_ = SMDP_Initial;
  EmpreinteNumerique_.SetValeur(u"");
  Alea_.SetValeur(u"");
  DateModif_ = MaintenantLocalSecret();
  MotDePasseInitial_.SetValeur(u"");
  Login.SetValeur(u"");
}

void TypeSecretAuthentification::SurNouvelUtilisateur(const TypeLoginOffusque& ALogin) {
  Initialiser();
  Login = ALogin.Dupliquer();
  Alea_ = GenererAlea();
  // The fingerprint of the alea followed by an empty password. It opens nothing, as
  // VerifierMotDePasse refuses an empty password before looking at it.
  EmpreinteNumerique_ = CalculerEmpreinteMotDePasse(MotDePasseInitial_, Alea_, false);
}

TypeSecretAuthentification TypeSecretAuthentification::CreateAvecEmpreinte(const TypeLoginOffusque& ALogin,
                                                                            const TypeMotDePasseOffusque& AEmpreinte) {
  TypeSecretAuthentification secret;
  secret.Initialiser();
  secret.Login = ALogin.Dupliquer();
  // The alea stays empty and the status initial, so this secret serves VerifierAvecEmpreinte;
  // VerifierMotDePasse would compare with the empty initial password instead.
  secret.EmpreinteNumerique_ = AEmpreinte.Dupliquer();
  return secret;
}

void TypeSecretAuthentification::AffecterMotDePasseInitial(const TypeMotDePasseOffusque& AMotDePasse) {
  TypeMotDePasseOffusque alea = GenererAlea();
  // Computed with the local alea before any member changes: if the hashing raises, the old alea
  // and fingerprint still belong together.
  EmpreinteNumerique_ = CalculerEmpreinteMotDePasse(AMotDePasse, alea, false);
  Alea_ = std::move(alea);
  StatutMDP_ = SMDP_Initial;
  // The password itself is kept, with its comparison mode, because VerifierMotDePasse compares an
  // initial password by value and the display methods may show it.
  MotDePasseInitial_ = AMotDePasse.Dupliquer();
  DateModif_ = MaintenantLocalSecret();
}

void TypeSecretAuthentification::AffecterMotDePassePersonnalise(const TypeMotDePasseOffusque& AMotDePasse) {
  TypeMotDePasseOffusque alea = GenererAlea();
  EmpreinteNumerique_ = CalculerEmpreinteMotDePasse(AMotDePasse, alea, false);
  Alea_ = std::move(alea);
  StatutMDP_ = SMDP_Personnalise;
  // The mask takes the place of the former initial password, which is thus no longer restorable.
  // It comes after the fingerprint, so AMotDePasse may be this very field.
  MotDePasseInitial_.SetValeur(kMasqueMotDePassePersonnalise);
  DateModif_ = MaintenantLocalSecret();
}

void TypeSecretAuthentification::Convertir(const TypeLoginOffusque& ALogin, const TypeMotDePasseOffusque& AMotDePasse,
                                           bool AMasquerMDP, [[maybe_unused]] bool AMDPTemporaire,
                                           [[maybe_unused]] TDateTime ADateModif, int32_t AIdentPourAlea) {
  // Empties the object first, so neither ALogin nor AMotDePasse may refer to its own fields.
  Initialiser();
  Login = ALogin.Dupliquer();
  String clair = ClairSecretOuVide(AMotDePasse);
  // The alea is derived, not drawn: for identifier 42 and password "abc" it is the MD5 of "42-abc"
  // as 32 hexadecimal digits. Converting the same pair again gives the same alea, and therefore
  // the same fingerprint.
  String source = Format(u"%d-%s", AIdentPourAlea, clair);
  std::vector<uint8_t> md5 = HacherMD5Chaine(source);
  EffacerTamponSecret(source);
  Alea_.SetValeur(TableauOctetsEnHexa(md5, true));
  String alea = ClairSecretOuVide(Alea_);
  // A password whose comparison mode is not empty is hashed in its projected form, so that
  // spellings the projection makes equal share one fingerprint.
  const bool projeter = !AMotDePasse.ModeComparaison.EstVide();
  // An empty password is never masked: a personalised status would make EstUnMotDePasseNonVide
  // report a password where there is none.
  if (AMasquerMDP && !clair.empty()) {
    StatutMDP_ = projeter ? SMDP_PersonnaliseProjete : SMDP_Personnalise;
    MotDePasseInitial_.SetValeur(kMasqueMotDePassePersonnalise);
  } else {
    StatutMDP_ = SMDP_Initial;
    MotDePasseInitial_ = AMotDePasse.Dupliquer();
  }
  EmpreinteNumerique_ = CalculerEmpreinteMotDePasse(clair, alea, projeter);
  EffacerTamponSecret(clair);
  EffacerTamponSecret(alea);
}

void TypeSecretAuthentification::AffecterDefinitionMotDePasse(const std::vector<uint8_t>& ADefinition) {
  TFluxLectureOctets flux(ADefinition);
  TFormateurBinaireLocal formateur(flux, nullptr);
  TypeStatutMotDePasse statut = SMDP_Initial;
  // The reads must keep the order GetDefinitionMotDePasse writes: status, alea, fingerprint,
  // initial password, date.
  formateur.LireValeur(&statut, 0, TypeInfo<TypeStatutMotDePasse>());
  // Each form is bounded by what remains to read, then by the largest block
  // SetValeurHexa accepts, and checked to restore.
  const auto lireValeur = [&formateur] {
    String hexa = formateur.LireString();
    TypeMotDePasseOffusque valeur = TypeMotDePasseOffusque::CreateHexa(hexa);
    VerifierBlocSecret(valeur);
    return valeur;
  };
  TypeMotDePasseOffusque alea = lireValeur();
  TypeMotDePasseOffusque empreinte = lireValeur();
  TypeMotDePasseOffusque initial = lireValeur();
  const TDateTime date = formateur.LireDateTime(false);
  // The finite test is needed beside the bounds, because a NaN compares false with both and would
  // slip through. Bytes left after the date are refused as well.
  if (!std::isfinite(date) || date < kPremiereDateSecret || date >= kFinDatesSecret ||
      flux.GetPosition() != flux.GetSize())
    throw EReadError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
  // Everything has been read and checked by now, so a definition that raised above has left the
  // secret as it was. The login is not part of a definition and stays.
  StatutMDP_ = statut;
  Alea_ = std::move(alea);
  EmpreinteNumerique_ = std::move(empreinte);
  MotDePasseInitial_ = std::move(initial);
  DateModif_ = date;
}

std::vector<uint8_t> TypeSecretAuthentification::GetDefinitionMotDePasse() const {
  TMemoryStream flux;
  TFormateurBinaireLocal formateur(flux, nullptr);
  formateur.EcrireValeur(&StatutMDP_, 0, TypeInfo<TypeStatutMotDePasse>());
  formateur.EcrireString(Alea_.GetValeurHexa());
  formateur.EcrireString(EmpreinteNumerique_.GetValeurHexa());
  formateur.EcrireString(MotDePasseInitial_.GetValeurHexa());
  formateur.EcrireDateTime(DateModif_, false);
  return flux.ExtraireBytes();
}

// ---- Reading ----

TCompareOptions TypeSecretAuthentification::GetModeComparaisonMotDePasse() const {
  // An initial password carries its own mode, a projected one the mode of the projection;
  // otherwise the empty set means an exact comparison.
  switch (StatutMDP_) {
    case SMDP_Initial: return MotDePasseInitial_.ModeComparaison;
    case SMDP_PersonnaliseProjete: return kModeComparaisonMotDePasseProjete;
    default: return {};
  }
}

bool TypeSecretAuthentification::EstUnMotDePasseNonVide() const {
  // The status is tested first because a personalised secret holds the mask, not a password, in
  // MotDePasseInitial_.
  return StatutMDP_ != SMDP_Initial || !ValeurSecretVide(MotDePasseInitial_);
}

namespace {

// Whether AMotDePasse's fingerprint with ASecret's alea (projected when
// asked) is the fingerprint ASecret keeps.
bool EmpreinteVerifiee(const TypeSecretAuthentification& ASecret, StringView AMotDePasse, bool AProjeter) {
  // One buffer, given its room first: the clear alea followed by the
  // password, then the stored fingerprint's digits. The alea and the
  // fingerprint are restored together (a value never set restores nothing).
  String projete;
  const StringView motDePasse = MotDePasseAHacher(AMotDePasse, AProjeter, projete);
  const size_t placeAlea = ASecret.Alea_.ValeurOffusquee.size();
  const size_t placeEmpreinte = ASecret.EmpreinteNumerique_.ValeurOffusquee.size();
  // Each part gets its largest possible size. With an alea block of 50 bytes, a password bound of
  // 30 and a fingerprint block of 80, place is 160.
  const size_t place = placeAlea + OctetsUtf8AuPlus(motDePasse) + placeEmpreinte;
  // On the stack for the usual sizes (a GUID alea, 64 digits, a password).
  std::array<uint8_t, kTailleTamponVerificationLocal> local;
  std::vector<uint8_t> tas;
  if (place > local.size()) tas.resize(place);
  // The span covers exactly place bytes, so the first and last parts cut from it cannot overlap.
  // In the example the alea gets bytes 0 to 49 and the fingerprint 80 to 159, with the password's
  // room between them.
  const std::span<uint8_t> tampon = place > local.size() ? std::span(tas) : std::span(local).first(place);
  TRestaurationOffusquee restaurations[] = {{ASecret.Alea_.ValeurOffusquee, std::span(tampon).first(placeAlea)},
                                            {ASecret.EmpreinteNumerique_.ValeurOffusquee,
                                             std::span(tampon).last(placeEmpreinte)}};
  RestaurerBlocsOffusques(restaurations);
  // A value never set is allowed to stay unrestored; one that is set and does not restore raises,
  // after the buffer and the projected password have been wiped.
  if ((ASecret.Alea_.EstDefinie() && !restaurations[0].Restauree) ||
      (ASecret.EmpreinteNumerique_.EstDefinie() && !restaurations[1].Restauree)) {
    EffacerTamponSecret(tampon.data(), tampon.size());
    EffacerTamponSecret(projete);
    throw Exception(ChargerChaineRessource(ValeursOffusquees_RS_ErreurDesoffuscation));
  }
  // The password starts right after the alea's real length, not after its reserved room: an alea
  // restored to 38 bytes puts it at byte 38. It therefore ends before the fingerprint's part, even
  // at its largest.
  const size_t longueurAlea = restaurations[0].Longueur;
  const size_t longueurTexte =
      longueurAlea + EcrireUtf8(reinterpret_cast<char*>(tampon.data() + longueurAlea), motDePasse);
  EffacerTamponSecret(projete);
  std::vector<uint8_t> digest = HacherTampon(kAlgorithmeEmpreinteSHA256, tampon.data(), longueurTexte);
  // Without a stored fingerprint the answer is false whatever the digest.
  const bool verifie = ASecret.EmpreinteNumerique_.EstDefinie() &&
                       DigestEgalHexa(digest, restaurations[1].Cible.first(restaurations[1].Longueur));
  EffacerTamponSecret(digest);
  EffacerTamponSecret(tampon.data(), tampon.size());
  return verifie;
}

}  // namespace

bool TypeSecretAuthentification::VerifierMotDePasse(StringView AMotDePasse) const {
  // An empty password admits nobody, whatever the account keeps: an account
  // without a password cannot be entered by giving none.
  if (Rogner(AMotDePasse).empty()) return false;
  // Every check works a fingerprint out, an initial password's too (its
  // fingerprint is kept beside it), so that the kind of password an account
  // has cannot be timed; an initial password is then compared by value.
  const bool empreinte = EmpreinteVerifiee(*this, AMotDePasse, StatutMDP_ == SMDP_PersonnaliseProjete);
  // The fingerprint's result is dropped for an initial password, yet a stored block that does not
  // restore still raises from the call above.
  if (StatutMDP_ == SMDP_Initial)
    return MotDePasseInitial_.EstDefinie() && MotDePasseInitial_.MemeValeurQue(AMotDePasse);
  return empreinte;
}

bool TypeSecretAuthentification::VerifierMotDePasse(const TypeMotDePasseOffusque& AMotDePasse) const {
  String clair = ClairSecretOuVide(AMotDePasse);
  const bool verifie = VerifierMotDePasse(StringView(clair));
  EffacerTamponSecret(clair);
  return verifie;
}

bool TypeSecretAuthentification::VerifierAvecEmpreinte(const TypeMotDePasseOffusque& AEmpreinte) const {
  // Takes no account of the status. The digits are compared as bytes, so a fingerprint supplied in
  // lower case is refused.
  return AEmpreinte.EstDefinie() && EmpreinteNumerique_.EstDefinie() &&
         MemesOctetsClairs(AEmpreinte, EmpreinteNumerique_);
}

bool TypeSecretAuthentification::ALeMemeMotDePasse(const TypeSecretAuthentification& AAutre) const {
  // Compares what is stored, not what was typed: the same password assigned to two secrets gives
  // two random aleas and so false. The login and the date are left out.
  return StatutMDP_ == AAutre.StatutMDP_ && MemesValeursSecret(EmpreinteNumerique_, AAutre.EmpreinteNumerique_) &&
         MemesValeursSecret(Alea_, AAutre.Alea_) && MemesValeursSecret(MotDePasseInitial_, AAutre.MotDePasseInitial_);
}

String TypeSecretAuthentification::GetStrDifferencesMotDePasse(const TypeSecretAuthentification& AAutre) const {
  String texte;
  const StringView separateur = u", ";
  // Goes through the same four parts as ALeMemeMotDePasse. Only the status is shown with its old
  // and new names; for the others the text says that they changed, without their values.
  if (StatutMDP_ != AAutre.StatutMDP_) {
    const TTypeInfo* info = TypeInfo<TypeStatutMotDePasse>();
    AjouterAvecSeparateur(texte,
                          Format(SecretAuthentification_RS_EtatPasse_SS, info->NomValeur(StatutMDP_),
                                 info->NomValeur(AAutre.StatutMDP_)),
                          separateur);
  }
  if (!MemesValeursSecret(EmpreinteNumerique_, AAutre.EmpreinteNumerique_))
    AjouterAvecSeparateur(texte, ChargerChaineRessource(SecretAuthentification_RS_EmpreinteChangee), separateur);
  if (!MemesValeursSecret(Alea_, AAutre.Alea_))
    AjouterAvecSeparateur(texte, ChargerChaineRessource(SecretAuthentification_RS_AleaChange), separateur);
  if (!MemesValeursSecret(MotDePasseInitial_, AAutre.MotDePasseInitial_))
    AjouterAvecSeparateur(texte, ChargerChaineRessource(SecretAuthentification_RS_MotDePasseInitialChange),
                          separateur);
  return texte;
}

bool TypeSecretAuthentification::ControlerNouveauLogin(const TypeLoginOffusque& ANouveauLogin, String& AMessage,
                                                       bool AInterdireMemeLogin) const {
  // An accepted login leaves the message empty, even if the caller passed in an old one.
  AMessage.clear();
  if (AInterdireMemeLogin && ANouveauLogin.EstDefinie() && Login.EstDefinie() && ANouveauLogin.MemeValeurQue(Login)) {
    AMessage = ChargerChaineRessource(SecretAuthentification_RS_MemeIdentifiant);
    return false;
  }
  String nouveau = ClairSecretOuVide(ANouveauLogin);
  bool accepte = true;
  // A login never set reads as empty and is refused here as too short.
  if (nouveau.size() < static_cast<size_t>(kLongueurMinLogin)) {
    AMessage = Format(SecretAuthentification_RS_IdentifiantTropCourt_D, kLongueurMinLogin);
    accepte = false;
  } else if (StatutMDP_ == SMDP_Initial) {
    // Only an initial password can be compared with the new login, since a personalised one exists
    // solely as a fingerprint.
    String initial = ClairSecretOuVide(MotDePasseInitial_);
    if (MemeTexte(nouveau, initial)) {
      AMessage = ChargerChaineRessource(SecretAuthentification_RS_IdentifiantEgalMotDePasse);
      accepte = false;
    }
    EffacerTamponSecret(initial);
  }
  EffacerTamponSecret(nouveau);
  return accepte;
}

// ---- Texts for display and export ----

String TypeSecretAuthentification::StrMotDePasseVisu(bool AVideSiPersonnalise) const {
  if (EstUnMotDePasseVide()) return {};
  // A fixed mask, so neither the password nor its length shows.
  if (StatutMDP_ == SMDP_Initial) return kMasqueMotDePasseInitial;
  return AVideSiPersonnalise ? String() : String(kMasqueMotDePassePersonnalise);
}

String TypeSecretAuthentification::StrMotDePasseExport(bool ASecuritePlus, bool AAvecMention) const {
  if (EstUnMotDePasseVide()) return {};
  // The one case where the export carries the password in clear: still initial, and no added
  // security asked for. Otherwise the text is the mention or nothing.
  if (StatutMDP_ == SMDP_Initial && !ASecuritePlus) return ClairSecretOuVide(MotDePasseInitial_);
  return AAvecMention ? ChargerChaineRessource(SecretAuthentification_RS_NonPubliable) : String();
}

String TypeSecretAuthentification::StrMotDePasseEdition(bool ASecuritePlus) const {
  if (EstUnMotDePasseVide()) return {};
  // The personalised case must leave first, because MotDePasseInitial_ then holds the mask rather
  // than a password.
  if (StatutMDP_ != SMDP_Initial) return kMasqueMotDePassePersonnalise;
  return ASecuritePlus ? String(kMasqueMotDePasseInitial) : ClairSecretOuVide(MotDePasseInitial_);
}

String TypeSecretAuthentification::StrHintMotDePasse(bool ASecuritePlus, const IPtr<IHorlogeTicks>& AHorloge) const {
  if (EstUnMotDePasseVide()) return {};
  String texte;
  if (StatutMDP_ != SMDP_Initial) {
    texte = ChargerChaineRessource(SecretAuthentification_RS_MotDePassePersonnalise);
    const TDateTime maintenant = TickCountEnDateTime(HorlogeTicksOuSysteme(AHorloge)->GetTickCountMs(), false);
    const double ecart = maintenant - DateModif_;
    // A date of 0 stands for no known change and gives no age; without that test it would be
    // reported as a very old password.
    if (DateModif_ != 0 && ecart >= kJoursAvantSignalementMotDePasseAncien) {
      // Whole days elapsed, so 400.7 gives 400. The limit is applied before the cast because
      // converting a double beyond the int32_t range is undefined.
      const double jours = std::floor(ecart);
      const int32_t joursEntiers = jours >= static_cast<double>(std::numeric_limits<int32_t>::max())
                                       ? std::numeric_limits<int32_t>::max()
                                       : static_cast<int32_t>(jours);
      AjouterLigne(texte, Format(SecretAuthentification_RS_NonModifieDepuis_D, joursEntiers));
    }
  } else if (!ASecuritePlus) {
    String clair = ClairSecretOuVide(MotDePasseInitial_);
    // The returned text holds the password in clear; wiping clair removes only the local copy.
    texte = Format(SecretAuthentification_RS_MotDePasse_S, clair);
    EffacerTamponSecret(clair);
  }
  // Added whatever the branch above: with ASecuritePlus and an initial password, this line can be
  // the whole text.
  if (EstUnMotDePasseTemporaire())
    AjouterLigne(texte, ChargerChaineRessource(SecretAuthentification_RS_PersonnalisationObligatoire));
  return texte;
}

}  // namespace ql
