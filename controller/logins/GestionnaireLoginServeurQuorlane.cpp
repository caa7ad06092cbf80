/*
 * Runs the server side of a login in two challenges, then opens or closes the session that
 * follows. IdentifierUtilisateur has a login sequence find the account and gives back a cipher
 * built from its login and fingerprint; AuthentifierUtilisateur checks the second answer with that
 * cipher. GetJetonLogin can then draw a token and create a session under it, and
 * FermerSessionUtilisateurDId ends that session. The methods pass nothing to each other through
 * members, so the caller has to carry the cipher and the token from one call to the next.
 */
#include "controller/logins/GestionnaireLoginServeurQuorlane.h"

#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/traces/EchappementJournal.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/secrets/Type_SecretAuthentification.h"

namespace ql {

namespace {

// A text the client chose, kept on one journal line.
String TexteClientQuorlane(const String& ATexte) {
  // The call tells whether it produced an escaped form; when it did not, the text is returned as
  // it came.
  String echappe;
  return EchapperSurUneLigne(ATexte, echappe) ? echappe : ATexte;
}

// Gives the journal the name of an enum value in place of its number; the enum needs type
// information for this.
template <class TEnum>
String NomValeurQuorlane(TEnum AValeur) {
  return TypeInfo<TEnum>()->NomValeur(AValeur);
}

}  // namespace

TypeResultatReponseLogin TGestionnaireLoginServeurQuorlane::IdentifierUtilisateur(
    const String& ANomCanal, const TGUID& AIdPasserelle, const TGUID& AIdInterlocuteurLogin,
    TypeGenreApplicationQuorlane AGenreClient, const std::vector<uint8_t>& ADefiIdentification,
    const std::vector<uint8_t>& AReponseDefiIdentification, TypeModeDeLogin AModeLogin,
    TypeMethodeDeLogin AMethodeLogin, const String& AGUIDService, TypeGenreBaseDemandee AGenreBaseDemandee,
    const String& AIdentifiantBase, uint8_t& AGenreUtilisateur, uint32_t& AIdentUtilisateurBaseDemandee,
    uint32_t& AIdentUtilisateurBasePubliee, TCompareOptions& AModeComparaisonLogin,
    TCompareOptions& AModeComparaisonMotDePasse, TypeMotDePasseOffusque& AAlea,
    IPtr<IChiffreur>& AChiffreurAuthentification) {
  QL_VERIFIER_SEQUENCE(FSequenceQuorlane);
  // The outputs are reset before anything can fail, so that a caller reusing its variables does
  // not go on with the salt, cipher or user of an earlier attempt.
  AAlea = TypeMotDePasseOffusque();
  AChiffreurAuthentification = nullptr;
  TypeSecretAuthentification secret;
  secret.Initialiser();
  AGenreUtilisateur = 0;
  AIdentUtilisateurBaseDemandee = 0;
  AIdentUtilisateurBasePubliee = 0;
  // This stays the answer when no sequence serves the client, since nothing below then changes it.
  TypeResultatReponseLogin resultat = RRL_LoginInconnu;
  // These modes are what the caller receives when the identification fails: case ignored for the
  // login, exact comparison for the password. A successful one replaces both with the account's
  // own.
  AModeComparaisonLogin = TCompareOptions{coIgnoreCase};
  AModeComparaisonMotDePasse = TCompareOptions{};
  if (FJournal)
    FJournal->Ecrire(Format(u"TGestionnaireLoginServeurQuorlane.IdentifierUtilisateur (AGenreClient=%s, "
                            u"AModeLogin=%s, AMethodeLogin=%s, AGUIDService=%s, AGenreBaseDemandee=%s, "
                            u"AIdentifiantBase=%s)",
                            NomValeurQuorlane(AGenreClient), NomValeurQuorlane(AModeLogin),
                            NomValeurQuorlane(AMethodeLogin), TexteClientQuorlane(AGUIDService),
                            NomValeurQuorlane(AGenreBaseDemandee), TexteClientQuorlane(AIdentifiantBase)));
  {
    // The indentation ends with this block, so the closing journal line returns to the outer
    // level.
    const TIndentationJournal indentation(FJournal);
    // Finding no sequence is an ordinary case, answered as an unknown login. A sequence of another
    // type raises instead.
    TLogueurComplet* logueur = ChercherLogueur(AGenreClient, AModeLogin, AMethodeLogin);
    auto* logueurQuorlane = dynamic_cast<TLogueurCompletQuorlane*>(logueur);
    if (logueur != nullptr && logueurQuorlane == nullptr) LeverErreurTranstypage();
    String identite;
    // Without a sequence the call is skipped, and the secret and the outputs keep their initial
    // values.
    const bool identifie =
        logueurQuorlane != nullptr &&
        logueurQuorlane->IdentifierUtilisateur(AGenreClient, ADefiIdentification, AReponseDefiIdentification,
                                               AModeLogin, AMethodeLogin, AGUIDService, AGenreBaseDemandee,
                                               AIdentifiantBase, AGenreUtilisateur, AIdentUtilisateurBaseDemandee,
                                               AIdentUtilisateurBasePubliee, identite, secret, resultat) != 0;
    // The automatic method proves a memorised service login, whose secret
    // holds a fingerprint and no password of its own.
    const bool sansMotDePasse = secret.EstUnMotDePasseVide() && AMethodeLogin != ML_ServiceAuto;
    // Three cases get the dummy cipher: nobody identified, a result other than RRL_LoginOk, and an
    // account with an empty password. In the third the result is still RRL_LoginOk here, and the
    // next block turns it into a refusal with the dummy cipher already in place.
    if (!identifie || resultat != RRL_LoginOk || sansMotDePasse) {
      // An unknown login, or an account without a password, gets the
      // authentication cipher of the dummy secret, which no answer
      // verifies: its refusal costs the same work as a wrong password.
      const TypeSecretAuthentification& fictif = SecretAuthentificationFictif();
      AChiffreurAuthentification = ChiffreurDepuisLoginEtMotDePasse(fictif.Login, fictif.EmpreinteNumerique_);
    }
    if (identifie && resultat == RRL_LoginOk) {
      // Leaves before the account's salt, modes and cipher are copied out, and before the gateway
      // or the subscribers are told.
      if (sansMotDePasse) return RRL_MotDePasseIncorrect;
      AAlea = secret.GetAlea();
      AModeComparaisonLogin = secret.Login.ModeComparaison;
      AModeComparaisonMotDePasse = secret.GetModeComparaisonMotDePasse();
      // Replaces the nil set at the start with the cipher of the real account. The client has to
      // derive the same key from its login and password, which is why the salt and the comparison
      // modes go out with it.
      AChiffreurAuthentification = ChiffreurDepuisLoginEtMotDePasse(secret.Login, secret.EmpreinteNumerique_);
      IPtr<ICallbackPasserelleLogin> callback;
      // The callback may be used only when this returns true.
      const bool viaPasserelle = ChercherCallbackPasserelle(AIdPasserelle, callback);
      // The gateway and the subscribers receive the identifier for the published base, while the
      // closing journal line gives the one for the requested base.
      if (viaPasserelle)
        callback->SignalerReponseIdentificationClient(ANomCanal, AIdInterlocuteurLogin, resultat, AGenreUtilisateur,
                                                      AIdentUtilisateurBasePubliee, identite);
      // The negated flag tells subscribers whether the client came directly: it is true when no
      // gateway callback was found.
      if (FGestionEvenementsLogin)
        FGestionEvenementsLogin->GetGestionnaireInvocateurs()
            .GetInvocateur<TEvenementReponseIdentificationServeur>()
            ->Invocateur()(ANomCanal, AIdInterlocuteurLogin, !viaPasserelle, AGenreUtilisateur,
                           AIdentUtilisateurBasePubliee, identite, resultat);
    }
  }
  // The password's comparison mode is not written.
  if (FJournal)
    FJournal->Ecrire(Format(u"TGestionnaireLoginServeurQuorlane.IdentifierUtilisateur () Result=%s "
                            u"(AGenreUtilisateur=%d, AIdentUtilisateur=%d, AModeCompMdp=%s)",
                            StrResultatReponseLogin(resultat), AGenreUtilisateur, AIdentUtilisateurBaseDemandee,
                            u"????"));
  return resultat;
}

TypeResultatReponseLogin TGestionnaireLoginServeurQuorlane::AuthentifierUtilisateur(
    const TGUID& AIdInterlocuteurLogin, const String& ANomCanal, const TGUID& AIdPasserelle,
    const std::vector<uint8_t>& ADefiAuthentification, const std::vector<uint8_t>& AReponseDefiAuthentification,
    const IPtr<IChiffreur>& AChiffreurAuthentification) {
  QL_VERIFIER_SEQUENCE(FSequenceQuorlane);
  if (FJournal)
    FJournal->Ecrire(Format(u"TGestionnaireLoginServeurQuorlane.AuthentifierUtilisateur (IdInterlocuteurLogin=%s)",
                            AIdInterlocuteurLogin.EnTexte()));
  // Starts as a refusal; nothing but an answer that verifies changes it.
  TypeResultatReponseLogin resultat = RRL_MotDePasseIncorrect;
  {
    const TIndentationJournal indentation(FJournal);
    // No cipher: the client skipped the identification, or its cipher
    // expired.
    if (AChiffreurAuthentification &&
        AChiffreurAuthentification->EstChiffrementDe(ADefiAuthentification, AReponseDefiAuthentification))
      resultat = RRL_LoginOk;
    IPtr<ICallbackPasserelleLogin> callback;
    const bool viaPasserelle = ChercherCallbackPasserelle(AIdPasserelle, callback);
    // A refusal is announced as well as a success, unlike in the identification. The order differs
    // too: here the subscribers hear the result before the gateway does.
    if (FGestionEvenementsLogin)
      FGestionEvenementsLogin->GetGestionnaireInvocateurs()
          .GetInvocateur<TEvenementReponseAuthentificationServeur>()
          ->Invocateur()(ANomCanal, AIdInterlocuteurLogin, !viaPasserelle, resultat);
    if (viaPasserelle) callback->SignalerReponseAuthentificationClient(ANomCanal, AIdInterlocuteurLogin, resultat);
  }
  if (FJournal)
    FJournal->Ecrire(Format(u"TGestionnaireLoginServeurQuorlane.AuthentifierUtilisateur () Result=%s",
                            StrResultatReponseLogin(resultat)));
  return resultat;
}

void TGestionnaireLoginServeurQuorlane::GetJetonLogin(
    TypeGenreSession AGenreSession, TypeProduitQuorlane AProduit, TypeGenreApplicationQuorlane AGenreApplicatif,
    const TGUID& AIdInterlocuteur, const IPtr<IInterlocuteur>& AInterlocuteur, TypeStatutConnexion AStatutDemande,
    TypeStatutConnexion AStatut, uint8_t AGenreUtilisateur, uint32_t AIdent, TypeProtocoleLogin AProtocole,
    TypeModeDeLogin /*AModeLogin*/, bool AAttribuerNouveauJeton, bool ACreerSession, const String& ANomEspace,
    TGUID& AJetonLogin) {
  QL_VERIFIER_SEQUENCE(FSequenceQuorlane);
  // Without a new token, the value the caller passed in is kept and becomes the session's
  // identifier.
  if (AAttribuerNouveauJeton) AJetonLogin = CreerGUID();
  // The token is settled before this test, so a caller that wants no session still gets one when
  // it asked for it.
  if (!ACreerSession || !FSessions) return;
  // The access description is common to both kinds of session created below.
  TypeDescripteurAcces acces;
  acces.StatutDemande = static_cast<uint8_t>(AStatutDemande);
  acces.Statut = AStatut;
  acces.GenreUtilisateur = AGenreUtilisateur;
  acces.IdentUtilisateur = static_cast<int32_t>(AIdent);
  acces.Protocole = static_cast<uint8_t>(AProtocole);
  switch (AGenreSession) {
    case gsClientExecutable: {
      TypeCreationSessionClientExecutable creation;
      creation.Produit = AProduit;
      creation.GenreApplication = AGenreApplicatif;
      // The version the remote caller states is not trusted: the client's
      // own description gives it.
      if (AInterlocuteur) PosteEtVersionVers(AInterlocuteur, AIdInterlocuteur, creation.NomPoste, creation.Version);
      creation.ConnexionDirecte = true;
      creation.IdSession = AJetonLogin;
      creation.IdInterlocuteur = AIdInterlocuteur;
      creation.Interlocuteur = AInterlocuteur;
      creation.Acces = acces;
      FSessions->CreerSessionClientExecutable(creation);
      break;
    }
    // An HTTP session is given the space name, but neither the product nor the application kind,
    // which the executable client's session records.
    case gsClientHttp:
      FSessions->CreerSessionClientHttp(AJetonLogin, AIdInterlocuteur, AInterlocuteur, acces, false, ANomEspace);
      break;
    // A token asked for with these kinds is still returned, with no session behind it.
    case gsApplicative:
    case gsApi:
      break;
  }
}

void TGestionnaireLoginServeurQuorlane::FermerSessionUtilisateurDId(const TGUID& AJetonLogin,
                                                                    const TGUID& AIdInterlocuteur,
                                                                    const IPtr<IInterlocuteur>& AInterlocuteur) {
  QL_VERIFIER_SEQUENCE(FSequenceQuorlane);
  // A null token is ignored, so closing before any login does no harm.
  if (!FSessions || AJetonLogin.EstNul()) return;
  const IPtr<ISessionUtilisateur> session = FSessions->GetSession(AJetonLogin);
  // Knowing a token is not enough to close its session. If interlocutor A holds the session and B
  // presents its token, the identifiers differ and the call returns without an error.
  if (!session || session->GetIdInterlocuteur() != AIdInterlocuteur) return;
  FSessions->FermerSessionClient(AJetonLogin, AInterlocuteur);
}

}  // namespace ql
