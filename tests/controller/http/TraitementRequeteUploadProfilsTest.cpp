// The upload of a user-base file, sent by curl as a browser sends it
// ("files[]" of a multipart form) to a managed test server whose requests
// run under the controller's impersonation of real administration
// sessions: the controller's session manager with the root's makers and
// fillers, over a base holding every real user-base service. The files are
// written by the base's own writer; the import's temporary bases read them
// through a user-base manager of the file layer with the test keys (in the
// controller one manager is both: here the sessions' base is not on the
// file layer). JSON answers are read back with jq.
#include "controller/http/TraitementRequeteUploadProfils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/administration/ImpersonnalisationUtilisateurConsoleHeb.h"
#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/contrats/I_ServiceImportBaseUtilisateurs.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/servicesuti/CreationServicesBaseUTI.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/Exception.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/PorteeEnregistrements.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/JournalMemoire.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/servicesuti/BaseServicesUTIDeTest.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"
#include "web/http/I_JournalHttp.h"

namespace ql::test_TraitementRequeteUploadProfils {
namespace {

// The file layer with the test keys, writing and accepting PQL_KX.
class TInstanciateurFichierUploadDeTest : public tests::TInstanciateurBaseUTIFichierDeTest {
 public:
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override {
    TInstanciateurBaseUTIFichierDeTest::InstancierBase(AGenre, ABase, ANetBase);
    TNetBaseUTI::DefinirProduitEtVersion(dynamic_cast<TNetBaseUTI&>(*ANetBase), PQL_KX, 1, 0);
  }
};

// The bytes of a user-base file holding one user of that login.
std::vector<uint8_t> FichierAvecUtilisateur(String ALogin) {
  return test::OctetsFichierBaseUTI(*Creer<TInstanciateurFichierUploadDeTest>()->Instancier(),
                                    [&](TBaseXiUTI& ABase) {
                                      TypeUtilisateur utilisateur =
                                          TBaseUtilisateursDeTest::UtilisateurNomme(ALogin, {FU_UtilisateurBase});
                                      utilisateur.SecretAuthentification.SurNouvelUtilisateur(TypeLoginOffusque(ALogin));
                                      ABase.GetTable<TXiUtilisateur>()->CreerArticle(utilisateur);
                                    });
}

// Counts the request bodies the server read.
class TJournalCorpsLusDeTest final : public TImplemente<tests::TJournalMemoire, IJournalHttp> {
 public:
  bool AccepteEvenement(const TEvenementHttp&) override { return true; }
  void EnregistrerEvenement(TEvenementHttp& AEvenement) override {
    if (AEvenement.Genre == GEH_DonneesRequete) ++CorpsLus;
  }
  int CorpsLus = 0;
};

// What jq reads of a JSON text with AFiltre (-r): its output lines.
std::string LuParJq(const std::string& AJson, const std::string& AFiltre) {
  platform::TProcessusEnfant jq("/usr/bin/jq", {"jq", "-r", AFiltre}, true);
  jq.EcrireEntree(AJson);
  jq.FermerEntree();
  std::string sortie;
  while (const std::optional<std::string> ligne = jq.LireLigne()) sortie += *ligne + "\n";
  EXPECT_EQ(jq.Attendre(), 0) << AJson << "\n" << sortie;
  return sortie;
}

class TraitementRequeteUploadProfils : public ::testing::Test {
 protected:
  void SetUp() override {
    FTailleMaxReglee = OptionsCommunProduits().TailleMaxFichierImportUtilisateursMo;
    // A small limit, read when the handler is made.
    OptionsCommunProduits().TailleMaxFichierImportUtilisateursMo = 1;
    TNetBase* const netBase = FSessions.GestionBase->GetNetBase();
    FServices = netBase->GetInterlocuteur()->GetServices();
    CreerServicesBaseUtilisateurs(FServices, FSessions.GestionBase->GetBase(), netBase, nullptr, nullptr);
    // The administrative staff's security policy, which new users follow.
    TypePolitiqueSecurite politique;
    politique.GenreIndividuAuthentifiable = GIAU_Administratif;
    politique.TailleMinMotDePasse = 8;
    FSessions.GestionBase->GetBase()->GetTable<TXiPolitiqueSecurite>()->CreerArticle(politique);
    const int32_t super =
        FSessions.Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
    const int32_t potentiel = FSessions.Utilisateur(u"Potentiel", {FU_UtilisateurBase, FU_AdminBasePotentiel});
    // Loaded: the sessions get their rights.
    FSessions.GestionBase->Ouvrir();
    FSuper = FSessions.Session(gsClientHttp, super);
    FPotentiel = FSessions.Session(gsClientHttp, potentiel);
    FPortee.Enregistrer(IGestionBaseUtilisateurs::IID, FSessions.GestionBase);
    FPortee.Enregistrer(IGestionNetBaseUtilisateurs::IID, FSource);

    test::TConfigurationServeurHttpGereDeTest configuration = FBanc.Configuration();
    configuration.Impersonnalisation = Creer<TImpersonnalisationUtilisateurConsoleHeb>(
        FSessions.Gestion, Utf8VersString(FBanc.Chemin("journaux")), nullptr);
    configuration.DeclarerTraitements = [](TAiguilleurHttp& AAiguilleur) {
      AAiguilleur.AjouterLienUrl(GRH_Post, TTraitementRequeteUploadProfils::kUrl,
                                 std::make_unique<TTraitementRequeteUploadProfils>());
    };
    test::TServeurHttpGereDeTest& serveur = FBanc.CreerServeur(std::move(configuration));
    serveur.GetGestionnaireJournaux().AjouterJournal(FJournal);
    serveur.Demarrer();
    ASSERT_TRUE(serveur.EstActif());
  }
  void TearDown() override {
    OptionsCommunProduits().TailleMaxFichierImportUtilisateursMo = FTailleMaxReglee;
    FServices->Vider();
  }

  // A file of the test's folder holding AOctets.
  std::string Fichier(const std::string& ANom, const std::vector<uint8_t>& AOctets) const {
    const std::string chemin = FBanc.Chemin(ANom);
    std::ofstream(chemin, std::ios::binary).write(reinterpret_cast<const char*>(AOctets.data()),
                                                  static_cast<std::streamsize>(AOctets.size()));
    return chemin;
  }
  // Posts the form fields AChamps ("name=value" as curl -F takes them)
  // under ASession (nil: none named).
  test::TReponseCurl Envoyer(const std::vector<std::string>& AChamps, const IPtr<ISessionUtilisateur>& ASession) {
    return Envoyer(AChamps, ASession ? StringVersUtf8(ASession->GetIdSession().EnTexte()) : std::string());
  }
  // The same naming the session of that identifier (empty: none).
  test::TReponseCurl Envoyer(const std::vector<std::string>& AChamps, const std::string& AIdSession) {
    std::vector<std::string> arguments = {"-H", "Accept-Encoding: identity"};
    if (!AIdSession.empty()) arguments.insert(arguments.end(), {"-H", "X-IdSessionAdministrateur: " + AIdSession});
    for (const std::string& champ : AChamps) arguments.insert(arguments.end(), {"-F", champ});
    return FBanc.Demander(FBanc.Url("/uploadfichier"), arguments);
  }
  bool ExisteLogin(StringView ALogin) const {
    return FSessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>()->ChercherNumeroParLoginTexte(ALogin) != 0;
  }
  // The number of records of every table of the base, in table order.
  std::vector<int32_t> Compte() const {
    std::vector<int32_t> compte;
    const TBaseXiUTI* const base = FSessions.GestionBase->GetBase();
    for (int32_t i = 0; i < base->GetNbTables(); ++i) compte.push_back(base->GetTableParIndex(i)->GetNbArticles());
    return compte;
  }
  // What the import service itself raises on AOctets, under the super
  // administrator's session.
  String MessageImport(const std::vector<uint8_t>& AOctets) {
    const TSessionCouranteTemporaire courante(FSessions.Gestion->GetAccesseurSessionCourante(), FSuper);
    uint32_t compteurs[4] = {};
    try {
      static_cast<void>(GetServiceBaseUTI<IServiceImportBaseUtilisateurs>(*FSessions.GestionBase->GetBase())
                            ->FusionnerDonnees(AOctets, TypeGenresClientMetier{GCM_ZTB, GCM_VIESCOLAIRE},
                                               TypeOptionsRecuperation{OR_Creer, OR_MettreAJour, OR_UtilisateurOrphelin},
                                               compteurs[0], compteurs[1], compteurs[2], compteurs[3]));
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }

  int32_t FTailleMaxReglee = 0;
  test::TSessionsControleurDeTest FSessions;
  const IPtr<TGestionBaseUtilisateurs> FSource = Creer<TGestionBaseUtilisateurs>(
      nullptr, Creer<TInstanciateurFichierUploadDeTest>(), nullptr, nullptr, nullptr, u"", false);
  TListeProxiesServicesInvocables* FServices = nullptr;
  IPtr<ISessionUtilisateur> FSuper;
  IPtr<ISessionUtilisateur> FPotentiel;
  const IPtr<TJournalCorpsLusDeTest> FJournal = Creer<TJournalCorpsLusDeTest>();
  test::TBancServeurHttpGere FBanc;
  TPorteeEnregistrements FPortee{TSingletonDictionnaireExtensions::GetDictionnaireExtensions()};
};

TEST_F(TraitementRequeteUploadProfils, ASuperAdministratorsFileIsMergedAndAnsweredEtat1) {
  const std::string base = Fichier("base.profils", FichierAvecUtilisateur(u"nouveau"));
  ASSERT_FALSE(ExisteLogin(u"nouveau"));
  const test::TReponseCurl reponse = Envoyer({"files[]=@" + base}, FSuper);
  ASSERT_EQ(reponse.Code, 200) << reponse.Corps;
  EXPECT_EQ(reponse.Entete("content-type").rfind("application/json", 0), 0u) << reponse.Entete("content-type");
  // One member: "etat", 1.
  EXPECT_EQ(LuParJq(reponse.Corps, "keys | join(\",\")"), "etat\n");
  EXPECT_EQ(LuParJq(reponse.Corps, ".etat"), "1\n");
  EXPECT_TRUE(ExisteLogin(u"nouveau"));
  EXPECT_EQ(FJournal->CorpsLus, 1);
}

TEST_F(TraitementRequeteUploadProfils, WhatTheImportRaisesIsAnsweredEtat2WithItsMessage) {
  const std::vector<uint8_t> pasUneBase = {'c', 'e', 'c', 'i', ' ', 'n', '\'', 'e', 's', 't', ' ', 'r', 'i', 'e', 'n'};
  const std::string faux = Fichier("faux.profils", pasUneBase);
  const std::string base = Fichier("base.profils", FichierAvecUtilisateur(u"autre"));
  const struct {
    const char* Nom;
    std::vector<std::string> Champs;
    std::vector<uint8_t> OctetsRecus;  // what the import got
  } cas[] = {
      {"bytes that are no user base", {"files[]=@" + faux}, pasUneBase},
      {"no field files[]", {"fichier=@" + base}, {}},
      {"files[] as a plain field", {"files[]=texte"}, {'t', 'e', 'x', 't', 'e'}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const String attendu = MessageImport(c.OctetsRecus);
    ASSERT_FALSE(attendu.empty());
    const std::vector<int32_t> avant = Compte();
    const test::TReponseCurl reponse = Envoyer(c.Champs, FSuper);
    ASSERT_EQ(reponse.Code, 200) << reponse.Corps;
    EXPECT_EQ(reponse.Entete("content-type").rfind("application/json", 0), 0u);
    EXPECT_EQ(LuParJq(reponse.Corps, ".etat"), "2\n");
    EXPECT_EQ(LuParJq(reponse.Corps, ".message"), StringVersUtf8(attendu) + "\n");
    EXPECT_FALSE(ExisteLogin(u"autre"));
    EXPECT_EQ(Compte(), avant);
  }
}

// Refused before the body is read (403, no body event, the base
// unchanged): any request that does not run under a super
// administrator's session, and a body over the setting's limit.
TEST_F(TraitementRequeteUploadProfils, RefusedRequestsAreAnswered403BeforeTheirBodyIsRead) {
  const std::string base = Fichier("base.profils", FichierAvecUtilisateur(u"refuse"));
  std::vector<uint8_t> gros = FichierAvecUtilisateur(u"gros");
  gros.resize((1u << 20) + 1, 0);
  const std::string audela = Fichier("gros.profils", gros);
  const IPtr<ISessionUtilisateur> premiere = FSessions.Session(gsClientHttp, kIdentAdminServeurPremiereConnexion);
  const struct {
    const char* Nom;
    std::string Fichier;
    IPtr<ISessionUtilisateur> Session;
  } cas[] = {
      {"no session", base, nullptr},
      {"a potential administrator, not super", base, FPotentiel},
      {"the first connection's administrator", base, premiere},
      {"a super administrator, the body over the limit", audela, FSuper},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    FJournal->CorpsLus = 0;
    const test::TReponseCurl reponse = Envoyer({"files[]=@" + c.Fichier}, c.Session);
    EXPECT_EQ(reponse.Code, 403);
    EXPECT_EQ(FJournal->CorpsLus, 0);
    EXPECT_FALSE(ExisteLogin(u"refuse"));
    EXPECT_FALSE(ExisteLogin(u"gros"));
  }
  // The super administrator's session once closed: the same.
  FJournal->CorpsLus = 0;
  const std::string idSuper = StringVersUtf8(FSuper->GetIdSession().EnTexte());
  FSessions.Gestion->FermerSessionsClientsHttp();
  EXPECT_EQ(Envoyer({"files[]=@" + base}, idSuper).Code, 403);
  EXPECT_EQ(FJournal->CorpsLus, 0);
  EXPECT_FALSE(ExisteLogin(u"refuse"));
}

// A multipart body the exchange cannot read is no answer of the import: it
// goes on to the pipeline, whose error answer is a 404 outside debug mode.
TEST_F(TraitementRequeteUploadProfils, AMultipartBodyThatDoesNotReadGoesToThePipeline) {
  const bool debug = OptionsLibrairies().debug;
  OptionsLibrairies().debug = false;
  const std::vector<int32_t> avant = Compte();
  const test::TReponseCurl reponse = FBanc.Demander(
      FBanc.Url("/uploadfichier"),
      {"-H", "X-IdSessionAdministrateur: " + StringVersUtf8(FSuper->GetIdSession().EnTexte()), "-H",
       "Content-Type: multipart/form-data; boundary=XyZ", "--data-binary", "--XyZ\r\nsans fin"});
  OptionsLibrairies().debug = debug;
  EXPECT_EQ(reponse.Code, 404);
  EXPECT_EQ(reponse.Corps.find("etat"), std::string::npos);
  EXPECT_EQ(FJournal->CorpsLus, 1);
  EXPECT_EQ(Compte(), avant);
}

}  // namespace
}  // namespace ql::test_TraitementRequeteUploadProfils
