/*
 * Answers the version request of the port by splitting the application's version into four numbers
 * and adding its year. AffecterClassVar must have stored the application information first, as
 * GetInfosVersion dereferences it untested.
 */
#include "controller/soap/SWAPropos.h"

#include <memory>

#include "framework/application/Type_Version.h"
#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ISWAPropos)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWAPropos)

namespace {

// The numbers a TInfosVersion carries.
constexpr int32_t kNombreNumerosInfosVersion = 4;

}  // namespace

void TSWAPropos::AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants) {
  DefinirClassVar(AComposants, {ComposantRequis<IInformationApplication>(AExtensions)});
}

TInfosVersion* TSWAPropos::GetInfosVersion() {
  IInformationApplication& information = *Composants().InformationApplication;
  const TypeVersion version = TypeVersion::Create(information.GetVersion(), kNombreNumerosInfosVersion, true);
  auto infos = std::make_unique<TInfosVersion>();
  // Numbers 7, 2, 0, 31 would give version 7, subversion 2, release 0 and subrelease 31.
  infos->NoVersion = version.Numeros[0];
  infos->NoSousVersion = version.Numeros[1];
  infos->NoRelease = version.Numeros[2];
  infos->NoSousRelease = version.Numeros[3];
  infos->Millesime = information.AnneeVersion();
  return infos.release();
}

}  // namespace ql
