/*
 * Drives a whole application object through start and stop against a dictionary that logs each
 * registration and removal, then compares the log with the exact expected sequence. A subclass
 * asks the main loop to end before its first turn, so Execute returns by itself, and it keeps the
 * text of an initialisation error so that a failed start can be recognised by its message. The
 * other tests break one start condition at a time: the XML self-test, the country setting, the
 * message catalogue and ICU. The application works on the fixture's dictionary through a pointer,
 * so the dictionary has to outlive it.
 */
#include "controller/application/ApplicationCommuneQuorlane.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "comm/interlocuteurs/I_GestionnaireInterlocuteurs.h"
#include "controller/journaux/I_JournalEvenements.h"
#include "framework/application/DictionnaireTraductions.h"
#include "framework/application/DossiersApplication.h"
#include "framework/application/InformationApplication.h"
#include "framework/boucle/I_Attente.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/invocation/I_GestionGlobaleEvenements.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/texte/CatalogueMO.h"
#include "framework/texte/I_GestionIcu.h"
#include "platform/xml/XmlDocument.h"
#include "tests/commun/CaptureFlux.h"
#include "tests/commun/CatalogueMsgfmt.h"
#include "tests/commun/DictionnaireEspion.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/application/EnvironnementApplicationControleur.h"

namespace ql::test_ApplicationCommuneQuorlane {
namespace {

using test::TCaptureFlux;
using test::TDictionnaireEspion;

// Only the last argument varies between tests: passing true makes Execute stop with "Installation
// incorrecte.", while the default lets the start go through.
IPtr<IInformationApplication> Information(bool APaysNonLu = false) {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 8, 9}), win64,
                                        FRANCE, seAucune, 0, 0, APaysNonLu);
}

class TApplicationEssai : public TApplicationCommuneQuorlane {
 public:
  // The dictionary is handed over by address and is still written to when the application is
  // destroyed, as the second log check of the first test shows.
  TApplicationEssai(TDictionnaireEspion& ADictionnaire, IPtr<IInformationApplication> AInformation)
      : TApplicationCommuneQuorlane(std::move(AInformation), nullptr, false, &ADictionnaire) {}

  bool AvecBom = false;
  // Both stay empty unless the error hook runs, so an empty MessageErreur after Execute means that
  // the start succeeded.
  String ClasseErreur, MessageErreur;
  using TApplicationCommuneQuorlane::TesterBibliothequeXml;

 protected:
  std::string OctetsDocumentXml(const platform::TDocumentXml& ADocument) override {
    // The real bytes come from the base class and only a prefix is added, so a self-test failure
    // can be put down to the three bytes EF BB BF alone.
    const std::string octets = TApplicationCommuneQuorlane::OctetsDocumentXml(ADocument);
    return AvecBom ? "\xEF\xBB\xBF" + octets : octets;
  }
  // The loop ends before its first turn.
  void AvantBouclePrincipale() override { DemanderFinBoucleApplication(); }
  // The values are stored before the base handler is called, so they are kept however that handler
  // ends, and the normal error handling still takes place.
  void SurErreurInitialisation(const String& AClasse, const String& AMessage) override {
    ClasseErreur = AClasse;
    MessageErreur = AMessage;
    TApplicationCommuneQuorlane::SurErreurInitialisation(AClasse, AMessage);
  }
};

// An ICU service that is registered but answers that ICU is not available, which is a different
// case from having no service in the dictionary at all.
class TGestionIcuAbsente : public TImplemente<TObjetInterfacable, IGestionIcu> {
 public:
  TGestionIcuAbsente() : TImplemente(true) {}
  bool IcuDisponible() override { return false; }
  IPtr<IComparateurChaines> GetComparateurLcid(int32_t, uint32_t) override { return nullptr; }
  IPtr<IComparateurChaines> GetComparateurLocale(int32_t, StringView) override { return nullptr; }
};

class ApplicationCommuneQuorlane : public test::TEnvironnementApplicationControleur {};

TEST_F(ApplicationCommuneQuorlane, EnregistreParCouchesEtRetireDansLOrdreInverse) {
  {
    // The inner scope ends the application's life before the last check, which separates what
    // Execute removes from what the destructor removes.
    TApplicationEssai application(FDictionnaire, Information());
    application.Execute();
    EXPECT_EQ(application.MessageErreur, u"");
    // The first two entries come from construction and have no matching removal in this list,
    // because they stay registered until the object is destroyed. The eight that follow are
    // removed in exactly the reverse order, so a service can still use those registered before it
    // while it is being taken down.
    EXPECT_EQ(FDictionnaire.Journal,
              (std::vector<std::string>{
                  "+IInformationApplication", "+ISurchargeRepertoiresWindows",
                  // Initialiser: the base, the main-loop flavour, the common layer.
                  "+IDossierSpecial", "+IGestionIcu", "+IGestionGlobaleEvenements",
                  "+IListePersistanceParametresApplicatif", "+IAttente", "+IGestionnaireInterlocuteurs",
                  "+IAdminJournalEvenement", "+IJournalEvenements",
                  // Finaliser, derived layers first.
                  "-IJournalEvenements", "-IAdminJournalEvenement", "-IGestionnaireInterlocuteurs", "-IAttente",
                  "-IListePersistanceParametresApplicatif", "-IGestionGlobaleEvenements", "-IGestionIcu",
                  "-IDossierSpecial"}));
    EXPECT_EQ(CodeSortieProcessus(), 0);
    // Emptying the log here leaves only the destructor's removals for the comparison after the
    // scope.
    FDictionnaire.Journal.clear();
  }
  EXPECT_EQ(FDictionnaire.Journal, (std::vector<std::string>{"-ISurchargeRepertoiresWindows", "-IContexteExecution",
                                                             "-IInformationApplication"}));
}

// The applications run one after another on the same dictionary. The case that detaches the
// catalogues comes last because nothing in this test attaches them again.
TEST_F(ApplicationCommuneQuorlane, LesVerificationsDeDemarrage) {
  TCaptureFlux erreurs(std::cerr);
  {
    // A byte-order mark before "<?xml": the self-test's first step fails.
    TApplicationEssai application(FDictionnaire, Information());
    // Has to be set before Execute, since the overridden hook reads it when the self-test asks for
    // the document's bytes.
    application.AvecBom = true;
    application.Execute();
    EXPECT_EQ(application.ClasseErreur, u"Exception");
    // The final "Code = 1" matches the self-test step that failed, here the first.
    EXPECT_EQ(application.MessageErreur,
              u"Microsoft XML Core Services (MSXML) est introuvable ou trop ancien.\r\nVeuillez effectuer les mises "
              u"à jour Windows, y compris les mises à jour facultatives, ou téléchargez une version plus récente de "
              u"MSXML depuis https://gitlab.gnome.org/GNOME/libxml2.\r\nCode = 1");
    EXPECT_EQ(CodeSortieProcessus(), 1);
  }
  // Same self-test called directly with AvecBom left at false: it passes, so the failure above is
  // due to the added prefix.
  EXPECT_NO_THROW(TApplicationEssai(FDictionnaire, Information()).TesterBibliothequeXml());
  {
    TApplicationEssai application(FDictionnaire, Information(true));
    application.Execute();
    EXPECT_EQ(application.MessageErreur, u"Installation incorrecte.");
  }
  {
    // Without the program's catalogue the start stops at once.
    DetacherCataloguesTraductions();
    TApplicationEssai application(FDictionnaire, Information());
    application.Execute();
    EXPECT_EQ(application.MessageErreur, u"Installation incorrecte : impossible de charger le module de ressources.");
  }
  // Checked once every application is gone: none of the stopped starts may leave this service
  // registered.
  EXPECT_FALSE(FDictionnaire.Connait(IGestionnaireInterlocuteurs::IID));
}

TEST_F(ApplicationCommuneQuorlane, IcuAbsenteArreteLeDemarrage) {
  TApplicationEssai application(FDictionnaire, Information());
  // Execute is not called in this test, so the ICU entry that VerifierIcu looks up is the one
  // added here.
  FDictionnaire.AjouterExtension(IGestionIcu::IID, Creer<TGestionIcuAbsente>());
  EXPECT_EQ(MessageLeve([&] { application.VerifierIcu(); }),
            u"La bibliothèque ICU (International Components for Unicode) n'est pas chargée.");
  // With the entry gone the lookup itself fails, and the exception type differs from the plain
  // "not loaded" message above.
  FDictionnaire.SupprimerExtension(IGestionIcu::IID);
  EXPECT_THROW(application.VerifierIcu(), EExtensionNonSupportee_GraveNePasIgnorer);
}

}  // namespace
}  // namespace ql::test_ApplicationCommuneQuorlane
