/*
 * Checks the parameters that describe a service to be installed. The single-server kind derives
 * identifier and title from a prefix, the product, the version and a checksum of the executable's
 * path; the standard kind gives back the values it received. The tests also follow a stop request
 * through to the stop manager, and check that the login is not held in clear.
 */
#include "framework/servicesnt/ImplParametresServiceNT.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "framework/application/InformationApplicationCommuneQuorlane.h"
#include "framework/valeurs/Mathematique.h"

namespace ql::test_ImplParametresServiceNT {
namespace {

// Keeps each signal it receives, so a test sees both how many requests arrived and with which
// value.
class TGestionArretNotee : public TImplemente<TObjetInterfacable, IGestionArretApp> {
 public:
  TGestionArretNotee() : TImplemente(true) {}
  void DemanderArret(uint32_t ASignal) override { Signaux.push_back(ASignal); }
  std::vector<uint32_t> Signaux;
};

// Builds the controller's parameters with everything fixed except what the names depend on. The
// stop manager is null by default, and login, password and dependencies are empty.
IPtr<IParametresServicesNT> ParametresControleur(const TypeVersion& AVersion, const String& AExecutable,
                                                 IPtr<IGestionArretApp> AGestionArret = nullptr) {
  const IPtr<IInformationApplication> information =
      Creer<TInformationApplicationCommuneQuorlane>(PQL_KX, KAP_AdminControleur, AVersion, 0, 0);
  return Creer<TParametresServicesNTMonoServeur>(*information, std::move(AGestionArret),
                                                 kPrefixeIdentifiantServiceControleur, kPrefixeTitreServiceControleur,
                                                 u"Le contrôleur", AExecutable, std::vector<String>{},
                                                 TypeLoginOffusque(), TypeMotDePasseOffusque());
}

// Matches the form used in the names: capitals, with no leading zeros, so 0x0A gives "A". A 32-bit
// value needs at most eight digits and the final zero, well within 16 characters.
String HexaMajuscules(uint32_t AValeur) {
  char texte[16];
  std::snprintf(texte, sizeof texte, "%X", AValeur);
  return Latin1VersString(texte);
}

TEST(TParametresServicesNTMonoServeur, NamesFromPrincipalVersionAndExecutablePath) {
  const IPtr<IParametresServicesNT> parametres =
      ParametresControleur(TypeVersion::Create({2025, 512, 3, 17}), u"/Opt/Quorlane/Castellan");
  // The checksum is taken on the path in lower case, whereas GetExecutable below returns the path
  // with its case unchanged.
  const String cle = HexaMajuscules(TMethodesMathematique::Crc32_Old(u"/opt/quorlane/castellan"));
  // In "20252", 2025 is followed directly by 2, which stands for the component 512. The components
  // 3 and 17 leave no trace, so a minor update keeps the same service.
  EXPECT_EQ(parametres->GetIdentifiant(), u"CTRLKX20252Service" + cle);
  EXPECT_EQ(parametres->GetTitre(), u"Ctrl KX 20252 (" + cle + u")");
  EXPECT_EQ(parametres->GetDescription(), u"Le contrôleur");
  EXPECT_EQ(parametres->GetExecutable(), u"/Opt/Quorlane/Castellan");
  EXPECT_EQ(parametres->GetParametresLigneDeCommande(), u"");
  EXPECT_TRUE(parametres->GetDependances().empty());
  EXPECT_FALSE(parametres->GetLogin().EstDefinie());

  // Letter case aside, the same path gives the same service; another folder
  // another one.
  EXPECT_EQ(ParametresControleur(TypeVersion::Create({2025, 512}), u"/opt/quorlane/CASTELLAN")->GetIdentifiant(),
            parametres->GetIdentifiant());
  // The file name is the same and only the folder differs: the whole path counts, which lets two
  // installations have a service each.
  EXPECT_NE(ParametresControleur(TypeVersion::Create({2025, 512}), u"/opt/autre/castellan")->GetIdentifiant(),
            parametres->GetIdentifiant());
}

TEST(TParametresServiceNT, StopRequestReachesTheStopManagerWhenThereIsOne) {
  // Without a stop manager the request is simply dropped; raising here would fail the test.
  ParametresControleur(TypeVersion::Create({1, 0}), u"/x")->DemanderArret();  // nothing to reach

  const IPtr<TGestionArretNotee> gestion = Creer<TGestionArretNotee>();
  // The test keeps its own reference to the manager, so the signals can still be read after the
  // temporary parameters are gone.
  ParametresControleur(TypeVersion::Create({1, 0}), u"/x", gestion)->DemanderArret();
  EXPECT_EQ(gestion->Signaux, std::vector<uint32_t>{CTRL_SHUTDOWN_EVENT});
}

TEST(TParametresServiceNTStd, StoresWhatItIsGivenAndHandsOutCopies) {
  const IPtr<IParametresServicesNT> parametres = Creer<TParametresServiceNTStd>(
      nullptr, u"ident", u"Titre", u"Desc", u"/opt/exe", u"-a -b", std::vector<String>{u"dep1", u"dep2"},
      TypeLoginOffusque(u" compte "), TypeMotDePasseOffusque(u"secret"));
  EXPECT_EQ(parametres->GetIdentifiant(), u"ident");
  EXPECT_EQ(parametres->GetTitre(), u"Titre");
  EXPECT_EQ(parametres->GetParametresLigneDeCommande(), u"-a -b");
  EXPECT_EQ(parametres->GetDependances(), (std::vector<String>{u"dep1", u"dep2"}));
  const TypeLoginOffusque login = parametres->GetLogin();
  // The spaces around the account name were removed when the login was built.
  EXPECT_EQ(login.GetValeur(), u"compte");
  EXPECT_EQ(parametres->GetMotDePasse().GetValeur(), u"secret");
  // Kept obfuscated: the clear bytes appear nowhere in the block.
  const std::string obfusque(login.ValeurOffusquee.begin(), login.ValeurOffusquee.end());
  EXPECT_EQ(obfusque.find("compte"), std::string::npos);

  // Empty texts and an empty list are accepted; no dependency is made up for them.
  const IPtr<IParametresServicesNT> vide = Creer<TParametresServiceNTStd>(
      nullptr, u"i", u"", u"", u"", u"", std::vector<String>{}, TypeLoginOffusque(), TypeMotDePasseOffusque());
  EXPECT_TRUE(vide->GetDependances().empty());
}

}  // namespace
}  // namespace ql::test_ImplParametresServiceNT
