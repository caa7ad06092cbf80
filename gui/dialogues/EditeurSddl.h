// The permissions dialog over a security descriptor held as SDDL text (the
// console edits who may listen on and delegate an URL reservation with it).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/ObjetInterfacable.h"
#include "gui/dialogues/QLAclUI.h"

class QWidget;

namespace ql {

class TEditeurSddl : public TImplemente<TObjetInterfacable, ISecurityInformation> {
  QL_CLASSE(TEditeurSddl, TObjetInterfacable)

 public:
  TEditeurSddl() : TImplemente(true) {}

  // Shows the dialog for ANomObjet on ASddl, offering ADroits; ASddl gets
  // the text kept after it (changed by every application in the dialog).
  // True when it differs from the one given. Raises the system's failure
  // with the context "EditSecurity" when the dialog cannot be shown (no
  // application object).
  bool Editer(QWidget* AParent, const String& ANomObjet, String& ASddl, const std::vector<SI_ACCESS>& ADroits);

  int32_t GetObjectInformation(SI_OBJECT_INFO& AInformations) override;
  int32_t GetSecurity(uint32_t ARequestedInformation, platform::TDescripteurSddl& ADescripteur, bool ADefault) override;
  int32_t SetSecurity(uint32_t ASecurityInformation, const platform::TDescripteurSddl& ADescripteur) override;
  int32_t GetAccessRights(const TGUID* AObjectType, uint32_t AFlags, const SI_ACCESS*& AAcces, uint32_t& ANombre,
                          uint32_t& ADefaut) override;
  int32_t MapGeneric(const TGUID* AObjectType, uint8_t& AAceFlags, uint32_t& AMasque) override;
  int32_t GetInheritTypes(const void*& ATypes, uint32_t& ANombre) override;
  int32_t PropertySheetPageCallback(uintptr_t AFenetre, uint32_t AMessage, int32_t APage) override;

 private:
  uint32_t FFlags = 0;
  String FNomObjet;
  String FSddl;
  std::vector<SI_ACCESS> FDroits;
};

}  // namespace ql
