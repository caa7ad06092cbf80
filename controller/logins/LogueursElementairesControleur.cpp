/*
 * Decides whether an identified user may log in to the controller in administration mode, and with
 * what result code and tokens. LoguerUtilisateur is the common path: it reads the user, resets the
 * outputs, refuses a forbidden account, then passes the request to the subclass's
 * VerifierUtilisateur. The server and console variants end with a yes or no based on the user's
 * group or functions. The client variant also works out which kinds of token to count and creates
 * the object that carries on with securing the account.
 */
#include "controller/logins/LogueursElementairesControleur.h"

#include <utility>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/securisationcompte/GestionSecurisationCompteServeurBaseUTI.h"

namespace ql {

// Crosses what the group permits with what the client asks for; an empty table means the two do
// not fit, and the client performer turns that into a refusal. For example, GA_Modif with
// DemandeAutomatique gives GJ_Modif then GJ_Consult, but with DemandeConsult gives GJ_Consult
// alone.
TypeTableauGenresJetons GenresJetonsParAutorisation(TypeGenreAutorisation AAutorisation,
                                                    TypeStatutConnexion AStatutDemande) {
  switch (AStatutDemande) {
    case DemandeModif:
      if (AAutorisation == GA_Admin) return {GJ_Admin, GJ_Modif};
      if (AAutorisation == GA_Modif) return {GJ_Modif};
      return {};
    case DemandeModifRestreinte:
      // Restricted modification stands apart from the other levels: GA_Admin does not include it,
      // and GA_ModifRestreinte gives no right to DemandeConsult.
      if (AAutorisation == GA_ModifRestreinte) return {GJ_ModifRestreinte};
      return {};
    case DemandeConsult:
      if (AAutorisation == GA_Admin || AAutorisation == GA_Modif || AAutorisation == GA_Consult) return {GJ_Consult};
      return {};
    case DemandeAutomatique:
      // An automatic request gets every kind the authorisation allows, from the highest to the
      // lowest.
      switch (AAutorisation) {
        case GA_Admin:
          return {GJ_Admin, GJ_Modif, GJ_Consult};
        case GA_Modif:
          return {GJ_Modif, GJ_Consult};
        case GA_ModifRestreinte:
          return {GJ_ModifRestreinte};
        case GA_Consult:
          return {GJ_Consult};
      }
      return {};
    default:
      return {};
  }
}

TLogueurElementaireAdministratif::TLogueurElementaireAdministratif(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, TypeContexteAuthSecurisationCompte AContexteAuthSecurisationCompte)
    : TLogueurElementaire(AContexteAuthSecurisationCompte), FGestionBaseUTI(std::move(AGestionBaseUTI)) {}

bool TLogueurElementaireAdministratif::LoguerUtilisateur(
    TypeGenreApplicationQuorlane /*AGenreClient*/, TypeProduitQuorlane /*AProduit*/,
    TypeGenreClientMetier AGenreClientMetier, TypeModeDeLogin /*AModeDeLogin*/, TypeMethodeDeLogin AMethodeDeLogin,
    TypeStatutConnexion AStatutDemande, uint8_t /*AGenreUtilisateur*/, uint32_t /*AIdentUtilisateurBaseDemandee*/,
    uint32_t AIdentUtilisateurBasePubliee, uint32_t AIdentServeurDonnees,
    const TypeMotDePasseOffusque& AIdentifiantSysteme,
    const std::vector<TypeMotDePasseOffusque>& AIdentifiantsSystemePrecedents,
    const TypeMotDePasseOffusque& AJetonReconnexion2FA, TypeResultatReponseLogin& AResultat,
    TypeTableauGenresJetons& AGenresJetonsACompter,
    IPtr<IGestionSecurisationCompteServeur>& AGestionSecurisationCompte) {
  // The outputs are reset before any check, so nothing left by an earlier call survives a refusal.
  // As AResultat starts at RRL_LoginOk, VerifierUtilisateur has to write it only when it refuses.
  const TUtilisateurLu utilisateur = LireUtilisateur(AIdentUtilisateurBasePubliee);
  AGenresJetonsACompter.clear();
  AGestionSecurisationCompte = nullptr;
  AResultat = RRL_LoginOk;
  // The ban is checked here, ahead of the subclasses, so none of them has to repeat it. It is not
  // applied to ML_ServiceAuto, the method of memorised service logins.
  if (AMethodeDeLogin != ML_ServiceAuto && utilisateur.ConnexionInterdite) {
    AResultat = RRL_UtilisateurDesactive;
    return false;
  }
  const TypeDemandeLoginElementaire demande{AGenreClientMetier,
                                            AMethodeDeLogin,
                                            AStatutDemande,
                                            AIdentUtilisateurBasePubliee,
                                            AIdentServeurDonnees,
                                            AIdentifiantSysteme,
                                            AIdentifiantsSystemePrecedents,
                                            AJetonReconnexion2FA};
  return VerifierUtilisateur(demande, utilisateur, AResultat, AGenresJetonsACompter, AGestionSecurisationCompte);
}

TLogueurElementaireAdministratif::TUtilisateurLu TLogueurElementaireAdministratif::LireUtilisateur(
    uint32_t AIdentUtilisateur) const {
  TUtilisateurLu lu;
  TBaseXiUTI* const base = FGestionBaseUTI ? FGestionBaseUTI->GetBase() : nullptr;
  const TXiUtilisateur* const utilisateurs = base != nullptr ? base->GetTable<TXiUtilisateur>() : nullptr;
  // Without a base, a table or an identifier, the record goes back with its initial values; the
  // caller gets no separate error.
  if (utilisateurs == nullptr || AIdentUtilisateur == 0) return lu;
  // Identifiers and record numbers are different things: the table is searched by identifier, and
  // the number found, 0 if none, serves for the reads that follow.
  lu.Numero = utilisateurs->ChercherNumeroParIdent(AIdentUtilisateur);
  if (lu.Numero == 0) return lu;
  lu.SPR = utilisateurs->EstSPR(lu.Numero);
  TypeUtilisateur utilisateur;
  if (utilisateurs->LireArticle(lu.Numero, utilisateur)) {
    lu.ConnexionInterdite = TXiUtilisateur::EstConnexionInterdite(utilisateur);
    lu.Fonctions = utilisateur.FonctionsUtilisateur;
  }
  return lu;
}

// Finds the user's group on one data server. False covers every failure alike: no base, a missing
// table, an identifier that is 0 or unknown, or no assignment linking the two. AGroupe is
// meaningful only on true.
bool TLogueurElementaireAdministratif::GetGroupeUtilisateur(uint32_t AIdentUtilisateur, uint32_t AIdentServeurDonnees,
                                                            TypeGroupeUtilisateurs& AGroupe) const {
  TBaseXiUTI* const base = FGestionBaseUTI ? FGestionBaseUTI->GetBase() : nullptr;
  if (base == nullptr) return false;
  const TXiUtilisateur* const utilisateurs = base->GetTable<TXiUtilisateur>();
  const TXiServeurDonnees* const serveurs = base->GetTable<TXiServeurDonnees>();
  const TXiAffectationUtilisateur* const affectations = base->GetTable<TXiAffectationUtilisateur>();
  if (utilisateurs == nullptr || serveurs == nullptr || affectations == nullptr) return false;
  // Zero is replaced by number 0 without a search, so that an absent identifier and an unknown one
  // meet in the single test below.
  const uint32_t utilisateur = AIdentUtilisateur != 0 ? utilisateurs->ChercherNumeroParIdent(AIdentUtilisateur) : 0;
  const uint32_t serveur = AIdentServeurDonnees != 0 ? serveurs->ChercherNumeroParIdent(AIdentServeurDonnees) : 0;
  if (utilisateur == 0 || serveur == 0) return false;
  return affectations->GetGroupe(utilisateur, serveur, AGroupe) != 0;
}

// Keeps the two refusals distinct: no group found gives RRL_GroupeInconnu, a group below GA_Admin
// gives RRL_DroitsInsuffisants. On success AResultat is untouched and keeps RRL_LoginOk.
bool TLogueurElementaireAdministratif::VerifierGroupeAdministrateur(uint32_t AIdentUtilisateur,
                                                                    uint32_t AIdentServeurDonnees,
                                                                    TypeResultatReponseLogin& AResultat) const {
  TypeGroupeUtilisateurs groupe;
  if (!GetGroupeUtilisateur(AIdentUtilisateur, AIdentServeurDonnees, groupe)) {
    AResultat = RRL_GroupeInconnu;
    return false;
  }
  if (groupe.Autorisations != GA_Admin) {
    AResultat = RRL_DroitsInsuffisants;
    return false;
  }
  return true;
}

// The group matters only when a data server is named and the user is not SPR; it must then be
// GA_Admin, so GA_Modif is refused. The token table stays empty and the securing object null, as
// LoguerUtilisateur left them.
bool TLogueurElementaireServeur::VerifierUtilisateur(
    const TypeDemandeLoginElementaire& ADemande, const TUtilisateurLu& AUtilisateur,
    TypeResultatReponseLogin& AResultat, TypeTableauGenresJetons& /*AGenresJetonsACompter*/,
    IPtr<IGestionSecurisationCompteServeur>& /*AGestionSecurisationCompte*/) {
  if (ADemande.IdentServeurDonnees == 0 || AUtilisateur.SPR) return true;
  return VerifierGroupeAdministrateur(ADemande.IdentUtilisateur, ADemande.IdentServeurDonnees, AResultat);
}

bool TLogueurElementaireAdminClientControleur::VerifierUtilisateur(
    const TypeDemandeLoginElementaire& ADemande, const TUtilisateurLu& AUtilisateur,
    TypeResultatReponseLogin& AResultat, TypeTableauGenresJetons& /*AGenresJetonsACompter*/,
    IPtr<IGestionSecurisationCompteServeur>& /*AGestionSecurisationCompte*/) {
  // SPR is tested first, so such a user needs neither a group on the server nor the function
  // below.
  if (AUtilisateur.SPR) return true;
  if (ADemande.IdentServeurDonnees != 0)
    return VerifierGroupeAdministrateur(ADemande.IdentUtilisateur, ADemande.IdentServeurDonnees, AResultat);
  // With no data server there is no group to consult, so the right comes from the user's own
  // functions.
  if (!AUtilisateur.Fonctions.Contient(FU_AdminBasePotentiel)) {
    AResultat = RRL_DroitsInsuffisants;
    return false;
  }
  return true;
}

TLogueurElementaireClientModeAdministratif::TLogueurElementaireClientModeAdministratif(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IIndicateurConnexionBaseClient> AIndicateurBaseClient,
    bool AAutoriserSPRSeul, TypeContexteAuthSecurisationCompte AContexteAuthSecurisationCompte,
    IPtr<IGestionEnvoiMail> AGestionEnvoiMail)
    : TLogueurElementaireAdministratif(std::move(AGestionBaseUTI), AContexteAuthSecurisationCompte),
      FIndicateurBaseClient(std::move(AIndicateurBaseClient)),
      FAutoriserSPRSeul(AAutoriserSPRSeul),
      FGestionEnvoiMail(std::move(AGestionEnvoiMail)) {}

bool TLogueurElementaireClientModeAdministratif::VerifierUtilisateur(
    const TypeDemandeLoginElementaire& ADemande, const TUtilisateurLu& AUtilisateur,
    TypeResultatReponseLogin& AResultat, TypeTableauGenresJetons& AGenresJetonsACompter,
    IPtr<IGestionSecurisationCompteServeur>& AGestionSecurisationCompte) {
  // These checks concern a data server only. When none is named, no token kind is counted, but the
  // account-securing object below is still created.
  if (ADemande.IdentServeurDonnees != 0) {
    bool connexionAutorisee = false;
    // An SPR user has no group read, so this starting value stands for it: DemandeModif then gives
    // GJ_Admin and GJ_Modif. It does not open everything, as DemandeModifRestreinte gives an empty
    // table and is refused further down.
    TypeGenreAutorisation autorisation = GA_Admin;
    if (AUtilisateur.SPR) {
      connexionAutorisee = true;
    } else {
      // Tested before the group, so under this restriction the refusal is RRL_DroitsInsuffisants
      // even for a user who has no group on the server.
      if (FAutoriserSPRSeul && !AUtilisateur.Fonctions.Contient(FU_SuperAdministrateur)) {
        AResultat = RRL_DroitsInsuffisants;
        return false;
      }
      TypeGroupeUtilisateurs groupe;
      if (!GetGroupeUtilisateur(ADemande.IdentUtilisateur, ADemande.IdentServeurDonnees, groupe)) {
        AResultat = RRL_GroupeInconnu;
        return false;
      }
      // The group allows or forbids each kind of business client separately, so one user may be
      // accepted from one kind and refused from another.
      connexionAutorisee = groupe.ConnexionAutorisee[ADemande.GenreClientMetier];
      autorisation = groupe.Autorisations;
    }
    if (!connexionAutorisee) {
      AResultat = RRL_GenreClientNonAutorise;
      return false;
    }
    AGenresJetonsACompter = GenresJetonsParAutorisation(autorisation, ADemande.StatutDemande);
    if (AGenresJetonsACompter.empty()) {
      AResultat = RRL_DemandeIncompatibleAvecGroupe;
      return false;
    }
  }

  TParametresGestionSecurisationCompte parametres;
  parametres.GestionBaseUtilisateurs = GetGestionBaseUTI();
  parametres.Modificateur = Creer<TModificationSecurisationCompteServeurBaseUTIAsync>(GetGestionBaseUTI());
  parametres.Contexte = GetContexteAuthSecurisationCompte();
  parametres.GenreSource = GSC_ClientLourd;
  // The secrets are duplicated because the request is const and belongs to the caller, while the
  // parameters are moved into an object that outlives this call.
  parametres.IdentifiantSysteme = ADemande.IdentifiantSysteme.Dupliquer();
  for (const TypeMotDePasseOffusque& ancien : ADemande.IdentifiantsSystemePrecedents)
    parametres.AnciensIdentifiantsSysteme.push_back(ancien.Dupliquer());
  parametres.JetonReconnexion = ADemande.JetonReconnexion2FA.Dupliquer();
  // A null mail manager counts as sending not being possible, and a null indicator below as not
  // being a base client.
  parametres.EnvoiCourrielPossible = FGestionEnvoiMail && FGestionEnvoiMail->GetPermetEnvoi();
  const bool baseClient = FIndicateurBaseClient && FIndicateurBaseClient->EstConnexionBaseClient();
  // Returning true does not end the matter: the caller receives this object through the output
  // parameter, bound to the user's record number rather than to the identifier.
  AGestionSecurisationCompte =
      Creer<TGestionSecurisationCompteServeurBaseUTI>(std::move(parametres), AUtilisateur.Numero, baseClient);
  return true;
}

}  // namespace ql
