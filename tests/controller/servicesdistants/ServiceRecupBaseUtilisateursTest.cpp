// The user base's retrieval served over the in-process connection, as a
// server process or the console calls it: a real user base on
// "Planning.profils" in a temporary folder, the caller's session chosen per
// case.
#include "controller/servicesdistants/ServiceRecupBaseUtilisateurs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/logins/QuiUTI.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "data/netbase/NetBase.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/configuration/I_PileGestionMessageSimple.h"
#include "framework/invocation/ImplGestionGlobaleEvenements.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/servicesdistants/SessionsProcessusServeurDeTest.h"
#include "tests/commun/GestionMessageSimpleDeTest.h"

namespace ql::test_ServiceRecupBaseUtilisateurs {
namespace {

namespace fs = std::filesystem;
using TOctets = std::vector<uint8_t>;

TOctets EnVecteur(const TOctetsPartages& AOctets) { return TOctets(AOctets.begin(), AOctets.end()); }

// The file instantiator of tests, each base writing 10.0.0.1 as PQL_KX.
class TInstanciateurRecupDeTest : public tests::TInstanciateurBaseUTIFichierDeTest {
 public:
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override {
    TInstanciateurBaseUTIFichierDeTest::InstancierBase(AGenre, ABase, ANetBase);
    TNetBaseUTI::DefinirProduitEtVersion(dynamic_cast<TNetBaseUTI&>(*ANetBase), PQL_KX, 1, 0);
  }
};

// The process's simple-message facility: shows nothing.
class TMessagesRecup : public test::TGestionMessageSimpleDeTest<IPileGestionMessageSimple> {
 public:
  int32_t Afficher(StringView, StringView) override { return kResultatMessageOk; }
  bool GetIndicateur() override { return false; }
  void Empiler(IPtr<IGestionMessageSimple>) override {}
  void Depiler() override {}
};

// Writes down, in one list with the test's own steps, when it is told.
class TCallbackFinRecup : public TImplemente<TObjetInterfacable, ICallbackFinFabricationFlux> {
 public:
  TCallbackFinRecup(std::vector<std::string>& AEtapes, bool AEchouer)
      : TImplemente(true), FEtapes(AEtapes), FEchouer(AEchouer) {}
  void SurFinTraitementServeur() override {
    FEtapes.emplace_back("callback");
    if (FEchouer) throw Exception(u"Rappel refusé");
  }

 private:
  std::vector<std::string>& FEtapes;
  bool FEchouer;
};

// Who the caller's session stands for.
enum TQuiRecup { Simple, AdminSD, Super, Potentiel };

std::vector<String> NomsUtilisateurs(TBaseXiUTI& ABase) {
  std::vector<String> noms;
  const TXiUtilisateur& utilisateurs = *ABase.GetTable<TXiUtilisateur>();
  for (const uint32_t numero : utilisateurs.GetNumerosArticles()) noms.push_back(utilisateurs.GetArticle(numero).Nom);
  std::sort(noms.begin(), noms.end());
  return noms;
}

// The base on its file with a data server, an administrator of it, a
// super-administrator, a potential administrator and a plain user; the
// service served with the proxy-management service; the connection whose
// serving side runs each request under the session the case sets.
class ServiceRecupBaseUtilisateurs : public ::testing::Test {
 protected:
  void SetUp() override {
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID}, Messages);
    Gestion = Nouvelle(Chemin);
    Gestion->InstancierBase();
    ASSERT_EQ(Gestion->OuvrirFichier(false, false, false), 4);
    TBaseXiUTI& base = *Gestion->GetBase();
    TXiUtilisateur& utilisateurs = *base.GetTable<TXiUtilisateur>();
    const uint32_t serveur =
        base.GetTable<TXiServeurDonnees>()->CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(u"G1", u"SD1"));
    TypeGroupeUtilisateurs groupe;
    TXiGroupeUtilisateurs& groupes = *base.GetTable<TXiGroupeUtilisateurs>();
    groupes.PreparerNouvelArticle(&groupe);
    groupe.Nom = u"Admins";
    groupe.Autorisations = GA_Admin;
    const uint32_t admins = groupes.CreerArticle(groupe);
    const auto creer = [&](String ANom, TypeFonctionsUtilisateur AFonctions) {
      return utilisateurs.GetIdent(
          utilisateurs.CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ANom), AFonctions)));
    };
    Idents[Simple] = creer(u"simple", {FU_UtilisateurBase});
    Idents[AdminSD] = creer(u"admin-sd", {FU_UtilisateurBase});
    Idents[Super] = creer(u"super", {FU_SuperAdministrateur});
    Idents[Potentiel] = creer(u"potentiel", {FU_AdminBasePotentiel});
    ASSERT_NE(base.GetTable<TXiAffectationUtilisateur>()->CreerArticle(TypeAffectationUtilisateur{
                  0, serveur, admins, utilisateurs.ChercherNumeroParIdent(Idents[AdminSD]), false}),
              0u);
    ASSERT_TRUE(Gestion->Enregistrer());

    CreerService<TServiceGestionProxies>(&Services, IPtr<IGestionDonneesAnnexes>());
    Services.SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(SessionCourante));
    CreerService<TServiceRecupBaseUtilisateurs>(&Services, SessionCourante,
                                                IPtr<IGestionNetBaseUtilisateurs>(Gestion), nullptr);
    Connexion = Creer<TConnexionBoucleLocale>(kTousTypesClients, &Services);
    Connexion->ChargerProxies(Proxies);
    Service = Proxies.GetService<IServiceRecupBaseUtilisateurs>();
    ASSERT_TRUE(Service);
  }
  void TearDown() override {
    Service = nullptr;
    Proxies.Vider();
    Connexion = nullptr;
    Services.Vider();
    if (Gestion) Gestion->LibererBase();
    TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
  }

  IPtr<TGestionBaseUtilisateurs> Nouvelle(const fs::path& AChemin) {
    const IPtr<TGestionBaseUtilisateurs> gestion = Creer<TGestionBaseUtilisateurs>(
        nullptr, Creer<TInstanciateurRecupDeTest>(), Evenements, Notifieur, nullptr, u"", false);
    gestion->SetCheminFichier(Utf8VersString(AChemin.string()));
    return gestion;
  }
  // The requests run under a session of that kind for that user.
  void Appeler(TypeGenreSession AGenre, std::optional<TypeGenreApplicationQuorlane> AApplication, TQuiRecup AQui) {
    Connexion->CoteServeur().SetSession(
        SessionCourante,
        test::SessionProcessusDeTest(AGenre, AApplication,
                                     std::make_unique<TQuiUTI>(IPtr<IGestionBaseUtilisateurs>(Gestion),
                                                               static_cast<int32_t>(Idents[AQui]))));
  }
  TNetBase& NetBase() const { return *Gestion->GetNetBase(); }
  // The base's stream as a write after the start of a stream gives it,
  // never the kept block.
  TOctets EcritureFraiche() {
    TMemoryStream flux;
    const uint8_t decalage = 0;
    flux.WriteBuffer(&decalage, 1);
    Gestion->EcrireDansFlux(flux);
    const TOctets octets = flux.Bytes();
    return TOctets(octets.begin() + 1, octets.end());
  }
  // The users AOctets hold, read by a manager of the file's copy.
  std::vector<String> NomsLus(const TOctets& AOctets) {
    const IPtr<TGestionBaseUtilisateurs> lecteur = Nouvelle(Copie);
    lecteur->InstancierBase();
    EXPECT_EQ(lecteur->OuvrirFichier(false, false, false), 1);
    TMemoryStream flux;
    flux.WriteBuffer(AOctets.data(), static_cast<int64_t>(AOctets.size()));
    lecteur->LireDepuisFlux(flux);
    std::vector<String> noms = NomsUtilisateurs(*lecteur->GetBase());
    lecteur->LibererBase();
    return noms;
  }
  static TGUID Cible(uint32_t AValeur) {
    TGUID id{};
    id.D1 = AValeur;
    return id;
  }

  TDossierTemporaireTest Dossier;
  fs::path Chemin = Dossier.Chemin() / "Planning.profils";
  fs::path Copie = Dossier.Chemin() / "copie" / "Planning.profils";
  IPtr<TMessagesRecup> Messages = Creer<TMessagesRecup>();
  IPtr<TGestionGlobaleEvenements> Evenements = Creer<TGestionGlobaleEvenements>();
  IPtr<TNotifieurEventImpactantSession> Notifieur = Creer<TNotifieurEventImpactantSession>();
  IPtr<TGestionBaseUtilisateurs> Gestion;
  uint32_t Idents[Potentiel + 1] = {};
  IPtr<TGestionSessionCourante> SessionCourante = Creer<TGestionSessionCourante>();
  TListeProxiesServicesInvocables Services;  // the serving side's: outlives the connection
  IPtr<TConnexionBoucleLocale> Connexion;
  TListeProxiesServicesInvocables Proxies;  // the caller's
  IPtr<IServiceRecupBaseUtilisateurs> Service;
};

// Only server processes of administrators and the console's administrators
// get the base or the file: the others are refused before anything is read
// or registered.
TEST_F(ServiceRecupBaseUtilisateurs, RefusesEveryCallerOutsideTheServerProcessGate) {
  const struct {
    const char* Nom;
    TypeGenreApplicationQuorlane Application;
    TQuiRecup Qui;
  } refus[] = {
      {"a product client of a super-administrator", KAP_Client, Super},
      {"a data server of a plain user", KAP_ServeurDonnees, Simple},
      {"the console of a plain user", KAP_AdminControleur, Simple},
  };
  for (const auto& cas : refus) {
    SCOPED_TRACE(cas.Nom);
    Appeler(gsClientExecutable, cas.Application, cas.Qui);
    std::vector<std::string> etapes;
    EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] {
                static_cast<void>(Service->RecupererBaseUtilisateurs(
                    Cible(1), Creer<TCallbackFinRecup>(etapes, false)));
              }),
              u"Droits insuffisants");
    String nom = u"avant";
    EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>(
                  [&] { static_cast<void>(Service->RecupererFichierProfils(nom)); }),
              u"Droits insuffisants");
    EXPECT_TRUE(etapes.empty());
    EXPECT_TRUE(NetBase().GetCiblesCommandes().empty());
  }
}

// A data server of its administrator, and the console of a super- or
// potential administrator, get the base: the bytes read back into another
// manager's base with the same users; the callback is told before the
// reply; the target is registered once, sorted, and the empty GUID never.
TEST_F(ServiceRecupBaseUtilisateurs, GivesTheWholeBaseThenTellsTheCallbackBeforeTheReply) {
  const struct {
    const char* Nom;
    TypeGenreApplicationQuorlane Application;
    TQuiRecup Qui;
    TGUID Cible;
  } cas[] = {
      {"a data server of its administrator", KAP_ServeurDonnees, AdminSD, Cible(5)},
      {"the same target again", KAP_Relais, Super, Cible(5)},
      {"the console of a potential administrator", KAP_AdminControleur, Potentiel, Cible(2)},
      {"no target", KAP_AdminControleur, Super, TGUID{}},
  };
  const std::vector<String> noms = NomsUtilisateurs(*Gestion->GetBase());
  fs::create_directory(Dossier.Chemin() / "copie");
  fs::copy_file(Chemin, Copie);
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    Appeler(gsClientExecutable, c.Application, c.Qui);
    std::vector<std::string> etapes;
    const TOctets octets =
        EnVecteur(Service->RecupererBaseUtilisateurs(c.Cible, Creer<TCallbackFinRecup>(etapes, false)));
    etapes.emplace_back("reponse");
    EXPECT_EQ(etapes, (std::vector<std::string>{"callback", "reponse"}));

    // Read by a manager of a copy of the file (the same keys) where a user
    // was added meanwhile: the base read replaces it.
    const IPtr<TGestionBaseUtilisateurs> lecteur = Nouvelle(Copie);
    lecteur->InstancierBase();
    ASSERT_EQ(lecteur->OuvrirFichier(false, false, false), 1);
    static_cast<void>(lecteur->GetBase()->GetTable<TXiUtilisateur>()->CreerArticle(
        TBaseUtilisateursDeTest::UtilisateurNomme(u"ajoute-entre-temps")));
    TMemoryStream flux;
    flux.WriteBuffer(octets.data(), static_cast<int64_t>(octets.size()));
    lecteur->LireDepuisFlux(flux);
    EXPECT_EQ(flux.GetPosition(), flux.GetSize());
    EXPECT_EQ(NomsUtilisateurs(*lecteur->GetBase()), noms);
    lecteur->LibererBase();
  }
  EXPECT_EQ(NetBase().GetCiblesCommandes(), (std::vector<TGUID>{Cible(2), Cible(5)}));
}

// A nil callback is allowed. Callbacks travel one way: one failing on the
// caller's side does not fail the call, whose target is registered.
TEST_F(ServiceRecupBaseUtilisateurs, ANilOrFailingCallbackLeavesTheCallAndTheRegistration) {
  Appeler(gsClientExecutable, KAP_ServeurDonnees, Super);
  EXPECT_FALSE(Service->RecupererBaseUtilisateurs(Cible(3), nullptr).empty());
  std::vector<std::string> etapes;
  EXPECT_FALSE(Service->RecupererBaseUtilisateurs(Cible(4), Creer<TCallbackFinRecup>(etapes, true)).empty());
  EXPECT_EQ(etapes, (std::vector<std::string>{"callback"}));
  EXPECT_EQ(NetBase().GetCiblesCommandes(), (std::vector<TGUID>{Cible(3), Cible(4)}));
}

// The base's block is kept between calls while the base is unchanged: a
// kept answer is the one a fresh write gives (a write after the start of a
// stream is always fresh); a commit, or a change outside any transaction,
// is in the next answer; a rolled-back change is not; the gate still
// refuses before anything kept is read.
TEST_F(ServiceRecupBaseUtilisateurs, AKeptAnswerFollowsEveryCommittedChangeAndNothingElse) {
  TNetBaseUTI& netBase = dynamic_cast<TNetBaseUTI&>(NetBase());
  TXiUtilisateur& utilisateurs = *Gestion->GetBase()->GetTable<TXiUtilisateur>();
  const uint32_t numero = utilisateurs.ChercherNumeroParIdent(Idents[Simple]);
  const auto renommer = [&](String ANom) {
    TypeUtilisateur utilisateur = utilisateurs.GetArticle(numero);
    utilisateur.Nom = std::move(ANom);
    utilisateurs.ModifierArticle(numero, utilisateur);
  };
  const auto frais = [&] { return EcritureFraiche(); };
  fs::create_directory(Dossier.Chemin() / "copie");
  fs::copy_file(Chemin, Copie);
  Appeler(gsClientExecutable, KAP_ServeurDonnees, Super);
  const auto recuperer = [&] { return EnVecteur(Service->RecupererBaseUtilisateurs(Cible(7), nullptr)); };
  TOctets precedent = recuperer();
  EXPECT_EQ(recuperer(), precedent);
  EXPECT_EQ(frais(), precedent);

  const struct {
    const char* Nom;
    std::function<void()> Changer;
    bool Change;
  } cas[] = {
      {"a rename committed", [&] {
         const IPtr<ITransactionBase> transaction = netBase.DemarrerTransaction(false);
         renommer(u"renomme");
         transaction->Commit();
       }, true},
      {"a rename rolled back", [&] {
         const IPtr<ITransactionBase> transaction = netBase.DemarrerTransaction(false);
         renommer(u"annule");
         transaction->Rollback();
       }, false},
      {"a nested commit rolled back around it", [&] {
         const IPtr<ITransactionBase> externe = netBase.DemarrerTransaction(false);
         const IPtr<ITransactionBase> interne = netBase.DemarrerTransaction(false);
         renommer(u"annule-autour");
         interne->Commit();
         externe->Rollback();
       }, false},
      {"a user created outside any transaction", [&] {
         static_cast<void>(utilisateurs.CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"hors-transaction")));
       }, true},
      {"nothing", [] {}, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    c.Changer();
    const std::vector<String> noms = NomsUtilisateurs(*Gestion->GetBase());
    const TOctets octets = recuperer();
    EXPECT_EQ(octets != precedent, c.Change);
    EXPECT_EQ(recuperer(), octets);
    EXPECT_EQ(frais(), octets);
    EXPECT_EQ(NomsLus(octets), noms);
    precedent = octets;
  }

  Appeler(gsClientExecutable, KAP_ServeurDonnees, Simple);
  EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] { static_cast<void>(recuperer()); }),
            u"Droits insuffisants");
}

// After a change, the block written again copies the records of the
// articles left unchanged: the answer is byte for byte what a write
// encoding every article gives, whichever way the change went (through a
// table body or straight on the table, inside a transaction rolled back
// after a write that kept what the table held then).
TEST_F(ServiceRecupBaseUtilisateurs, ABlockWrittenAgainFromKeptRecordsIsTheOneAFullEncodingGives) {
  TNetBaseUTI& netBase = dynamic_cast<TNetBaseUTI&>(NetBase());
  TXiUtilisateur& utilisateurs = *Gestion->GetBase()->GetTable<TXiUtilisateur>();
  const auto numero = [&](TQuiRecup AQui) { return utilisateurs.ChercherNumeroParIdent(Idents[AQui]); };
  const auto renommer = [&](TQuiRecup AQui, String ANom) {
    TypeUtilisateur utilisateur = utilisateurs.GetArticle(numero(AQui));
    utilisateur.Nom = std::move(ANom);
    utilisateurs.ModifierArticle(numero(AQui), utilisateur);
  };
  const auto sousTransaction = [&](bool AValider, const std::function<void()>& AChanger) {
    const IPtr<ITransactionBase> transaction = netBase.DemarrerTransaction(false);
    AChanger();
    if (AValider) {
      transaction->Commit();
    } else {
      transaction->Rollback();
    }
  };
  Appeler(gsClientExecutable, KAP_ServeurDonnees, Super);
  const auto recuperer = [&] { return EnVecteur(Service->RecupererBaseUtilisateurs(Cible(7), nullptr)); };

  const struct {
    const char* Nom;
    std::function<void()> Changer;
  } cas[] = {
      {"a rename outside any transaction", [&] { renommer(Simple, u"hors-transaction"); }},
      {"a rename committed", [&] { sousTransaction(true, [&] { renommer(Potentiel, u"valide"); }); }},
      {"a rename rolled back after a write inside the transaction", [&] {
         sousTransaction(false, [&] {
           renommer(Simple, u"annule");
           static_cast<void>(EcritureFraiche());
         });
       }},
      {"a user created then another deleted", [&] {
         sousTransaction(true, [&] {
           static_cast<void>(utilisateurs.CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"nouveau")));
           utilisateurs.SupprimerArticles(std::vector<uint32_t>{numero(Potentiel)});
         });
       }},
      {"a user replaced straight on its table, committed", [&] {
         sousTransaction(true, [&] {
           TypeUtilisateur utilisateur = utilisateurs.GetArticle(numero(Simple));
           utilisateur.Prenom = u"remplace";
           EXPECT_TRUE(static_cast<TCustomXi&>(utilisateurs).RemplacerArticle(numero(Simple), &utilisateur));
         });
       }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Every article's record kept by a first block, then the change.
    static_cast<void>(recuperer());
    c.Changer();
    const TOctets octets = recuperer();
    // Nothing kept: every article encoded and enciphered afresh.
    netBase.ConserverEnregistrementsEcrits(false);
    EXPECT_EQ(EcritureFraiche(), octets);
  }
}

// After many changes in a row, each block written again copies the records
// of the articles left unchanged from the last full body and from those
// encoded since beside it, past the share after which the body is kept
// whole again: each answer reads back as the base, and the last is byte for
// byte what a write encoding every article gives.
TEST_F(ServiceRecupBaseUtilisateurs, BlocksWrittenAfterManyChangesInARowAreTheOnesAFullEncodingGives) {
  TNetBaseUTI& netBase = dynamic_cast<TNetBaseUTI&>(NetBase());
  TXiUtilisateur& utilisateurs = *Gestion->GetBase()->GetTable<TXiUtilisateur>();
  std::vector<uint32_t> numeros;
  {
    const IPtr<ITransactionBase> transaction = netBase.DemarrerTransaction(false);
    for (int32_t i = 0; i < 24; ++i)
      numeros.push_back(utilisateurs.CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(Format(u"u%d", i))));
    transaction->Commit();
  }
  fs::create_directory(Dossier.Chemin() / "copie");
  fs::copy_file(Chemin, Copie);
  Appeler(gsClientExecutable, KAP_ServeurDonnees, Super);
  const auto recuperer = [&] { return EnVecteur(Service->RecupererBaseUtilisateurs(Cible(7), nullptr)); };
  int32_t tour = 0;
  // Longer and shorter records, the same article again now and then.
  const auto changer = [&](int32_t AChangement) {
    const uint32_t numero = numeros[static_cast<size_t>((AChangement * 7) % 5)];
    const IPtr<ITransactionBase> transaction = netBase.DemarrerTransaction(false);
    TypeUtilisateur utilisateur = utilisateurs.GetArticle(numero);
    utilisateur.Nom = AChangement % 2 == 0 ? Format(u"renomme-longuement-%d", ++tour) : Format(u"r%d", ++tour);
    utilisateurs.ModifierArticle(numero, utilisateur);
    transaction->Commit();
  };
  for (const int32_t changements : {3, 20}) {
    SCOPED_TRACE(changements);
    // A first block after a change keeps every article's record.
    changer(0);
    static_cast<void>(recuperer());
    TOctets octets;
    for (int32_t k = 1; k <= changements; ++k) {
      changer(k);
      octets = recuperer();
      EXPECT_EQ(NomsLus(octets), NomsUtilisateurs(*Gestion->GetBase()));
    }
    netBase.ConserverEnregistrementsEcrits(false);
    EXPECT_EQ(EcritureFraiche(), octets);
  }
}

// An answer no one holds any more is written over by the next one, the
// records left unchanged taken back where they lie up to a record of
// another size and copied after it: each answer reads back as the base, and
// the last is byte for byte what a write encoding every article gives. An
// answer still held is not written over.
TEST_F(ServiceRecupBaseUtilisateurs, AnAnswerNoOneHoldsIsWrittenOverWithTheBytesAFullEncodingGives) {
  TNetBaseUTI& netBase = dynamic_cast<TNetBaseUTI&>(NetBase());
  TXiUtilisateur& utilisateurs = *Gestion->GetBase()->GetTable<TXiUtilisateur>();
  fs::create_directory(Dossier.Chemin() / "copie");
  fs::copy_file(Chemin, Copie);
  const auto renommer = [&](TQuiRecup AQui, const char16_t* ANom) {
    const IPtr<ITransactionBase> transaction = netBase.DemarrerTransaction(false);
    const uint32_t numero = utilisateurs.ChercherNumeroParIdent(Idents[AQui]);
    TypeUtilisateur utilisateur = utilisateurs.GetArticle(numero);
    utilisateur.Nom = ANom;
    utilisateurs.ModifierArticle(numero, utilisateur);
    transaction->Commit();
  };
  TOctets octets = EnVecteur(Gestion->EcrireDansOctets());
  const struct {
    const char* Cas;
    TQuiRecup Qui;
    const char16_t* Nom;
  } changements[] = {
      {"the same size, the first user", Simple, u"simplE"},
      {"the same size, the last user", Potentiel, u"potentieL"},
      {"the same size, the first user again", Simple, u"Simple"},
      {"longer, a user between", AdminSD, u"admin-sd-plus-long"},
      {"shorter, the first user", Simple, u"s"},
      {"the same size after a change of size", AdminSD, u"admin-sd-plus-lonG"},
  };
  for (const auto& c : changements) {
    SCOPED_TRACE(c.Cas);
    const uint8_t* precedente = nullptr;
    {
      const TOctetsPartages reponse = Gestion->EcrireDansOctets();
      precedente = reponse.data();
    }
    renommer(c.Qui, c.Nom);
    const TOctetsPartages reponse = Gestion->EcrireDansOctets();
    // Not grown: written where the last one was.
    if (reponse.size() <= octets.size()) {
      EXPECT_EQ(reponse.data(), precedente);
    }
    octets = EnVecteur(reponse);
    EXPECT_EQ(NomsLus(octets), NomsUtilisateurs(*Gestion->GetBase()));
  }
  const TOctetsPartages tenue = Gestion->EcrireDansOctets();
  renommer(Simple, u"t");
  const TOctetsPartages suivante = Gestion->EcrireDansOctets();
  EXPECT_NE(suivante.data(), tenue.data());
  EXPECT_EQ(EnVecteur(tenue), octets);
  netBase.ConserverEnregistrementsEcrits(false);
  EXPECT_EQ(EcritureFraiche(), EnVecteur(suivante));
}

// The bytes answered are shared, never changed: the same again while the
// base is unchanged, those a caller holds stay as they were after a change,
// and outlive the service, its connection and the base.
TEST_F(ServiceRecupBaseUtilisateurs, AnAnswerHeldStaysAsItWasAfterAChangeAndOutlivesItsService) {
  TNetBaseUTI& netBase = dynamic_cast<TNetBaseUTI&>(NetBase());
  TXiUtilisateur& utilisateurs = *Gestion->GetBase()->GetTable<TXiUtilisateur>();
  Appeler(gsClientExecutable, KAP_ServeurDonnees, Super);
  const TOctetsPartages tenu = Service->RecupererBaseUtilisateurs(Cible(7), nullptr);
  const TOctets avant = EnVecteur(tenu);
  EXPECT_EQ(EnVecteur(Service->RecupererBaseUtilisateurs(Cible(7), nullptr)), avant);
  EXPECT_EQ(Gestion->EcrireDansOctets().data(), Gestion->EcrireDansOctets().data());
  {
    const IPtr<ITransactionBase> transaction = netBase.DemarrerTransaction(false);
    const uint32_t numero = utilisateurs.ChercherNumeroParIdent(Idents[Simple]);
    TypeUtilisateur utilisateur = utilisateurs.GetArticle(numero);
    utilisateur.Nom = u"change-apres";
    utilisateurs.ModifierArticle(numero, utilisateur);
    transaction->Commit();
  }
  EXPECT_NE(EnVecteur(Service->RecupererBaseUtilisateurs(Cible(7), nullptr)), avant);
  EXPECT_EQ(EnVecteur(tenu), avant);

  Service = nullptr;
  Proxies.Vider();
  Connexion = nullptr;
  Services.Vider();
  Gestion->LibererBase();
  Gestion = nullptr;
  EXPECT_EQ(EnVecteur(tenu), avant);
}

// The file comes whole with its name; with no file open, its name and no
// bytes.
TEST_F(ServiceRecupBaseUtilisateurs, TheProfilesFileComesWholeWithItsNameOrEmpty) {
  Appeler(gsApplicative, std::nullopt, Super);
  std::ifstream disque(Chemin, std::ios::binary);
  const TOctets attendus{std::istreambuf_iterator<char>(disque), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(attendus.empty());
  String nom;
  EXPECT_EQ(Service->RecupererFichierProfils(nom), attendus);
  EXPECT_EQ(nom, u"Planning.profils");
  // Twice: the file's position is put back.
  EXPECT_EQ(Service->RecupererFichierProfils(nom), attendus);

  Gestion->LibererBase();
  Gestion->InstancierBase();
  ASSERT_EQ(Gestion->GetFluxFichier(), nullptr);
  nom.clear();
  EXPECT_TRUE(Service->RecupererFichierProfils(nom).empty());
  EXPECT_EQ(nom, u"Planning.profils");
}

// The description every client receives, the callback parameter with its
// interface's description, is pinned; the service is synchronous only.
TEST_F(ServiceRecupBaseUtilisateurs, TheContractIsOfferedToEveryClientAsPinned) {
  const IPtr<IProxyServiceInvocable> proxy = Services.GetProxy(IServiceRecupBaseUtilisateurs::IID);
  ASSERT_TRUE(proxy);
  EXPECT_FALSE(proxy->GetAsynchronePossible());
  EXPECT_EQ(proxy->GetTypesClients(), kTousTypesClients);
  test::VerifierDescriptionContrat(Services, IServiceRecupBaseUtilisateurs::IID,
                                   "contrats/IServiceRecupBaseUtilisateurs.bin");
}

}  // namespace
}  // namespace ql::test_ServiceRecupBaseUtilisateurs
