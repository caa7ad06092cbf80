// The controller's access check installed in the SOAP handler of a real
// HTTP server on 127.0.0.1, under the hosting console's impersonation: the
// session a request names ("X-IdSessionAdministrateur") decides, each call
// is checked before the run time creates the service's object, and a
// refusal is the fault of its message.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "controller/administration/ImpersonnalisationUtilisateurConsoleHeb.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/soap/ControleAccesSoapControleur.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "framework/texte/Chaine.h"
#include "platform/base/ErreurPlateforme.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/soap/ServeurSoapControleurDeTest.h"
#include "tests/controller/soap/ServiceSoapFrameDeTest.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"
#include "web/http/ServeurConnexionHttp.h"
#include "web/http/soap/GenerationWsdl.h"
#include "web/http/soap/InvocateurSoap.h"
#include "web/http/soap/TraitementRequeteSoap.h"
#include "web/http/soap/TraitementRequeteWsdl.h"

namespace ql::test_ControleAccesSoapHttp {
namespace {

using test::TSWFrameDeTest;

constexpr char kRacineAcces[] = "/kx/administration/controleur";

// The test port's levels: Lire open to all, Administrer for administrators,
// Superviser for super administrators, Presenter not named: refused to all.
constexpr TypeAccesOperationSoap kTableFrameDeTest[] = {
    {test::kPortFrameDeTest, u"Lire", nasSansSession},
    {test::kPortFrameDeTest, u"Administrer", nasAdministrateur},
    {test::kPortFrameDeTest, u"Superviser", nasSuperAdministrateur},
};

class ControleAccesSoapHttp : public ::testing::Test {
 protected:
  ControleAccesSoapHttp() {
    Extensions.AjouterExtension(test::IComposantRequisDeTest::IID, Creer<test::TComposantDeTest>(u"requis"));
    RecenserServicesSoap(Services, {kEspaceDeNomsServicesSoap, kPrefixeActionSoapServices,
                                    kOptionsInvocationServicesSoap},
                         Extensions, ComposantsSoap);
    FServeur = test::DemarrerServeurSoapControleur(
        FBanc, FAiguilleur, Sessions, test::ISWFrameDeTest::IID,
        Creer<TControleAccesSoapControleur>(Sessions.Gestion, IPtr<IGestionBaseUtilisateurs>(Sessions.GestionBase),
                                            kPrefixeActionSoapServices,
                                            std::span<const TypeAccesOperationSoap>(kTableFrameDeTest)),
        Utf8VersString(kRacineAcces));
  }
  ~ControleAccesSoapHttp() override {
    FServeur->Fermer();
    FServeur = nullptr;
    LibererServicesSoap(Services, ComposantsSoap);
  }

  // The Ident of a new user.
  int32_t Utilisateur(String ANom, TypeFonctionsUtilisateur AFonctions, bool AConnexionInterdite = false) {
    TXiUtilisateur& utilisateurs = *Sessions.GestionBase->GetBase()->GetTable<TXiUtilisateur>();
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ANom), AFonctions);
    TXiUtilisateur::DefinirConnexionInterdite(utilisateur, AConnexionInterdite);
    return static_cast<int32_t>(utilisateurs.GetIdent(utilisateurs.CreerArticle(utilisateur)));
  }
  // The header naming the session (none for an empty identifier).
  static std::vector<std::string> Entete(const IPtr<ISessionUtilisateur>& ASession) {
    if (!ASession) return {};
    return {"X-IdSessionAdministrateur: " + StringVersUtf8(ASession->GetIdSession().EnTexte())};
  }
  // The text of "return", or "FAUTE " and the fault's reason.
  std::string Appeler(const char* AOperation, const std::vector<std::string>& AEntetes) {
    const std::string espace = StringVersUtf8(kEspaceDeNomsServicesSoap);
    const std::string parametres =
        std::string(AOperation) == "Presenter" ? "<s:APersonne><s:Nom>Ana</s:Nom></s:APersonne>" : "";
    const std::string requete =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope "
        "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><s:" +
        std::string(AOperation) + " xmlns:s=\"" + espace + "\">" + parametres + "</s:" + AOperation +
        "></env:Body></env:Envelope>";
    const std::string fichier = FBanc.Chemin("requete.xml");
    std::ofstream(fichier, std::ios::binary) << requete;
    std::vector<std::string> arguments = {
        "--data-binary", "@" + fichier, "-H",
        "Content-Type: application/soap+xml; charset=utf-8; action=\"urn:SvcAdminControleur-PortFrameDeTest#" +
            std::string(AOperation) + "\""};
    for (const std::string& entete : AEntetes) arguments.insert(arguments.end(), {"-H", entete});
    const test::TReponseCurl reponse =
        FBanc.Demander(FBanc.Url(std::string(kRacineAcces) + "/FrameDeTest"), arguments);
    const std::string& corps = reponse.Corps;
    const size_t retour = corps.find("return>");
    if (retour != std::string::npos) return corps.substr(retour + 7, corps.find('<', retour) - retour - 7);
    const size_t texte = corps.find("<env:Text");
    if (texte == std::string::npos) return "? " + corps;
    const size_t debut = corps.find('>', texte) + 1;
    return "FAUTE " + corps.substr(debut, corps.find('<', debut) - debut);
  }

  test::TSessionsControleurDeTest Sessions;
  test::TBancServeurHttpGere FBanc;
  TDictionnaireExtensions Extensions;
  // The components of the services this fixture registers.
  TComposantsServicesSoap ComposantsSoap;
  const std::vector<TypeServiceSoapControleur> Services{test::ServiceFrameDeTest()};
  TAiguilleurHttp FAiguilleur;
  IPtr<TServeurConnexionHttp> FServeur;
};

const std::string kNonAuthentifie = "FAUTE L'acc\xC3\xA8s est interdit aux utilisateurs non authentifi\xC3\xA9s.";
const std::string kDroitsInsuffisants = "FAUTE Droits insuffisants";

// Each caller against each level: the open operation answers without a
// session; the others need the session of a user who may; an operation the
// table does not name is refused to everyone. No object of the service
// is made for a refused call.
TEST_F(ControleAccesSoapHttp, TheNamedSessionDecidesBeforeTheServiceObjectIsMade) {
  const int32_t super = Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur});
  const int32_t admin = Utilisateur(u"Admin", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  const int32_t simple = Utilisateur(u"Simple", {FU_UtilisateurBase});
  const int32_t desactive = Utilisateur(u"Desactive", {FU_SuperAdministrateur}, /*AConnexionInterdite=*/true);
  const IPtr<ISessionUtilisateur> fermee = Sessions.Session(gsClientHttp, super);
  const std::vector<std::string> enteteFermee = Entete(fermee);
  Sessions.Gestion->FermerSessionClient(fermee->GetIdSession(), nullptr);

  struct TCas {
    const char* Appelant;
    std::vector<std::string> Entetes;
    std::vector<std::string> Attendu;  // Lire, Administrer, Superviser, Presenter
  };
  const std::vector<TCas> cas = {
      {"no header", {}, {"requis/-", kNonAuthentifie, kNonAuthentifie, kNonAuthentifie}},
      {"super administrator",
       Entete(Sessions.Session(gsClientHttp, super)),
       {"requis/-", "administré", "supervisé", kDroitsInsuffisants}},
      {"administrator",
       Entete(Sessions.Session(gsClientHttp, admin)),
       {"requis/-", "administré", kDroitsInsuffisants, kDroitsInsuffisants}},
      {"user", Entete(Sessions.Session(gsClientHttp, simple)), {"requis/-", kDroitsInsuffisants, kDroitsInsuffisants,
                                                        kDroitsInsuffisants}},
      {"deactivated user",
       Entete(Sessions.Session(gsClientHttp, desactive)),
       {"requis/-", kNonAuthentifie, kNonAuthentifie, kNonAuthentifie}},
      {"closed session", enteteFermee, {"requis/-", kNonAuthentifie, kNonAuthentifie, kNonAuthentifie}},
  };
  for (const TCas& c : cas) {
    const std::vector<std::string>& entetes = c.Entetes;
    std::vector<std::string> obtenu;
    const int crees = TSWFrameDeTest::Crees;
    int attendus = 0;
    for (const char* operation : {"Lire", "Administrer", "Superviser", "Presenter"}) {
      obtenu.push_back(Appeler(operation, entetes));
      // The run time made an object for each call that passed the check.
      if (!obtenu.back().starts_with("FAUTE ")) ++attendus;
    }
    EXPECT_EQ(obtenu, c.Attendu) << c.Appelant;
    EXPECT_EQ(TSWFrameDeTest::Crees - crees, attendus) << c.Appelant;
    EXPECT_EQ(TSWFrameDeTest::Vivants, 0) << c.Appelant;
  }
}

}  // namespace
}  // namespace ql::test_ControleAccesSoapHttp
