/*
 * Brings up and takes down the services this application layer adds to its base. Start-up runs its
 * checks first, each able to stop it with an exception, and then registers the interlocutor
 * manager, the event journal's administration and the journal itself as extensions keyed by
 * interface. The accessors look services up in that same registry, so what they find depends on
 * what is registered at that moment. The XML self-test writes a small document, parses it back and
 * queries it.
 */
#include "controller/application/ApplicationCommuneQuorlane.h"

#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "controller/journaux/JournalEvenementsWindows.h"
#include "data/administration/ImplAdminServeur_JournalEvenement.h"
#include "framework/application/DictionnaireTraductions.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Format.h"
#include "framework/texte/I_GestionIcu.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

void TApplicationCommuneQuorlane::Initialiser() {
  TApplicationQuorlaneVcl::Initialiser();
  VerifierModuleDeRessources();
  const IPtr<IDossierSpecial> dossiers = GetDossierSpecial();
  const IPtr<IInformationApplication> information = GetInformationApplication();
  // No operating-system version to require here.
  TesterBibliothequeXml();
  // Like the checks above, this throws before the first AjouterExtension, so a refused start has
  // added none of the three extensions below.
  if (information->PaysNonLu()) throw Exception(ChargerChaineRessource(ApplicationCommuneQuorlane_RS_InstallationIncorrecte));
  AjouterExtension(IGestionnaireInterlocuteurs::IID, Creer<TGestionnaireInterlocuteurs>());
  AjouterExtension(IAdminJournalEvenement::IID, Creer<TAdminServeurJournalEvenement>(*dossiers));
  AjouterExtension(IJournalEvenements::IID, Creer<TJournalEvenementsWindows>(information));
}

void TApplicationCommuneQuorlane::Finaliser() {
  // Reverse order of Initialiser; the base class goes last because its own start came first.
  SupprimerExtension(IJournalEvenements::IID);
  SupprimerExtension(IAdminJournalEvenement::IID);
  SupprimerExtension(IGestionnaireInterlocuteurs::IID);
  TApplicationQuorlaneVcl::Finaliser();
}

void TApplicationCommuneQuorlane::VerifierIcu() {
  if (!GetGestionIcu()->IcuDisponible()) throw Exception(ChargerChaineRessource(ApplicationCommuneQuorlane_RS_IcuNonChargee));
}

IPtr<IInformationApplication> TApplicationCommuneQuorlane::GetInformationApplication(bool AAutoriserNil) {
  return GetExtension<IInformationApplication>(AAutoriserNil);
}

IPtr<IGestionIcu> TApplicationCommuneQuorlane::GetGestionIcu(bool AAutoriserNil) {
  return GetExtension<IGestionIcu>(AAutoriserNil);
}

IPtr<IDossierSpecial> TApplicationCommuneQuorlane::GetDossierSpecial(bool AAutoriserNil) {
  return GetExtension<IDossierSpecial>(AAutoriserNil);
}

std::string TApplicationCommuneQuorlane::OctetsDocumentXml(const platform::TDocumentXml& ADocument) {
  return ADocument.EnTexte(false);
}

void TApplicationCommuneQuorlane::TesterBibliothequeXml() {
  constexpr char kValeur[] = "valeur";
  // Names the failed step in the final message: 1 for the header, 2 for the query by namespace, 3
  // for the query by name, 4 for the navigation. It stays 0 when building, writing or parsing
  // fails.
  int32_t code = 0;
  try {
    platform::TDocumentXml document;
    platform::TNoeudXml element = document.CreerElement("element", kEspaceNomsAutoTestXml);
    element.AjouterEnfant(document.CreerTexte(kValeur));
    platform::TNoeudXml racine = document.CreerElement("racine");
    racine.AjouterEnfant(element);
    document.SetElementRacine(racine);

    // The writer adds the declaration of version 1.0 and UTF-8.
    const std::string octets = OctetsDocumentXml(document);
    // rfind from position 0 can match only at the very start, so even one byte ahead of the
    // declaration gives code 1.
    if (octets.size() <= 5 || octets.rfind("<?xml", 0) != 0) {
      code = 1;
      throw Exception(ChargerChaineRessource(ApplicationCommuneQuorlane_RS_EnteteXmlManquant));
    }

    platform::TDocumentXml relu;
    if (!relu.ChargerTexte(octets)) throw Exception(ChargerChaineRessource(ApplicationCommuneQuorlane_RS_EnteteXmlManquant));
    // XPath matches the namespace, not the prefix: "truc" exists only for this query and appears
    // nowhere in the written text.
    relu.EspacesNomsSelection().Declarer("truc", kEspaceNomsAutoTestXml);
    const platform::TNoeudXml texteParEspace = relu.SelectionnerNoeud("//truc:element/text()");
    if (!texteParEspace || texteParEspace.Valeur() != kValeur) {
      code = 2;
      throw Exception(ChargerChaineRessource(ApplicationCommuneQuorlane_RS_ErreurSelectionXml));
    }
    // name() compares the qualified name, so an element written as "p:element" would pass the
    // query above and fail here with code 3.
    const platform::TNoeudXml texteParNom = relu.SelectionnerNoeud("//*[name()='element']/text()");
    if (!texteParNom || texteParNom.Valeur() != kValeur) {
      code = 3;
      throw Exception(ChargerChaineRessource(ApplicationCommuneQuorlane_RS_ErreurSelectionXml));
    }
    // Set ahead of the call, so an exception thrown by the navigation itself also reports 4.
    code = 4;
    if (!texteParEspace.Parent().PremierEnfant()) {
      throw Exception(ChargerChaineRessource(ApplicationCommuneQuorlane_RS_ErreurSelectionXml));
    }
  } catch (...) {
    // Replaces whatever was thrown above, including its message; only the code tells the steps
    // apart.
    throw Exception(Format(ApplicationCommuneQuorlane_RS_BibliothequeXmlIntrouvable, kSiteBibliothequeXml, code));
  }
}

}  // namespace ql
