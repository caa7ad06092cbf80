// The SOAP port APropos: the version cut or completed to four numbers and
// its vintage, read directly from the class and, end to end, by python3-zeep
// from the served WSDL under a super administrator's session; the access
// check refuses the call without a session or the role.
#include "controller/soap/SWAPropos.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/application/InformationApplication.h"
#include "framework/base/Exception.h"
#include "framework/texte/Chaine.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/controller/soap/PetitsServicesSoapDeTest.h"

namespace ql::test_SWAPropos {
namespace {

// Builds the information object both version tests read through the port. The other arguments are
// fixed, so two results can differ only by AVersion, which is taken by value and moved on.
IPtr<IInformationApplication> Information(TypeVersion AVersion) {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, std::move(AVersion), win64, FRANCE,
                                        seAucune);
}

// Works on the class directly, with no server: each case goes through registration, one call and
// release, on objects of its own.
TEST(SWAPropos, TheVersionIsCutOrCompletedToFourNumbers) {
  struct TCas {
    std::vector<uint32_t> Numeros;
    std::vector<uint32_t> Attendus;
  };
  // Three numbers gain one zero, {2025, 8, 9} giving 2025.8.9.0, and a single 7 gains three. With
  // five numbers the last is dropped rather than refused.
  const TCas cas[] = {
      {{18, 0, 2, 5}, {18, 0, 2, 5}},
      {{2025, 8, 9}, {2025, 8, 9, 0}},
      {{7}, {7, 0, 0, 0}},
      {{1, 2, 3, 4, 5}, {1, 2, 3, 4}},
  };
  for (const TCas& c : cas) {
    const IPtr<IInformationApplication> information = Information(TypeVersion::Create(c.Numeros));
    TDictionnaireExtensions extensions;
    // The information must be in the dictionary before AffecterClassVar, which throws when it
    // cannot find it, as the next test shows.
    extensions.AjouterExtension(IInformationApplication::IID, information);
    TComposantsServicesSoap composants;
    TSWAPropos::AffecterClassVar(extensions, composants);
    // GetInfosVersion returns a raw pointer that the caller owns, hence the unique_ptr. The result
    // is read after the port is gone and the class variables are released, so it must not depend
    // on either.
    const std::unique_ptr<TInfosVersion> infos(TSWAPropos::CreerAvecComposants(composants)->GetInfosVersion());
    TSWAPropos::LibererClassVar(composants);
    EXPECT_EQ((std::vector<uint32_t>{infos->NoVersion, infos->NoSousVersion, infos->NoRelease, infos->NoSousRelease}),
              c.Attendus);
    // The vintage is compared with the information's own answer instead of a literal. The check
    // that follows keeps two empty texts from passing as equal.
    EXPECT_EQ(infos->Millesime, information->AnneeVersion());
    EXPECT_FALSE(infos->Millesime.empty());
  }
}

// An empty dictionary must make the registration throw, not leave a port that fails at its first
// call.
TEST(SWAPropos, TheApplicationInformationIsRequired) {
  TDictionnaireExtensions vide;
  TComposantsServicesSoap composants;
  try {
    // ADD_FAILURE, reached only if nothing is thrown, records the failure without leaving the
    // test, so the final check still runs.
    TSWAPropos::AffecterClassVar(vide, composants);
    ADD_FAILURE() << "registered without the application information";
  } catch (const Exception& e) {
    // Only the start of the message is fixed here; the whole text is printed in UTF-8 if it
    // differs.
    EXPECT_TRUE(e.Message().starts_with(u"Extension non recensée ")) << StringVersUtf8(e.Message());
  }
  // A failed registration must leave the components unassigned.
  EXPECT_FALSE(TSWAPropos::ClassVarAffectees(composants));
}

TEST(SWAPropos, ZeepReadsTheVersionUnderASuperAdministratorsSessionOnly) {
  test::TPetitServiceSoapDeTest serveur;
  const IPtr<IInformationApplication> information = Information(TypeVersion::Create({2025, 8, 9}));
  serveur.Extensions.AjouterExtension(IInformationApplication::IID, information);
  serveur.Demarrer(u"APropos", ISWAPropos::IID);
  const std::string appel = R"([["GetInfosVersion", {}]])";
  // Both sides are compact JSON dumps with the keys sorted by the library, so the order in which
  // the fields are written here does not matter. The missing fourth number must arrive as 0, not
  // be left out.
  EXPECT_EQ(serveur.AppelerZeep(u"APropos", serveur.SessionSuper, appel),
            (std::vector<std::string>{nlohmann::json{{"retour",
                                                      {{"NoVersion", 2025},
                                                       {"NoSousVersion", 8},
                                                       {"NoRelease", 9},
                                                       {"NoSousRelease", 0},
                                                       {"Millesime", StringVersUtf8(information->AnneeVersion())}}}}
                                          .dump()}));
  // A null session stands for a call without one. Its fault differs from the one below, where a
  // session exists but lacks the role.
  EXPECT_EQ(serveur.AppelerZeep(u"APropos", nullptr, appel),
            std::vector<std::string>{
                test::FauteZeep("L'acc\xC3\xA8s est interdit aux utilisateurs non authentifi\xC3\xA9s.")});
  EXPECT_EQ(serveur.AppelerZeep(u"APropos", serveur.SessionPotentiel, appel),
            std::vector<std::string>{test::FauteZeep("Droits insuffisants")});
}

}  // namespace
}  // namespace ql::test_SWAPropos
