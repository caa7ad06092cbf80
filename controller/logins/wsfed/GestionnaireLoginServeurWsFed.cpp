// The WS-Federation operations of the WS-Federation login manager.
#include <string>

#include "controller/delegation/saml/ProtocoleAuthentificationSaml20.h"
#include "controller/delegation/wsfed/ImplDelegationAuthentificationWsFed.h"
#include "controller/logins/GestionnairesLoginServeur.h"
#include "framework/base/Exception.h"
#include "framework/texte/ConversionChaine.h"
#include "security/login/IdentificationUtilisateur.h"

namespace ql {

namespace {

IPtr<IDelegationAuthentificationWsFed> DelegationWsFed(const IPtr<IGestionDelegationDAuthentification>& ADelegations,
                                                       const TGUID& AIdParametres) {
  // Null covers both a missing delegation manager and parameters that lead to no WS-Federation
  // delegation.
  if (!ADelegations) return nullptr;
  return Interroger<IDelegationAuthentificationWsFed>(ADelegations->GetDelegationDeParametres(dcLourd, AIdParametres));
}

// The journal entry of a failed reading: the exception, then what
// identifies the token and its assertion without their texts.
void JournaliserEchecLecture(IDelegationAuthentificationWsFed& ADelegation, const Exception& AErreur,
                             const TypeLoginOffusque& AJeton, const TDocumentDOM& AAssertion) {
  const IPtr<ICustomJournal> journal = ADelegation.GetJournal();
  if (!journal) return;
  String entree = ChargerChaineRessource(GestionnaireLoginServeurWsFed_RS_EchecLectureJeton) + u" \r\n" +
                  AErreur.Message() + u"\r\n" + NomClasseException(AErreur) + u"\r\n" +
                  EmpreinteReponseSaml(StringVersUtf8(AJeton.GetValeur()));
  // AAssertion is null when the failure came before an assertion was obtained; the entry then ends
  // with the token's fingerprint.
  if (AAssertion && AAssertion->ElementRacine()) entree += u"\r\n" + DescriptionAssertionSaml(*AAssertion);
  // This handler finishes before the caller's bare throw runs, so that throw still raises the
  // first exception and not the journal's.
  try {
    journal->Ecrire(entree);
  } catch (const Exception&) {  // NOLINT(bugprone-empty-catch): the login's own error is the one raised
  }
}

// The verified assertion of AJeton, or nothing; a failure is journalled and
// raised.
TDocumentDOM LireAssertion(IDelegationAuthentificationWsFed& ADelegation, const TypeLoginOffusque& AJeton,
                           int64_t AMaintenantUtcMs) {
  // A delegation without a client gives a null assertion rather than an exception, and both
  // callers turn it into their own refusal value.
  TClientWsFed* client = ADelegation.GetClient();
  if (client == nullptr) return nullptr;
  try {
    return client->ObtenirAssertionValidee(AJeton.GetValeur(), AMaintenantUtcMs);
  } catch (const Exception& e) {
    // No assertion has been obtained at this point, hence the null; failures of the later
    // identification are journalled by the callers, which pass the assertion.
    JournaliserEchecLecture(ADelegation, e, AJeton, nullptr);
    throw;
  }
}

}  // namespace

// The return value is inverted: true means the login failed, false that it succeeded. It starts as
// true, so each early return for a missing delegation, assertion or identification is a refusal
// without any notification.
bool TGestionnaireLoginServeurWsFed::ValiderJetonSaml(
    const TGUID& AIdInterlocuteur, const String& ANomCanal, const TGUID& AIdPasserelle,
    const TypeLoginOffusque& AJeton, TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
    TypeGenreBaseDemandee AGenreBaseDemandee, const String& AIdentifiantBase, const TGUID& AIdentifiantDelegation,
    uint8_t& AGenreUtilisateur, uint32_t& AIdentUtilisateur) {
  bool echec = true;
  const IPtr<IDelegationAuthentificationWsFed> delegation = DelegationWsFed(FDelegation, AIdentifiantDelegation);
  if (!delegation) return echec;
  const TDocumentDOM assertion = LireAssertion(*delegation, AJeton, LireHorloge(FHorloge));
  if (!assertion) return echec;
  IPtr<IResultatIdentificationSaml> resultat;
  // The assertion is already validated, so this try covers only the step that matches it to a
  // user; its error is journalled, then raised again with its class unchanged.
  try {
    resultat = Interroger<IResultatIdentificationSaml>(
        delegation->Identifier(Creer<TInformationsIdentificationUtilisateurSaml>(
            AGenreClient, AModeDeLogin, AGenreBaseDemandee, AIdentifiantBase, assertion)));
  } catch (const Exception& e) {
    JournaliserEchecLecture(*delegation, e, AJeton, assertion);
    throw;
  }
  if (!resultat) return echec;
  // These outputs are filled before the answer is tested, so they can change even when the method
  // returns true; the caller must look at the return value first.
  AGenreUtilisateur = resultat->GetGenreUtilisateur();
  AIdentUtilisateur = resultat->GetIdentUtilisateurBasePubliee();
  const String identite = resultat->GetStrIdentite();
  const TypeResultatReponseLogin reponse = resultat->GetResultatReponseLogin();
  // RRL_LoginOk makes echec false; another code makes it true, and the method leaves before the
  // gateway or the subscribers hear anything.
  echec = reponse != RRL_LoginOk;
  if (echec) return echec;
  IPtr<ICallbackPasserelleLogin> callback;
  const bool viaPasserelle = ChercherCallbackPasserelle(AIdPasserelle, callback);
  if (viaPasserelle)
    callback->SignalerReponseIdentificationClient(ANomCanal, AIdInterlocuteur, reponse, AGenreUtilisateur,
                                                  AIdentUtilisateur, identite);
  if (FGestionEvenementsLogin) {
    auto& invocateurs = FGestionEvenementsLogin->GetGestionnaireInvocateurs();
    invocateurs.GetInvocateur<TEvenementReponseIdentificationServeur>()->Invocateur()(
        ANomCanal, AIdInterlocuteur, !viaPasserelle, AGenreUtilisateur, AIdentUtilisateur, identite, reponse);
    invocateurs.GetInvocateur<TEvenementReponseAuthentificationServeur>()->Invocateur()(ANomCanal, AIdInterlocuteur,
                                                                                        !viaPasserelle, reponse);
  }
  // The notifications keep a fixed order: identification to the gateway, identification then
  // authentication to the subscribers, and last this answer, so the pending login is not released
  // ahead of the subscribers.
  if (viaPasserelle) callback->SignalerReponseAuthentificationClient(ANomCanal, AIdInterlocuteur, reponse);
  return echec;
}

// Reads the token as ValiderJetonSaml does, but returns an identifier and notifies nobody: 0 is
// the refusal, an unknown session included, while exceptions from reading or identifying still
// reach the caller.
uint32_t TGestionnaireLoginServeurWsFed::ValiderJetonSamlPourVerification(
    const TGUID& AIdSession, const TypeLoginOffusque& AJeton, TypeModeDeLogin AModeDeLogin,
    TypeGenreBaseDemandee AGenreBaseDemandee, const String& AIdentifiantBase, const TGUID& AIdentifiantDelegation) {
  const IPtr<ISessionUtilisateur> session = FSessions ? FSessions->GetSession(AIdSession) : nullptr;
  if (!session) return 0;
  const IPtr<IDelegationAuthentificationWsFed> delegation = DelegationWsFed(FDelegation, AIdentifiantDelegation);
  if (!delegation) return 0;
  const TDocumentDOM assertion = LireAssertion(*delegation, AJeton, LireHorloge(FHorloge));
  if (!assertion) return 0;
  IPtr<IResultatIdentificationSaml> resultat;
  try {
    // The sessions that check a token are the heavy clients'.
    resultat = Interroger<IResultatIdentificationSaml>(delegation->Identifier(
        Creer<TInformationsIdentificationUtilisateurSaml>(KAP_Client, AModeDeLogin, AGenreBaseDemandee,
                                                          AIdentifiantBase, assertion)));
  } catch (const Exception& e) {
    JournaliserEchecLecture(*delegation, e, AJeton, assertion);
    throw;
  }
  if (!resultat) return 0;
  const TypeDescripteurAcces& acces = session->GetDescripteurAcces();
  // The session's identifier is cast to unsigned for the comparison. With a session of kind 1,
  // user 7, a token giving kind 1, user 8 returns 0, and one giving kind 1, user 7 returns 7.
  if (resultat->GetGenreUtilisateur() != acces.GenreUtilisateur ||
      resultat->GetIdentUtilisateurBasePubliee() != static_cast<uint32_t>(acces.IdentUtilisateur))
    return 0;
  return resultat->GetIdentUtilisateurBasePubliee();
}

}  // namespace ql
