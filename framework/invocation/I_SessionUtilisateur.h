// The user session of a remote call, as the serving side's rights checks
// read it, and the exception of a missing right.
#pragma once

#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"

namespace ql {

QL_RESOURCESTRING(I_SessionUtilisateur_RS_DroitsInsuffisants, u"Droits insuffisants")

// A right the caller's session lacks; travels back to the remote caller.
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionDroitsInsuffisants, EExceptionSerialisable)

struct ISessionUtilisateur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{D41B7A93-2E05-4F6C-8A19-7C3E5B0F62D8}");

  // The permanent extensions of the session (the caller's rights...).
  virtual TDictionnaireExtensions& GetExtensions() = 0;
  // The volatile extensions, searched before the permanent ones.
  virtual TDictionnaireExtensions& GetExtensionsVolatiles() = 0;
};

// The session of the request being served on this thread.
struct IAccesseurLectureSessionCourante : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7C0E5F38-B962-4A1D-83E7-1D6A4C29B05F}");

  // Nil when no request is being served.
  virtual void GetSessionCourante(IPtr<ISessionUtilisateur>& ASession) = 0;
};

struct IAccesseurLectureEcritureSessionCourante : virtual IAccesseurLectureSessionCourante {
  static constexpr TGUID IID = QL_GUID("{2A86D0C1-5F3E-4B97-A04C-E9B13D7F6A25}");

  virtual void SetSessionCourante(const IPtr<ISessionUtilisateur>& ASession) = 0;
};

}  // namespace ql
