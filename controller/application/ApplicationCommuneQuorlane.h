// The application object common to the controller's launch modes that run
// the main loop: on top of the main-loop flavour it checks the installation
// (translations, XML library, distribution country) and registers the
// interlocutor registry, the operations journal and the event journal.
#pragma once

#include <string>

#include "framework/base/ChaineRessource.h"
#include "framework/programme/ApplicationQuorlaneVcl.h"

namespace ql::platform {
class TDocumentXml;
}

namespace ql {

QL_RESOURCESTRING(ApplicationCommuneQuorlane_RS_EnteteXmlManquant, u"Entête XML manquant")
QL_RESOURCESTRING(ApplicationCommuneQuorlane_RS_ErreurSelectionXml, u"Erreur IDOMNodeSelect")
QL_RESOURCESTRING(ApplicationCommuneQuorlane_RS_BibliothequeXmlIntrouvable,
                  u"Microsoft XML Core Services (MSXML) est introuvable ou trop ancien.\r\nVeuillez effectuer les mises "
                  u"à jour Windows, y compris les mises à jour facultatives, ou téléchargez une version plus récente "
                  u"de MSXML depuis %s.\r\nCode = %d")
QL_RESOURCESTRING(ApplicationCommuneQuorlane_RS_InstallationIncorrecte, u"Installation incorrecte.")
QL_RESOURCESTRING(ApplicationCommuneQuorlane_RS_IcuNonChargee,
                  u"La bibliothèque ICU (International Components for Unicode) n'est pas chargée.")

struct IGestionIcu;

// The namespace of the XML self-test's element, and the XML library's site
// named when the self-test fails.
inline constexpr char kEspaceNomsAutoTestXml[] = "urn:quorlane:controleur:autotest-xml";
inline constexpr char16_t kSiteBibliothequeXml[] = u"https://gitlab.gnome.org/GNOME/libxml2";

class TApplicationCommuneQuorlane : public TApplicationQuorlaneVcl {
 public:
  using TApplicationQuorlaneVcl::TApplicationQuorlaneVcl;

  virtual String TitreApplication() { return {}; }

  // Raises "La bibliothèque ICU ... n'est pas chargée." when the ICU manager
  // reports the library missing.
  void VerifierIcu();

  IPtr<IInformationApplication> GetInformationApplication(bool AAutoriserNil = false);
  IPtr<IGestionIcu> GetGestionIcu(bool AAutoriserNil = false);
  IPtr<IDossierSpecial> GetDossierSpecial(bool AAutoriserNil = false);

 protected:
  // The main-loop flavour's steps, the translations' check, the XML
  // self-test, the distribution country's check ("Installation
  // incorrecte."), then the registrations of IGestionnaireInterlocuteurs,
  // IAdminJournalEvenement and IJournalEvenements.
  void Initialiser() override;
  // Removes the three registrations, then the main-loop flavour's steps.
  void Finaliser() override;

  // Builds a small document with a namespace, writes it, reads it back and
  // selects its text by XPath. Raises the XML library's message ending in
  // "Code = <step>" when a step fails.
  void TesterBibliothequeXml();
  // The document's bytes as the self-test writes them (tests replace it).
  virtual std::string OctetsDocumentXml(const platform::TDocumentXml& ADocument);
};

}  // namespace ql
