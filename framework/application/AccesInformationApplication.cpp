/*
 * Looks the service up in the dictionary at each call; the trying form accepts nil and turns the
 * pointer into a bool.
 */
#include "framework/application/AccesInformationApplication.h"

#include "framework/application/I_InformationApplication.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql {

IPtr<IInformationApplication> GetInformationApplication(bool AAccepterNil) {
  return TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Get<IInformationApplication>(AAccepterNil);
}

bool EssayerInformationApplicationGlobale(IPtr<IInformationApplication>& AInformation) {
  // Overwrites the caller's pointer even when nothing is registered.
  AInformation = GetInformationApplication(true);
  return static_cast<bool>(AInformation);
}

}  // namespace ql
