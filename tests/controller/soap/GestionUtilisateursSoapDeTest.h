// Test helper: the SOAP port GestionUtilisateurs served by a real HTTP
// server on 127.0.0.1 behind the controller's access table, under the
// hosting console's impersonation of real sessions of the base's users (the
// controller's session manager over a base holding every real user-base
// service), with its WSDL served for outside clients. A derived fixture
// prepares the base before it opens (PreparerBase) and adds optional
// components (AjouterExtensions). Calls are posted by curl (Appeler).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controller/application/socle/InstallateurBlacklistageParLogin.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/servicesuti/CreationServicesBaseUTI.h"
#include "controller/soap/ControleAccesSoapControleur.h"
#include "controller/soap/utilisateurs/SWGestionUtilisateurs.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/texte/Chaine.h"
#include "security/blacklistage/BlacklistageParLogin.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/JournalOperationsDeTest.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/messagerie/GestionEnvoiMailDeTest.h"
#include "tests/controller/soap/ServeurSoapControleurDeTest.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"
#include "web/http/ServeurConnexionHttp.h"
#include "web/http/soap/GenerationWsdl.h"
#include "web/http/soap/TraitementRequeteWsdl.h"

namespace ql::test {

// The file layer with the test keys, writing and accepting PQL_KX.
class TInstanciateurFichierKxDeTest : public tests::TInstanciateurBaseUTIFichierDeTest {
 public:
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override {
    TInstanciateurBaseUTIFichierDeTest::InstancierBase(AGenre, ABase, ANetBase);
    TNetBaseUTI::DefinirProduitEtVersion(dynamic_cast<TNetBaseUTI&>(*ANetBase), PQL_KX, 1, 0);
  }
};

// Every real user-base service over the base of ASessions' manager.
inline void CreerServicesBaseDeTest(TSessionsControleurDeTest& ASessions) {
  TNetBase* const netBase = ASessions.GestionBase->GetNetBase();
  CreerServicesBaseUtilisateurs(netBase->GetInterlocuteur()->GetServices(), ASessions.GestionBase->GetBase(), netBase,
                                nullptr, nullptr);
}

// The policy record of AGenre in ABase, made or replaced.
inline void EcrirePolitiqueDeTest(TBaseXiUTI& ABase, TypeGenreIndividuAuthentifiable AGenre, int32_t ATailleMin,
                                  TypeOptionsGenerationMotDePasse AOptions,
                                  TypeModesGestionDoubleAuthentification AModes = {}) {
  TXiPolitiqueSecurite& politiques = *ABase.GetTable<TXiPolitiqueSecurite>();
  TypePolitiqueSecurite politique;
  politique.GenreIndividuAuthentifiable = AGenre;
  politique.TailleMinMotDePasse = ATailleMin;
  politique.OptionsGenerationMotDePasse = AOptions;
  politique.ModesDoubleAuthentification = AModes;
  if (const uint32_t numero = politiques.ChercherNumeroParGenre(AGenre)) {
    politique.Ident = politiques.GetArticle(numero).Ident;
    ASSERT_TRUE(politiques.ModifierArticle(numero, politique));
  } else {
    (void)politiques.CreerArticle(politique);
  }
}

// The components the port GestionUtilisateurs reads at registration, put in
// AExtensions: ASessions' base and session managers, ABaseFichiers (the base
// manager its file operations work on), AJournal, AMail, AParametres and a
// login lock-out.
inline void AjouterComposantsGestionUtilisateurs(TDictionnaireExtensions& AExtensions,
                                                 TSessionsControleurDeTest& ASessions,
                                                 const IPtr<IInterface>& ABaseFichiers,
                                                 const IPtr<IInterface>& AJournal, const IPtr<IInterface>& AMail,
                                                 const IPtr<IInterface>& AParametres) {
  AExtensions.AjouterExtension(IGestionBaseUtilisateurs::IID, ASessions.GestionBase);
  AExtensions.AjouterExtension(IAdminJournalEvenement::IID, AJournal);
  AExtensions.AjouterExtension(IGestionNetBaseUtilisateurs::IID, ABaseFichiers);
  AExtensions.AjouterExtension(IGestionEnvoiMail::IID, AMail);
  AExtensions.AjouterExtension(IGestionSessionsUtilisateurs::IID, ASessions.Gestion);
  AExtensions.AjouterExtension(IListePersistanceParametresApplicatif::IID, AParametres);
  // The login lock-out the port requires, the controller's own unless the
  // test put one in first.
  IPtr<IInterface> blacklistage;
  if (!AExtensions.TryGetNonType(IBlacklistageParLogin::IID, blacklistage)) {
    IPtr<IAdminJournalEvenement> journal;
    static_cast<void>(Supports<IAdminJournalEvenement>(AJournal, journal));
    AExtensions.AjouterExtension(IBlacklistageParLogin::IID,
                                 Creer<TBlacklistageParLogin>(journal, kEchecsAvantBlocageLogin, kDelaiAmnistieLoginMs,
                                                              kDureeBlocageLoginMs));
  }
}

// The port GestionUtilisateurs, already registered, served on ABanc under
// ARacine through AAiguilleur, behind the controller's access table over
// ASessions' manager, with its WSDL for outside clients; the caller closes
// the server.
inline IPtr<TServeurConnexionHttp> DemarrerServeurGestionUtilisateurs(TBancServeurHttpGere& ABanc,
                                                                       TAiguilleurHttp& AAiguilleur,
                                                                       TSessionsControleurDeTest& ASessions,
                                                                       StringView ARacine) {
  AjouterWsdlServiceSoapControleur(AAiguilleur, ISWGestionUtilisateurs::IID, u"GestionUtilisateurs");
  return DemarrerServeurSoapControleur(
      ABanc, AAiguilleur, ASessions, ISWGestionUtilisateurs::IID,
      Creer<TControleAccesSoapControleur>(ASessions.Gestion, IPtr<IGestionBaseUtilisateurs>(ASessions.GestionBase),
                                          kPrefixeActionSoapServices),
      ARacine);
}

class TGestionUtilisateursSoapDeTest : public ::testing::Test {
 protected:
  static constexpr char kRacine[] = "/kx/administration/controleur";

  // Before the base opens: the administrative staff's policy (8 characters
  // and a digit) and three users of the base, "Super" (super
  // administrator), "Potentiel" (potential administrator) and "Simple".
  void SetUp() override {
    CreerServicesBaseDeTest(Sessions);
    Politique(GIAU_Administratif, 8, {OGMDP_AvecAuMoinsUnChiffre});
    std::tie(Super, Potentiel, Simple) = CreerUtilisateursAdministrationDeTest(Sessions);
    PreparerBase(*Base());
    // Loaded: the sessions get their rights.
    Sessions.GestionBase->Ouvrir();
    SessionSuper = Sessions.Session(gsClientHttp, Super);
    SessionPotentiel = Sessions.Session(gsClientHttp, Potentiel);

    AjouterComposantsGestionUtilisateurs(Extensions, Sessions, Sessions.GestionBase, Journal, Mail, Parametres);
    AjouterExtensions(Extensions);
    RecenserServicesSoap(Services, {kEspaceDeNomsServicesSoap, kPrefixeActionSoapServices,
                                    kOptionsInvocationServicesSoap},
                         Extensions, ComposantsSoap);

    FServeur = DemarrerServeurGestionUtilisateurs(Banc, FAiguilleur, Sessions, Utf8VersString(kRacine));
  }
  void TearDown() override {
    if (FServeur) FServeur->Fermer();
    FServeur = nullptr;
    LibererServicesSoap(Services, ComposantsSoap);
  }

  virtual void PreparerBase(TBaseXiUTI&) {}
  virtual void AjouterExtensions(TDictionnaireExtensions&) {}

  TBaseXiUTI* Base() { return Sessions.GestionBase->GetBase(); }
  TXiUtilisateur& Utilisateurs() { return *Base()->GetTable<TXiUtilisateur>(); }
  // The record of the user of that ident.
  TypeUtilisateur Article(uint32_t AIdent) {
    return Utilisateurs().GetArticle(Utilisateurs().ChercherNumeroParIdent(AIdent));
  }
  // The policy record of AGenre, made or replaced.
  void Politique(TypeGenreIndividuAuthentifiable AGenre, int32_t ATailleMin, TypeOptionsGenerationMotDePasse AOptions,
                 TypeModesGestionDoubleAuthentification AModes = {}) {
    EcrirePolitiqueDeTest(*Base(), AGenre, ATailleMin, AOptions, AModes);
  }
  TypePolitiqueSecurite LirePolitique(TypeGenreIndividuAuthentifiable AGenre) {
    return Base()->GetTable<TXiPolitiqueSecurite>()->GetPolitiqueParGenre(AGenre);
  }
  // The Ident of a new user written straight into the table, its login the
  // name (or ALogin).
  uint32_t Utilisateur(String ANom, TypeFonctionsUtilisateur AFonctions = {FU_UtilisateurBase}, String APrenom = {},
                       String ALogin = {}) {
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ANom), AFonctions);
    utilisateur.Prenom = std::move(APrenom);
    if (!ALogin.empty()) utilisateur.SecretAuthentification.Login = TypeLoginOffusque(ALogin);
    return Utilisateurs().GetIdent(Utilisateurs().CreerArticle(utilisateur));
  }

  // AOperation called with AParametres (the wrapper's children, "s:" the
  // service namespace) under ASession (none when nil).
  TReponseSoapControleur Appeler(const std::string& AOperation, const std::string& AParametres,
                                 const IPtr<ISessionUtilisateur>& ASession) {
    return AppelerSoapControleur(Banc, kRacine, "GestionUtilisateurs", AOperation, AParametres, ASession);
  }
  TReponseSoapControleur AppelerSuper(const std::string& AOperation, const std::string& AParametres = {}) {
    return Appeler(AOperation, AParametres, SessionSuper);
  }
  static std::string Element(const std::string& ANom, const std::string& AValeur) {
    return "<s:" + ANom + ">" + AValeur + "</s:" + ANom + ">";
  }
  static std::string Liste(const std::string& AElement, const std::vector<std::string>& AItems) {
    std::string xml = "<s:" + AElement + ">";
    for (const std::string& item : AItems) xml += "<s:item>" + item + "</s:item>";
    return xml + "</s:" + AElement + ">";
  }
  // The port's URL under the root (AChemin: "GestionUtilisateurs", or its
  // ".wsdl").
  std::string Url(const std::string& AChemin) const { return Banc.Url(std::string(kRacine) + "/" + AChemin); }

  // Every journal file of the server (its folder, read whole) and every
  // operations-journal entry, as one text.
  std::string TexteJournaux() const {
    std::string texte;
    if (std::filesystem::exists(Banc.Chemin("journaux")))
      for (const auto& entree : std::filesystem::recursive_directory_iterator(Banc.Chemin("journaux")))
        if (entree.is_regular_file()) texte += ContenuFichier(entree.path()) + "\n";
    for (const TEntreeJournalOperations& entree : Journal->Entrees) texte += entree.Ligne() + "\n";
    return texte;
  }

  TSessionsControleurDeTest Sessions;
  const IPtr<TJournalOperationsDeTest> Journal = Creer<TJournalOperationsDeTest>();
  const IPtr<TGestionEnvoiMailDeTest> Mail = Creer<TGestionEnvoiMailDeTest>();
  const IPtr<TListePersistanceParametresApplicatif> Parametres = Creer<TListePersistanceParametresApplicatif>();
  uint32_t Super = 0;
  uint32_t Potentiel = 0;
  uint32_t Simple = 0;
  IPtr<ISessionUtilisateur> SessionSuper;
  IPtr<ISessionUtilisateur> SessionPotentiel;
  TBancServeurHttpGere Banc;
  TDictionnaireExtensions Extensions;
  // The port's row of the services' table, with its class registered.
  // The components of the services this fixture registers.
  TComposantsServicesSoap ComposantsSoap;
  const std::vector<TypeServiceSoapControleur> Services{
      ServiceSoapAvecClasse<ISWGestionUtilisateurs, TSWGestionUtilisateurs>(u"GestionUtilisateurs")};
  TAiguilleurHttp FAiguilleur;
  IPtr<TServeurConnexionHttp> FServeur;
};

}  // namespace ql::test
