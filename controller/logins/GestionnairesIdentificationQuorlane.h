// The identification managers of the own login method. The client proves it
// knows a login by answering a challenge with the cipher of that login's
// identification key ("$" + the login normalised without regard to case or
// accents + "$", ChiffreurDepuisLogin); the login itself never crosses the
// wire, so a person is found by trying every user's key (the users table
// keeps them enciphered, made again as users change:
// ChercherCandidatsIdentification), and a server process by the login
// memorised for its service. Both keep no state between calls and read the
// user base without locks of their own: they are called from the
// remote-invocation threads.
#pragma once

#include <cstdint>

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/logins/I_MemorisationLoginsServices.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "security/login/I_IdentificationUtilisateur.h"

namespace ql {

QL_RESOURCESTRING(GestionnairesIdentificationQuorlane_RS_Identite_SS, u"%s (%s)")
QL_RESOURCESTRING(GestionnairesIdentificationQuorlane_RS_IdentifierVecteur,
                  u"TGestionnaireIdentificationQuorlane.Identifier2")
QL_RESOURCESTRING(GestionnairesIdentificationQuorlane_RS_IdentifierVecteurAutomatique,
                  u"TGestionnaireIdentificationQuorlaneAutomatique.Identifier2")
QL_RESOURCESTRING(GestionnairesIdentificationQuorlane_RS_GenreServeurImpossible, u"On ne peut pas arriver ici")

// The display name format of the identity texts (the name then the first
// name, TXiUtilisateur_Base::GetNomAffiche).
inline constexpr uint8_t kFormatNomIdentite = 5;

// Which servers an automatic identification manager serves.
inline constexpr uint8_t kGenreIdentificationServeursDonnees = 0;
inline constexpr uint8_t kGenreIdentificationServeursSecondaires = 1;

// Identifies a person: the one user of the users table whose identification
// key verifies the client's answer to the identification challenge.
class TGestionnaireIdentificationQuorlane : public TImplemente<TObjetInterfacable, IGestionnaireIdentification> {
  QL_CLASSE(TGestionnaireIdentificationQuorlane, TObjetInterfacable)

 public:
  explicit TGestionnaireIdentificationQuorlane(IPtr<IGestionBaseUtilisateurs> AGestionBaseUtilisateurs)
      : TImplemente(true), FGestionBaseUtilisateurs(std::move(AGestionBaseUtilisateurs)) {}

  // Every user's key is tried with one cipher for the attempt, and each user
  // it keeps is checked with the whole cipher of its login; the check stops
  // at the second user whose key verifies. Exactly one: a
  // IResultatIdentificationQuorlane of kind GU_BaseUti, the user's Ident as
  // both identifiers, the identity "<display name> (<login>)", the user's
  // secret and RRL_LoginOk. None, two or more, or no user base: nil (an
  // ambiguous login is not told apart from an unknown one). Information
  // that is not the own method's raises EInvalidCast.
  [[nodiscard]] IPtr<IResultatIdentification> Identifier(
      const IPtr<IInformationsIdentificationUtilisateur>& AInformations) override;
  // Raises ENotSupportedException "TGestionnaireIdentificationQuorlane.Identifier2".
  [[nodiscard]] IPtr<IResultatIdentification> IdentifierDepuisVecteur(const TypeVecteurIdentite& AVecteur) override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUtilisateurs;
};

// Identifies a data server's or a secondary server's service that logs in
// with its memorised credentials (ML_ServiceAuto): the login memorised
// under the request's service identifier must verify the answer, and the
// service is then identified as the table's SPR user (the super
// administrator the system keeps).
class TGestionnaireIdentificationQuorlaneAutomatique
    : public TImplemente<TObjetInterfacable, IGestionnaireIdentification> {
  QL_CLASSE(TGestionnaireIdentificationQuorlaneAutomatique, TObjetInterfacable)

 public:
  // AGenreServeur: kGenreIdentificationServeursDonnees or
  // kGenreIdentificationServeursSecondaires; any other value makes
  // Identifier raise Exception "On ne peut pas arriver ici".
  TGestionnaireIdentificationQuorlaneAutomatique(IPtr<IGestionBaseUtilisateurs> AGestionBaseUtilisateurs,
                                                 IPtr<IMemorisationLoginsServices> AMemorisationLogins,
                                                 uint8_t AGenreServeur)
      : TImplemente(true),
        FGestionBaseUtilisateurs(std::move(AGestionBaseUtilisateurs)),
        FMemorisationLogins(std::move(AMemorisationLogins)),
        FGenreServeur(AGenreServeur) {}

  // A result of kind GU_BaseUti, the SPR user's Ident as both identifiers,
  // the identity "<its display name> (<its login>)", a secret holding the
  // memorised login and fingerprint, and RRL_LoginOk; nil when nothing is
  // memorised for the service, there is no SPR user, or the memorised
  // login's key does not verify the answer.
  [[nodiscard]] IPtr<IResultatIdentification> Identifier(
      const IPtr<IInformationsIdentificationUtilisateur>& AInformations) override;
  // Raises ENotSupportedException "TGestionnaireIdentificationQuorlaneAutomatique.Identifier2".
  [[nodiscard]] IPtr<IResultatIdentification> IdentifierDepuisVecteur(const TypeVecteurIdentite& AVecteur) override;

  [[nodiscard]] uint8_t GetGenreServeur() const { return FGenreServeur; }

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUtilisateurs;
  IPtr<IMemorisationLoginsServices> FMemorisationLogins;
  uint8_t FGenreServeur;
};

}  // namespace ql
