/*
 * Lends an SDDL text to the permissions dialog by acting as the dialog's source of security data.
 * Editer puts the text and the rights on offer into fields, then passes itself to the dialog. The
 * callbacks turn FSddl into a descriptor and write what the user applies back into it. They answer
 * status codes, 0 for success.
 */
#include "gui/dialogues/EditeurSddl.h"

#include <QApplication>
#include <utility>

#include "framework/base/ExceptionSysteme.h"
#include "framework/systeme/DroitsDossiers.h"
#include "gui/dialogues/DialogueDroits.h"

namespace ql {

bool TEditeurSddl::Editer(QWidget* AParent, const String& ANomObjet, String& ASddl,
                          const std::vector<SI_ACCESS>& ADroits) {
  FFlags = 0;
  FNomObjet = ANomObjet;
  FSddl = ASddl;
  FDroits = ADroits;
  // Checked before the dialog opens and before ASddl is written, so the caller's text is unchanged
  // when this throws.
  if (QApplication::instance() == nullptr) {
    throw CreerExceptionErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, platform::ERROR_NOT_SUPPORTED,
                                         u"EditSecurity");
  }
  EditerSecurite(AParent, *this);
  // The texts themselves are compared: the same rights spelled another way after an apply also
  // count as a change.
  const bool change = FSddl != ASddl;
  ASddl = FSddl;
  return change;
}

int32_t TEditeurSddl::GetObjectInformation(SI_OBJECT_INFO& AInformations) {
  AInformations = SI_OBJECT_INFO{};
  AInformations.dwFlags = FFlags;
  AInformations.pszObjectName = FNomObjet;
  return 0;
}

int32_t TEditeurSddl::GetSecurity(uint32_t, platform::TDescripteurSddl& ADescripteur, bool) {
  return SddlEnDescripteur(FSddl, ADescripteur);
}

int32_t TEditeurSddl::SetSecurity(uint32_t ASecurityInformation, const platform::TDescripteurSddl& ADescripteur) {
  // Only the parts the dialog names are kept.
  platform::TDescripteurSddl parties;
  if ((ASecurityInformation & OWNER_SECURITY_INFORMATION) != 0) parties.Proprietaire = ADescripteur.Proprietaire;
  if ((ASecurityInformation & GROUP_SECURITY_INFORMATION) != 0) parties.Groupe = ADescripteur.Groupe;
  if ((ASecurityInformation & DACL_SECURITY_INFORMATION) != 0) {
    parties.AvecDacl = ADescripteur.AvecDacl;
    parties.DaclNulle = ADescripteur.DaclNulle;
    parties.Protegee = ADescripteur.Protegee;
    parties.HeritageAuto = ADescripteur.HeritageAuto;
    parties.HeritageAutoDemande = ADescripteur.HeritageAutoDemande;
    parties.Entrees = ADescripteur.Entrees;
  }
  try {
    // FSddl is replaced only once the conversion has succeeded; on failure the previous text stays
    // and the dialog gets the error code.
    FSddl = DescripteurEnSddl(parties);
  } catch (const platform::ErreurPlateforme& e) {
    return e.Code();
  }
  return 0;
}

int32_t TEditeurSddl::GetAccessRights(const TGUID*, uint32_t, const SI_ACCESS*& AAcces, uint32_t& ANombre,
                                      uint32_t& ADefaut) {
  // The dialog gets a pointer into FDroits, not a copy, so the vector must not change while the
  // dialog is in use.
  AAcces = FDroits.data();
  ANombre = static_cast<uint32_t>(FDroits.size());
  ADefaut = 0;
  return 0;
}

int32_t TEditeurSddl::MapGeneric(const TGUID*, uint8_t&, uint32_t&) { return 0; }

int32_t TEditeurSddl::GetInheritTypes(const void*& ATypes, uint32_t& ANombre) {
  ATypes = nullptr;
  ANombre = 0;
  return 0;
}

int32_t TEditeurSddl::PropertySheetPageCallback(uintptr_t, uint32_t, int32_t) { return 0; }

}  // namespace ql
