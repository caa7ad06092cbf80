// The declarations between an object whose access rights are edited and the
// permissions dialog (gui/dialogues/DialogueDroits.h): the object answers
// the dialog's questions through ISecurityInformation, in the order and
// with the records the system's ACL editor uses. The descriptor travels as
// the SDDL model of platform/reseau/Sddl.h. Results are 0 or an error code
// of platform/base/ErreurPlateforme.h.
//
// Nothing is declared for the rich-text editor's OLE callback: Qt's text
// editor filters what is pasted without one.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"
#include "platform/reseau/Sddl.h"

namespace ql {

// The parts of a descriptor (SECURITY_INFORMATION).
inline constexpr uint32_t OWNER_SECURITY_INFORMATION = 0x1;
inline constexpr uint32_t GROUP_SECURITY_INFORMATION = 0x2;
inline constexpr uint32_t DACL_SECURITY_INFORMATION = 0x4;

// Kinds of rights offered (SI_ACCESS.dwFlags): on the general page, on the
// advanced one.
inline constexpr uint32_t SI_ACCESS_SPECIFIC = 0x00010000;
inline constexpr uint32_t SI_ACCESS_GENERAL = 0x00020000;

// One right offered by the dialog.
struct SI_ACCESS {
  TGUID pguid{};  // object type; null for the object itself
  uint32_t mask = 0;
  String pszName;
  uint32_t dwFlags = 0;
};

// What the dialog shows of the object.
struct SI_OBJECT_INFO {
  uint32_t dwFlags = 0;  // 0: the basic permissions
  String pszServerName;
  String pszObjectName;
  String pszPageTitle;
  TGUID guidObjectType{};
};

struct ISecurityInformation : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{965FC360-16FF-11D0-91CB-00AA00BBB723}");

  virtual int32_t GetObjectInformation(SI_OBJECT_INFO& AInformations) = 0;
  // The parts ARequestedInformation of the object's descriptor.
  virtual int32_t GetSecurity(uint32_t ARequestedInformation, platform::TDescripteurSddl& ADescripteur,
                              bool ADefault) = 0;
  // The parts ASecurityInformation of ADescripteur become the object's.
  virtual int32_t SetSecurity(uint32_t ASecurityInformation, const platform::TDescripteurSddl& ADescripteur) = 0;
  // The rights offered (AAcces points to ANombre of them, kept by the
  // object) and the one selected by default.
  virtual int32_t GetAccessRights(const TGUID* AObjectType, uint32_t AFlags, const SI_ACCESS*& AAcces,
                                  uint32_t& ANombre, uint32_t& ADefaut) = 0;
  virtual int32_t MapGeneric(const TGUID* AObjectType, uint8_t& AAceFlags, uint32_t& AMasque) = 0;
  // The kinds of inheritance offered (none here: ATypes nil, ANombre 0).
  virtual int32_t GetInheritTypes(const void*& ATypes, uint32_t& ANombre) = 0;
  virtual int32_t PropertySheetPageCallback(uintptr_t AFenetre, uint32_t AMessage, int32_t APage) = 0;
};

}  // namespace ql
