/*
 * Checks who may pass VerifierAccesProcessusServeur, which returns quietly for an admitted session
 * and raises EExceptionDroitsInsuffisants otherwise. A table pairs a kind of session, a kind of
 * application and a user; TBaseAcces makes the users once, with their profiles, and turns each row
 * into a session for the check. A second test covers a null session, an invalidated one and a user
 * whose base has been taken away. Admission depends on the application and the user together, so
 * the same user appears in both accepted and refused rows.
 */
#include "controller/servicesdistants/AccesProcessusServeur.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "controller/logins/QuiUTI.h"
#include "data/sessions/InformationsSession.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_AccesProcessusServeur {
namespace {

// Who the session stands for.
enum TQuiSession { Aucun, Simple, Potentiel, AdminSD, Super, SPR, AdminServeur };

// One row of the access table. Genre, Application and Qui are what Session builds from; Nom labels
// a failure and Accepte is the expected outcome.
struct TCasAcces {
  const char* Nom;
  TypeGenreSession Genre;
  // Without value: no client information in the session.
  std::optional<TypeGenreApplicationQuorlane> Application;
  // Also the index of the user's number in TBaseAcces::Numeros, except for Aucun and AdminServeur,
  // which have no user in the base.
  TQuiSession Qui;
  bool Accepte;
};

// A base with one data server; AdminSD is in a GA_Admin profile there,
// Simple in a GA_Modif one.
struct TBaseAcces : TBaseUtilisateursDeTest {
  // The server, the groups and the users come first because the assignments at the end refer to
  // them by number. Potentiel, Super and SPR get no assignment, so what they are granted cannot
  // come from a profile on the data server.
  TBaseAcces() {
    const uint32_t serveur = Base->GetTable<TXiServeurDonnees>()->CreerArticle(ServeurDonnees(u"G1", u"SD1"));
    const uint32_t admins = CreerGroupe(u"Admins", GA_Admin);
    const uint32_t modif = CreerGroupe(u"Modif", GA_Modif);
    Numeros[Simple] = CreerUtilisateur(u"simple");
    Numeros[Potentiel] = CreerUtilisateur(u"potentiel", {FU_AdminBasePotentiel});
    Numeros[AdminSD] = CreerUtilisateur(u"admin-sd");
    Numeros[Super] = CreerUtilisateur(u"super", {FU_SuperAdministrateur});
    Numeros[SPR] = CreerUtilisateur(u"spr");
    // The SPR user is an ordinary user without special functions; being designated here is all
    // that sets it apart from Simple, apart from Simple's assignment.
    Utilisateurs->SetNumeroSPR(Numeros[SPR]);
    TXiAffectationUtilisateur& affectations = *Base->GetTable<TXiAffectationUtilisateur>();
    // A number of 0 means no record was made. Without this check a missing assignment would go
    // unnoticed: Simple would still be refused, but for lack of any profile and not because
    // GA_Modif is too weak.
    EXPECT_NE(affectations.CreerArticle(TypeAffectationUtilisateur{0, serveur, modif, Numeros[Simple], false}), 0u);
    EXPECT_NE(affectations.CreerArticle(TypeAffectationUtilisateur{0, serveur, admins, Numeros[AdminSD], false}), 0u);
  }

  // Builds a new session for each call, so a row cannot inherit extensions or cached answers from
  // the one before. With Aucun the who-object is left empty.
  IPtr<ISessionUtilisateur> Session(const TCasAcces& ACas) {
    TCreationSessionUtilisateur creation;
    creation.Genre = ACas.Genre;
    if (ACas.Qui == AdminServeur) {
      creation.Qui = std::make_unique<TQuiAdminServeur>(7);
    } else if (ACas.Qui != Aucun) {
      // The who-object receives the manager, not the base itself, which is what lets the second
      // test take the base away from a live session. The numbers kept in Numeros are record
      // numbers, so GetIdent translates them to the identifier expected here.
      creation.Qui = std::make_unique<TQuiUTI>(IPtr<IGestionBaseUtilisateurs>(Gestion),
                                               static_cast<int32_t>(Utilisateurs->GetIdent(Numeros[ACas.Qui])));
    }
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer(std::move(creation));
    // The kind of application travels as a session extension. Leaving it out is a case of its own:
    // an executable client that does not say what it is must be refused, even for a
    // super-administrator.
    if (ACas.Application) {
      TypeInformationsClientExecutable informations;
      informations.GenreApplication = *ACas.Application;
      session->AjouterExtension(IInformationsSessionClientExecutable::IID,
                                Creer<TInformationsSessionClientExecutable>(informations));
    }
    return session;
  }

  // One slot for each enumerator, so Qui indexes it directly. The slots of Aucun and AdminServeur
  // stay 0 and Session does not read them.
  uint32_t Numeros[AdminServeur + 1] = {};
  IPtr<TGestionBaseUtilisateursDeTest> Gestion = Creer<TGestionBaseUtilisateursDeTest>(Base.get());
};

// Accepted rows have refused neighbours that differ in one respect. AdminSD passes with a data
// server but not with the console, Potentiel the other way round, and Super passes with both but
// not with a product client. When a kind of application is added, give it a row with Super, to
// show whether the kind itself is admitted.
const TCasAcces kCasAcces[] = {
    {"the application's own session", gsApplicative, std::nullopt, Aucun, true},
    {"a data server of a super-administrator", gsClientExecutable, KAP_ServeurDonnees, Super, true},
    {"a data server of an administrator of a data server", gsClientExecutable, KAP_ServeurDonnees, AdminSD, true},
    {"a data server of the SPR user", gsClientExecutable, KAP_ServeurDonnees, SPR, true},
    {"a relay of an administrator of a data server", gsClientExecutable, KAP_Relais, AdminSD, true},
    {"an HTTP server of a super-administrator", gsClientExecutable, KAP_ServeurHttp, Super, true},
    {"a web service of an administrator of a data server", gsClientExecutable, KAP_ServiceWeb, AdminSD, true},
    {"a data-exchange client of a super-administrator", gsClientExecutable, KAP_ClientEchangeData, Super, true},
    {"the console of a super-administrator", gsClientExecutable, KAP_AdminControleur, Super, true},
    {"the console of a potential administrator", gsClientExecutable, KAP_AdminControleur, Potentiel, true},
    {"a product client of a super-administrator", gsClientExecutable, KAP_Client, Super, false},
    {"a single-station product of a super-administrator", gsClientExecutable, KAP_Monoposte, Super, false},
    {"a data server of a plain user", gsClientExecutable, KAP_ServeurDonnees, Simple, false},
    {"a data server of a potential administrator of no data server", gsClientExecutable, KAP_ServeurDonnees,
     Potentiel, false},
    {"a data server of the server administrator", gsClientExecutable, KAP_ServeurDonnees, AdminServeur, false},
    {"a data server without who-object", gsClientExecutable, KAP_ServeurDonnees, Aucun, false},
    {"the console of a plain user", gsClientExecutable, KAP_AdminControleur, Simple, false},
    {"the console of an administrator of a data server only", gsClientExecutable, KAP_AdminControleur, AdminSD,
     false},
    {"the console of the server administrator", gsClientExecutable, KAP_AdminControleur, AdminServeur, false},
    {"a data server's administration of a super-administrator", gsClientExecutable, KAP_AdminServeurDonnees, Super,
     false},
    {"the controller's kind of a super-administrator", gsClientExecutable, KAP_Controleur, Super, false},
    {"an executable client without its information", gsClientExecutable, std::nullopt, Super, false},
    {"a browser session of a super-administrator", gsClientHttp, std::nullopt, Super, false},
    {"an API session of a super-administrator", gsApi, std::nullopt, Super, false},
};

TEST(AccesProcessusServeur, AdmitsServerProcessesAndTheConsolesAdministratorsOnly) {
  TBaseAcces base;
  for (const TCasAcces& cas : kCasAcces) {
    SCOPED_TRACE(cas.Nom);
    const IPtr<ISessionUtilisateur> session = base.Session(cas);
    if (cas.Accepte) {
      EXPECT_NO_THROW(VerifierAccesProcessusServeur(session));
    } else {
      // Checks the text as well as the type: the answer is the same whichever condition failed, be
      // it the user, the application or the kind of session.
      EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] { VerifierAccesProcessusServeur(session); }),
                u"Droits insuffisants");
    }
  }
}

TEST(AccesProcessusServeur, RefusesNoSessionAnInvalidSessionAndAUserWithoutBase) {
  EXPECT_THROW(VerifierAccesProcessusServeur(nullptr), EExceptionDroitsInsuffisants);
  TBaseAcces base;
  // The same combination as an accepted row of the table, so the refusals below can come only from
  // what is done to the session or the base. Session reads neither the empty name nor the last
  // field.
  const TCasAcces console{"", gsClientExecutable, KAP_AdminControleur, Super, true};
  const IPtr<ISessionUtilisateur> invalide = base.Session(console);
  invalide->Invalider(0, 0);
  EXPECT_THROW(VerifierAccesProcessusServeur(invalide), EExceptionDroitsInsuffisants);
  // Each question reads the base at that moment: once it is gone, so is the
  // access.
  const IPtr<ISessionUtilisateur> session = base.Session(console);
  // Shows that this session is admitted first; otherwise the refusal at the end would prove
  // nothing about the base.
  EXPECT_NO_THROW(VerifierAccesProcessusServeur(session));
  base.Gestion->SetBase(nullptr);
  // The preceding check may have left answers in the session's caches. They are cleared after the
  // base is detached, so that the next check has to ask again and finds no base.
  session->ReinitialiserCaches(nullptr, nullptr, nullptr);
  EXPECT_THROW(VerifierAccesProcessusServeur(session), EExceptionDroitsInsuffisants);
}

}  // namespace
}  // namespace ql::test_AccesProcessusServeur
