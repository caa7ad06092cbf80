// Fuzz target of the service descriptions a peer sends (TInfoServiceInvocable):
// hostile bytes read with the binary formatter, alone in the full form or in
// the older generic form, or inside a generic proxy as the proxy-management
// service hands them out. Every refusal must be an exception of the class
// library; a crash, a sanitizer report, a leak of what was read or an
// allocation beyond the input's size is a fault.
//
// Input: one byte that picks the read, then the data. A description read is
// used as a client would (a proxy made from it, its generated interface),
// written in the trace form, and written back in the full form: read again,
// it must write the same bytes. Seeds: descriptions and proxies of the
// services of ServiceFuzz.h written by the project's writers at start.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GrainesFuzz.h"
#include "ServiceFuzz.h"
#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/invocation/services/I_ProxyServiceInvocable.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/formateurs/FormateurTexte.h"

namespace ql::fuzz {
namespace {

enum TypeLecture : uint8_t { lDescription, lDescriptionV1, lProxy, kNombreLectures };

TypeClasseFormatSerialisation FormatDe(uint8_t ALecture) {
  return ALecture == lDescriptionV1 ? TFSSerialisationGeneriqueV1::Classe() : TFSTout::Classe();
}

std::vector<uint8_t> EcrireDescription(const IPtr<TInfoServiceInvocable>& AInfo, TypeClasseFormatSerialisation AFormat) {
  TBytesStream flux;
  const IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  AFormat->Serialiser(IPtr<IInterface>(AInfo), *formateur);
  return flux.ExtraireBytes();
}

IPtr<TInfoServiceInvocable> LireDescription(const std::vector<uint8_t>& AOctets, TypeClasseFormatSerialisation AFormat) {
  TBytesStream flux(AOctets);
  const IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  IPtr<TInfoServiceInvocable> info = Creer<TInfoServiceInvocable>(true);
  AFormat->Deserialiser(IPtr<IInterface>(info), *formateur);
  return info;
}

// What a client does with a description it received.
void Utiliser(const IPtr<IInfoServiceInvocable>& AInfo) {
  AInfo->EstSansSortie(true);
  AInfo->EstSansSortie(false);
  AInfo->MethodeParNom(u"Joindre");
  TBytesStream trace;
  {
    const IPtr<TFormateurTexte> formateur = Creer<TFormateurTexte>(TEncoding::UTF8(), &trace, false, u"", u"  ");
    TFSPourTrace::Classe()->Serialiser(IPtr<IInterface>(AInfo), *formateur);
  }
  IPtr<IProxyServiceInvocable> proxy =
      TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(AInfo, kTousTypesClients, false);
  IPtr<IInterface> generee;
  proxy->QueryInterface(AInfo->GetGuidService(), generee);
}

// Written back and read again, a description writes the same bytes.
void VerifierRelecture(const IPtr<TInfoServiceInvocable>& AInfo) {
  const std::vector<uint8_t> premiere = EcrireDescription(AInfo, TFSTout::Classe());
  if (EcrireDescription(LireDescription(premiere, TFSTout::Classe()), TFSTout::Classe()) != premiere) __builtin_trap();
}

void Lire(uint8_t ALecture, const std::vector<uint8_t>& AOctets) {
  if (ALecture == lProxy) {
    TBytesStream flux(AOctets);
    const IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    IPtr<IAvecInfoServiceInvocable> proxy = Interroger<IAvecInfoServiceInvocable>(
        formateur->LireObjet(TFSTout::Classe(), nullptr, IProxyServiceInvocable::IID));
    if (!proxy) return;
    IPtr<IInfoServiceInvocable> info = proxy->GetInfoService();
    IPtr<IInterface> generee;
    proxy->QueryInterface(info->GetGuidService(), generee);
    if (auto* lue = dynamic_cast<TInfoServiceInvocable*>(info.Get())) VerifierRelecture(IPtr<TInfoServiceInvocable>(lue));
    return;
  }
  const IPtr<TInfoServiceInvocable> info = LireDescription(AOctets, FormatDe(ALecture));
  VerifierRelecture(info);
  Utiliser(info);
}

std::vector<uint8_t> AvecChoix(uint8_t ALecture, std::vector<uint8_t> AOctets) {
  AOctets.insert(AOctets.begin(), ALecture);
  return AOctets;
}

std::vector<uint8_t> ProxyEnOctets(const IPtr<TInfoServiceInvocable>& AInfo) {
  TBytesStream flux;
  const IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  formateur->EcrireObjet(
      IPtr<IInterface>(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(AInfo, kTousTypesClients, true)),
      TFSTout::Classe());
  return flux.ExtraireBytes();
}

}  // namespace
}  // namespace ql::fuzz

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  using namespace ql;
  using namespace ql::fuzz;
  const IPtr<TInfoServiceInvocable> service = TInfoServiceInvocableAuto::Create<IServiceFuzz>();
  const IPtr<TInfoServiceInvocable> rappel = TInfoServiceInvocableAuto::Create<IRappelFuzz>();
  // A coupling: the full form carries the paths.
  service->MethodeParNom(u"Sommer")->CouplerParametres(u"AValeurs", u"AFiches");
  EcrireGraines(*AArgc, *AArgv,
                {{"description", AvecChoix(lDescription, EcrireDescription(service, TFSTout::Classe()))},
                 {"description-v1", AvecChoix(lDescriptionV1, EcrireDescription(service, TFSSerialisationGeneriqueV1::Classe()))},
                 {"rappel", AvecChoix(lDescription, EcrireDescription(rappel, TFSTout::Classe()))},
                 {"proxy", AvecChoix(lProxy, ProxyEnOctets(service))},
                 {"proxy-rappel", AvecChoix(lProxy, ProxyEnOctets(rappel))}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  using namespace ql;
  if (ATaille == 0) return 0;
  try {
    fuzz::Lire(AData[0] % fuzz::kNombreLectures, std::vector<uint8_t>(AData + 1, AData + ATaille));
  } catch (const Exception&) {
    // Refused data: the expected outcome for most inputs.
  }
  return 0;
}
