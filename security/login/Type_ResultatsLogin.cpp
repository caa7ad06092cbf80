/*
 * Turns login outcomes into what leaves the login layer: a user text for a step's result, a short
 * code for a delegated login's failure, and a flat byte string for the answer of the own
 * authentication. The three conversions share no state and depend on no call order. The two
 * lookups accept ordinals they don't know and fall back to a fixed value instead of raising.
 */
#include "security/login/Type_ResultatsLogin.h"

#include <array>

namespace ql {
namespace {

// Not a resource string: the text of an ordinal without one is the same in
// every language.
constexpr char16_t kResultatLoginSansTexte[] = u"???";

// Indexed by the ordinal of TypeErreurCAS, so the order here must follow the enumeration. Removing
// an entry, even the one without text, would shift the codes after it.
constexpr std::array<const char16_t*, 37> kCodesErreurCas = {
    u"11a", u"11b", u"12", u"13a", u"13b", u"13c", u"13d", u"13e", u"13f", u"13g", u"13h", u"21a", u"21b",
    u"22a", u"22b", u"23", u"24", u"25", u"31", u"32", u"33", u"34a", u"34b", u"34c", u"41", u"42a",
    u"42b", u"42c", u"42d", u"43", u"", u"Educnt_Academie", u"Educnt_Etablissement", u"Educnt_NonTrouve",
    u"Educnt_Responsabilite", u"Educnt_VecteurIdentite", u"Educnt_ErreurQuorlane"};
// Ties the table's length to the last enumerator, whose ordinal must be 36 for 37 entries. It
// catches a missing or extra entry, but not two entries swapped.
static_assert(kCodesErreurCas.size() == static_cast<size_t>(eEduConnect_ErreurQuorlane) + 1);

}  // namespace

// A new result code added without a case here still compiles and shows the fixed text of the
// default branch.
String StrResultatReponseLogin(TypeResultatReponseLogin AResultat) {
  switch (AResultat) {
    case RRL_LoginOk: return ChargerChaineRessource(Type_ResultatsLogin_RS_LoginOk);
    case RRL_LoginInconnu: return ChargerChaineRessource(Type_ResultatsLogin_RS_LoginInconnu);
    case RRL_MotDePasseIncorrect: return ChargerChaineRessource(Type_ResultatsLogin_RS_MotDePasseIncorrect);
    case RRL_DroitsInsuffisants: return ChargerChaineRessource(Type_ResultatsLogin_RS_DroitsInsuffisants);
    case RRL_GroupeInconnu: return ChargerChaineRessource(Type_ResultatsLogin_RS_GroupeInconnu);
    case RRL_DemandeIncompatibleAvecGroupe:
      return ChargerChaineRessource(Type_ResultatsLogin_RS_DemandeIncompatibleAvecGroupe);
    case RRL_LimiteAtteinte: return ChargerChaineRessource(Type_ResultatsLogin_RS_LimiteAtteinte);
    case RRL_ConnexionRefusee: return ChargerChaineRessource(Type_ResultatsLogin_RS_ConnexionRefusee);
    case RRL_GenreClientNonAutorise: return ChargerChaineRessource(Type_ResultatsLogin_RS_GenreClientNonAutorise);
    case RRL_ErreurCas: return ChargerChaineRessource(Type_ResultatsLogin_RS_ErreurCas);
    case RRL_UtilisateurNonRapproche: return ChargerChaineRessource(Type_ResultatsLogin_RS_UtilisateurNonRapproche);
    case RRL_TokenAuthExpire: return ChargerChaineRessource(Type_ResultatsLogin_RS_TokenAuthExpire);
    case RRL_UtilisateurDesactive: return ChargerChaineRessource(Type_ResultatsLogin_RS_UtilisateurDesactive);
    default: return kResultatLoginSansTexte;
  }
}

String TTypeErreurCAS::StrCode(TypeErreurCAS AErreur) {
  // The bound is tested before the table is read, so ordinal 37 or above gives an empty string and
  // never an access past the end.
  const auto ordinal = static_cast<size_t>(AErreur);
  return ordinal < kCodesErreurCas.size() ? String(kCodesErreurCas[ordinal]) : String();
}

std::vector<uint8_t> TypeReponseAuthentificationUtilisateur::VersOctets() const {
  std::vector<uint8_t> octets;
  // One byte of kind and four of user number come before the secret. The secret's length is not
  // written: it is whatever follows byte 4.
  octets.reserve(5 + SecretChiffrement.size());
  octets.push_back(GenreUtilisateur);
  // Shifting makes the byte order independent of the machine: user number 0x01020304 is written 04
  // 03 02 01.
  for (int decalage = 0; decalage < 32; decalage += 8) octets.push_back(static_cast<uint8_t>(IdentUtilisateur >> decalage));
  octets.insert(octets.end(), SecretChiffrement.begin(), SecretChiffrement.end());
  return octets;
}

}  // namespace ql
