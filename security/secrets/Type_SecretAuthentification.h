// A user's authentication secret: the login, the state of the password, a
// salted SHA-256 fingerprint of the password, the salt (the alea), the date
// of the last change and, while the password is still the one an
// administrator gave, that initial password. Once the user has personalised
// the password only its fingerprint and alea are kept.
//
// The fingerprint of a password is SHA-256 over the UTF-8 bytes of the alea
// followed by the password, written as 64 upper-case hexadecimal digits. A
// password kept "projected" (status SMDP_PersonnaliseProjete) was
// fingerprinted lower-cased and without accents, so that it is checked the
// same way. The alea is a braced GUID text drawn from the cryptographic
// generator, or the MD5 of the user's number and legacy password for a
// secret converted from a legacy record.
//
// A plain value: callers copy it and guard the table that holds it. Every
// text field stays obfuscated in memory; clear copies made while computing
// are wiped.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"
#include "framework/objets/Interface.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

QL_RESOURCESTRING(SecretAuthentification_RS_EtatPasse_SS, u"L'état est passé de %s à %s")
QL_RESOURCESTRING(SecretAuthentification_RS_EmpreinteChangee, u"L'empreinte du mot de passe a changé")
QL_RESOURCESTRING(SecretAuthentification_RS_AleaChange, u"L'aléa a changé")
QL_RESOURCESTRING(SecretAuthentification_RS_MotDePasseInitialChange, u"Le mot de passe initial a changé")
QL_RESOURCESTRING(SecretAuthentification_RS_MemeIdentifiant, u"Vous avez spécifié le même identifiant !")
QL_RESOURCESTRING(SecretAuthentification_RS_IdentifiantTropCourt_D,
                  u"Le nouvel identifiant doit avoir au minimum %d caractères.")
QL_RESOURCESTRING(SecretAuthentification_RS_IdentifiantEgalMotDePasse,
                  u"Le nouvel identifiant doit être différent du mot de passe.")
QL_RESOURCESTRING(SecretAuthentification_RS_NonPubliable, u"Non publiable")
QL_RESOURCESTRING(SecretAuthentification_RS_MotDePassePersonnalise,
                  u"L'utilisateur a personnalisé son mot de passe")
QL_RESOURCESTRING(SecretAuthentification_RS_NonModifieDepuis_D, u"Le mot de passe n'a pas été modifié depuis %d jours.")
QL_RESOURCESTRING(SecretAuthentification_RS_MotDePasse_S, u"Mot de passe : %s")
QL_RESOURCESTRING(SecretAuthentification_RS_PersonnalisationObligatoire,
                  u"L'utilisateur devra impérativement personnaliser son mot de passe à la prochaine connexion")

// The state of a password, stored by ordinal: the initial password an
// administrator set (kept in clear, obfuscated), a password the user chose
// (only its fingerprint kept), the same to be changed at the next
// connection, and a password fingerprinted in its projected form (to be
// changed too).
QL_ENUMERATION(TypeStatutMotDePasse, SMDP_Initial, SMDP_Personnalise, SMDP_ForcerModif, SMDP_PersonnaliseProjete)

// Shown in place of an initial password, and kept in MotDePasseInitial_ once
// the password is personalised: stored values, never translated.
inline constexpr const char16_t* kMasqueMotDePasseInitial = u"\u25CF\u25CF\u25CF\u25CF\u25CF";
inline constexpr const char16_t* kMasqueMotDePassePersonnalise = u"\u25CC\u25CC\u25CC\u25CC\u25CC";

// The shortest login ControlerNouveauLogin accepts, in UTF-16 code units.
inline constexpr int32_t kLongueurMinLogin = 2;
// A personalised password unchanged for this many whole days is reported by
// StrHintMotDePasse.
inline constexpr int32_t kJoursAvantSignalementMotDePasseAncien = 270;

// The comparison options of a projected password: case and accents ignored.
inline constexpr TCompareOptions kModeComparaisonMotDePasseProjete{coIgnoreCase, coIgnoreNonSpace};

// The comparison options as the 16-bit set sent to clients (bit n for option
// ordinal n): 20 for case and accents ignored, 0 for an exact comparison.
[[nodiscard]] uint16_t CodeProtocoleModeComparaison(TCompareOptions AMode);
// The options of such a set; bits past the last option are ignored.
[[nodiscard]] TCompareOptions ModeComparaisonDepuisCodeProtocole(uint16_t ACode);

// The fingerprint of a password with an alea: SHA-256 of the UTF-8 bytes of
// the alea followed by the password (lower-cased in the invariant locale,
// Turkish i's mapped and accents removed when AProjeter), as 64 upper-case
// hexadecimal digits, obfuscated with an empty comparison mode.
[[nodiscard]] TypeMotDePasseOffusque CalculerEmpreinteMotDePasse(StringView AMotDePasse, StringView AAlea,
                                                                 bool AProjeter);
// The same over obfuscated values; raises as their GetValeur does.
[[nodiscard]] TypeMotDePasseOffusque CalculerEmpreinteMotDePasse(const TypeMotDePasseOffusque& AMotDePasse,
                                                                 const TypeMotDePasseOffusque& AAlea, bool AProjeter);
// A new alea: 16 bytes of the cryptographic generator read as a GUID, in its
// braced upper-case text (38 characters), with an empty comparison mode.
[[nodiscard]] TypeMotDePasseOffusque GenererAlea();

struct TypeSecretAuthentification {
  TypeStatutMotDePasse StatutMDP_ = SMDP_Initial;
  TypeMotDePasseOffusque EmpreinteNumerique_;
  TypeMotDePasseOffusque Alea_;
  TDateTime DateModif_ = 0;  // local time
  TypeMotDePasseOffusque MotDePasseInitial_;
  TypeLoginOffusque Login;

  // ---- Construction and assignment (DateModif_ set to now unless said) ----

  // Every text field an empty value, status SMDP_Initial.
  void Initialiser();
  // Initialiser, the login, a new alea and the fingerprint of the empty
  // initial password: a new user's password is empty.
  void SurNouvelUtilisateur(const TypeLoginOffusque& ALogin);
  // Initialiser, the login and the fingerprint as given; nothing else. Holds
  // a fingerprint received from elsewhere, for VerifierAvecEmpreinte.
  [[nodiscard]] static TypeSecretAuthentification CreateAvecEmpreinte(const TypeLoginOffusque& ALogin,
                                                                      const TypeMotDePasseOffusque& AEmpreinte);
  // A new alea and the password's fingerprint (not projected); the password
  // kept as the initial one, status SMDP_Initial.
  void AffecterMotDePasseInitial(const TypeMotDePasseOffusque& AMotDePasse);
  // A new alea and the password's fingerprint (not projected); the initial
  // password becomes the mask, status SMDP_Personnalise.
  void AffecterMotDePassePersonnalise(const TypeMotDePasseOffusque& AMotDePasse);
  // Status SMDP_ForcerModif, nothing else changed (not even the date).
  void ForcerPersonnalisation() { StatutMDP_ = SMDP_ForcerModif; }
  // The secret of a user read from a legacy record that kept the password
  // whole. The alea is the upper-case hexadecimal MD5 of "<AIdentPourAlea>-
  // <password>". A masked non-empty password gives status SMDP_Personnalise
  // (exact comparison) or SMDP_PersonnaliseProjete (any other comparison
  // mode, fingerprinted projected) and the mask; otherwise the password is
  // kept as the initial one (status SMDP_Initial, fingerprinted projected
  // when its mode is not empty). The date is the moment of the conversion:
  // the legacy temporary flag and date do not count.
  void Convertir(const TypeLoginOffusque& ALogin, const TypeMotDePasseOffusque& AMotDePasse, bool AMasquerMDP,
                 bool AMDPTemporaire, TDateTime ADateModif, int32_t AIdentPourAlea);
  // Replaces status, alea, fingerprint, initial password and date with those
  // of a password definition read from a file or a peer (the login is
  // kept): with the binary formatter over UTF-8, the status as a 4-byte
  // ordinal, the alea, the fingerprint and the initial password each as the
  // hexadecimal storage form of an obfuscated value, then the date-time.
  // A short read, an ordinal out of range, a date that is no date (not
  // finite, outside years 1 to 9999) or bytes left after the date raise
  // EReadError or ERangeError; a malformed hexadecimal form raises
  // EConvertError; a block that does not restore raises "Erreur de
  // déssoffuscation.". On any failure the secret is left as it was.
  void AffecterDefinitionMotDePasse(const std::vector<uint8_t>& ADefinition);
  // The password definition of this secret, as AffecterDefinitionMotDePasse
  // reads it.
  [[nodiscard]] std::vector<uint8_t> GetDefinitionMotDePasse() const;

  // ---- Reading ----

  [[nodiscard]] TypeMotDePasseOffusque GetEmpreinteNumerique() const { return EmpreinteNumerique_.Dupliquer(); }
  [[nodiscard]] TypeMotDePasseOffusque GetAlea() const { return Alea_.Dupliquer(); }
  // Status 0: the initial password's mode; status 3: case and accents
  // ignored; statuses 1 and 2: an exact comparison. Clients proving their
  // password by fingerprint project it when this is not empty.
  [[nodiscard]] TCompareOptions GetModeComparaisonMotDePasse() const;

  [[nodiscard]] bool EstUnMotDePasseInitial() const { return StatutMDP_ == SMDP_Initial; }
  [[nodiscard]] bool EstUnMotDePassePersonnalise() const { return StatutMDP_ != SMDP_Initial; }
  [[nodiscard]] bool EstUnMotDePassePersoAChanger() const {
    return StatutMDP_ == SMDP_ForcerModif || StatutMDP_ == SMDP_PersonnaliseProjete;
  }
  [[nodiscard]] bool EstUnMotDePasseTemporaire() const { return StatutMDP_ != SMDP_Personnalise; }
  // Personalised, or initial and not empty.
  [[nodiscard]] bool EstUnMotDePasseNonVide() const;
  [[nodiscard]] bool EstUnMotDePasseVide() const { return !EstUnMotDePasseNonVide(); }

  // Personalised: the password's fingerprint with this alea (projected for
  // status 3) against the stored one. Initial: the password against the
  // initial one, under its mode. An empty (or blank) password is refused
  // whatever is kept, so that no account is entered without one.
  [[nodiscard]] bool VerifierMotDePasse(StringView AMotDePasse) const;
  [[nodiscard]] bool VerifierMotDePasse(const TypeMotDePasseOffusque& AMotDePasse) const;
  // The fingerprint against the stored one, exactly.
  [[nodiscard]] bool VerifierAvecEmpreinte(const TypeMotDePasseOffusque& AEmpreinte) const;
  // Same status, fingerprint, alea and initial password (the login aside).
  [[nodiscard]] bool ALeMemeMotDePasse(const TypeSecretAuthentification& AAutre) const;
  // What differs from AAutre, for the journal of password changes: the
  // status change, then the fingerprint, the alea and the initial password,
  // joined by ", "; empty when nothing differs.
  [[nodiscard]] String GetStrDifferencesMotDePasse(const TypeSecretAuthentification& AAutre) const;
  // Whether ANouveauLogin may replace the login: not the same login (case
  // ignored) when AInterdireMemeLogin, at least kLongueurMinLogin
  // characters, and for an initial password not equal to it (case ignored,
  // user's locale). False with the refusal's message, else true with an
  // empty message.
  [[nodiscard]] bool ControlerNouveauLogin(const TypeLoginOffusque& ANouveauLogin, String& AMessage,
                                           bool AInterdireMemeLogin) const;

  // ---- Texts for display and export ----

  // Empty password: empty. Initial: the initial-password mask. Personalised:
  // empty with AVideSiPersonnalise, else the personalised mask.
  [[nodiscard]] String StrMotDePasseVisu(bool AVideSiPersonnalise) const;
  // Empty password: empty. Initial without ASecuritePlus: the password in
  // clear. Otherwise "Non publiable" with AAvecMention, else empty.
  [[nodiscard]] String StrMotDePasseExport(bool ASecuritePlus, bool AAvecMention) const;
  // Empty password: empty. Personalised: the personalised mask. Initial: the
  // initial-password mask with ASecuritePlus, else the password in clear.
  [[nodiscard]] String StrMotDePasseEdition(bool ASecuritePlus) const;
  // The console's hint on the password; lines separated by CR LF. A
  // personalised password unchanged for kJoursAvantSignalementMotDePasseAncien
  // whole days or more gets a second line with the days counted to now, read
  // from AHorloge (the system's clock when nil).
  [[nodiscard]] String StrHintMotDePasse(bool ASecuritePlus, const IPtr<IHorlogeTicks>& AHorloge = nullptr) const;
};

// The secret of a personalised password nobody knows, drawn once a process
// from the cryptographic generator. A login that finds no account, or one
// without a password, checks the password given against it and refuses: the
// refusal costs the same work and time as a wrong password for an account
// that has one. Read-only, so shared between threads.
[[nodiscard]] const TypeSecretAuthentification& SecretAuthentificationFictif();

}  // namespace ql
