/*
 * Finds which user a login challenge was answered for, without receiving the login itself. The
 * first identifier searches the users table for the one login whose key gives the answer; the
 * automatic one takes a login memorised for a service and, if it gives the answer, identifies the
 * base's SPR user. Both return a result holding the secret to authenticate with, or nil when
 * nobody can be identified. They read the base open at the time of the call.
 */
#include "controller/logins/GestionnairesIdentificationQuorlane.h"

#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/login/IdentificationUtilisateur.h"

namespace ql {

namespace {

// The users table of the manager's base; nil while no base is open.
const TXiUtilisateur* TableUtilisateurs(const IPtr<IGestionBaseUtilisateurs>& AGestion) {
  // The table belongs to the base, so the pointer is fetched for each identification and not kept.
  TBaseXiUTI* base = AGestion ? AGestion->GetBase() : nullptr;
  return base != nullptr ? base->GetTable<TXiUtilisateur>() : nullptr;
}

// Whether the answer is the challenge ciphered with ALogin's identification
// key.
bool CleIdentificationVerifie(const TypeLoginOffusque& ALogin, const std::vector<uint8_t>& ADefi,
                              const std::vector<uint8_t>& AReponse) {
  // The key comes from the login alone: a match shows that the client used this login and says
  // nothing of its password.
  return ChiffreurDepuisLogin(ALogin)->EstChiffrementDe(ADefi, AReponse);
}

// "<display name> (<login>)" of the user ANumero.
String TexteIdentite(const TXiUtilisateur& ATable, uint32_t ANumero, const TypeLoginOffusque& ALogin) {
  // For display and notification; the identification itself does not depend on this text.
  return Format(GestionnairesIdentificationQuorlane_RS_Identite_SS, ATable.GetNomAffiche(ANumero, kFormatNomIdentite),
                ALogin.GetValeur());
}

}  // namespace

// ---- TGestionnaireIdentificationQuorlane ----

IPtr<IResultatIdentification> TGestionnaireIdentificationQuorlane::Identifier(
    const IPtr<IInformationsIdentificationUtilisateur>& AInformations) {
  const IPtr<IInformationsIdentificationUtilisateurQuorlane> informations =
      InterfaceExigee<IInformationsIdentificationUtilisateurQuorlane>(AInformations);
  const TXiUtilisateur* table = TableUtilisateurs(FGestionBaseUtilisateurs);
  if (table == nullptr) return nullptr;
  const std::vector<uint8_t> defi = informations->GetDefiIdentification();
  const std::vector<uint8_t> reponse = informations->GetReponseDefiIdentification();

  // The users whose kept key enciphers the challenge's first block into the
  // answer's, each checked again with the whole cipher of its login.
  uint32_t trouve = 0;
  // With candidates 4, 9 and 12, if only 9 passes the full check then trouve is 9; if 12 passes as
  // well, the answer is nil. The loop has to run to the end for that, and 0 means that none was
  // found.
  for (const uint32_t numero : table->ChercherCandidatsIdentification(defi, reponse)) {
    const TypeUtilisateur* utilisateur = table->Contenu(numero);
    if (utilisateur == nullptr ||
        !CleIdentificationVerifie(utilisateur->SecretAuthentification.Login, defi, reponse))
      continue;
    // A second match makes the login ambiguous: answered as unknown.
    if (trouve != 0) return nullptr;
    trouve = numero;
  }
  if (trouve == 0) return nullptr;

  // Contenu needs no nil test here, as the loop kept a number only after reading its record.
  const TypeSecretAuthentification& secret = table->Contenu(trouve)->SecretAuthentification;
  // The login goes on with the user's Ident, as the performers and the
  // sessions read users.
  const uint32_t ident = table->GetIdent(trouve);
  return Creer<TResultatIdentificationQuorlane>(static_cast<uint8_t>(GU_BaseUti), ident, ident,
                                                TexteIdentite(*table, trouve, secret.Login), secret, RRL_LoginOk);
}

IPtr<IResultatIdentification> TGestionnaireIdentificationQuorlane::IdentifierDepuisVecteur(
    const TypeVecteurIdentite& /*AVecteur*/) {
  // Raises instead of returning nil, which would pass for an unknown login.
  throw ENotSupportedException(ChargerChaineRessource(GestionnairesIdentificationQuorlane_RS_IdentifierVecteur));
}

// ---- TGestionnaireIdentificationQuorlaneAutomatique ----

IPtr<IResultatIdentification> TGestionnaireIdentificationQuorlaneAutomatique::Identifier(
    const IPtr<IInformationsIdentificationUtilisateur>& AInformations) {
  const IPtr<IInformationsIdentificationUtilisateurQuorlane> informations =
      InterfaceExigee<IInformationsIdentificationUtilisateurQuorlane>(AInformations);
  const String service = informations->GetGUIDService();
  TypeInfosLoginService infos;
  bool memorise = false;
  // The kind of server chooses which memorised logins are searched. A kind without a case is a
  // setup error and raises, while a service that is not memorised gives nil.
  switch (FGenreServeur) {
    case kGenreIdentificationServeursDonnees:
      memorise = FMemorisationLogins->TrouverInfosLoginServeurDonnees(service, {}, {}, infos);
      break;
    case kGenreIdentificationServeursSecondaires:
      memorise = FMemorisationLogins->TrouverInfosLoginServeurSecondaire(service, {}, {}, infos);
      break;
    default:
      throw Exception(ChargerChaineRessource(GestionnairesIdentificationQuorlane_RS_GenreServeurImpossible));
  }
  if (!memorise) return nullptr;

  const TXiUtilisateur* table = TableUtilisateurs(FGestionBaseUtilisateurs);
  if (table == nullptr) return nullptr;
  const uint32_t spr = table->GetNumeroSPR();
  // Number 0 means the base has no such user, and a number without a record is treated the same
  // way.
  const TypeUtilisateur* superAdministrateur = spr != 0 ? table->Contenu(spr) : nullptr;
  if (superAdministrateur == nullptr) return nullptr;
  // The answer is checked against the memorised login, not against the login of the user it will
  // stand for.
  if (!CleIdentificationVerifie(infos.Login, informations->GetDefiIdentification(),
                                informations->GetReponseDefiIdentification()))
    return nullptr;

  // The result joins two sources: the Ident and the displayed identity are those of the SPR user,
  // while the secret is built from the memorised login and fingerprint. The password step that
  // follows is therefore checked against the memorised fingerprint, not the user's own password.
  return Creer<TResultatIdentificationQuorlane>(
      static_cast<uint8_t>(GU_BaseUti), table->GetIdent(spr), table->GetIdent(spr),
      TexteIdentite(*table, spr, superAdministrateur->SecretAuthentification.Login),
      TypeSecretAuthentification::CreateAvecEmpreinte(infos.Login, infos.Empreinte), RRL_LoginOk);
}

IPtr<IResultatIdentification> TGestionnaireIdentificationQuorlaneAutomatique::IdentifierDepuisVecteur(
    const TypeVecteurIdentite& /*AVecteur*/) {
  // As above, raising keeps an unsupported call distinct from a failed identification.
  throw ENotSupportedException(
      ChargerChaineRessource(GestionnairesIdentificationQuorlane_RS_IdentifierVecteurAutomatique));
}

}  // namespace ql
