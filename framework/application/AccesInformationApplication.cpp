#include "framework/application/AccesInformationApplication.h"

#include "framework/application/I_InformationApplication.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql {

IPtr<IInformationApplication> GetInformationApplication(bool AAccepterNil) {
  return TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Get<IInformationApplication>(AAccepterNil);
}

}  // namespace ql
