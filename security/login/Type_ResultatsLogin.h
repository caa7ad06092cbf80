// What the steps of a login answer: the result code with its user texts, the
// kinds of a delegated (CAS, SAML over CAS, EduConnect) login's failure with
// their short codes and the exception that carries them, what an identity
// provider said of a user, and the byte form of the own authentication's
// answer.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/authentification/Type_ErreurCAS.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/Exception.h"
#include "framework/base/TypeInfo.h"
#include "framework/containers/Generics.HashMap.h"

namespace ql {

QL_RESOURCESTRING(Type_ResultatsLogin_RS_LoginOk, u"Ok")
QL_RESOURCESTRING(Type_ResultatsLogin_RS_LoginInconnu, u"Login inconnu")
QL_RESOURCESTRING(Type_ResultatsLogin_RS_MotDePasseIncorrect, u"Mot de passe incorrect")
QL_RESOURCESTRING(Type_ResultatsLogin_RS_DroitsInsuffisants, u"Droits insuffisants")
QL_RESOURCESTRING(Type_ResultatsLogin_RS_GroupeInconnu, u"Groupe inconnu")
QL_RESOURCESTRING(Type_ResultatsLogin_RS_DemandeIncompatibleAvecGroupe,
                  u"Demande incompatible avec le groupe de l'utilisateur")
QL_RESOURCESTRING(Type_ResultatsLogin_RS_LimiteAtteinte, u"Limite maximum de connexion atteinte")
QL_RESOURCESTRING(Type_ResultatsLogin_RS_ConnexionRefusee, u"Connexion refusée")
QL_RESOURCESTRING(Type_ResultatsLogin_RS_GenreClientNonAutorise, u"Genre Client non autorisé")
QL_RESOURCESTRING(Type_ResultatsLogin_RS_ErreurCas, u"Erreur Cas")
QL_RESOURCESTRING(Type_ResultatsLogin_RS_UtilisateurNonRapproche, u"Utilisateur inconnu d'une année antérieure")
QL_RESOURCESTRING(Type_ResultatsLogin_RS_TokenAuthExpire, u"Le token authentification est expiré")
QL_RESOURCESTRING(Type_ResultatsLogin_RS_UtilisateurDesactive, u"Utilisateur désactivé")

// The answer of a login step, by ordinal (one byte); the reserved ordinals
// are never produced.
QL_ENUMERATION(TypeResultatReponseLogin, RRL_LoginOk, RRL_LoginInconnu, RRL_MotDePasseIncorrect,
               RRL_DroitsInsuffisants, RRL_GroupeInconnu, RRL_DemandeIncompatibleAvecGroupe, RRL_LimiteAtteinte,
               RRL_Reserve7, RRL_Reserve8, RRL_Reserve9, RRL_ConnexionRefusee, RRL_GenreClientNonAutorise,
               RRL_Reserve12, RRL_ErreurCas, RRL_UtilisateurNonRapproche, RRL_TokenAuthExpire, RRL_ClientEnAvance,
               RRL_AnnulationUtilisateur, RRL_UtilisateurDesactive)

// The user text of AResultat; the fixed "???" for an ordinal without one
// (the reserved ones, RRL_ClientEnAvance, RRL_AnnulationUtilisateur, any
// other).
String StrResultatReponseLogin(TypeResultatReponseLogin AResultat);

// The kinds of a delegated login's failure (TypeErreurCAS) are declared
// with the CAS settings; their codes:
struct TTypeErreurCAS {
  // The short code shown to administrators ("11a", "Educnt_Academie"...), a
  // fixed literal; empty for eCAS_PersonnelVSEtDirection and any ordinal
  // outside the enumeration.
  static String StrCode(TypeErreurCAS AErreur);
};

// Raised by the delegated login layer so that its handler records the kind.
class TExceptionCas : public Exception {
  QL_CLASSE(TExceptionCas, Exception)

 public:
  TExceptionCas(String AMessage, TypeErreurCAS AErreurCas) : Exception(std::move(AMessage)), FErreurCas(AErreurCas) {}

  TypeErreurCAS ErreurCas() const { return FErreurCas; }

 private:
  TypeErreurCAS FErreurCas;
};

// An identity vector: attribute name to value, names compared exactly.
using TypeVecteurIdentite = THashMap<String, String>;

// What an identity provider said of a user. Owned by whoever made it.
class TResultatAuthentification : public TObject {
  QL_CLASSE(TResultatAuthentification, TObject)

 public:
  // Adds one pair; a name already present raises EListError "Doublons non
  // autorisés" and keeps its value.
  void AjouterIdentite(const String& ACle, const String& AValeur) { FVecteurIdentite.Add(ACle, AValeur); }

  bool FAuthentifie = false;
  String FIdentifiant;  // the user's identifier at the provider
  String FMessage;      // what to show or journal when not authenticated
  TypeVecteurIdentite FVecteurIdentite;
};

// The own authentication's answer, enciphered by the login service before it
// is sent.
struct TypeReponseAuthentificationUtilisateur {
  std::vector<uint8_t> SecretChiffrement;
  uint8_t GenreUtilisateur = 0;
  uint32_t IdentUtilisateur = 0;

  // Byte 0 the user kind, bytes 1 to 4 the user number little-endian, then
  // the secret: 5 + its length bytes.
  std::vector<uint8_t> VersOctets() const;
};

}  // namespace ql
