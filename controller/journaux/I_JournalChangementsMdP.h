// The controller's security journal of credential and password-policy
// changes: one line for each committed change of the user base that touches
// an account's login, password, two-factor settings or connection sources,
// or the password and two-factor policy. Each line says who acted, in which
// session and on whom. Logins, names and labels only: no password, PIN, alea
// or fingerprint is ever written, even by the operations that change them.
#pragma once

#include <cstdint>
#include <exception>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"
#include "security/motsdepasse/UtilitaireMotDePasse.h"
#include "security/secrets/Type_GestionDoubleAuthentification.h"
#include "security/secrets/Type_SecretAuthentification.h"
#include "security/securisationcompte/Type_InfosSecurisationCompte.h"

namespace ql {

// A user as the security journal names him: "#Genre-Ident (StrGenre) Nom".
struct TypeInfosUtilisateur {
  uint8_t Genre = 0;
  String StrGenre;
  uint32_t Ident = 0;
  String Nom;
  String StrGenreMdp;  // the kind of password, in password messages
  // The acting user is a product user linked to the user-base user whose
  // Ident is IdentBaseUTI: acting on that user (Genre 0) is acting on himself.
  bool UtilisateurProduitLieUTI = false;
  uint32_t IdentBaseUTI = 0;
};

// Every operation takes the session and the acting user first. Reading the
// clear text of a damaged obfuscated login or label raises out of the
// operation, and nothing is written then; the journal's own write failures
// are swallowed.
struct IJournalChangementsMdP : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{EB36F256-8CDF-49EC-9B8A-B82B874A456C}");

  virtual void JournaliserCreationUtilisateur(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                              const TypeInfosUtilisateur& AUtilisateurCree,
                                              const TypeSecretAuthentification& ASecret) = 0;
  virtual void JournaliserChangementLogin(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                          const TypeInfosUtilisateur& ACible,
                                          const TypeSecretAuthentification& AAvant,
                                          const TypeSecretAuthentification& AApres) = 0;
  // The line names the kind of password and what changed (state, "the
  // fingerprint changed"...), never a value.
  virtual void JournaliserChangementMotDePasse(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                               const TypeInfosUtilisateur& ACible,
                                               const TypeSecretAuthentification& AAvant,
                                               const TypeSecretAuthentification& AApres) = 0;
  virtual void JournaliserActivationUtilisateur(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                                const TypeInfosUtilisateur& ACible, bool AReactive) = 0;
  virtual void JournaliserRoleSuperAdministrateur(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                                  const TypeInfosUtilisateur& ACible, bool ASupprime) = 0;
  // Only a user's own connection sources are journalled.
  virtual void JournaliserAjoutSuppressionSourceConnexion(const TGUID& ASession,
                                                          const TypeInfosUtilisateur& AUtilisateur,
                                                          const TypeInfosUtilisateur& ACible, bool AAjout,
                                                          const TypeAffSourceConnexionConnue& ASource) = 0;
  virtual void JournaliserModificationSourceConnexion(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                                      const TypeInfosUtilisateur& ACible,
                                                      const TypeAffSourceConnexionConnue& AApres,
                                                      const TypeAffSourceConnexionConnue& AAvant) = 0;
  // Only a user's own choice is journalled.
  virtual void JournaliserChoixDoubleAuthentification(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                                      const TypeInfosUtilisateur& ACible,
                                                      const TypeGestionDoubleAuthentification& AGestion) = 0;
  // A change of mode, else a new PIN; nothing when neither.
  virtual void JournaliserModificationDoubleAuthentification(const TGUID& ASession,
                                                             const TypeInfosUtilisateur& AUtilisateur,
                                                             const TypeInfosUtilisateur& ACible,
                                                             const TypeGestionDoubleAuthentification& AAvant,
                                                             const TypeGestionDoubleAuthentification& AApres) = 0;
  // The line names the exception and the event, not the user nor the session.
  virtual void JournaliserExceptionEvenement(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                             StringView AEvenement, const std::exception& AException) = 0;
  virtual void JournaliserTailleMinMotsDePasse(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                               int32_t ATailleMin) = 0;
  virtual void JournaliserOptionsMotsDePasse(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                             TypeOptionsGenerationMotDePasse AOptions) = 0;
  virtual void JournaliserPolitiqueMotsDePassePerimes(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                                      TypePolitiqueChangementMotDePassePerime APolitique) = 0;
  virtual void JournaliserModesDoubleAuthentification(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                                      TypeModesGestionDoubleAuthentification AModes) = 0;
  virtual void JournaliserAutorisationReinitialisationPIN(const TGUID& ASession,
                                                          const TypeInfosUtilisateur& AUtilisateur,
                                                          bool AAutorise) = 0;
  virtual void JournaliserDureeVieMotsDePasse(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                              int32_t ADureeVie) = 0;
  virtual void JournaliserDemandeReinitialisationPIN(const TGUID& ASession,
                                                     const TypeInfosUtilisateur& AUtilisateur) = 0;
};

}  // namespace ql
