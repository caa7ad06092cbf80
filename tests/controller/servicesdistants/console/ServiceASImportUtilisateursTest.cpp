// The console's import service over the controller's real user-base file
// manager on a real "Planning.profils" in a temporary folder: its base gets
// the real user-base services (the import service among them) on an
// in-process interlocutor at each instantiation, under the session the test
// gives; the administration of the publication is the controller's own
// (never switched on).
#include "controller/servicesdistants/console/ServiceASImportUtilisateurs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "comm/tcp/VclServeur.h"
#include "controller/administration/AdminControleurPublication.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "controller/servicesuti/CreationServicesBaseUTI.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/application/InformationApplication.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/invocation/ImplGestionGlobaleEvenements.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/sessions/SessionUtilisateurSimple.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/data/netbase/InterlocuteurEnregistreur.h"

namespace ql::test_ServiceASImportUtilisateurs {
namespace {

namespace fs = std::filesystem;
using TOctets = std::vector<uint8_t>;

constexpr char16_t kDroitsInsuffisants[] = u"Droits insuffisants";
constexpr char16_t kControleurActif[] = u"Impossible d'importer les utilisateurs quand le contrôleur est actif.";

TOctets LireOctets(const fs::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  return TOctets(std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>());
}

// The file instantiator whose every base reads the test's session and
// gets the user-base services on an interlocutor of its own.
class TInstanciateurImportDeTest : public tests::TInstanciateurBaseUTIFichierDeTest {
 public:
  explicit TInstanciateurImportDeTest(IPtr<IAccesseurLectureSessionCourante> AAccesseur)
      : FAccesseur(std::move(AAccesseur)) {}
  ~TInstanciateurImportDeTest() override {
    for (const IPtr<TInterlocuteurEnregistreur>& interlocuteur : FInterlocuteurs) interlocuteur->GetServices()->Vider();
  }
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override {
    ANetBase = CreerNetBase<TNetBaseUTI>(AGenre, CreerBaseXi<TBaseXiUTI>(AGenre, FAccesseur, nullptr, GetOptions(), 2),
                                         true, IPtr<IPersonnalisationNetBase>(this), nullptr);
    ABase = ANetBase->GetBase();
    auto& netBase = dynamic_cast<TNetBaseUTI&>(*ANetBase);
    TNetBaseUTI::DefinirProduitEtVersion(netBase, PQL_KX, 1, 0);
    FInterlocuteurs.push_back(
        Creer<TInterlocuteurEnregistreur>("Base", 8, std::make_shared<TJournalInterlocuteurs>()));
    TListeProxiesServicesInvocables* services = FInterlocuteurs.back()->GetServices();
    CreerServicesBaseUtilisateurs(services, netBase.GetBaseUTI(), &netBase, nullptr, nullptr);
    TSetupBaseXi::SetFournisseurServices(*ABase, IPtr<IInterlocuteur>(FInterlocuteurs.back()), nullptr);
  }
 private:
  IPtr<IAccesseurLectureSessionCourante> FAccesseur;
  std::vector<IPtr<TInterlocuteurEnregistreur>> FInterlocuteurs;
};

// The test's telephone of a user: dialling code and number in clear.
struct TTelephones {
  String IndicatifPortable, NumeroPortable, IndicatifFixe, NumeroFixe;
  friend bool operator==(const TTelephones&, const TTelephones&) = default;
};

// What makes a base's administrative staff's security policy ask for
// passwords of ATaille characters at least (the policy created when the
// base has none of that kind).
std::function<void(TBaseXiUTI&)> PolitiqueAdministrative(int32_t ATaille) {
  return [ATaille](TBaseXiUTI& ABase) {
    TXiPolitiqueSecurite& politiques = *ABase.GetTable<TXiPolitiqueSecurite>();
    TypePolitiqueSecurite politique;
    const uint32_t numero = politiques.ChercherNumeroParGenre(GIAU_Administratif);
    if (numero != 0) politique = politiques.GetArticle(numero);
    politique.GenreIndividuAuthentifiable = GIAU_Administratif;
    politique.TailleMinMotDePasse = ATaille;
    if (numero != 0)
      ASSERT_TRUE(politiques.ModifierArticle(numero, politique));
    else
      (void)politiques.CreerArticle(politique);
  };
}

class ServiceASImportUtilisateursTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application's rights over the base, as the import's own tests give.
    FSession->GetExtensions().AjouterExtension(IDroitAdministrationUtilisateurs::IID,
                                               Creer<TDroitAdministrationUtilisateurs>());
    FSession->GetExtensions().AjouterExtension(IDroitGestionSecuriteUTI::IID,
                                               Creer<TDroitGestionSecuriteUTIApplication>());
    FSession->GetExtensions().AjouterExtension(IDroitGestionServeur::IID, Creer<TDroitGestionServeurApplication>());
    Droit(Creer<TDroitAdministrationServeurSuperAdministrateur>());
    FAccesseur->Session = FSession;
    // The current base has a policy of its own for the kind the merge tests
    // bring, so that taking the file's policies shows.
    CreerFichier(FChemin, {{u"Ancien", {}}}, PolitiqueAdministrative(10));
    FGestion = Nouvelle(FChemin, FInstanciateur);
    FGestion->InstancierBase();
    ASSERT_EQ(FGestion->OuvrirFichier(false, false, false), 1);
    // Where the import service finds the manager, as in the controller.
    TSingletonDictionnaireExtensions::AjouterExtensions({IGestionNetBaseUtilisateurs::IID}, FGestion);
    FServices.SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(FAccesseur)));
    FService = CreerService<TServiceASImportUtilisateurs>(
        &FServices, IPtr<IAccesseurLectureSessionCourante>(FAccesseur),
        IPtr<IAdministrationGestionPublication>(FPublication), IPtr<IGestionNetBaseUtilisateurs>(FGestion));
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionNetBaseUtilisateurs::IID);
    FServices.Vider();
    if (FGestion) FGestion->LibererBase();
  }

  void Droit(IPtr<IDroitAdministrationServeur> ADroit) {
    FSession->GetExtensions().SupprimerExtension(IDroitAdministrationServeur::IID);
    if (ADroit) FSession->GetExtensions().AjouterExtension(IDroitAdministrationServeur::IID, ADroit);
  }
  IPtr<TGestionBaseUtilisateurs> Nouvelle(const fs::path& AChemin, IPtr<IInstanciateurBase> AInstanciateur) {
    const IPtr<TGestionBaseUtilisateurs> gestion =
        Creer<TGestionBaseUtilisateurs>(nullptr, AInstanciateur, FEvenements, FNotifieur, nullptr, u"", false);
    gestion->SetCheminFichier(Utf8VersString(AChemin.string()));
    return gestion;
  }
  // A file at AChemin holding the users named, with their telephones, then
  // what AAjouter adds to its base. Each user has the base user function, as
  // every account does (the user service creates none without a function).
  void CreerFichier(const fs::path& AChemin, const std::vector<std::pair<String, TTelephones>>& AUtilisateurs,
                    const std::function<void(TBaseXiUTI&)>& AAjouter = nullptr) {
    const IPtr<TGestionBaseUtilisateurs> gestion =
        Nouvelle(AChemin, Creer<TInstanciateurImportDeTest>(IPtr<IAccesseurLectureSessionCourante>(FAccesseur)));
    gestion->InstancierBase();
    ASSERT_EQ(gestion->OuvrirFichier(false, false, false), 4);
    TXiUtilisateur& utilisateurs = *gestion->GetBase()->GetTable<TXiUtilisateur>();
    IFournisseurChiffreurs& chiffreurs = utilisateurs.GetFournisseurChiffreurs();
    for (const auto& [nom, telephones] : AUtilisateurs) {
      TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(nom, {FU_UtilisateurBase});
      utilisateur.TelephonePortable.SetIndicatif(telephones.IndicatifPortable, chiffreurs);
      utilisateur.TelephonePortable.SetNumero(telephones.NumeroPortable, chiffreurs);
      utilisateur.TelephoneFixe.SetIndicatif(telephones.IndicatifFixe, chiffreurs);
      utilisateur.TelephoneFixe.SetNumero(telephones.NumeroFixe, chiffreurs);
      (void)utilisateurs.CreerArticle(utilisateur);
    }
    if (AAjouter) AAjouter(*gestion->GetBase());
    ASSERT_TRUE(gestion->Enregistrer());
    gestion->LibererBase();
  }
  std::vector<String> Noms() const {
    std::vector<String> noms;
    const TXiUtilisateur& utilisateurs = *FGestion->GetBase()->GetTable<TXiUtilisateur>();
    for (const uint32_t numero : utilisateurs.GetNumerosArticles()) noms.push_back(utilisateurs.GetArticle(numero).Nom);
    std::sort(noms.begin(), noms.end());
    return noms;
  }
  TTelephones Telephones(StringView ANom) const {
    const TXiUtilisateur& utilisateurs = *FGestion->GetBase()->GetTable<TXiUtilisateur>();
    IFournisseurChiffreurs& chiffreurs = utilisateurs.GetFournisseurChiffreurs();
    for (const uint32_t numero : utilisateurs.GetNumerosArticles()) {
      const TypeUtilisateur u = utilisateurs.GetArticle(numero);
      if (u.Nom == ANom)
        return {u.TelephonePortable.GetIndicatif(chiffreurs), u.TelephonePortable.GetNumero(chiffreurs),
                u.TelephoneFixe.GetIndicatif(chiffreurs), u.TelephoneFixe.GetNumero(chiffreurs)};
    }
    ADD_FAILURE() << StringVersUtf8(ANom);
    return {};
  }
  // The messages of both operations on AChemin, in order.
  // Both operations called as a console calls them, through the serving
  // list, which checks their declared right first.
  std::vector<String> Messages(const String& AChemin) {
    const IPtr<IServiceASImportUtilisateurs> client = Client();
    return {MessageLeve([&] { client->ImporterUtilisateurs(AChemin); }),
            MessageLeve([&] { client->FusionnerUtilisateurs(AChemin, false); })};
  }
  IPtr<IServiceASImportUtilisateurs> Client() {
    if (!FClient) {
      FConnexion = Creer<TConnexionBoucleLocale>(0x80u, &FServices);
      FProxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
          TInfoServiceInvocableAuto::Create<IServiceASImportUtilisateurs>(), kTousTypesClients, false);
      FProxy->SetInvocateur(FConnexion->GetInvocateur());
      EXPECT_TRUE(Supports<IServiceASImportUtilisateurs>(IPtr<IInterface>(FProxy), FClient));
    }
    return FClient;
  }

  TDossierTemporaireTest FDossier;
  fs::path FChemin = FDossier.Chemin() / "Planning.profils";
  TDossierTemporaireTest FAilleurs;
  IPtr<TAccesseurSessionDeTest> FAccesseur = Creer<TAccesseurSessionDeTest>();
  IPtr<TSessionUtilisateurSimple> FSession = Creer<TSessionUtilisateurSimple>();
  IPtr<TGestionGlobaleEvenements> FEvenements = Creer<TGestionGlobaleEvenements>();
  IPtr<TNotifieurEventImpactantSession> FNotifieur = Creer<TNotifieurEventImpactantSession>();
  IPtr<TInstanciateurImportDeTest> FInstanciateur =
      Creer<TInstanciateurImportDeTest>(IPtr<IAccesseurLectureSessionCourante>(FAccesseur));
  IPtr<TGestionBaseUtilisateurs> FGestion;
  // In service, the TCP server listens on the loopback on a port of the
  // system's choice; no announcement (UDP port 0).
  IPtr<IServeur> FServeurTcp = [] {
    const IPtr<IServeur> serveur = Creer<TQLServeurLicences>(
        Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 8}), win64,
                                       FRANCE, seAucune),
        0, nullptr, nullptr, nullptr);
    serveur->SetAdresseLocale(u"127.0.0.1");
    return serveur;
  }();
  IPtr<TAdminControleurPublication> FPublication = Creer<TAdminControleurPublication>(
      nullptr, nullptr, nullptr, FServeurTcp, 0, nullptr, nullptr, std::vector<IPtr<IInterface>>{});
  TListeProxiesServicesInvocables FServices;
  IPtr<TServiceASImportUtilisateurs> FService;
  IPtr<TConnexionBoucleLocale> FConnexion;
  IPtr<TProxyGeneriqueServiceInvocable> FProxy;
  IPtr<IServiceASImportUtilisateurs> FClient;
};

TEST_F(ServiceASImportUtilisateursTest, BothOperationsNeedTheRightToPutTheBaseIntoService) {
  const fs::path source = FAilleurs.Chemin() / "Source.profils";
  CreerFichier(source, {{u"Nouveau", {}}});
  const TOctets avant = LireOctets(FChemin);
  for (const IPtr<IDroitAdministrationServeur>& droit : std::vector<IPtr<IDroitAdministrationServeur>>{
           nullptr, Creer<TDroitAdministrationServeur>(kDroitAdminServeurAnonyme),
           Creer<TDroitAdministrationServeur>(kDroitAdminServeurPremiereConnexion),
           Creer<TDroitAdministrationServeur>(0b11011)}) {
    Droit(droit);
    for (const String& message : Messages(Utf8VersString(source.string()))) EXPECT_EQ(message, kDroitsInsuffisants);
  }
  EXPECT_EQ(Noms(), std::vector<String>{u"Ancien"});
  EXPECT_EQ(LireOctets(FChemin), avant);
}

// Both are refused while the base is in service (the file untouched), and
// allowed once it is out of service: the merge runs through the base's
// import service, the replacement puts the file's users in place.
TEST_F(ServiceASImportUtilisateursTest, BothOperationsAreRefusedWhileTheBaseIsInService) {
  const fs::path source = FAilleurs.Chemin() / "Source.profils";
  CreerFichier(source, {{u"Nouveau", {}}});
  const TOctets avant = LireOctets(FChemin);
  FPublication->MettreEnService({});
  for (const String& message : Messages(Utf8VersString(source.string()))) EXPECT_EQ(message, kControleurActif);
  EXPECT_THROW(FService->FusionnerUtilisateurs(Utf8VersString(source.string()), true), EExceptionSerialisable);
  EXPECT_EQ(LireOctets(FChemin), avant);
  EXPECT_EQ(Noms(), std::vector<String>{u"Ancien"});

  FPublication->ArreterMiseEnService({});
  FService->FusionnerUtilisateurs(Utf8VersString(source.string()), false);
  EXPECT_EQ(Noms(), (std::vector<String>{u"Ancien", u"Nouveau"}));
  FService->ImporterUtilisateurs(Utf8VersString(source.string()));
  EXPECT_EQ(Noms(), std::vector<String>{u"Nouveau"});
}

// The console's name must be an absolute path naming, once its links are
// resolved, an existing regular file within the setting's bound; otherwise
// both operations refuse before anything is read and nothing changes.
TEST_F(ServiceASImportUtilisateursTest, TheFileNameMustNameAnExistingRegularFileWithinTheBound) {
  const fs::path source = FAilleurs.Chemin() / "Source.profils";
  CreerFichier(source, {{u"Nouveau", {}}});
  const fs::path dossier = FAilleurs.Chemin() / "Dossier";
  fs::create_directory(dossier);
  const fs::path fifo = FAilleurs.Chemin() / "Tube";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path lienDossier = FAilleurs.Chemin() / "LienDossier";
  fs::create_directory_symlink(dossier, lienDossier);
  const fs::path lienPerdu = FAilleurs.Chemin() / "LienPerdu";
  fs::create_symlink(FAilleurs.Chemin() / "Absent.profils", lienPerdu);
  const TOctets avant = LireOctets(FChemin);

  struct TCas {
    std::string Chemin;
    const char* Pourquoi;
  };
  for (const TCas& c : {TCas{"Source.profils", "relative"}, TCas{"", "empty"},
                        TCas{(FAilleurs.Chemin() / "Absent.profils").string(), "missing"},
                        TCas{dossier.string(), "folder"}, TCas{fifo.string(), "FIFO"},
                        TCas{"/dev/zero", "device"}, TCas{lienDossier.string(), "link to a folder"},
                        TCas{lienPerdu.string(), "dangling link"}}) {
    const String chemin = Utf8VersString(c.Chemin);
    const String attendu = u"Le fichier " + chemin + u" n'est pas un fichier existant pouvant être importé.";
    for (const String& message : Messages(chemin)) EXPECT_EQ(message, attendu) << c.Pourquoi;
  }
  EXPECT_EQ(LireOctets(FChemin), avant);
  EXPECT_EQ(Noms(), std::vector<String>{u"Ancien"});

  // Past the setting's bound (1 MiB here, a sparse file): refused too.
  const int32_t reglage = OptionsCommunProduits().TailleMaxFichierImportUtilisateursMo;
  OptionsCommunProduits().TailleMaxFichierImportUtilisateursMo = 1;
  const IPtr<TServiceASImportUtilisateurs> borne = Creer<TServiceASImportUtilisateurs>(
      nullptr, IPtr<IAccesseurLectureSessionCourante>(FAccesseur),
      IPtr<IAdministrationGestionPublication>(FPublication),
      IPtr<IGestionNetBaseUtilisateurs>(FGestion));
  OptionsCommunProduits().TailleMaxFichierImportUtilisateursMo = reglage;
  EXPECT_EQ(borne->GetTailleMaxFichier(), 1024 * 1024);
  EXPECT_EQ(FService->GetTailleMaxFichier(), int64_t{256} * 1024 * 1024);
  const fs::path gros = FAilleurs.Chemin() / "Gros.profils";
  fs::copy_file(source, gros);
  fs::resize_file(gros, 1024 * 1024 + 1);
  EXPECT_EQ(MessageLeve([&] { borne->ImporterUtilisateurs(Utf8VersString(gros.string())); }),
            u"Le fichier Gros.profils est trop volumineux pour être importé (1048576 octets au plus)");
  EXPECT_EQ(MessageLeve([&] { borne->FusionnerUtilisateurs(Utf8VersString(gros.string()), false); }),
            u"Le fichier Gros.profils est trop volumineux pour être importé (1048576 octets au plus)");
  EXPECT_EQ(LireOctets(FChemin), avant);
  EXPECT_EQ(Noms(), std::vector<String>{u"Ancien"});

  // A link to a regular file is judged, and read, as that file.
  const fs::path lien = FAilleurs.Chemin() / "Lien.profils";
  fs::create_symlink(source, lien);
  FService->FusionnerUtilisateurs(Utf8VersString(lien.string()), false);
  FService->ImporterUtilisateurs(Utf8VersString((FAilleurs.Chemin() / "." / "Lien.profils").string()));
  EXPECT_EQ(Noms(), std::vector<String>{u"Nouveau"});
}

// A file cut short does not read: the replacement and the merge both end
// with an error, the current base and its file as they were.
TEST_F(ServiceASImportUtilisateursTest, ATruncatedFileLeavesTheBaseAndItsFileAsTheyWere) {
  const fs::path source = FAilleurs.Chemin() / "Source.profils";
  CreerFichier(source, {{u"Nouveau", {}}, {u"Autre", {}}});
  fs::resize_file(source, fs::file_size(source) / 2);
  const TOctets avant = LireOctets(FChemin);
  for (const String& message : Messages(Utf8VersString(source.string()))) EXPECT_NE(message, u"");
  EXPECT_EQ(LireOctets(FChemin), avant);
  EXPECT_EQ(Noms(), std::vector<String>{u"Ancien"});
}

// After a replacement a telephone without number keeps no dialling code;
// one with a number keeps its code.
TEST_F(ServiceASImportUtilisateursTest, AfterAReplacementATelephoneWithoutNumberHasNoDiallingCode) {
  const fs::path source = FAilleurs.Chemin() / "Source.profils";
  CreerFichier(source, {{u"Portable", {u"33", u"0612345678", u"33", u""}},
                        {u"Fixe", {u"262", u"", u"262", u"0262123456"}},
                        {u"Aucun", {u"33", u"", u"590", u""}}});
  FService->ImporterUtilisateurs(Utf8VersString(source.string()));
  EXPECT_EQ(Telephones(u"Portable"), (TTelephones{u"33", u"0612345678", u"", u""}));
  EXPECT_EQ(Telephones(u"Fixe"), (TTelephones{u"", u"", u"262", u"0262123456"}));
  EXPECT_EQ(Telephones(u"Aucun"), (TTelephones{}));
}

// The merge through the base's real import service leaves the security
// policies when they are not asked for.
TEST_F(ServiceASImportUtilisateursTest, AMergeWithoutThePoliciesLeavesThePolicies) {
  const fs::path source = FAilleurs.Chemin() / "Source.profils";
  CreerFichier(source, {{u"Nouveau", {}}}, PolitiqueAdministrative(14));
  const auto taille = [&] {
    const TXiPolitiqueSecurite& politiques = *FGestion->GetBase()->GetTable<TXiPolitiqueSecurite>();
    return politiques.ExistePolitique(GIAU_Administratif)
               ? politiques.GetPolitiqueParGenre(GIAU_Administratif).TailleMinMotDePasse
               : -1;
  };
  const int32_t avant = taille();
  ASSERT_NE(avant, 14);
  FService->FusionnerUtilisateurs(Utf8VersString(source.string()), false);
  EXPECT_EQ(taille(), avant);
}

// A merge with content: the file's user joins the current ones (the
// current user stays), and with the policies asked for the current policy
// of the file's kind takes the file's values; without them it keeps its own.
TEST_F(ServiceASImportUtilisateursTest, AMergeAddsTheFileUsersAndWithThePoliciesTakesTheFilePolicy) {
  const fs::path source = FAilleurs.Chemin() / "Source.profils";
  CreerFichier(source, {{u"Nouveau", {u"33", u"0612345678", u"", u""}}, {u"Autre", {}}},
               PolitiqueAdministrative(14));
  const auto politique = [&] {
    const TXiPolitiqueSecurite& politiques = *FGestion->GetBase()->GetTable<TXiPolitiqueSecurite>();
    EXPECT_TRUE(politiques.ExistePolitique(GIAU_Administratif));
    return politiques.ExistePolitique(GIAU_Administratif) ? politiques.GetPolitiqueParGenre(GIAU_Administratif)
                                                           : TypePolitiqueSecurite{};
  };
  const TypePolitiqueSecurite avant = politique();
  ASSERT_NE(avant.TailleMinMotDePasse, 14);

  for (const bool avecPolitiques : {false, true}) {
    SCOPED_TRACE(avecPolitiques);
    FService->FusionnerUtilisateurs(Utf8VersString(source.string()), avecPolitiques);
    EXPECT_EQ(Noms(), (std::vector<String>{u"Ancien", u"Autre", u"Nouveau"}));
    EXPECT_EQ(Telephones(u"Nouveau"), (TTelephones{u"33", u"0612345678", u"", u""}));
    const TypePolitiqueSecurite apres = politique();
    EXPECT_EQ(apres.TailleMinMotDePasse, avecPolitiques ? 14 : avant.TailleMinMotDePasse);
    EXPECT_EQ(apres.Ident, avant.Ident);
  }
}

}  // namespace
}  // namespace ql::test_ServiceASImportUtilisateurs
