/*
 * Checks how the controller identifies whoever logs in, grants or refuses the login, and chooses
 * the access kinds given. TBaseLogins provides the users, groups and data server that most tests
 * share. A complete sequence is chosen by EstConcernePar, recognises the user in
 * IdentifierUtilisateur, and hands the Ident it found to LoguerUtilisateur, where its elementary
 * performer checks functions and groups. The tests climb that path from the bottom: the table of
 * access kinds, the performers called directly, the choice of a sequence, the performer each one
 * holds, and last the two steps chained.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/logins/LogueursCompletsControleur.h"
#include "controller/logins/LogueursElementairesControleur.h"
#include "controller/logins/MemorisationLoginsServices.h"
#include "controller/securisationcompte/GestionSecurisationCompteServeurBaseUTI.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_LogueursElementairesControleur {
namespace {

using TGenres = TypeTableauGenresJetons;

// The client-base indicator of the tests: a fixed answer.
class TIndicateurDeTest : public TImplemente<TObjetInterfacable, IIndicateurConnexionBaseClient> {
 public:
  explicit TIndicateurDeTest(bool ABaseClient) : TImplemente(true), FBaseClient(ABaseClient) {}
  bool EstConnexionBaseClient() override { return FBaseClient; }

 private:
  bool FBaseClient;
};

// A user base with one data server SD and, on it, four groups, one per
// authorisation, each allowing the business kind GCM_ZTB and refusing
// GCM_VIESCOLAIRE. Users (by Ident, as the sequences give them):
// - Admin, Modif, Restreint, Consult: one group each on SD;
// - Interdit: the Admin group, his connection forbidden;
// - SansGroupe: FU_AdminBasePotentiel, no group;
// - Super: FU_SuperAdministrateur, no group;
// - SuperAdmin: FU_SuperAdministrateur, the Admin group;
// - SPR: the table's super-administrator, no function, no group;
// - Inconnu: an Ident no user has.
struct TBaseLogins : TBaseUtilisateursDeTest {
  // The order matters: an assignment needs the record numbers of the data server, the group and
  // the user, so the server and the groups are made before the first user.
  TBaseLogins() {
    SD = Base->GetTable<TXiServeurDonnees>()->CreerArticle(ServeurDonnees(u"G1", u"SD"));
    // SD is the record number that assignments use, IdentSD the identifier that a login request
    // carries. The two must not be swapped.
    IdentSD = Base->GetTable<TXiServeurDonnees>()->GetIdent(SD);
    const uint32_t admin = Groupe(u"Admin", GA_Admin);
    const uint32_t modif = Groupe(u"Modif", GA_Modif);
    const uint32_t restreint = Groupe(u"Restreint", GA_ModifRestreinte);
    const uint32_t consult = Groupe(u"Consult", GA_Consult);
    Admin = Utilisateur(u"admin", {}, admin);
    Modif = Utilisateur(u"modif", {}, modif);
    Restreint = Utilisateur(u"restreint", {}, restreint);
    Consult = Utilisateur(u"consult", {}, consult);
    Interdit = Utilisateur(u"interdit", {}, admin);
    // Changing a user takes three steps: find the record number from the Ident, alter a copy of
    // the article, write the copy back. Without the last step the base would still hold the user
    // as allowed.
    const uint32_t interdit = Utilisateurs->ChercherNumeroParIdent(Interdit);
    TypeUtilisateur utilisateur = Utilisateurs->GetArticle(interdit);
    TXiUtilisateur::DefinirConnexionInterdite(utilisateur, true);
    // An EXPECT, because GoogleTest's fatal assertions return from the function and cannot be used
    // in a constructor.
    EXPECT_TRUE(Utilisateurs->ModifierArticle(interdit, utilisateur));
    // Group 0 means that no assignment is created, so a search for this user's group on SD finds
    // nothing.
    SansGroupe = Utilisateur(u"potentiel", {FU_AdminBasePotentiel}, 0);
    Super = Utilisateur(u"super", {FU_SuperAdministrateur}, 0);
    SuperAdmin = Utilisateur(u"superadmin", {FU_SuperAdministrateur}, admin);
    SPR = Utilisateur(u"spr", {}, 0);
    // The table keeps its super-administrator by record number, hence the conversion back from the
    // Ident. He has no function at all, so what he may do below comes from this designation alone.
    Utilisateurs->SetNumeroSPR(Utilisateurs->ChercherNumeroParIdent(SPR));
  }

  // Returns the record number of the new group, the form in which Utilisateur expects it.
  uint32_t Groupe(String ANom, TypeGenreAutorisation AAutorisation) {
    TypeGroupeUtilisateurs groupe;
    // The preparation writes into the article, so it comes before the fields set below.
    Groupes->PreparerNouvelArticle(&groupe);
    groupe.Nom = std::move(ANom);
    groupe.Autorisations = AAutorisation;
    // These two entries drive the rows about business kinds: the same group lets in GCM_ZTB and
    // turns away GCM_VIESCOLAIRE.
    groupe.ConnexionAutorisee[GCM_ZTB] = true;
    groupe.ConnexionAutorisee[GCM_VIESCOLAIRE] = false;
    return Groupes->CreerArticle(groupe);
  }
  // The new user's Ident.
  uint32_t Utilisateur(String ANom, TypeFonctionsUtilisateur AFonctions, uint32_t AGroupe) {
    // A record number, needed by the assignment below; callers get the Ident instead.
    const uint32_t numero = CreerUtilisateur(std::move(ANom), AFonctions);
    if (AGroupe != 0) {
      // Ties the user to the group on SD, all three by record number. An answer of 0 counts as a
      // failed creation.
      EXPECT_NE(Base->GetTable<TXiAffectationUtilisateur>()->CreerArticle(
                    TypeAffectationUtilisateur{0, SD, AGroupe, numero, false}),
                0u);
    }
    return Utilisateurs->GetIdent(numero);
  }
  // Each call gives another reference to the same manager, so the performers and sequences of a
  // test all see one base.
  IPtr<IGestionBaseUtilisateurs> GetGestion() const { return IPtr<IGestionBaseUtilisateurs>(Gestion); }

  uint32_t SD = 0, IdentSD = 0;
  // Idents, not record numbers. Zoe stays 0 until the last test creates her, after a removal that
  // shifts the numbering.
  uint32_t Admin = 0, Modif = 0, Restreint = 0, Consult = 0, Interdit = 0, SansGroupe = 0, Super = 0, SuperAdmin = 0,
           SPR = 0, Zoe = 0;
  uint32_t Inconnu = 999999;  // no user has this Ident
  // Initialised before the constructor's body, from the Base of the parent class, which exists by
  // then. On destruction this reference goes first and the parent's Base after it.
  IPtr<TGestionBaseUtilisateursDeTest> Gestion = Creer<TGestionBaseUtilisateursDeTest>(Base.get());
};

// What a performer answered.
struct TReponse {
  // The defaults are replaced by Loguer before the call, so a test does not read them as an
  // answer.
  bool Ok = false;
  TypeResultatReponseLogin Resultat = RRL_LoginOk;
  TGenres Genres;
  IPtr<IGestionSecurisationCompteServeur> Securisation;
};

// The defaults describe the plainest request: automatic status, standard method and the business
// kind that the groups allow. A case names only what it changes.
TReponse Loguer(TLogueurElementaireAdministratif& ALogueur, uint32_t AIdentUtilisateur, uint32_t AIdentServeur,
                TypeStatutConnexion AStatut = DemandeAutomatique, TypeMethodeDeLogin AMethode = ML_Standard,
                TypeGenreClientMetier AGenreMetier = GCM_ZTB) {
  TReponse reponse;
  // No case expects RRL_LoginInconnu, so a performer that forgot to write its result would be
  // noticed.
  reponse.Resultat = RRL_LoginInconnu;
  reponse.Genres = {GJ_Consult};  // emptied by the performer
  // The requested-base number is not the performers' to read: a wrong one
  // must not change the answer.
  reponse.Ok = ALogueur.LoguerUtilisateur(KAP_Client, PQL_KX, AGenreMetier, ML_ModeAdministratif, AMethode, AStatut,
                                          GU_BaseUti, AIdentUtilisateur + 1, AIdentUtilisateur, AIdentServeur,
                                          TypeMotDePasseOffusque(u"POSTE-1"), {}, TypeMotDePasseOffusque(),
                                          reponse.Resultat, reponse.Genres, reponse.Securisation);
  return reponse;
}

TEST(GenresJetons, EachAuthorisationGivesItsAccessKindsInOrderForTheStatusesItServes) {
  // One expected list for each of the four statuses that can give access kinds. Vectors are
  // compared in order, so the sequence of the kinds counts too.
  struct TCas {
    TypeGenreAutorisation Autorisation;
    TGenres Modif, ModifRestreinte, Consult, Automatique;
  };
  // In each row the automatic list is the three others joined in the order of the columns. For
  // GA_Admin, {GJ_Admin, GJ_Modif}, nothing and {GJ_Consult} make {GJ_Admin, GJ_Modif,
  // GJ_Consult}. GA_ModifRestreinte serves neither plain modification nor consultation.
  const TCas cas[] = {
      {GA_Admin, {GJ_Admin, GJ_Modif}, {}, {GJ_Consult}, {GJ_Admin, GJ_Modif, GJ_Consult}},
      {GA_Modif, {GJ_Modif}, {}, {GJ_Consult}, {GJ_Modif, GJ_Consult}},
      {GA_ModifRestreinte, {}, {GJ_ModifRestreinte}, {}, {GJ_ModifRestreinte}},
      {GA_Consult, {}, {}, {GJ_Consult}, {GJ_Consult}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.Autorisation));
    EXPECT_EQ(GenresJetonsParAutorisation(c.Autorisation, DemandeModif), c.Modif);
    EXPECT_EQ(GenresJetonsParAutorisation(c.Autorisation, DemandeModifRestreinte), c.ModifRestreinte);
    EXPECT_EQ(GenresJetonsParAutorisation(c.Autorisation, DemandeConsult), c.Consult);
    EXPECT_EQ(GenresJetonsParAutorisation(c.Autorisation, DemandeAutomatique), c.Automatique);
    // The remaining statuses give an empty list to each authorisation. DemandeAdmin is one of
    // them, so even GA_Admin gets nothing by asking for it.
    for (const TypeStatutConnexion autre :
         {DemandeInvite, DemandeAdmin, AutoriseModif, AutoriseModifRestreinte, AutoriseConsult, NonAutorise}) {
      EXPECT_TRUE(GenresJetonsParAutorisation(c.Autorisation, autre).empty()) << static_cast<int>(autre);
    }
  }
}

// The four performers on one base: each case names a performer, a user, the
// data server or none, the request, and the expected answer, result and
// access kinds. Only a successful client-mode login gets an account-security
// manager.
TEST(LogueursElementaires, UsersAreCheckedAgainstTheBaseAsEachKindOfClientRequires) {
  TBaseLogins base;
  TLogueurElementaireServeur serveur(base.GetGestion(), CSC_Quorlane);
  TLogueurElementaireAdminClientControleur adminClient(base.GetGestion(), CSC_Quorlane);
  TLogueurElementaireClientModeAdministratif client(base.GetGestion(), nullptr, false, CSC_Quorlane, nullptr);
  // With the flag on, two kinds of user pass this check: the table's super-administrator, and a
  // holder of FU_SuperAdministrateur, who still needs a group afterwards. Membership of the
  // administrators' group is not enough.
  TLogueurElementaireClientModeAdministratif clientSPRSeul(base.GetGestion(), nullptr, true, CSC_Quorlane, nullptr);
  // The rows also fix the order of the checks. SansGroupe gets RRL_GroupeInconnu from client but
  // RRL_DroitsInsuffisants from clientSPRSeul, so the flag is examined before the group is looked
  // for.
  struct TCas {
    const char* Nom;
    TLogueurElementaireAdministratif* Logueur;
    // A pointer to member: the row names a field of TBaseLogins, read when the case runs, so the
    // table does not depend on the Idents the sequences hand out.
    uint32_t TBaseLogins::*Utilisateur;
    bool AvecServeur;
    TypeStatutConnexion Statut;
    // The method matters for a forbidden connection. Interdit asking for modification is refused
    // under ML_Standard, and under ML_ServiceAuto receives {GJ_Admin, GJ_Modif} from his group.
    TypeMethodeDeLogin Methode;
    // The business kind is checked on the group. The table's super-administrator has none, so he
    // gets the full administrator's list even for GCM_VIESCOLAIRE.
    TypeGenreClientMetier GenreMetier;
    bool Ok;
    TypeResultatReponseLogin Resultat;
    // Filled only for client-mode logins on a data server. Servers and administration clients are
    // accepted with an empty list, as is a client that names no data server.
    TGenres Genres;
  };
  // clang-format off
  const TCas cas[] = {
      // A forbidden connection: refused but by the automatic method.
      {"forbidden, standard", &client, &TBaseLogins::Interdit, true,
       DemandeModif, ML_Standard, GCM_ZTB, false, RRL_UtilisateurDesactive, {}},
      {"forbidden, automatic", &client, &TBaseLogins::Interdit, true,
       DemandeModif, ML_ServiceAuto, GCM_ZTB, true, RRL_LoginOk, {GJ_Admin, GJ_Modif}},
      {"server forbidden, standard", &serveur, &TBaseLogins::Interdit, true,
       DemandeAutomatique, ML_Standard, GCM_ZTB, false, RRL_UtilisateurDesactive, {}},
      {"server forbidden, automatic", &serveur, &TBaseLogins::Interdit, true,
       DemandeAutomatique, ML_ServiceAuto, GCM_ZTB, true, RRL_LoginOk, {}},
      // The client in administration mode.
      {"no data server", &client, &TBaseLogins::SansGroupe, false, DemandeModif,
       ML_Standard, GCM_ZTB, true, RRL_LoginOk, {}},
      {"no group", &client, &TBaseLogins::SansGroupe, true, DemandeModif,
       ML_Standard, GCM_ZTB, false, RRL_GroupeInconnu, {}},
      {"SPR, business kind refused to groups", &client, &TBaseLogins::SPR, true,
       DemandeAutomatique, ML_Standard, GCM_VIESCOLAIRE, true, RRL_LoginOk, {GJ_Admin, GJ_Modif, GJ_Consult}},
      {"SPR alone allowed, SPR", &clientSPRSeul, &TBaseLogins::SPR, true,
       DemandeModif, ML_Standard, GCM_ZTB, true, RRL_LoginOk, {GJ_Admin, GJ_Modif}},
      {"SPR alone allowed, no function, no group", &clientSPRSeul, &TBaseLogins::SansGroupe,
       true, DemandeModif, ML_Standard, GCM_ZTB, false, RRL_DroitsInsuffisants, {}},
      {"SPR alone allowed, super without group", &clientSPRSeul, &TBaseLogins::Super, true,
       DemandeModif, ML_Standard, GCM_ZTB, false, RRL_GroupeInconnu, {}},
      {"SPR alone allowed, super with group", &clientSPRSeul, &TBaseLogins::SuperAdmin, true,
       DemandeConsult, ML_Standard, GCM_ZTB, true, RRL_LoginOk, {GJ_Consult}},
      {"SPR alone allowed, admin group", &clientSPRSeul, &TBaseLogins::Admin, true,
       DemandeModif, ML_Standard, GCM_ZTB, false, RRL_DroitsInsuffisants, {}},
      {"restricted asks modification", &client, &TBaseLogins::Restreint, true, DemandeModif,
       ML_Standard, GCM_ZTB, false, RRL_DemandeIncompatibleAvecGroupe, {}},
      {"restricted asks restricted", &client, &TBaseLogins::Restreint, true, DemandeModifRestreinte,
       ML_Standard, GCM_ZTB, true, RRL_LoginOk, {GJ_ModifRestreinte}},
      {"modification asks automatic", &client, &TBaseLogins::Modif, true, DemandeAutomatique,
       ML_Standard, GCM_ZTB, true, RRL_LoginOk, {GJ_Modif, GJ_Consult}},
      {"consultation asks admin", &client, &TBaseLogins::Consult, true, DemandeAdmin,
       ML_Standard, GCM_ZTB, false, RRL_DemandeIncompatibleAvecGroupe, {}},
      {"business kind refused, automatic", &client, &TBaseLogins::Admin, true,
       DemandeAutomatique, ML_Standard, GCM_VIESCOLAIRE, false, RRL_GenreClientNonAutorise, {}},
      {"business kind refused, consultation", &client, &TBaseLogins::Consult, true,
       DemandeConsult, ML_Standard, GCM_VIESCOLAIRE, false, RRL_GenreClientNonAutorise, {}},
      // Servers: an administrators' group on the data server.
      {"server, admin group", &serveur, &TBaseLogins::Admin, true,
       DemandeAutomatique, ML_Standard, GCM_ZTB, true, RRL_LoginOk, {}},
      {"server, modification group", &serveur, &TBaseLogins::Modif, true,
       DemandeAutomatique, ML_Standard, GCM_ZTB, false, RRL_DroitsInsuffisants, {}},
      {"server, no group", &serveur, &TBaseLogins::Super, true,
       DemandeAutomatique, ML_Standard, GCM_ZTB, false, RRL_GroupeInconnu, {}},
      {"server, SPR", &serveur, &TBaseLogins::SPR, true,
       DemandeAutomatique, ML_Standard, GCM_ZTB, true, RRL_LoginOk, {}},
      {"server, no data server", &serveur, &TBaseLogins::Consult, false,
       DemandeAutomatique, ML_Standard, GCM_ZTB, true, RRL_LoginOk, {}},
      // Administration clients (KAP_AdminControleur among them).
      {"admin client, no data server, potential administrator", &adminClient, &TBaseLogins::SansGroupe,
       false, DemandeAutomatique, ML_Standard, GCM_ZTB, true, RRL_LoginOk, {}},
      {"admin client, no data server, no function", &adminClient, &TBaseLogins::Admin,
       false, DemandeAutomatique, ML_Standard, GCM_ZTB, false, RRL_DroitsInsuffisants, {}},
      {"admin client, no data server, SPR", &adminClient, &TBaseLogins::SPR,
       false, DemandeAutomatique, ML_Standard, GCM_ZTB, true, RRL_LoginOk, {}},
      {"admin client, data server, admin group", &adminClient, &TBaseLogins::Admin,
       true, DemandeAutomatique, ML_Standard, GCM_ZTB, true, RRL_LoginOk, {}},
      {"admin client, data server, potential administrator without group", &adminClient, &TBaseLogins::SansGroupe,
       true, DemandeAutomatique, ML_Standard, GCM_ZTB, false, RRL_GroupeInconnu, {}},
      {"admin client, data server, consultation group", &adminClient, &TBaseLogins::Consult,
       true, DemandeAutomatique, ML_Standard, GCM_ZTB, false, RRL_DroitsInsuffisants, {}},
      // An unknown user has no functions.
      {"admin client, unknown user", &adminClient, &TBaseLogins::Inconnu, false,
       DemandeAutomatique, ML_Standard, GCM_ZTB, false, RRL_DroitsInsuffisants, {}},
  };
  // clang-format on
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Server ident 0 stands for no data server, which leaves no group to check. The server
    // performer then accepts even Consult, while the administration client's falls back on
    // functions: it accepts SansGroupe for FU_AdminBasePotentiel and refuses Admin, who has none.
    const TReponse reponse =
        Loguer(*c.Logueur, base.*c.Utilisateur, c.AvecServeur ? base.IdentSD : 0, c.Statut, c.Methode, c.GenreMetier);
    EXPECT_EQ(reponse.Ok, c.Ok);
    EXPECT_EQ(reponse.Resultat, c.Resultat);
    EXPECT_EQ(reponse.Genres, c.Genres);
    // Success is enough for a client-mode login, with or without a data server; a refused one must
    // leave the pointer null.
    const bool avecSecurisation = c.Ok && (c.Logueur == &client || c.Logueur == &clientSPRSeul);
    EXPECT_EQ(reponse.Securisation != nullptr, avecSecurisation);
  }
}

// The client-mode performer's account-security manager is the user's, with
// the performer's context and the indicator's client-base answer (false
// without indicator).
TEST(LogueursElementaires, TheClientModeLoginGetsTheUsersAccountSecurityManager) {
  TBaseLogins base;
  struct TCas {
    IPtr<IIndicateurConnexionBaseClient> Indicateur;
    bool BaseClient;
  };
  // The first two rows expect the same answer, which makes a missing indicator equal to one that
  // says no.
  const TCas cas[] = {
      {nullptr, false}, {Creer<TIndicateurDeTest>(false), false}, {Creer<TIndicateurDeTest>(true), true}};
  for (const TCas& c : cas) {
    // A context other than the CSC_Quorlane of the previous test shows that the performer keeps
    // the one it is given.
    TLogueurElementaireClientModeAdministratif logueur(base.GetGestion(), c.Indicateur, false, CSC_ConnexionViaToken,
                                                       nullptr);
    EXPECT_EQ(logueur.GetContexteAuthSecurisationCompte(), CSC_ConnexionViaToken);
    TypeResultatReponseLogin resultat = RRL_LoginInconnu;
    TGenres genres;
    IPtr<IGestionSecurisationCompteServeur> securisation;
    // A successful login is needed for the rest, since a refused one leaves no manager to inspect.
    ASSERT_TRUE(logueur.LoguerUtilisateur(KAP_Client, PQL_KX, GCM_ZTB, ML_ModeAdministratif, ML_Standard, DemandeModif,
                                          0, base.Modif, base.Modif, base.IdentSD, TypeMotDePasseOffusque(u"POSTE-1"),
                                          {}, TypeMotDePasseOffusque(), resultat, genres, securisation));
    EXPECT_EQ(resultat, RRL_LoginOk);
    // GA_Modif with DemandeModif gives modification alone; GJ_Consult would be added under the
    // automatic status.
    EXPECT_EQ(genres, TGenres{GJ_Modif});
    // The interface is cast to the concrete class, where the user's Ident and the client-base
    // answer can be read.
    auto* const gestion = dynamic_cast<TGestionSecurisationCompteServeurBaseUTI*>(securisation.Get());
    ASSERT_NE(gestion, nullptr);
    EXPECT_EQ(gestion->GetIdentUtilisateur(), base.Modif);
    EXPECT_EQ(gestion->GetBaseClient(), c.BaseClient);
  }
}

// A sequence as the composition root makes it, with the performer class and
// context it must hold.
struct TSequence {
  const char* Nom;
  // Makes a new sequence on the given manager and passes its ownership to the caller. The lambdas
  // return a pointer to their own class, which converts to the common TLogueurComplet.
  std::function<std::unique_ptr<TLogueurComplet>(IPtr<IGestionBaseUtilisateurs>)> Creer;
};

// The positions are the indexes written in the next test: 0 for the client, 1 and 2 for the data
// server, 3 and 4 for the secondary servers, 5 for administration clients. An entry inserted in
// the middle shifts the numbers after it.
std::vector<TSequence> SequencesQuorlane() {
  return {
      {"client mode",
       [](auto b) {
         return std::make_unique<TLogueurCompletClientModeAdministratifQuorlane>(b, nullptr, true, nullptr);
       }},
      {"data server, standard",
       [](auto b) { return std::make_unique<TLogueurCompletServeurMethodeStandardQuorlane>(b, nullptr); }},
      {"data server, automatic",
       [](auto b) { return std::make_unique<TLogueurCompletServeurMethodeAutomatiqueQuorlane>(b, nullptr, nullptr); }},
      {"secondary server, standard",
       [](auto b) { return std::make_unique<TLogueurCompletServeurSecondaireMethodeStandardQuorlane>(b, nullptr); }},
      {"secondary server, automatic",
       [](auto b) {
         return std::make_unique<TLogueurCompletServeurSecondaireMethodeAutomatiqueQuorlane>(b, nullptr, nullptr);
       }},
      {"administration client",
       [](auto b) { return std::make_unique<TLogueurCompletAdminClientControleurQuorlane>(b, nullptr); }},
  };
}

// Which sequence of the own method's list (in the managers' order) answers a
// request, and whether the token sequence does; a request in the teaching
// or school-life mode finds none, and no two sequences of the list answer
// the same request.
TEST(LogueursComplets, EachRequestFindsAtMostOneSequenceOfItsManager) {
  TBaseLogins base;
  std::vector<std::unique_ptr<TLogueurComplet>> quorlane;
  for (const TSequence& s : SequencesQuorlane()) quorlane.push_back(s.Creer(base.GetGestion()));
  // Kept out of the list because it answers KAP_Client as entry 0 does, and the search below would
  // report two sequences for one request.
  TLogueurCompletParTokenClientModeAdministratif parToken(base.GetGestion(), nullptr);
  // The SAML sequence answers what the token one answers.
  TLogueurCompletClientModeAdministratifSaml saml(base.GetGestion(), nullptr);
  // And so does the CAS one.
  TLogueurCompletClientModeAdministratifCas sequenceCas(base.GetGestion(), false, nullptr);
  // Gives the index of the sequence that answers, or -1. It goes through the whole list instead of
  // stopping at the first match, since a second match is just what it has to report.
  const auto repondant = [&](TypeGenreApplicationQuorlane AGenre, TypeModeDeLogin AMode, TypeMethodeDeLogin AMethode) {
    int trouve = -1;
    for (size_t i = 0; i < quorlane.size(); ++i) {
      if (!quorlane[i]->EstConcernePar(AGenre, AMode, AMethode)) continue;
      EXPECT_EQ(trouve, -1) << "two sequences answer kind " << static_cast<int>(AGenre);
      trouve = static_cast<int>(i);
    }
    return trouve;
  };
  struct TCas {
    TypeGenreApplicationQuorlane Genre;
    // Equal values mean that the method plays no part in the choice, as for KAP_Client and the
    // administration kinds; servers have one sequence for each method.
    int Standard, Automatique;  // index in the list, -1: none
    bool ParToken;
  };
  // For example KAP_ServeurDonnees goes to sequence 1 by the standard method and to 2 by the
  // automatic one, while KAP_Relais and the three kinds after it share 3 and 4. The last five
  // kinds find no sequence at all.
  const TCas cas[] = {
      {KAP_Client, 0, 0, true},
      {KAP_ServeurDonnees, 1, 2, false},
      {KAP_Relais, 3, 4, false},
      {KAP_ServeurHttp, 3, 4, false},
      {KAP_ServiceWeb, 3, 4, false},
      {KAP_ClientEchangeData, 3, 4, false},
      {KAP_AdminServeurDonnees, 5, 5, false},
      {KAP_AdminRelais, 5, 5, false},
      {KAP_AdminServeurHttp, 5, 5, false},
      {KAP_AdminControleur, 5, 5, false},
      {KAP_AdminServiceWeb, 5, 5, false},
      {KAP_AdminClientEchangeData, 5, 5, false},
      {KAP_Monoposte, -1, -1, false},
      {KAP_Controleur, -1, -1, false},
      {KAP_Penwick, -1, -1, false},
      {KAP_Indefini, -1, -1, false},
      {KAP_Surveillant, -1, -1, false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.Genre));
    EXPECT_EQ(repondant(c.Genre, ML_ModeAdministratif, ML_Standard), c.Standard);
    EXPECT_EQ(repondant(c.Genre, ML_ModeAdministratif, ML_ServiceAuto), c.Automatique);
    for (const TypeMethodeDeLogin methode : {ML_Standard, ML_ServiceAuto}) {
      // One expected value serves both methods: these sequences look at the application kind and
      // the mode, not at the method.
      EXPECT_EQ(parToken.EstConcernePar(c.Genre, ML_ModeAdministratif, methode), c.ParToken);
      EXPECT_EQ(saml.EstConcernePar(c.Genre, ML_ModeAdministratif, methode), c.ParToken);
      EXPECT_EQ(sequenceCas.EstConcernePar(c.Genre, ML_ModeAdministratif, methode), c.ParToken);
      // Neither of these modes finds a sequence, whatever the application kind and method,
      // KAP_Client included.
      for (const TypeModeDeLogin mode : {ML_ModeEnseignant, ML_VieScolaire}) {
        EXPECT_EQ(repondant(c.Genre, mode, methode), -1);
        EXPECT_FALSE(parToken.EstConcernePar(c.Genre, mode, methode));
        EXPECT_FALSE(saml.EstConcernePar(c.Genre, mode, methode));
        EXPECT_FALSE(sequenceCas.EstConcernePar(c.Genre, mode, methode));
      }
    }
  }
}

// Every sequence holds the performer of its kind of client, with its
// context; the client-mode ones keep the given AAutoriserSPRSeul (the token
// and the WS-Federation and SAML ones never set it).
TEST(LogueursComplets, EachSequenceHoldsThePerformerOfItsKindOfClient) {
  TBaseLogins base;
  const auto b = base.GetGestion();
  // Classe is compared with the performer's class name, which is stricter than a cast: a derived
  // class with a name of its own would not match.
  struct TCas {
    const char* Nom;
    std::unique_ptr<TLogueurComplet> Sequence;
    const char* Classe;
    TypeContexteAuthSecurisationCompte Contexte;
    // Checked for client-mode performers alone; in the server and administration rows the false is
    // a filler that nothing reads.
    bool SPRSeul;
  };
  // The first and the CAS rows pass true, so the flag is seen to travel from the sequence to its
  // performer. The administration client has to stay at index 5, where it is used again after the
  // loop.
  TCas cas[] = {
      {"client mode", std::make_unique<TLogueurCompletClientModeAdministratifQuorlane>(b, nullptr, true, nullptr),
       "TLogueurElementaireClientModeAdministratif", CSC_Quorlane, true},
      {"data server", std::make_unique<TLogueurCompletServeurMethodeStandardQuorlane>(b, nullptr),
       "TLogueurElementaireServeur", CSC_Quorlane, false},
      {"data server, automatic",
       std::make_unique<TLogueurCompletServeurMethodeAutomatiqueQuorlane>(b, nullptr, nullptr),
       "TLogueurElementaireServeur", CSC_Quorlane, false},
      {"secondary server", std::make_unique<TLogueurCompletServeurSecondaireMethodeStandardQuorlane>(b, nullptr),
       "TLogueurElementaireServeur", CSC_Quorlane, false},
      {"secondary server, automatic",
       std::make_unique<TLogueurCompletServeurSecondaireMethodeAutomatiqueQuorlane>(b, nullptr, nullptr),
       "TLogueurElementaireServeur", CSC_Quorlane, false},
      {"administration client", std::make_unique<TLogueurCompletAdminClientControleurQuorlane>(b, nullptr),
       "TLogueurElementaireAdminClientControleur", CSC_Quorlane, false},
      {"token", std::make_unique<TLogueurCompletParTokenClientModeAdministratif>(b, nullptr),
       "TLogueurElementaireClientModeAdministratif", CSC_ConnexionViaToken, false},
      {"CAS", std::make_unique<TLogueurCompletClientModeAdministratifCas>(b, true, nullptr),
       "TLogueurElementaireClientModeAdministratif", CSC_DelegationAuthentification, true},
      {"WS-Federation", std::make_unique<TLogueurCompletClientModeAdministratifWsFed>(b, nullptr),
       "TLogueurElementaireClientModeAdministratif", CSC_DelegationAuthentification, false},
      {"SAML", std::make_unique<TLogueurCompletClientModeAdministratifSaml>(b, nullptr),
       "TLogueurElementaireClientModeAdministratif", CSC_DelegationAuthentification, false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The performer stays with its sequence; the raw pointer is good for as long as cas holds that
    // sequence.
    TLogueurElementaire* const logueur = c.Sequence->GetLogueurElementaire();
    ASSERT_NE(logueur, nullptr);
    EXPECT_EQ(logueur->ClassName(), String(Utf8VersString(c.Classe)));
    EXPECT_EQ(logueur->GetContexteAuthSecurisationCompte(), c.Contexte);
    // Performers of other classes have no such flag and skip the check.
    if (auto* const client = dynamic_cast<TLogueurElementaireClientModeAdministratif*>(logueur)) {
      EXPECT_EQ(client->GetAutoriserSPRSeul(), c.SPRSeul);
    }
  }
  // The sequence empties its outputs and hands the login to its performer.
  TypeResultatReponseLogin resultat = RRL_LoginInconnu;
  TGenres genres = {GJ_Admin};
  IPtr<IGestionSecurisationCompteServeur> securisation;
  // Consult has no function and server ident 0 names no data server, a request that the
  // administration client's performer refuses. RRL_DroitsInsuffisants in place of the starting
  // value shows that the call got through to it.
  EXPECT_FALSE(cas[5].Sequence->LoguerUtilisateur(
      KAP_AdminControleur, PQL_KX, GCM_ZTB, ML_ModeAdministratif, ML_Standard, DemandeAutomatique, 0, base.Consult,
      base.Consult, 0, TypeMotDePasseOffusque(), {}, TypeMotDePasseOffusque(), resultat, genres, securisation));
  EXPECT_EQ(resultat, RRL_DroitsInsuffisants);
  EXPECT_TRUE(genres.empty());
}

// The own method's sequences as the composition root fills the manager:
// each identifies through its own manager (people by their login, the
// automatic method's servers by the login memorised for their service in
// the data servers' or the secondary servers' set, as the super
// administrator), and the identifier it answers is the one its performer
// then reads the user by.
TEST(LogueursComplets, EachOwnMethodSequenceIdentifiesTheUserItsPerformerThenChecks) {
  TBaseLogins base;
  {
    // A user removed before the last one is made: record numbers and Idents
    // part ways.
    const uint32_t jetable = base.CreerUtilisateur(u"jetable");
    ASSERT_TRUE(base.Utilisateurs->SupprimerArticles(std::vector<uint32_t>{jetable}));
    // Group 0 leaves Zoe without rights on SD, so her row below logs in without a data server.
    base.Zoe = base.Utilisateur(u"zoe", {}, 0);
    // Were the two numbers equal, a sequence that answered the record number in place of the Ident
    // would pass unnoticed.
    ASSERT_NE(base.Utilisateurs->ChercherNumeroParIdent(base.Zoe), base.Zoe);
  }
  // Declared before the login memory opened on it, and so destroyed after it.
  test::TFichierParametresDeTest fichier;
  const IPtr<IMemorisationLoginsServices> memoire = Creer<TMemorisationLoginsServices>(fichier.Ouvrir());
  // The two services go into separate sets. The rows below ask each automatic sequence for the
  // other set's service too, and expect nobody.
  memoire->MemoriserInfosLoginServeurDonnees(u"SRV-D", TypeLoginOffusque(u"service.donnees"),
                                             TypeMotDePasseOffusque(u"EMPREINTE-D"));
  memoire->MemoriserInfosLoginServeurSecondaire(u"SRV-S", TypeLoginOffusque(u"service.relais"),
                                                TypeMotDePasseOffusque(u"EMPREINTE-S"));
  const auto b = base.GetGestion();
  // Same order as in SequencesQuorlane. Only the two automatic sequences receive the login memory,
  // as only they look up a service.
  std::unique_ptr<TLogueurCompletQuorlane> sequences[] = {
      std::make_unique<TLogueurCompletClientModeAdministratifQuorlane>(b, nullptr, false, nullptr),
      std::make_unique<TLogueurCompletServeurMethodeStandardQuorlane>(b, nullptr),
      std::make_unique<TLogueurCompletServeurMethodeAutomatiqueQuorlane>(b, nullptr, memoire),
      std::make_unique<TLogueurCompletServeurSecondaireMethodeStandardQuorlane>(b, nullptr),
      std::make_unique<TLogueurCompletServeurSecondaireMethodeAutomatiqueQuorlane>(b, nullptr, memoire),
      std::make_unique<TLogueurCompletAdminClientControleurQuorlane>(b, nullptr),
  };
  struct TCas {
    size_t Sequence;
    // The login as typed. MODIF and Service.Donnees must be recognised although they are stored as
    // modif and service.donnees: letter case does not count.
    const char16_t* Saisi;
    // Names the service whose memorised login is compared; empty for people. Sequence 0 given a
    // service and its login still finds nobody, as it looks among users.
    const char16_t* Service;
    uint32_t TBaseLogins::*Identifie;  // nullptr: nobody
    bool AvecServeur;
    TypeStatutConnexion Statut;
    // The outcome of the second step, LoguerUtilisateur. In rows that identify nobody this column
    // and the others about the login are not read, since the loop moves on before that step.
    TypeResultatReponseLogin Resultat;
    TGenres Genres;
  };
  // clang-format off
  const TCas cas[] = {
      {0, u"MODIF", u"", &TBaseLogins::Modif, true, DemandeModif, RRL_LoginOk, {GJ_Modif}},
      {0, u"zoe", u"", &TBaseLogins::Zoe, false, DemandeModif, RRL_LoginOk, {}},
      {0, u"service.donnees", u"SRV-D", nullptr, false, DemandeModif, RRL_LoginOk, {}},
      {1, u"admin", u"", &TBaseLogins::Admin, true, DemandeAutomatique, RRL_LoginOk, {}},
      {2, u"Service.Donnees", u"SRV-D", &TBaseLogins::SPR, true, DemandeAutomatique, RRL_LoginOk, {}},
      {2, u"service.relais", u"SRV-S", nullptr, true, DemandeAutomatique, RRL_LoginOk, {}},
      {2, u"admin", u"SRV-D", nullptr, true, DemandeAutomatique, RRL_LoginOk, {}},
      {3, u"consult", u"", &TBaseLogins::Consult, true, DemandeAutomatique, RRL_DroitsInsuffisants, {}},
      {4, u"service.relais", u"SRV-S", &TBaseLogins::SPR, true, DemandeAutomatique, RRL_LoginOk, {}},
      {4, u"service.donnees", u"SRV-D", nullptr, true, DemandeAutomatique, RRL_LoginOk, {}},
      {5, u"potentiel", u"", &TBaseLogins::SansGroupe, false, DemandeAutomatique, RRL_LoginOk, {}},
      {5, u"service.donnees", u"SRV-D", nullptr, false, DemandeAutomatique, RRL_LoginOk, {}},
  };
  // clang-format on
  for (const TCas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.Sequence << " " << StringVersUtf8(c.Saisi));
    TLogueurCompletQuorlane& sequence = *sequences[c.Sequence];
    // Entries 2 and 4 of the array are the automatic sequences.
    const TypeMethodeDeLogin methode = c.Sequence == 2 || c.Sequence == 4 ? ML_ServiceAuto : ML_Standard;
    // The login itself is not sent. A random challenge is encrypted with a cipher made from it,
    // and the sequence gets the challenge and the reply; it has to find the login that gives the
    // same reply.
    const std::vector<uint8_t> defi = OctetsAleatoires(16);
    const std::vector<uint8_t> reponse = ChiffreurDepuisLogin(TypeLoginOffusque(c.Saisi))->Chiffrer(defi);
    uint8_t genre = 0;
    // Both start at 0, so the Idents checked below must come from the call.
    uint32_t demandee = 0, publiee = 0;
    String identite;
    TypeSecretAuthentification secret;
    TypeResultatReponseLogin resultat = RRL_LoginInconnu;
    // Answers 1 for a recognised user and 0 for nobody. KAP_Client is passed to every sequence:
    // the row has already chosen it, and EstConcernePar is not consulted.
    const int32_t reconnu =
        sequence.IdentifierUtilisateur(KAP_Client, defi, reponse, ML_ModeAdministratif, methode, c.Service, GBD_Nul,
                                       String(), genre, demandee, publiee, identite, secret, resultat);
    if (c.Identifie == nullptr) {
      EXPECT_EQ(reconnu, 0);
      continue;
    }
    // Fatal, because the second step takes its user kind and both Idents from this answer.
    ASSERT_EQ(reconnu, 1);
    EXPECT_EQ(resultat, RRL_LoginOk);
    EXPECT_EQ(genre, GU_BaseUti);
    EXPECT_EQ(publiee, base.*c.Identifie);
    EXPECT_EQ(demandee, base.*c.Identifie);

    TGenres genres;
    IPtr<IGestionSecurisationCompteServeur> securisation;
    // The values just found go in unchanged, as in a real login. For Service.Donnees on sequence
    // 2, publiee is the Ident of the table's super-administrator, and the server performer then
    // accepts him on SD without a group.
    const bool ok =
        sequence.LoguerUtilisateur(KAP_Client, PQL_KX, GCM_ZTB, ML_ModeAdministratif, methode, c.Statut, genre,
                                   demandee, publiee, c.AvecServeur ? base.IdentSD : 0, TypeMotDePasseOffusque(), {},
                                   TypeMotDePasseOffusque(), resultat, genres, securisation);
    EXPECT_EQ(ok, c.Resultat == RRL_LoginOk);
    EXPECT_EQ(resultat, c.Resultat);
    EXPECT_EQ(genres, c.Genres);
    // Sequence 0 is the one client-mode sequence of the array. Zoe's row is the telling one, since
    // her Ident differs from her record number.
    if (c.Sequence == 0) {
      auto* const gestion = dynamic_cast<TGestionSecurisationCompteServeurBaseUTI*>(securisation.Get());
      ASSERT_NE(gestion, nullptr);
      EXPECT_EQ(gestion->GetIdentUtilisateur(), base.*c.Identifie);
    }
  }

  // A server is identified by the super administrator's Ident too.
  base.Utilisateurs->SetNumeroSPR(base.Utilisateurs->ChercherNumeroParIdent(base.Zoe));
  // A new challenge; the reply is computed from it in the call below, since a reply is good only
  // for the challenge it encrypts.
  const std::vector<uint8_t> defi = OctetsAleatoires(16);
  uint8_t genre = 0;
  uint32_t demandee = 0, publiee = 0;
  String identite;
  TypeSecretAuthentification secret;
  TypeResultatReponseLogin resultat = RRL_LoginInconnu;
  ASSERT_EQ(sequences[2]->IdentifierUtilisateur(
                KAP_ServeurDonnees, defi, ChiffreurDepuisLogin(TypeLoginOffusque(u"service.donnees"))->Chiffrer(defi),
                ML_ModeAdministratif, ML_ServiceAuto, u"SRV-D", GBD_Nul, String(), genre, demandee, publiee, identite,
                secret, resultat),
            1);
  // The login typed is still service.donnees, but the user answered has changed from SPR to Zoe.
  EXPECT_EQ(publiee, base.Zoe);
  EXPECT_EQ(demandee, base.Zoe);
}

}  // namespace
}  // namespace ql::test_LogueursElementairesControleur
