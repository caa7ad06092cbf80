/*
 * Runs the token step common to the delegated login methods and ties it to the TLS channels.
 * EchangerDansCanal feeds a channel under the caller's Id, and VerifierJeton takes the decrypted
 * bytes out under that same Id, so both calls must come from one caller. The method's own
 * validator then decides, and its answer settles the user, the channel's new key and the login
 * data sent back.
 */
#include "controller/servicesdistants/delegation/ServiceLoginDelegueTLS.h"

#include <utility>

#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "security/chiffrement/ChiffreurSymetrique.h"

namespace ql {

// AInterlocuteur and ADelegation have been moved from by the time FCanaux is built, so it takes
// the members instead. FDelegation must stay declared before FCanaux in the class, because members
// are initialised in declaration order.
TServiceLoginDelegueTLS::TServiceLoginDelegueTLS(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IInterlocuteur> AInterlocuteur, IPtr<IGestionnaireLoginServeur> AGestionnaire, IPtr<ICustomJournal> AJournal,
    IPtr<IGestionDelegationDAuthentification> ADelegation, IPtr<IGestionDonneesLogin> ADonneesLogin,
    IPtr<IHorlogeTicks> AHorloge, String AProtocole, size_t ATailleMaxDechiffree)
    : TServiceLogin(AListeProxies, std::move(AFournisseurSession), std::move(AInterlocuteur), std::move(AGestionnaire),
                    std::move(AJournal), std::move(ADonneesLogin), std::move(AHorloge)),
      FDelegation(std::move(ADelegation)),
      FCanaux(FInterlocuteur, FDelegation, std::move(AProtocole), ATailleMaxDechiffree) {}

std::vector<uint8_t> TServiceLoginDelegueTLS::EchangerDansCanal(const std::vector<uint8_t>& ADonnees,
                                                                uint32_t& AIdUsage) {
  QL_VERIFIER_SEQUENCE(FSequenceDelegue);
  return FCanaux.Echanger(IdAppelant(), ADonnees, AIdUsage);
}

TypeResultatReponseLogin TServiceLoginDelegueTLS::VerifierJeton(uint32_t AIdUsage,
                                                                std::vector<uint8_t>& ADonneesOpaquesLogin,
                                                                uint8_t& AGenreUtilisateur, uint32_t& AIdUtilisateur,
                                                                std::vector<uint8_t>& ASecretChiffrementChiffre,
                                                                const TValiderJeton& AValider) {
  QL_VERIFIER_SEQUENCE(FSequenceDelegue);
  // Outputs are cleared before the first check, so an early refusal returns no secret and no user
  // left over from the caller's variables.
  ASecretChiffrementChiffre.clear();
  AGenreUtilisateur = 0;
  AIdUtilisateur = 0;
  const TGUID appelant = IdAppelant();
  TypeDonneesClientLogin donnees;
  if (!LireDonneesDeLAppelant(ADonneesOpaquesLogin, appelant, donnees)) return RRL_LoginInconnu;
  // Login data that already went through a token are used up.
  if (donnees.IdentUtilisateur != 0 || donnees.Authentifie) {
    // A successful step for user 42 writes IdentUtilisateur 42 and Authentifie true into the
    // renewed data; presenting those again ends here. After a refusal they hold 0 and false, which
    // this test lets through.
    BloquerAppelant(appelant);
    return RRL_LoginInconnu;
  }
  // Taken after the checks on the login data, so a refused caller does not consume the channel's
  // bytes.
  std::vector<uint8_t> clair = FCanaux.Prendre(appelant, AIdUsage);
  TValidationJeton validation;
  try {
    // The decrypted bytes hold the token, so they are wiped whether the validator returns or
    // throws.
    validation = AValider(appelant, donnees, clair, AGenreUtilisateur, AIdUtilisateur);
  } catch (...) {
    EffacerOctets(clair);
    throw;
  }
  EffacerOctets(clair);
  if (validation.Resultat == RRL_LoginOk) {
    // The new channel key is issued for an accepted token alone. The client can decipher it
    // because it sent the text that keys the cipher.
    std::vector<uint8_t> secret = EmettreCleCanalAppelant(FInterlocuteur);
    ASecretChiffrementChiffre = ChiffreurAESDepuisSecretChaine(validation.CleSecret)->Chiffrer(secret);
    EffacerOctets(secret);
  } else {
    // A validator may have filled in a user before refusing. Resetting must come before the copy
    // into the login data, which would otherwise name that user.
    AGenreUtilisateur = 0;
    AIdUtilisateur = 0;
  }
  donnees.GenreUtilisateur = AGenreUtilisateur;
  donnees.IdentUtilisateur = AIdUtilisateur;
  donnees.IdentUtilisateurAnneePublication = AIdUtilisateur;
  donnees.Authentifie = validation.Resultat == RRL_LoginOk;
  // Login data are renewed after a refusal too, with user 0 and Authentifie false.
  ADonneesOpaquesLogin = FDonneesLogin->CreerDonneesOpaques(donnees);
  return validation.Resultat;
}

}  // namespace ql
