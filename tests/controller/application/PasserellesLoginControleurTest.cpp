// The gateways' callback store of a running controller: it hears the
// disconnections its interlocutor reports to its subscribers.
#include <gtest/gtest.h>

#include <memory>

#include "controller/soap/utilisateurs/SWGestionUtilisateurs.h"
#include "controller/application/ApplicationCastellan.h"
#include "controller/application/ServiceNTQuorlane.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "framework/application/InformationApplication.h"
#include "framework/systeme/QLFormatSettings.h"
#include "security/GestionCallbackPasserellesLogin.h"
#include "tests/controller/application/EnvironnementApplicationControleur.h"
#include "tests/data/netbase/InterlocuteurEnregistreur.h"
#include "tests/security/CallbackPasserelleMuet.h"

namespace ql::test_PasserellesLoginControleur {
namespace {

// A controller that, once started, registers the callbacks of two gateways
// in its store, has its interlocutor report the disconnection of the first
// to its subscribers, and notes what the store still finds; then it stops.
class TControleurPasserelles : public TApplicationCastellan {
public:
  TControleurPasserelles(test::TDictionnaireEspion &ADictionnaire,
                         IPtr<IInformationApplication> AInformation)
      : TApplicationCastellan(std::move(AInformation), nullptr, false,
                              &ADictionnaire) {}

  String MessageErreur;
  bool Demarre = false;
  bool TrouveAvant = false, TrouveApres = true, AutreTrouveApres = false;

protected:
  void AvantBouclePrincipale() override {
    TApplicationCastellan::AvantBouclePrincipale();
    DemanderFinBoucleApplication();
    Demarre = true;
    const auto journal = std::make_shared<TJournalInterlocuteurs>();
    const IPtr<IInterlocuteur> passerelle =
        Creer<TInterlocuteurEnregistreur>("passerelle", 0, journal);
    const IPtr<IInterlocuteur> autre =
        Creer<TInterlocuteurEnregistreur>("autre", 0, journal);
    IGestionCallbackPasserellesLogin &store = *FGestionCallbackPasserellesLogin;
    store.EnregistrerCallback(passerelle->GetIdentifiantDistant(),
                              Creer<test::TCallbackPasserelleMuet>());
    store.EnregistrerCallback(autre->GetIdentifiantDistant(),
                              Creer<test::TCallbackPasserelleMuet>());
    IPtr<ICallbackPasserelleLogin> trouve;
    TrouveAvant =
        store.TrouverCallback(passerelle->GetIdentifiantDistant(), trouve);
    FInterlocuteur->GetAbonnes()
        ->InvocateurDe<IAbonneInterlocuteur>()
        ->SurDeconnexion(passerelle);
    TrouveApres =
        store.TrouverCallback(passerelle->GetIdentifiantDistant(), trouve);
    AutreTrouveApres =
        store.TrouverCallback(autre->GetIdentifiantDistant(), trouve);
  }
  void SurErreurInitialisation(const String &AClasse,
                               const String &AMessage) override {
    MessageErreur = AMessage;
    TApplicationCastellan::SurErreurInitialisation(AClasse, AMessage);
  }
};

class PasserellesLoginControleur
    : public test::TEnvironnementApplicationControleur {
protected:
  // The process-wide switches and logs the controller set go with the test.
  void TearDown() override {
    TQLFormatSettings::ParametresDeduitsDeListeLangues(false);
    TFabriqueDelegationAuthentification::JournalAppels().Partager(nullptr);
    TInstanciateurParametresDelegationSaml::Services().JournalAppels().Partager(
        nullptr);
    TInstanciateurParametresDelegationWsFed::Services()
        .JournalAppels()
        .Partager(nullptr);
    TSingletonServiceNTQuorlane::Finaliser();
    TSWGestionUtilisateurs::SetModeControleur(false);
    TEnvironnementApplicationControleur::TearDown();
  }
};

// The store the controller installs is on its interlocutor's subscriber
// list: the disconnection of a gateway's interlocutor drops that gateway's
// callback, and only it.
TEST_F(PasserellesLoginControleur,
       LaDeconnexionDUnePasserelleRetireSonCallbackDuControleur) {
  TControleurPasserelles application(
      FDictionnaire,
      Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur,
                                     TypeVersion::Create({2025, 8, 9}), win64,
                                     FRANCE, seAucune, 0, 0, false));
  application.Execute();
  ASSERT_EQ(application.MessageErreur, u"");
  ASSERT_TRUE(application.Demarre);
  EXPECT_TRUE(application.TrouveAvant);
  EXPECT_FALSE(application.TrouveApres);
  EXPECT_TRUE(application.AutreTrouveApres);
}

} // namespace
} // namespace ql::test_PasserellesLoginControleur
